#pragma once
// The local long-range relay of a levels-mode enemy ship: its battery calls it directly on
// this device; nothing goes over the network.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace game {

class NewGunRpc final : public engine::Component {
 public:
  // Flies a long-range ball from `from` to `hitPoint`; it carries no shooter.
  void ShootLR(engine::Vector3 from, engine::Vector3 hitPoint, float distance, int damage);
  // The AI captain's deck battery takes these figures.
  void sincAiGun(int damage, float maxRange);
  static float ShootingAngle(float distance, float time, float displacement);
  static float ProjectileSpeed(float angle, float distance, float time);
};

}  // namespace game
