/*
 * Turns stored upgrade values into the figures a battery fights with: each is clamped to the
 * limits of its kind, then at most one bonus is applied. gunFigures works on the values it is
 * given, while storedGunFigures reads them from the device first. Both broadsides share the
 * short-range keys.
 */
#include "game/battle/weapons/GunFigures.h"

#include <cmath>

#include "engine/math/Mathf.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {

GunFigures gunFigures(GunType battery, float storedDamage, float storedRange, float storedRateOfFire,
                      const App42State& bonuses) {
  using engine::Mathf::Clamp;
  const bool deck = battery == GunType::LongRangeGun;
  GunFigures f;
  int damage = engine::Mathf::RoundToInt(storedDamage);
  f.Damage = deck ? Clamp(damage, 20, 35) : Clamp(damage, 10, 25);
  f.MaxRange = deck ? Clamp(storedRange, 150.0f, 300.0f) : Clamp(storedRange, 50.0f, 155.0f);
  // The sign of the stored value is ignored: -6 counts as 6 seconds.
  float reload = std::fabs(storedRateOfFire);
  f.RateOfFire = deck ? Clamp(reload, 5.0f, 6.5f) : Clamp(reload, 2.0f, 3.5f);

  const BonusKind damageBonus = deck ? BonusKind::DeckDamage : BonusKind::BroadsideDamage;
  const BonusKind rangeBonus = deck ? BonusKind::DeckRange : BonusKind::BroadsideRange;
  const BonusKind reloadBonus = deck ? BonusKind::DeckReload : BonusKind::BroadsideReload;
  // Bonuses come after the clamps and may pass them: deck damage 35 becomes 40, and a deck reload
  // of 5 becomes 4. The order is a priority, so damage and range bonuses held together give only
  // the damage.
  if (bonuses.hasBonus(damageBonus))
    f.Damage += 5;
  else if (bonuses.hasBonus(rangeBonus))
    f.MaxRange += deck ? 50.0f : 25.0f;
  else if (bonuses.hasBonus(reloadBonus))
    f.RateOfFire -= 1.0f;
  return f;
}

GunFigures storedGunFigures(engine::Device& device, GunType battery) {
  SecureStore store = SecurePlayerPrefs::store(device);
  const App42State& bonuses = App42Data::of(device);
  if (battery == GunType::LongRangeGun)
    return gunFigures(battery, store.Get(keys::LongRangeDamage), store.Get(keys::LongRangeRange),
                      store.Get(keys::LongRangeRofForGuns), bonuses);
  return gunFigures(battery, store.Get(keys::ShortRangeDamage), store.Get(keys::ShortRangeRange),
                    store.Get(keys::ShortRangeRofForGuns), bonuses);
}

}  // namespace game
