#pragma once
// The player's profile: display name, level, gold and the online account's identities.
// The values live in the preference stores; every scene reads and changes them through
// these properties. The menu's name field, level text and gold text follow every change
// made while the menu is loaded (they are registered by the menu's PlayerStats component).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace game {

class PlayerStats : public engine::Component {
 public:
  // The default name, also the mark that the player has not chosen one.
  static constexpr std::string_view kNoName = "TAP TO ENTER YOUR NAME";

  // Display name, stored upper-case (plain store "IME").
  static std::string IME();
  static void setIME(std::string_view name);
  // Level (secure "NIVO", default 1).
  static int NIVO();
  static void setNIVO(int level);
  // Gold balance (secure "ZLATO", default 0). Every gold change goes through the setter, with
  // the new balance.
  static int ZLATO();
  static void setZLATO(int gold);
  // The account's display-name document id and user name (secure, default "").
  static std::string MY_NAME_ID();
  static void setMY_NAME_ID(std::string_view id);
  static std::string USER_NAME();
  static void setUSER_NAME(std::string_view name);

  // The name a battle shows for this player: the display name, or "GUEST_" and six random
  // digits, drawn anew for every battle, when none was chosen.
  static std::string BattleName();

  // Menu widgets (set in the menu scene).
  engine::Ref<engine::InputField> ImeInput;
  engine::Ref<engine::Text> NivoTxt;
  engine::Ref<engine::Text> ZlatoTxt;

  void Start() override;
  // The name field's end of edit.
  void ClikName(std::string name);
};

}  // namespace game
