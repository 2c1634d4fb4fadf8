#include "game/services/DataToSave.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/menu/PlayerStats.h"
#include "game/services/SecurePlayerPrefs.h"

namespace game {
namespace {

// One upgrade figure: its stored key, the record's member and the record's fixed scale.
struct Figure {
  const char* member;
  const keys::FloatKey* key;
  int DataToSave::*steps;
  float minimum, step, ceiling;
};

const std::array<Figure, 9>& figures() {
  static const std::array<Figure, 9> table = {{
      {"SpeedUpgrades", &keys::SpeedUpgrade, &DataToSave::SpeedUpgrades, 20.0f, 1.0f, 35.0f},
      {"RotSpeedUpgrades", &keys::RotationSpeedUpgrade, &DataToSave::RotSpeedUpgrades, 5.0f, 0.5f, 12.5f},
      {"HealthUpgrades", &keys::HealthUpgrade, &DataToSave::HealthUpgrades, 100.0f, 20.0f, 400.0f},
      {"LRDamageUpgrades", &keys::LongRangeDamage, &DataToSave::LRDamageUpgrades, 20.0f, 1.0f, 35.0f},
      {"LRRangeUpgrades", &keys::LongRangeRange, &DataToSave::LRRangeUpgrades, 150.0f, 10.0f, 300.0f},
      {"LRROFUpgrades", &keys::LongRangeRof, &DataToSave::LRROFUpgrades, -6.5f, 0.1f, -5.0f},
      {"SRDamageUpgrades", &keys::ShortRangeDamage, &DataToSave::SRDamageUpgrades, 10.0f, 1.0f, 25.0f},
      {"SRRangeUpgrades", &keys::ShortRangeRange, &DataToSave::SRRangeUpgrades, 50.0f, 7.0f, 155.0f},
      {"SRROFUpgrades", &keys::ShortRangeRof, &DataToSave::SRROFUpgrades, -3.5f, 0.1f, -2.0f},
  }};
  return table;
}

struct ShipMember {
  const char* member;
  std::string_view shipId;
  int DataToSave::*cost;
  int price;
};

const std::array<ShipMember, 9>& ships() {
  static const std::array<ShipMember, 9> table = {{
      {"GreekScoutCost", "greek_scout", &DataToSave::GreekScoutCost, 3000},
      {"DyingGullCols", "dying_gull", &DataToSave::DyingGullCols, 8000},
      {"ChineseJunkCost", "chinese_junk", &DataToSave::ChineseJunkCost, 15000},
      {"NinaCost", "nina", &DataToSave::NinaCost, 25000},
      {"EmpressCost", "empress", &DataToSave::EmpressCost, 35000},
      {"HMSSurpriseCost", "hms_surprise", &DataToSave::HMSSurpriseCost, 50000},
      {"BlackPearlCost", "black_pearl", &DataToSave::BlackPearlCost, 70000},
      {"FlyingDutchmanCost", "flying_dutchman", &DataToSave::FlyingDutchmanCost, 100000},
      {"RotterdamCost", "rotterdam", &DataToSave::RotterdamCost, 150000},
  }};
  return table;
}

int toSteps(const Figure& f, float value) {
  if (value < f.minimum) return 0;
  const float steps = (std::min(value, f.ceiling) - f.minimum) / f.step;
  return static_cast<int>(std::nearbyint(steps));  // halves to even
}

float toValue(const Figure& f, int steps) {
  return std::clamp(f.minimum + static_cast<float>(steps) * f.step, f.minimum, f.ceiling);
}

}  // namespace

std::string toSlotText(const DataToSave& r) {
  nlohmann::ordered_json json;
  json["Name"] = r.Name;
  json["Gold"] = r.Gold;
  for (const Figure& f : figures()) json[f.member] = r.*f.steps;
  json["NumberOfUpgrades"] = r.NumberOfUpgrades;
  for (const ShipMember& s : ships()) json[s.member] = r.*s.cost;
  const std::string utf8 = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // One "?" for each character outside ASCII.
  std::string text;
  for (char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
      text += c;
    else if (byte >= 0xC0)
      text += '?';
  }
  return text;
}

std::optional<DataToSave> fromSlotText(std::string_view text) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  // A number that is not a whole one within an int (1e300, 2.5) makes it no record at all:
  // it cannot have been written by a game.
  bool whole = true;
  auto integer = [&](const char* member) {
    auto found = json.find(member);
    if (found == json.end() || !found->is_number()) return 0;
    const bool fits = found->is_number_unsigned() ? found->get<std::uint64_t>() <= std::numeric_limits<int>::max()
                      : found->is_number_integer()
                          ? found->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                found->get<std::int64_t>() <= std::numeric_limits<int>::max()
                          : false;
    whole = whole && fits;
    return fits ? static_cast<int>(found->get<std::int64_t>()) : 0;
  };
  DataToSave r;
  if (auto name = json.find("Name"); name != json.end() && name->is_string()) r.Name = name->get<std::string>();
  r.Gold = integer("Gold");
  for (const Figure& f : figures()) r.*f.steps = integer(f.member);
  r.NumberOfUpgrades = integer("NumberOfUpgrades");
  for (const ShipMember& s : ships()) r.*s.cost = integer(s.member);
  if (!whole) return std::nullopt;
  return r;
}

long long calculateTotalGoldEarned(const DataToSave& r) {
  // The upgrades cost 200, 210, 220, ...: the sum of the first n, in closed form so that a
  // record claiming billions of upgrades is measured at once (and without overflow).
  const long long n = std::clamp(r.NumberOfUpgrades, 0, 1'000'000'000);
  const long long upgrades = 200 * n + 5 * n * (n - 1);
  return upgrades + r.Gold + r.GreekScoutCost + r.ChineseJunkCost + r.NinaCost + r.HMSSurpriseCost + r.BlackPearlCost;
}

std::optional<DataToSave> cloudRecordToApply(const DataToSave& device, std::string_view slotText) {
  if (slotText.size() <= 20) return std::nullopt;
  std::optional<DataToSave> cloud = fromSlotText(slotText);
  if (!cloud || calculateTotalGoldEarned(device) >= calculateTotalGoldEarned(*cloud)) return std::nullopt;
  return cloud;
}

DataToSave initializeMyData() {
  DataToSave r;
  r.Name = PlayerStats::IME();
  r.Gold = PlayerStats::ZLATO();
  for (const Figure& f : figures()) r.*f.steps = toSteps(f, SecurePlayerPrefs::Get(*f.key));
  r.NumberOfUpgrades = SecurePlayerPrefs::Get(keys::NumbOfUpgrades);
  for (const ShipMember& s : ships())
    r.*s.cost = SecurePlayerPrefs::Get(keys::shipOwnership(s.shipId)) == keys::OTKLJUCAN ? s.price : 0;
  return r;
}

void saveLoadedDataToDevice(const DataToSave& r) {
  PlayerStats::setIME(r.Name);
  PlayerStats::setZLATO(r.Gold);
  for (const Figure& f : figures()) {
    const float value = toValue(f, r.*f.steps);
    if (SecurePlayerPrefs::Get(*f.key) < value) SecurePlayerPrefs::Set(*f.key, value);
  }
  for (const ShipMember& s : ships())
    if (r.*s.cost > 0) SecurePlayerPrefs::Set(keys::shipOwnership(s.shipId), keys::OTKLJUCAN);
  if (SecurePlayerPrefs::Get(keys::NumbOfUpgrades) < r.NumberOfUpgrades)
    SecurePlayerPrefs::Set(keys::NumbOfUpgrades, r.NumberOfUpgrades);
}

}  // namespace game
