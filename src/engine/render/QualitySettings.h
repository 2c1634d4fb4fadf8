#pragma once
// The graphics quality of the device: a level from 0 (fastest) to 5 (best) and the look of
// the sea. The renderer reads them; headless they are only remembered.

namespace engine {

class Device;

enum class WaterLook { Simple, Reflective };

class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;

  static QualitySettings& current();
  static QualitySettings& of(Device& device);

  int GetQualityLevel() const { return level_; }
  // Clamped to the known levels. Without the expensive changes the renderer keeps what
  // needs a rebuild (anti-aliasing, shadow maps) as it is until the next start.
  void SetQualityLevel(int level, bool applyExpensiveChanges = true);
  bool expensiveChangesApplied() const { return expensiveChanges_; }
  // Levels from 2 up draw real-time shadows.
  bool shadows() const { return level_ >= 2; }

  WaterLook water() const { return water_; }
  void setWater(WaterLook look) { water_ = look; }

 private:
  int level_ = 3;
  bool expensiveChanges_ = true;
  WaterLook water_ = WaterLook::Reflective;
};

}  // namespace engine
