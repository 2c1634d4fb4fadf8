#pragma once
// One of the four battle buttons (the shoot button and the three battery buttons). On its
// first frame its size is scaled by the stored button size and it takes its place: the one
// the player stored in the control settings (the button's name + "x" / "y"), or the default
// measured from the canvas centre with its scaled size (the shoot button in the bottom-left
// corner, the battery buttons in a row in the bottom-right corner, right broadside
// outermost). Either place is held inside the screen, and taken again whenever the screen
// changes size; the stored place itself is left as the player stored it. A press
// goes to the battle HUD under the button's current object name, which is the name of the
// HUD operation it runs.
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace game {

class HUDController;

class BattleButtons final : public engine::Component {
 public:
  engine::Ref<HUDController> hudController;  // set by the local ship's HUD at its first frame
  std::string Key;                           // the object name at the first frame: names the stored place

  // The default place of a button of size `button` on a canvas of size `canvas`, for the
  // four battle button names; false for any other name (it keeps its place).
  static bool DefaultPlace(const std::string& name, engine::Vector2 canvas, engine::Vector2 button, engine::Vector2& at);

  // The anchored place nearest `at` (from the canvas centre) at which a button of size
  // `button` lies wholly on a canvas of size `canvas`.
  static engine::Vector2 ClampToCanvas(engine::Vector2 at, engine::Vector2 canvas, engine::Vector2 button);

  // Bound to the button's press.
  void ClickBattleButton();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

 private:
  void place();

  std::optional<engine::Vector2> storedPlace_;
  engine::Vector2 placedOn_;  // the canvas size of the last placing
};

}  // namespace game
