#pragma once
// The battle's controller object tagged "_Scripts", and what the ships and shots ask of it:
// the match controller (free-for-all, team battle, or a test's stand-in), whether the battle
// is the tutorial or the levels mode, and the components it carries.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace game {

class MatchController;

inline constexpr const char* kScriptsTag = "_Scripts";

// The first active object tagged "_Scripts" in the scene, or null.
engine::GameObject* findScripts(engine::Scene& scene);

// The match controller among the components of the "_Scripts" object, or null.
MatchController* matchControllerOf(const engine::Transform* scripts);
bool isTutorial(const engine::Transform* scripts);
bool isLevel(const engine::Transform* scripts);

// The first component of `object` or its parents that implements the interface I.
template <class I>
I* findInParents(engine::GameObject& object) {
  for (engine::Transform* t = &object.transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* i = dynamic_cast<I*>(c.get()); i && !c->destroyPending()) return i;
  return nullptr;
}
template <class I>
I* findOn(engine::GameObject& object) {
  for (const auto& c : object.components())
    if (auto* i = dynamic_cast<I*>(c.get()); i && !c->destroyPending()) return i;
  return nullptr;
}

}  // namespace game
