/*
 * Keeps the device's progress and one cloud slot in step for a signed-in player. Signing in starts
 * a merge: the slot is opened and read, and either its record is applied to the device or the
 * device's progress is written up. Saves go through the same openSlot and slotOpened path but end
 * in a commit. While a merge runs, saves are held back in saveAfterMerge_, so each way out of the
 * merge has to reach mergeDone.
 */
#include "game/services/CloudSave.h"

#include <chrono>
#include <utility>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiLoader.h"
#include "game/menu/ShipStats.h"
#include "game/services/SecurePlayerPrefs.h"
#include "game/store/InAppPurchase.h"
#include "platform/games/BackendGamesServices.h"

namespace game {
namespace {

using platform::SavedGameStatus;

// The slot's bytes as text: ASCII, any other byte as "?".
std::string asciiText(const std::string& bytes) {
  std::string text = bytes;
  for (char& c : text)
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  return text;
}

}  // namespace

void keepGamesAccountInSecureStore(engine::Device& device) {
  platform::GamesAccountVault& vault = platform::gamesAccountVault(device);
  // A loader already in place is left alone, so later calls change nothing. The functions set
  // below keep a pointer to the device, which must outlive their use.
  if (vault.load) return;
  engine::Device* d = &device;
  vault.load = [d] {
    SecureStore store = SecurePlayerPrefs::store(*d);
    return platform::GamesAccountVault::Account{store.Get(keys::GamesAccountName), store.Get(keys::GamesAccountPassword)};
  };
  vault.save = [d](const platform::GamesAccountVault::Account& account) {
    SecureStore store = SecurePlayerPrefs::store(*d);
    // Name and password are written separately: if one is refused, the error is logged and the
    // other is still tried.
    for (auto [key, value] : {std::pair{&keys::GamesAccountName, &account.name},
                              std::pair{&keys::GamesAccountPassword, &account.password}})
      if (auto kept = store.Set(*key, *value); !kept)
        d->log().error("games account: {} not kept: {}", key->name, kept.error().message);
  };
}

// Anything but the exact text "true", including a value never set, counts as logged out.
bool CloudSave::IsLoggedIn() { return SecurePlayerPrefs::Get(keys::isLoggedIn) == "true"; }

void CloudSave::setIsLoggedIn(bool loggedIn) {
  SecurePlayerPrefs::Set(keys::isLoggedIn, std::string_view(loggedIn ? "true" : "false"));
}

platform::GamesServices& CloudSave::games() { return platform::gamesServices(device()); }

void CloudSave::Awake() { keepGamesAccountInSecureStore(device()); }

void CloudSave::OnEnable() { subscription_ = ShipStats::OnPurchase().Subscribe(*this, [this] { SaveDataToCloud(); }); }

void CloudSave::OnDisable() {
  ShipStats::OnPurchase().Unsubscribe(subscription_);
  subscription_ = 0;
}

void CloudSave::Update() { games().poll(); }

void CloudSave::Start() {
  if (!IsLoggedIn()) return setLogInText(kLogIn);
  setLogInText(kLogOut);
  // Taken before signing in, because bytesRead compares the slot with this record.
  myDataToSave = initializeMyData();
  games().Activate();
  SignIn();
}

void CloudSave::SignIn() {
  games().Authenticate([self = engine::Ref<CloudSave>(this)](bool success) {
    CloudSave* me = self.get();
    if (!me || !success) return;
    setIsLoggedIn(true);
    me->setLogInText(kLogOut);
    // A sign-in reads the slot first and does not write, so progress from another device is not
    // overwritten. A failed sign-in leaves the label and the stored flag alone.
    me->LoadDataFromCloud();
  });
}

void CloudSave::ClickLogIn() {
  if (IsLoggedIn()) {
    games().SignOut();
    setLogInText(kLogIn);
    setIsLoggedIn(false);
    return;
  }
  myDataToSave = initializeMyData();
  games().Activate();
  SignIn();
}

void CloudSave::ClickNameChanged() {
  // When already logged in nothing is needed here: App42::ChangeUserName saves to the slot once
  // the rename succeeds.
  if (!IsLoggedIn()) ClickLogIn();
}

void CloudSave::SaveDataToCloud() {
  if (!games().IsAuthenticated()) return;
  // A write asked while the merge reads the slot waits for it: written now, it could put
  // the device's smaller progress over the slot before the merge has taken the slot's.
  if (merging_) {
    saveAfterMerge_ = true;
    return;
  }
  isSaving = true;
  openSlot();
}

void CloudSave::LoadDataFromCloud() {
  isSaving = false;
  // Raised before the slot is opened, so saves asked from here on wait for the merge.
  merging_ = true;
  openSlot();
}

void CloudSave::mergeDone() {
  // Lowered first, or SaveDataToCloud would put itself back in the queue. The exchange clears the
  // request as it reads it, so several saves asked during a merge become one write.
  merging_ = false;
  if (std::exchange(saveAfterMerge_, false)) SaveDataToCloud();
}

void CloudSave::ClickShowAchi() { games().ShowAchievementsUI(); }

void CloudSave::openSlot() {
  // Each open answers for what it was asked for: a write asked while a read is on its way
  // must not turn that read into a write (the slot could hold more than the device).
  games().OpenWithAutomaticConflictResolution(
      kSlot, platform::DataSource::ReadCacheOrNetwork, platform::ConflictStrategy::UseOlder,
      [self = engine::Ref<CloudSave>(this), saving = isSaving](SavedGameStatus status,
                                                               const platform::SavedGameMetadata& slot) {
        if (CloudSave* me = self.get()) me->slotOpened(saving, status, slot);
      });
}

void CloudSave::slotOpened(bool saving, SavedGameStatus status, const platform::SavedGameMetadata& slot) {
  if (status != SavedGameStatus::Success) {
    device().log().info("cloud save: the slot did not open ({})", static_cast<int>(status));
    // A failed read must end the merge too; otherwise merging_ would stay set and later saves
    // would wait without end.
    if (!saving) mergeDone();
    return;
  }
  if (!saving) {
    games().ReadBinaryData(slot, [self = engine::Ref<CloudSave>(this)](SavedGameStatus read, const std::string& bytes) {
      if (CloudSave* me = self.get()) me->bytesRead(read, bytes);
    });
    return;
  }
  // Built again at the moment of writing, so the commit carries the device's current progress,
  // including a record the merge has just applied.
  myDataToSave = initializeMyData();
  const platform::SavedGameUpdate update{
      "Saved game at " + platform::localDateTimeText(std::chrono::system_clock::now()), std::chrono::hours(1)};
  games().CommitUpdate(slot, update, toSlotText(myDataToSave), {});
}

void CloudSave::bytesRead(SavedGameStatus status, const std::string& bytes) {
  if (status != SavedGameStatus::Success) {
    device().log().info("cloud save: the slot could not be read ({})", static_cast<int>(status));
    return mergeDone();
  }
  // A record comes back only when the slot's progress should replace the device's. A save held
  // during the merge then runs after it has been applied.
  if (std::optional<DataToSave> cloud = cloudRecordToApply(myDataToSave, asciiText(bytes))) {
    applyCloudRecord(*cloud);
    return mergeDone();
  }
  // An empty or short slot, or a device at least as far on: the device's progress goes up.
  saveAfterMerge_ = true;
  mergeDone();
}

void CloudSave::applyCloudRecord(const DataToSave& record) {
  // The record is stored before ShipStats is told to update, so the update comes after the new
  // values are in place. The notice and the update are skipped if their component is missing.
  saveLoadedDataToDevice(record);
  if (auto* store = GetComponent<InAppPurchase>()) store->ShowInfo(kLoadedNotice);
  if (auto* stats = GetComponent<ShipStats>()) stats->UpdateLoadedData();
  device().log().info("cloud save: the device took the slot's progress");
}

void CloudSave::setLogInText(const char* text) {
  if (auto* t = LogInTxt.get()) t->setText(text);
}

void CloudSave::RegisterUiHandlers(engine::UiHandlerTable& h) {
  h.Add("ClickLogIn", *this, &CloudSave::ClickLogIn);
  h.Add("ClickShowAchi", *this, &CloudSave::ClickShowAchi);
  h.Add("ClickNameChanged", *this, &CloudSave::ClickNameChanged);
}

void CloudSave::BindUi(engine::UiRefs& refs) { LogInTxt = refs.get<engine::Text>("LogInTxt"); }

}  // namespace game
