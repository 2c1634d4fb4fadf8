#include "game/menu/DragButtons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/ship/BattleButtons.h"
#include "game/menu/Settings.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

float DragButtons::ValueX() const { return SecurePlayerPrefs::Get(keys::buttonKeys(Key).xKey()); }
void DragButtons::setValueX(float x) { SecurePlayerPrefs::Set(keys::buttonKeys(Key).xKey(), x); }
float DragButtons::ValueY() const { return SecurePlayerPrefs::Get(keys::buttonKeys(Key).yKey()); }
void DragButtons::setValueY(float y) { SecurePlayerPrefs::Set(keys::buttonKeys(Key).yKey(), y); }

void DragButtons::Awake() {
  Key = gameObject().name();
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  if (engine::Canvas* canvas = rect.rootCanvas()) {
    canvas->refresh();
    offSet = canvas->size();
  }
  rectSize = rect.sizeDelta();
  // The stored place, else the battle screen's default for this button (the same rule).
  engine::Vector2 at;
  if (ValueX() != keys::kButtonNeverMoved)
    rect.setAnchoredPosition({ValueX(), ValueY()});
  else if (BattleButtons::DefaultPlace(Key, offSet, rectSize, at))
    rect.setAnchoredPosition(at);
  size = Settings::BTN_SIZE();
  rect.setSizeDelta(rectSize * size);
  store();  // the first visit writes the defaults
}

void DragButtons::OnDrag(const engine::PointerEventData& e) {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.SetScreenPosition(e.position);
  const engine::Vector2 s = rect.sizeDelta();
  const float W = offSet.x, H = offSet.y;
  engine::Vector2 p = rect.anchoredPosition();
  p.x = std::clamp(p.x, s.x / 2 - W / 2, W / 2 - s.x / 2);
  p.y = std::clamp(p.y, s.y / 2 - H / 2, H / 2 - s.y / 2);
  rect.setAnchoredPosition(p);
}

void DragButtons::OnEndDrag(const engine::PointerEventData&) { store(); }

void DragButtons::ChangeSize(float val) {
  if (Key.empty()) return;  // a copy not shown yet takes the stored size when it is
  size = val;
  engine::RectTransform::Of(gameObject()).setSizeDelta(rectSize * val);
}

void DragButtons::EndChangeSize() { Settings::setBTN_SIZE(size); }

void DragButtons::store() {
  const engine::Vector2 p = engine::RectTransform::Of(gameObject()).anchoredPosition();
  setValueX(p.x);
  setValueY(p.y);
}

}  // namespace game
