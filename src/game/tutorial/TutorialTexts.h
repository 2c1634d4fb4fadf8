#pragma once
// The instruction lines of the tutorial, in the order the lessons show them.
namespace game::tutorial_text {

inline constexpr const char* kTapTheWater = "TUTORIAL\nTAP THE WATER TO SET SHIP'S DIRECTION.";
inline constexpr const char* kContinueForward = "TUTORIAL\nCONTINUE FORWARD";
inline constexpr const char* kTapAndDrag = "TUTORIAL\nTAP AND DRAG TO AIM WITH YOUR GUNS.";
inline constexpr const char* kLongRange = "TUTORIAL\nDESTROY ENEMY SHIP WITH LONG RANGE GUNS.";
inline constexpr const char* kSideGuns = "TUTORIAL\nDESTROY ENEMY SHIPS WITH SIDE GUNS.";
inline constexpr const char* kAllGuns = "TUTORIAL\nDESTROY ENEMY SHIPS.\nTRY TO USE ALL YOUR GUNS.";
inline constexpr const char* kWellDone = "WELL DONE\nTUTORIAL IS OVER. RETURN TO MAIN MENU.";

}  // namespace game::tutorial_text
