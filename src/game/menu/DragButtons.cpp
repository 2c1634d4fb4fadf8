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
  size = Settings::BTN_SIZE();
  // The stored place, else the battle screen's default for this button, held on the screen
  // at the stored size: the same rule the battle screen places its buttons by.
  const engine::Vector2 scaled = rectSize * size;
  engine::Vector2 at = rect.anchoredPosition();
  if (ValueX() != keys::kButtonNeverMoved)
    at = {ValueX(), ValueY()};
  else
    BattleButtons::DefaultPlace(Key, offSet, scaled, at);
  rect.setAnchoredPosition(BattleButtons::ClampToCanvas(at, offSet, scaled));
  rect.setSizeDelta(scaled);
  store();  // the first visit writes the defaults
}

void DragButtons::OnDrag(const engine::PointerEventData& e) {
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.SetScreenPosition(e.position);
  rect.setAnchoredPosition(BattleButtons::ClampToCanvas(rect.anchoredPosition(), offSet, rect.sizeDelta()));
}

void DragButtons::OnEndDrag(const engine::PointerEventData&) { store(); }

void DragButtons::ChangeSize(float val) {
  if (Key.empty()) return;  // a copy not shown yet takes the stored size when it is
  size = val;
  // A bigger button near an edge moves in so that it stays whole on the screen.
  engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
  rect.setSizeDelta(rectSize * val);
  rect.setAnchoredPosition(BattleButtons::ClampToCanvas(rect.anchoredPosition(), offSet, rect.sizeDelta()));
}

void DragButtons::EndChangeSize() {
  if (Key.empty()) return;
  Settings::setBTN_SIZE(size);
  store();
}

void DragButtons::store() {
  const engine::Vector2 p = engine::RectTransform::Of(gameObject()).anchoredPosition();
  setValueX(p.x);
  setValueY(p.y);
}

}  // namespace game
