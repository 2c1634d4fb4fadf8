#pragma once
// A copy of one battle button on the settings screen: the player drags it where the battle
// should put it (kept whole on the screen) and resizes all four with one slider. Its place
// is stored under its name + "x" / "y" when a drag ends, the size as "BTN_SIZE" when the
// slider is let go; the battle screen's buttons read both when a battle starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/ui/EventHandlers.h"

namespace game {

class DragButtons final : public engine::Component, public engine::DragHandler {
 public:
  std::string Key;            // the object name: names the stored place
  engine::Vector2 offSet;     // the root canvas's size
  engine::Vector2 rectSize;   // the button's size before scaling
  float size = 1.0f;          // the current scale factor

  float ValueX() const;
  void setValueX(float x);
  float ValueY() const;
  void setValueY(float y);

  void ChangeSize(float val);
  void EndChangeSize();

  void Awake() override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

 private:
  void store();
};

}  // namespace game
