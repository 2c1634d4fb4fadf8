#pragma once
// The skeleton of a battle scene, enough to run a battle headless: the "_Scripts" object with
// the battle screen (UI_Battle, with its click sound), the effect pools (ParticleEfects, with
// their emitters) and the one-shot sounds (AudioController); the battle canvas with the
// objects the ships look up by name (the "Health" bar, the info panel "GameInfo" with rows
// "0".."9", the "Gold" counter, the four battle buttons with their layout and reload
// indicators, the gold pop-ups), the info and leave buttons and the leave dialog with its
// yes and no; the finger marker on a canvas of its own; the main camera with its
// "Croshair" sight and the sea's sound; and the sea "WaterProDaytime". The match
// controller, the map, the chat, the captain names and the tip line are added by the
// scenes that use it.
//
// The device must have the battle templates (registerBattleTemplates) before the skeleton
// wakes: the pools are filled from them.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

struct BattleSkeleton {
  engine::GameObject* scripts = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* camera = nullptr;
  engine::GameObject* water = nullptr;
};

// Builds the skeleton into `scene` (awake once it returns).
BattleSkeleton buildBattleSkeleton(engine::Scene& scene);

// A UI object under `parent`, anchored and pivoted at `anchor`, at `position` with `size`.
engine::GameObject& uiChild(engine::GameObject& parent, const char* name, engine::Vector2 anchor, engine::Vector2 position,
                            engine::Vector2 size);

// A centred line of text near the top of the battle canvas: `holder` / `name` (the status
// line, the captain's name, the tips). Returns the text's object.
engine::GameObject& addScreenText(engine::GameObject& canvas, const char* holder, const char* name, engine::Vector2 at);

// Puts the autopilot on the local ship as soon as the ship exists, and again on every new one.
void addAutopilotLauncher(engine::GameObject& scripts);

}  // namespace game
