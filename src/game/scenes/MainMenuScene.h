#pragma once
// The "MainMenu" scene: the menu's root object with the menu's components, its screens
// built from data/ui/main_menu.json, a random sea behind it and the current ship sailing the
// harbour's waypoints in front of the camera.
#include <filesystem>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/UiLoader.h"

namespace game {

inline constexpr const char* kMainMenuFile = "main_menu.json";
inline constexpr const char* kLogInFile = "menu/log_in.json";  // the games account dialog, over every screen

// Registers the components that screen files may name ("DragButtons").
void registerMenuComponents(engine::UiLoader& loader);

// Builds the scene (what "MainMenu" loads). The screens come from `uiDirectory`, by
// default data/ui of the content directory; every fault in them goes to the log, and back
// to the caller.
std::vector<engine::UiFault> buildMainMenuScene(engine::Scene& scene);
std::vector<engine::UiFault> buildMainMenuScene(engine::Scene& scene, const std::filesystem::path& uiDirectory);

}  // namespace game
