#include "game/battle/ship/BattleButtons.h"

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

void BattleButtons::Start() {
  Key = gameObject().name();
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  engine::Canvas* canvas = rect.rootCanvas();
  const engine::Vector2 own = rect.sizeDelta();

  SecureStore store = SecurePlayerPrefs::store(device());
  keys::ButtonKeys stored = keys::buttonKeys(Key);
  const float x = store.Get(stored.xKey());
  engine::Vector2 at;
  if (x != keys::kButtonNeverMoved) rect.setAnchoredPosition({x, store.Get(stored.yKey())});
  else if (canvas && DefaultPlace(Key, canvas->size(), own, at)) rect.setAnchoredPosition(at);

  rect.setSizeDelta(own * Settings::BTN_SIZE());
}

void BattleButtons::ClickBattleButton() {
  if (hudController) hudController->ButtonPressed(gameObject().name());
}

}  // namespace game
