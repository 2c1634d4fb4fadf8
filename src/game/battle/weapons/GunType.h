#pragma once

namespace game {

// Which battery a Gun is: the long-range deck battery or one of the broadsides.
enum class GunType : int { LongRangeGun = 0, LeftGuns = 1, RightGuns = 2 };

}  // namespace game
