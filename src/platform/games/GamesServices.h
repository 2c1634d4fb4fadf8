#pragma once
// The device's games services, as the game sees them: the player signed in or out, the
// achievements screen, and saved-game slots (opened with a conflict rule, read, written
// with a description and the time played). Every answer arrives through its callback on
// the device's main loop, when the game polls; none runs inside the call that asked.
//
// The desktop form (BackendGamesServices) is a games account on the game's backend, named
// and protected by the player, so that a slot follows the player to another machine.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Device.h"

namespace platform {

enum class SavedGameStatus {
  Success,
  NotSignedIn,  // no player is signed in, or the sign-in was refused
  Unreachable,  // the service did not answer
  Conflict,     // written elsewhere since it was opened: the other copy was kept
  Failed,       // refused for another reason (see the log)
};

// Where an open may take the slot from.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
// Which copy a slot keeps when it was written elsewhere since it was opened.
enum class ConflictStrategy { UseOlder, UseNewer };

// What an open tells of a slot. `exists` is false for a slot never written.
struct SavedGameMetadata {
  std::string name;
  bool exists = false;
  std::int64_t version = 0;
  std::string description;
  std::chrono::milliseconds playedTime{0};
  std::int64_t modifiedAtMs = 0;
};

struct SavedGameUpdate {
  std::string description;
  std::chrono::milliseconds playedTime{0};
};

using OpenedHandler = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
using ReadHandler = std::function<void(SavedGameStatus, const std::string& bytes)>;

class GamesServices {
 public:
  virtual ~GamesServices() = default;

  // Makes the service ready for the calls below; calling it again does nothing.
  virtual void Activate() = 0;
  // Signs the local player in (asking the player where the platform does) and says whether
  // that worked.
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool IsAuthenticated() const = 0;
  virtual void SignOut() = 0;
  virtual void ShowAchievementsUI() = 0;

  virtual void OpenWithAutomaticConflictResolution(const std::string& slot, DataSource source, ConflictStrategy strategy,
                                                   OpenedHandler done) = 0;
  virtual void ReadBinaryData(const SavedGameMetadata& slot, ReadHandler done) = 0;
  virtual void CommitUpdate(const SavedGameMetadata& slot, const SavedGameUpdate& update, const std::string& bytes,
                            OpenedHandler done) = 0;

  // Runs the callbacks whose answers have arrived. Main thread only.
  virtual int poll() = 0;
};

// The device's games services: the ones set, else the desktop's backend account (made on
// first use, speaking to the address in the device's backend::ClientOptions).
GamesServices& gamesServices(engine::Device& device);
void setGamesServices(engine::Device& device, std::unique_ptr<GamesServices> services);

// A moment as the device's local date and time, "2026-12-25 01:30:00".
std::string localDateTimeText(std::chrono::system_clock::time_point when);

}  // namespace platform
