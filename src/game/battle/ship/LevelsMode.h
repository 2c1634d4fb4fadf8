#pragma once
// The seams of the levels mode that the battle ship and its shots call (the levels mode's
// own components come with the levels mode): an enemy ship that takes hits through its own
// damage routine, a sea creature, and the level's completion flag.
namespace game {

// A levels-mode enemy ship (its controller implements this).
class LevelsShip {
 public:
  virtual ~LevelsShip() = default;
  // A hit: the enemy loses `damage` health.
  virtual void ApplyDamage(int damage) = 0;
  virtual int CurentHealth() const = 0;
  // The shot damage of its long-range battery.
  virtual int damage() const = 0;
};

// A sea creature tagged "Monster".
class LevelsCreature {
 public:
  virtual ~LevelsCreature() = default;
  // The gold a long-range hit on it earns.
  virtual int DamageReward() const = 0;
  // A cannonball hit: it loses its own per-hit damage value.
  virtual void TakeHit() = 0;
};

// Level_Manager.levelcomplete: the current level is complete (one per device).
struct LevelState {
  bool levelcomplete = false;
};

}  // namespace game
