#pragma once
// The scene's UI as data, for scripts, tests and support: every object under a canvas with
// its full path, name, whether it is active in the hierarchy, whether its widget takes input
// (null for objects that are no widget), its text if it shows one (an input field's text, a
// label's characters) and its rectangle on the screen in pixels.
#include <nlohmann/json.hpp>

#include "engine/core/Device.h"

namespace engine {

class GameObject;

// {"screen": [w, h], "objects": [{"path", "name", "active", "interactable", "text", "rect": [x, y, w, h]}, ...]}
nlohmann::json DumpUi(Device& device);

// The full path of an object from its scene root ("MainMenu/Canvas/ClickShop").
std::string PathOf(const GameObject& object);

}  // namespace engine
