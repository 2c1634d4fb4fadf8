/*
 * Signs the player in to a backend account and opens, reads and writes that account's saved-game
 * slots. Requests go through one client made on first use, while answers decided locally are
 * queued; poll() drives both. A counter moved on by each sign-in request, cancel and sign-out lets
 * a late sign-in answer be recognised as stale. Slot calls need a signed-in player and can renew
 * an expired session from the vault. Services and vault sit together in the device's local
 * storage.
 */
#include "platform/games/BackendGamesServices.h"

#include <cctype>
#include <ctime>
#include <type_traits>

#include "backend/client/BackendClient.h"

namespace platform {
namespace {

using backend::Reply;

// Status 0 stands for no answer at all. Server errors such as 500 end as Failed here, whereas
// SignInAccount reports them as Unreachable.
SavedGameStatus statusOf(const Reply& r) {
  if (r.ok) return SavedGameStatus::Success;
  if (r.status == 0) return SavedGameStatus::Unreachable;
  if (r.status == 401 || r.status == 403) return SavedGameStatus::NotSignedIn;
  if (r.status == 409) return SavedGameStatus::Conflict;
  return SavedGameStatus::Failed;
}

// A member of an answer, or the fallback when it is missing or of another kind.
template <class T>
T member(const nlohmann::json& body, const char* key, T fallback) {
  // find() on a JSON value that is not an object returns end(), so such a body gives the fallback
  // instead of throwing.
  auto found = body.find(key);
  if (found == body.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>) return found->is_boolean() ? found->get<bool>() : fallback;
  else if constexpr (std::is_same_v<T, std::string>) return found->is_string() ? found->get<std::string>() : fallback;
  else return found->is_number_integer() ? found->get<T>() : fallback;
}

// The name comes from the request, not the reply, so it is set even when the body is no object;
// the other fields then keep their defaults and the slot reads as not existing.
SavedGameMetadata metadataOf(const std::string& slot, const Reply& r) {
  SavedGameMetadata m;
  m.name = slot;
  if (!r.body.is_object()) return m;
  m.exists = member(r.body, "exists", false);
  m.version = member(r.body, "version", std::int64_t{0});
  m.description = member(r.body, "description", std::string());
  m.playedTime = std::chrono::milliseconds(member(r.body, "playedMs", std::int64_t{0}));
  m.modifiedAtMs = member(r.body, "modifiedAt", std::int64_t{0});
  return m;
}

// The names the backend takes for users: letters, digits, '_' and '-', at most 64.
bool validAccountName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  // isalnum is undefined for negative values, which a plain char may hold for non-ASCII bytes,
  // hence the cast.
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

// Members are destroyed in reverse order, so the vault must stay declared before the services that
// refer to it.
struct Slot {
  GamesAccountVault vault;  // outlives the services that use it
  std::unique_ptr<GamesServices> services;
};

}  // namespace

BackendGamesServices::BackendGamesServices(engine::Device& device, GamesAccountVault& vault)
    : device_(device), vault_(vault) {}

BackendGamesServices::~BackendGamesServices() = default;

// The options are taken when the client is first made; changing them afterwards does not build a
// new client.
backend::BackendClient& BackendGamesServices::client() {
  if (!client_) client_ = std::make_unique<backend::BackendClient>(device_.local<backend::ClientOptions>());
  return *client_;
}

void BackendGamesServices::Activate() { client(); }

// Without a load function this gives an empty account, which Authenticate treats as nothing
// remembered.
GamesAccountVault::Account BackendGamesServices::remembered() const {
  return vault_.load ? vault_.load() : GamesAccountVault::Account{};
}

std::string BackendGamesServices::RememberedName() const { return remembered().name; }

// Queues an answer for the next poll(), which keeps the promise that no callback runs inside the
// call that asked for it.
void BackendGamesServices::later(std::function<void()> callback) { ready_.push_back(std::move(callback)); }

void BackendGamesServices::Authenticate(std::function<void(bool)> done) {
  if (signedIn_) return later([done] { if (done) done(true); });
  const GamesAccountVault::Account account = remembered();
  if (account.name.empty() || account.password.empty()) {
    if (!prompt_) {
      device_.log().info("games account: none remembered and nobody to ask");
      return later([done] { if (done) done(false); });
    }
    // One sign-in asks the player at a time; an earlier one waiting gives up.
    if (waiting_) later([earlier = std::move(waiting_)] { earlier(false); });
    // A non-empty waiting_ is what marks a sign-in as pending, so a caller without a callback gets
    // one that does nothing.
    waiting_ = done ? std::move(done) : [](bool) {};
    return later([this] { if (prompt_) prompt_(); });
  }
  // The counter is raised as the request leaves and its value captured. A newer sign-in moves it
  // on too, so the older request then answers false.
  client().authenticate(account.name, account.password, [this, account, done, attempt = ++attempt_](const Reply& r) {
    // Signed out while this was on its way: it stays signed out.
    if (attempt != attempt_) {
      if (done) done(false);
      return;
    }
    if (r.ok) {
      signedIn_ = true;
      device_.log().info("games account: signed in as {}", account.name);
    } else if (r.status == 401) {
      // The account refuses what was remembered (its password changed elsewhere): ask next time.
      device_.log().warn("games account: {} no longer takes the remembered password", account.name);
      // The blank password sends the next Authenticate to the prompt, and the kept name can still
      // be filled in there.
      if (vault_.save) vault_.save({account.name, ""});
    } else {
      // Other failures, such as an outage, leave the password remembered, so a later Authenticate
      // can try it again.
      device_.log().warn("games account: signing in failed: {}", r.error);
    }
    if (done) done(signedIn_);
  });
}

void BackendGamesServices::SignInAccount(const std::string& name, const std::string& password, bool create,
                                         std::function<void(AccountOutcome, const std::string&)> done) {
  // Answers the checks made before any request. A waiting Authenticate is left waiting, so the
  // player can correct the input and try again.
  auto answer = [this, done](AccountOutcome outcome, std::string message) {
    later([done, outcome, message = std::move(message)] { if (done) done(outcome, message); });
  };
  if (!validAccountName(name))
    return answer(AccountOutcome::BadInput, "An account name holds letters, digits, _ and - only.");
  if (password.empty()) return answer(AccountOutcome::BadInput, "Enter the account's password.");
  // Only creation enforces the length; an existing account with a shorter password can still sign
  // in.
  if (create && password.size() < kMinPasswordChars)
    return answer(AccountOutcome::BadInput,
                  "A new account needs a password of at least " + std::to_string(kMinPasswordChars) + " characters.");
  // Shared by creating and signing in. Unlike Authenticate, a stale answer here returns without
  // calling done.
  auto finished = [this, name, password, create, done, attempt = ++attempt_](const Reply& r) {
    // The player cancelled while this was on its way: it neither signs in nor is remembered.
    if (attempt != attempt_) return;
    AccountOutcome outcome = AccountOutcome::SignedIn;
    std::string message;
    if (r.ok) {
      signedIn_ = true;
      if (vault_.save) vault_.save({name, password});
      device_.log().info("games account: {} {}", create ? "created and signed in as" : "signed in as", name);
    } else if (r.status == 0 || r.status >= 500) {
      outcome = AccountOutcome::Unreachable;
      message = "Can't reach the server. Check your internet and try again.";
    } else if (r.status == 429) {
      // Shares the outcome of an unanswered request; only the message tells the player the
      // difference.
      outcome = AccountOutcome::Unreachable;
      message = "Too many tries. Wait a moment and try again.";
    } else if (r.status == 401) {
      outcome = AccountOutcome::WrongPassword;
      message = "Wrong account name or password.";
    } else if (r.status == 409) {
      outcome = AccountOutcome::NameTaken;
      message = "That account name is taken. Choose another or sign in.";
    } else {
      outcome = AccountOutcome::BadInput;
      // Prefers the text the backend put in the body's "error" member and falls back to the
      // client's own error.
      message = "The server refused it: " + (r.body.is_object() ? member(r.body, "error", r.error) : r.error);
    }
    if (outcome != AccountOutcome::SignedIn) device_.log().info("games account: {} refused ({})", name, r.status);
    // The dialog hears the outcome before the waiting Authenticate does. That one is answered once
    // only, so a done that called CancelSignIn here would make it fail despite the sign-in.
    if (done) done(outcome, message);
    if (outcome == AccountOutcome::SignedIn) finishAuthenticate(true);
  };
  if (create)
    client().createUser(name, password, name + "@" + kMailDomain, std::move(finished));
  else
    client().authenticate(name, password, std::move(finished));
}

void BackendGamesServices::CancelSignIn() {
  ++attempt_;
  finishAuthenticate(false);
}

// The callback is moved out and the member cleared before it runs, so it may start another
// Authenticate without that one's waiting callback being lost. With nobody waiting this does
// nothing.
void BackendGamesServices::finishAuthenticate(bool success) {
  if (!waiting_) return;
  auto waiting = std::move(waiting_);
  waiting_ = nullptr;
  waiting(success);
}

// Moving the counter on keeps a sign-in still on its way from taking effect afterwards. The
// session is cleared only if a client exists, so signing out never creates one.
void BackendGamesServices::SignOut() {
  ++attempt_;
  signedIn_ = false;
  if (client_) client_->setSession("");
  const GamesAccountVault::Account account = remembered();
  if (vault_.save && !account.password.empty()) vault_.save({account.name, ""});
  device_.log().info("games account: signed out");
}

void BackendGamesServices::ShowAchievementsUI() {
  device_.log().info("achievements: not available on this device");
}

// The call is kept so that it can be made twice. A 401 leads to one authenticate and one repeat
// with renewed set; a second 401 then goes to done, which prevents an endless loop. If the renewal
// fails, done gets the first reply.
void BackendGamesServices::asAccount(UserCall call, std::function<void(const Reply&)> done, bool renewed) {
  call([this, call, done, renewed](const Reply& r) {
    // Read when the reply arrives, not when the call was made, so a password forgotten by then is
    // not used.
    const GamesAccountVault::Account account = remembered();
    if (r.status != 401 || renewed || !signedIn_ || account.password.empty()) return done(r);
    client().authenticate(account.name, account.password, [this, call, done, r](const Reply& again) {
      if (!again.ok) return done(r);
      asAccount(call, done, true);
    });
  });
}

void BackendGamesServices::OpenWithAutomaticConflictResolution(const std::string& slot, DataSource,
                                                               ConflictStrategy strategy, OpenedHandler done) {
  // The desktop keeps no copy of its own: every open asks the backend.
  if (!signedIn_) return later([done, slot] { if (done) done(SavedGameStatus::NotSignedIn, {slot}); });
  const backend::SlotConflict rule =
      strategy == ConflictStrategy::UseOlder ? backend::SlotConflict::OlderWins : backend::SlotConflict::NewerWins;
  // The slot name is copied into both lambdas because they can run after this call has returned.
  asAccount([this, slot, rule](auto reply) { client().openSlot(slot, rule, std::move(reply)); },
            [slot, done](const Reply& r) {
              if (done) done(statusOf(r), metadataOf(slot, r));
            });
}

void BackendGamesServices::ReadBinaryData(const SavedGameMetadata& slot, ReadHandler done) {
  if (!signedIn_) return later([done] { if (done) done(SavedGameStatus::NotSignedIn, {}); });
  const std::string name = slot.name;
  asAccount([this, name](auto reply) { client().readSlot(name, std::move(reply)); },
            [done](const Reply& r) {
              // A failed read hands over no bytes, so the text of an error reply can't be mistaken
              // for a save.
              if (done) done(statusOf(r), r.ok ? r.text : std::string());
            });
}

void BackendGamesServices::CommitUpdate(const SavedGameMetadata& slot, const SavedGameUpdate& update,
                                        const std::string& bytes, OpenedHandler done) {
  if (!signedIn_) return later([done, slot] { if (done) done(SavedGameStatus::NotSignedIn, slot); });
  const std::string name = slot.name;
  asAccount(
      [this, name, update, bytes](auto reply) {
        // The description, time and bytes are captured by value, so a repeat after a renewed
        // session sends the same content. Of the slot's metadata only the name is passed on.
        client().commitSlot(name, update.description, update.playedTime.count(), bytes, std::move(reply));
      },
      [this, name, done](const Reply& r) {
        if (r.status == 409) device_.log().info("cloud save: {} was written elsewhere; that copy is kept", name);
        else if (!r.ok) device_.log().warn("cloud save: writing {} failed: {}", name, r.error);
        if (done) done(statusOf(r), metadataOf(name, r));
      });
}

int BackendGamesServices::poll() {
  // The client goes first, so answers queued by its callbacks still run in this poll.
  int ran = client_ ? client_->poll() : 0;
  // Callbacks may ask for more; those wait for the next poll.
  std::deque<std::function<void()>> now;
  // Swapping also keeps the loop valid, since a callback may add to ready_ while it runs.
  now.swap(ready_);
  for (auto& callback : now) {
    callback();
    ++ran;
  }
  return ran;
}

int BackendGamesServices::inFlight() const {
  return (client_ ? client_->inFlight() : 0) + static_cast<int>(ready_.size());
}

GamesServices& gamesServices(engine::Device& device) {
  auto& slot = device.local<Slot>();
  if (!slot.services) slot.services = std::make_unique<BackendGamesServices>(device, gamesAccountVault(device));
  return *slot.services;
}

void setGamesServices(engine::Device& device, std::unique_ptr<GamesServices> services) {
  // Replacing destroys the earlier services, so references from gamesServices() must not be kept
  // across this call. Setting null makes the next use build the desktop ones again.
  device.local<Slot>().services = std::move(services);
}

std::string localDateTimeText(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Gives null when the services in place don't implement AccountSignIn. Asking also creates the
// default services if there are none yet.
AccountSignIn* accountSignIn(engine::Device& device) { return dynamic_cast<AccountSignIn*>(&gamesServices(device)); }

// Reaches the vault without creating the services, so the game can fill it beforehand.
GamesAccountVault& gamesAccountVault(engine::Device& device) { return device.local<Slot>().vault; }

}  // namespace platform
