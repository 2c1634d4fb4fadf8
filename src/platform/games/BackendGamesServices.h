#pragma once
// The desktop's games services: a games account on the game's backend (the one the game
// embeds, or `network.backend`), with the saved-game slots of that account. The player
// names the account and gives its password in the game's "LOG IN" dialog, to sign in or to
// create it; the account is then remembered in the vault the game provides (its secure
// store), so later runs sign in without asking. Signing out forgets the password and keeps
// the name, so the next sign-in asks again with the name filled in.
//
// The password is never logged. The achievements screen is not available on the desktop:
// showing it logs that and does nothing else.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/games/GamesServices.h"

namespace backend {
class BackendClient;
struct Reply;
}  // namespace backend

namespace platform {

// Where the account is remembered: the game hands in its secure store.
struct GamesAccountVault {
  struct Account {
    std::string name;
    std::string password;  // empty: not remembered
  };
  std::function<Account()> load;
  std::function<void(const Account&)> save;
};

// How a sign-in with a typed account ended.
enum class AccountOutcome {
  SignedIn,
  WrongPassword,  // unknown name or wrong password (the backend does not say which)
  NameTaken,      // create: the name belongs to another account
  BadInput,       // a name or password the backend does not take
  Unreachable,    // no answer from the backend
};

// The player's side of the desktop sign-in, for the game's dialog.
class AccountSignIn {
 public:
  virtual ~AccountSignIn() = default;
  // Asked when an Authenticate finds no remembered account: the game shows its dialog and
  // answers with SignInAccount or CancelSignIn.
  virtual void SetSignInPrompt(std::function<void()> ask) = 0;
  // Signs in to (or creates) that account; on success a waiting Authenticate succeeds too.
  // `message` says what went wrong, in words for the player.
  virtual void SignInAccount(const std::string& name, const std::string& password, bool create,
                             std::function<void(AccountOutcome, const std::string& message)> done) = 0;
  // The player gave up: a waiting Authenticate fails.
  virtual void CancelSignIn() = 0;
  // The account's name as last remembered ("" when none).
  virtual std::string RememberedName() const = 0;
};

class BackendGamesServices final : public GamesServices, public AccountSignIn {
 public:
  // `vault` must outlive the services (the device's own, gamesAccountVault, does).
  BackendGamesServices(engine::Device& device, GamesAccountVault& vault);
  ~BackendGamesServices() override;

  void Activate() override;
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() const override { return signedIn_; }
  void SignOut() override;
  void ShowAchievementsUI() override;
  void OpenWithAutomaticConflictResolution(const std::string& slot, DataSource source, ConflictStrategy strategy,
                                           OpenedHandler done) override;
  void ReadBinaryData(const SavedGameMetadata& slot, ReadHandler done) override;
  void CommitUpdate(const SavedGameMetadata& slot, const SavedGameUpdate& update, const std::string& bytes,
                    OpenedHandler done) override;
  int poll() override;
  // Requests on their way and answers waiting for poll().
  int inFlight() const;

  void SetSignInPrompt(std::function<void()> ask) override { prompt_ = std::move(ask); }
  void SignInAccount(const std::string& name, const std::string& password, bool create,
                     std::function<void(AccountOutcome, const std::string&)> done) override;
  void CancelSignIn() override;
  std::string RememberedName() const override;

  // The shortest password a new account takes.
  static constexpr std::size_t kMinPasswordChars = 6;
  static constexpr const char* kMailDomain = "games.salvo.example";

 private:
  using UserCall = std::function<void(std::function<void(const backend::Reply&)>)>;
  // Makes a slot call as the signed-in account; a session the backend no longer knows is
  // renewed once with the remembered account and the call made again.
  void asAccount(UserCall call, std::function<void(const backend::Reply&)> done, bool renewed = false);
  void later(std::function<void()> callback);
  void finishAuthenticate(bool success);
  GamesAccountVault::Account remembered() const;
  backend::BackendClient& client();

  engine::Device& device_;
  GamesAccountVault& vault_;
  std::unique_ptr<backend::BackendClient> client_;
  std::function<void()> prompt_;
  std::function<void(bool)> waiting_;  // an Authenticate waiting for the player
  std::deque<std::function<void()>> ready_;
  std::uint64_t attempt_ = 0;  // the latest sign-in; a cancel or a sign-out moves it on
  bool signedIn_ = false;
};

// The device's desktop sign-in, when its games services have one; else null.
AccountSignIn* accountSignIn(engine::Device& device);
// The vault the desktop account is remembered in; the game sets it before first use.
GamesAccountVault& gamesAccountVault(engine::Device& device);

}  // namespace platform
