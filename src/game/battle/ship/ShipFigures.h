#pragma once
// The local player's battle figures: the stored upgrades clamped to the battle limits, and
// at most one leaderboard bonus on top.
#include "game/shared/App42Data.h"

namespace game {

struct ShipFigures {
  float Speed = 0.0f;          // m/s
  float RotationSpeed = 0.0f;  // degrees per second
  int Health = 0;
};

// Stored values: speed in km/h, turning in degrees per second, health points.
//   speed  = clamp(speed, 35, 65) / 3.6
//   turn   = clamp(turn, 7, 15.5)
//   health = clamp(health, 100, 400) rounded to the nearest integer, halves to even
// then the first bonus that any of the three codes holds: ship speed +1.38 m/s, else turning
// +2.5 deg/s, else health +100.
ShipFigures shipFigures(float storedSpeedKmh, float storedRotationSpeed, float storedHealth, const App42State& bonuses);

// The same from this device's secure store ("SpeedUpgrade", "RotationSpeedUpgrade",
// "HealthUpgrade") and its shared state.
ShipFigures storedShipFigures(engine::Device& device);

}  // namespace game
