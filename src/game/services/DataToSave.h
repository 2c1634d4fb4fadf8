#pragma once
// The progress record kept in the cloud save slot "MojaStatistika": the display name, the
// gold, the upgrade steps, the upgrade count and the price of every owned ship (0 when not
// owned). Plain data; the JSON form keeps the members in this order, without whitespace.
#include <optional>
#include <string>
#include <string_view>

namespace game {

struct DataToSave {
  std::string Name;
  int Gold = 0;
  int SpeedUpgrades = 0, RotSpeedUpgrades = 0, HealthUpgrades = 0;
  int LRDamageUpgrades = 0, LRRangeUpgrades = 0, LRROFUpgrades = 0;
  int SRDamageUpgrades = 0, SRRangeUpgrades = 0, SRROFUpgrades = 0;
  int NumberOfUpgrades = 0;
  int GreekScoutCost = 0, DyingGullCols = 0, ChineseJunkCost = 0, NinaCost = 0, EmpressCost = 0,
      HMSSurpriseCost = 0, BlackPearlCost = 0, FlyingDutchmanCost = 0, RotterdamCost = 0;
};

// The slot's bytes: the JSON text, characters outside ASCII as "?".
std::string toSlotText(const DataToSave& record);
// A record from a slot's text; empty when it is not one (missing members count as 0).
std::optional<DataToSave> fromSlotText(std::string_view text);

// What a record's progress is worth in gold: the cost of its upgrades, its gold and the
// prices of the five ships that count (greek_scout, chinese_junk, nina, hms_surprise,
// black_pearl).
long long calculateTotalGoldEarned(const DataToSave& record);

// The merge on sign-in: the cloud record when the slot holds one (more than 20 characters)
// with more progress than the device's record; empty when the device's is to be written.
std::optional<DataToSave> cloudRecordToApply(const DataToSave& device, std::string_view slotText);

// The device's record from the stores.
DataToSave initializeMyData();
// Applies a cloud record to the device: name and gold replaced; upgrades, ships and the
// upgrade count only ever raised.
void saveLoadedDataToDevice(const DataToSave& record);

}  // namespace game
