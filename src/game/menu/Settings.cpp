#include "game/menu/Settings.h"

#include "game/services/SecurePlayerPrefs.h"

namespace game {

float Settings::BTN_SIZE() { return SecurePlayerPrefs::Get(keys::BTN_SIZE); }
void Settings::setBTN_SIZE(float size) { SecurePlayerPrefs::Set(keys::BTN_SIZE, size); }

float Settings::AIM_SENSITIVITY() { return SecurePlayerPrefs::Get(keys::AIM_SENSITIVITY); }
void Settings::setAIM_SENSITIVITY(float sensitivity) { SecurePlayerPrefs::Set(keys::AIM_SENSITIVITY, sensitivity); }

}  // namespace game
