#pragma once
// A levels-mode enemy ship: a local scene object, not networked. Every hit takes the damage
// it carries and updates the health bar of its floating plate; at 0 it is counted off the
// level's goal (once), explodes, stops chasing and firing, loses its plate, and sinks 0.02
// units a frame.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/battle/ship/LevelsMode.h"

namespace game {

class NewAIShipController final : public engine::Component, public LevelsShip {
 public:
  static constexpr float kSinkPerFrame = 0.02f;

  int curentHealth = 6;        // `CurentHealth`, set in the scene; also the full health
  int shotDamage = 10;         // `damage`: the shot damage of its long-range battery
  std::string ShipExplosion = "ShipExplosion";
  engine::Ref<engine::Image> HealthBar;
  bool isDestroy = false;

  void ApplyDamage(int damage) override;
  int CurentHealth() const override { return curentHealth; }
  int damage() const override { return shotDamage; }
  int fullHealth() const { return fullHealth_; }
  bool countedOff() const { return countedOff_; }

  void Start() override;
  void Update() override;

 private:
  void destroyShip();
  int fullHealth_ = 0;
  bool countedOff_ = false;
};

}  // namespace game
