#include "game/battle/ship/BattleButtons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/HUDController.h"
#include "game/menu/Settings.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

bool BattleButtons::DefaultPlace(const std::string& name, engine::Vector2 canvas, engine::Vector2 button,
                                 engine::Vector2& at) {
  const float W = canvas.x, H = canvas.y, w = button.x, h = button.y;
  const float bottom = h / 2 - H / 2;
  if (name == "ButtonLongRange") at = {w / 2 - W / 2, bottom};
  else if (name == "ShortRangeRightBtn") at = {W / 2 - w / 2, bottom};
  else if (name == "LongRangBtn") at = {W / 2 - 1.5f * w, bottom};
  else if (name == "ShortRangeLeftBtn") at = {W / 2 - 2.5f * w, bottom};
  else return false;
  return true;
}

void BattleButtons::Awake() {
  if (auto* button = GetComponent<engine::Button>())
    button->onClick.AddListener([self = engine::Ref<BattleButtons>(this)] {
      if (self) self->ClickBattleButton();
    });
}

engine::Vector2 BattleButtons::ClampToCanvas(engine::Vector2 at, engine::Vector2 canvas, engine::Vector2 button) {
  // A button larger than the canvas is centred on it.
  const engine::Vector2 room{std::max(0.0f, (canvas.x - button.x) / 2), std::max(0.0f, (canvas.y - button.y) / 2)};
  return {std::clamp(at.x, -room.x, room.x), std::clamp(at.y, -room.y, room.y)};
}

void BattleButtons::Start() {
  Key = gameObject().name();
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.setSizeDelta(rect.sizeDelta() * Settings::BTN_SIZE());
  SecureStore store = SecurePlayerPrefs::store(device());
  keys::ButtonKeys stored = keys::buttonKeys(Key);
  const float x = store.Get(stored.xKey());
  if (x != keys::kButtonNeverMoved) storedPlace_ = engine::Vector2{x, store.Get(stored.yKey())};
  place();
}

void BattleButtons::LateUpdate() {
  // The window changed size (a resize, full screen): the corners moved.
  if (engine::Canvas* canvas = engine::RectTransform::Of(gameObject()).rootCanvas())
    if (canvas->size() != placedOn_) place();
}

void BattleButtons::place() {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  engine::Canvas* canvas = rect.rootCanvas();
  if (!canvas) return;
  placedOn_ = canvas->size();
  // Measured with the button's size as shown, so bigger buttons still sit side by side in
  // their corners; any place, stored or not, keeps the whole button on the screen.
  const engine::Vector2 own = rect.sizeDelta();
  engine::Vector2 at;
  if (storedPlace_) at = *storedPlace_;
  else if (!DefaultPlace(Key, placedOn_, own, at)) return;
  rect.setAnchoredPosition(ClampToCanvas(at, placedOn_, own));
}

void BattleButtons::ClickBattleButton() {
  if (hudController) hudController->ButtonPressed(gameObject().name());
}

}  // namespace game
