/*
 * Turns the three stored upgrades into the figures a ship fights with: one function reads the
 * device's store, the other does the arithmetic on plain values.
 */
#include "game/battle/ship/ShipFigures.h"

#include "engine/math/Mathf.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

ShipFigures shipFigures(float storedSpeedKmh, float storedRotationSpeed, float storedHealth, const App42State& bonuses) {
  using engine::Mathf::Clamp;
  ShipFigures f;
  f.Speed = Clamp(storedSpeedKmh, 35.0f, 65.0f) / 3.6f;
  f.RotationSpeed = Clamp(storedRotationSpeed, 7.0f, 15.5f);
  f.Health = engine::Mathf::RoundToInt(Clamp(storedHealth, 100.0f, 400.0f));
  // Added after the clamp, so a bonus may pass the limit: 65 km/h gives 18.06 m/s, and 19.44 with
  // the speed bonus.
  if (bonuses.hasBonus(BonusKind::ShipSpeed))
    f.Speed += 1.38f;
  else if (bonuses.hasBonus(BonusKind::TurningRate))
    f.RotationSpeed += 2.5f;
  else if (bonuses.hasBonus(BonusKind::Health))
    f.Health += 100;
  return f;
}

ShipFigures storedShipFigures(engine::Device& device) {
  SecureStore store = SecurePlayerPrefs::store(device);
  return shipFigures(store.Get(keys::SpeedUpgrade), store.Get(keys::RotationSpeedUpgrade), store.Get(keys::HealthUpgrade),
                     App42Data::of(device));
}

}  // namespace game
