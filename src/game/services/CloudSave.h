#pragma once
// Cloud save: a copy of the player's progress in the games services' saved-game slot
// "MojaStatistika", so that it survives a new device or a reinstall. The menu's LOG IN
// button signs in and out; every sign-in merges (the side with more progress wins: the
// device takes a richer slot, a richer device writes the slot), and while signed in every
// purchase and every change of display name writes the slot. Signed in or out is
// remembered across runs ("isLoggedIn"); a run that starts signed in signs in again
// silently and merges.
//
// Failures are quiet: a refused sign-in, a failed open or read leaves everything as it was.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"
#include "game/menu/PurchaseNotification.h"
#include "game/services/DataToSave.h"
#include "platform/games/GamesServices.h"

namespace game {

class CloudSave final : public engine::Component, public engine::UiBindable {
 public:
  static constexpr const char* kSlot = "MojaStatistika";
  static constexpr const char* kLoadedNotice = "Successfully loaded from the cloud";
  static constexpr const char* kLogIn = "LOG IN";
  static constexpr const char* kLogOut = "LOG OUT";

  engine::Ref<engine::Text> LogInTxt;  // the sign-in button's text
  DataToSave myDataToSave;             // the device's record, built before each sign-in
  bool isSaving = false;               // the slot is opened to be written, not read

  // Signed in, as remembered in the plain key "isLoggedIn".
  static bool IsLoggedIn();
  static void setIsLoggedIn(bool loggedIn);

  void ClickLogIn();
  void ClickNameChanged();
  void SignIn();
  void LoadDataFromCloud();
  void SaveDataToCloud();
  void ClickShowAchi();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
  void RegisterUiHandlers(engine::UiHandlerTable& handlers) override;
  void BindUi(engine::UiRefs& refs) override;

 private:
  platform::GamesServices& games();
  void openSlot();
  void slotOpened(bool saving, platform::SavedGameStatus status, const platform::SavedGameMetadata& slot);
  void bytesRead(platform::SavedGameStatus status, const std::string& bytes);
  void applyCloudRecord(const DataToSave& record);
  void setLogInText(const char* text);
  // The merge has ended, one way or another: a write asked meanwhile goes now.
  void mergeDone();

  PurchaseNotification::Id subscription_ = 0;
  bool merging_ = false;         // a load is on its way: the slot is being read to merge
  bool saveAfterMerge_ = false;  // a write waits for it
};

// The device's secure store as the place the desktop games account is remembered in.
void keepGamesAccountInSecureStore(engine::Device& device);

}  // namespace game
