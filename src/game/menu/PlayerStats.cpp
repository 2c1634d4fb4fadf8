#include "game/menu/PlayerStats.h"

#include "engine/core/Device.h"
#include "engine/core/Random.h"
#include "game/services/App42.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/shared/PlayerText.h"
#include "game/shared/UpperCase.h"

namespace game {
namespace {

// Display names are kept clean, short and in capitals.
std::string upper(std::string_view s) { return ToUpper(CleanName(s)); }

// The menu's widgets, registered by the menu on its first frame: one set per device.
struct ProfileWidgets {
  engine::Ref<engine::InputField> ime;
  engine::Ref<engine::Text> nivo;
  engine::Ref<engine::Text> zlato;
};
ProfileWidgets& widgets() { return engine::Device::current().local<ProfileWidgets>(); }

}  // namespace

std::string PlayerStats::IME() { return SecurePlayerPrefs::Get(keys::IME); }

void PlayerStats::setIME(std::string_view name) {
  std::string value = upper(name);
  SecurePlayerPrefs::Set(keys::IME, value);
  if (auto* field = widgets().ime.get()) field->setText(value);
}

int PlayerStats::NIVO() { return SecurePlayerPrefs::Get(keys::NIVO); }

void PlayerStats::setNIVO(int level) {
  SecurePlayerPrefs::Set(keys::NIVO, level);
  if (auto* text = widgets().nivo.get()) text->setText(std::to_string(level));
}

int PlayerStats::ZLATO() { return SecurePlayerPrefs::Get(keys::ZLATO); }

void PlayerStats::setZLATO(int gold) {
  SecurePlayerPrefs::Set(keys::ZLATO, gold);
  if (auto* text = widgets().zlato.get()) text->setText(std::to_string(gold));
}

std::string PlayerStats::MY_NAME_ID() { return SecurePlayerPrefs::Get(keys::UserNameId); }
void PlayerStats::setMY_NAME_ID(std::string_view id) { SecurePlayerPrefs::Set(keys::UserNameId, id); }
std::string PlayerStats::USER_NAME() { return SecurePlayerPrefs::Get(keys::App42UserName); }
void PlayerStats::setUSER_NAME(std::string_view name) { SecurePlayerPrefs::Set(keys::App42UserName, name); }

std::string PlayerStats::BattleName() {
  std::string name = IME();
  if (name.empty() || upper(name) == kNoName) return "GUEST_" + std::to_string(engine::Random::Range(100000, 1000000));
  return CleanName(name);
}

void PlayerStats::Start() {
  widgets() = {ImeInput, NivoTxt, ZlatoTxt};
  if (auto* field = ImeInput.get()) field->setText(upper(IME()));
  if (auto* text = NivoTxt.get()) text->setText(std::to_string(NIVO()));
  if (auto* text = ZlatoTxt.get()) text->setText(std::to_string(ZLATO()));
}

void PlayerStats::ClikName(std::string name) {
  name = upper(name);
  if (name.empty() || name == IME()) return;
  setIME(name);
  // Once the account's display-name document exists, the account renames it at the backend;
  // until then the name reaches the backend when that document is made.
  if (App42* account = App42::app42(); account && !MY_NAME_ID().empty()) account->ChangeUserName();
}

}  // namespace game
