#pragma once

namespace game {

// The reload state of one barrel.
struct GunShootTime {
  bool IsReady = true;     // the barrel may fire
  float ReadyTime = 0.0f;  // reload progress, 0 to 1; 1 or more is reloaded

  GunShootTime() = default;
  GunShootTime(bool isReady, float readyTime) : IsReady(isReady), ReadyTime(readyTime) {}
};

}  // namespace game
