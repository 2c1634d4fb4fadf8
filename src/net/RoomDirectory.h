#pragma once
// What the hosts of one relay know of each other: every room, on which host it lives and how
// many places it has left, the tickets that send a client from one host to another, and the
// relay's players in all. A relay with one host has a directory of its own; the hosts of a
// relay that runs several (RelayHosts) share one, each from its own thread.
//
// A host keeps its rooms to itself; here it lists them. Matchmaking goes through the
// directory alone, so that a room is never promised to more players than it holds: a place
// is taken (`reserve`) before the player is sent to the room's host, and given back when the
// player leaves, or when a ticket is not used in time.

#include "net/Messages.h"
#include "net/Types.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class RoomDirectory {
 public:
  // Tickets not used within this many seconds are void: as long as a client keeps trying to
  // reach a host (ReconnectPolicy::reconnectBudget).
  static constexpr double kTicketSeconds = 30.0;

  explicit RoomDirectory(std::size_t hosts = 1);
  RoomDirectory(const RoomDirectory&) = delete;
  RoomDirectory& operator=(const RoomDirectory&) = delete;

  std::size_t hosts() const { return ports_.size(); }
  // The UDP port a host listens on, as its Redirect tells a client.
  void setPort(std::size_t host, std::uint16_t port);
  std::uint16_t port(std::size_t host) const;

  // ---- rooms ----
  // A new room, on `host`, with its creator in it.
  RoomId add(std::size_t host, std::string_view appVersion, const RoomOptions& options);
  void remove(RoomId room);
  void setOpen(RoomId room, bool open);
  // A player left the room: its place is free again.
  void release(RoomId room);

  struct Seat {
    RoomId room = 0;
    std::size_t host = 0;
  };
  // A place in a random open, visible room with space, or in the room with this number if it
  // is one such; none when there is no such room.
  std::optional<Seat> reserveRandom(std::string_view appVersion, std::mt19937_64& random);
  std::optional<Seat> reserve(std::string_view appVersion, RoomId room);
  // Where a new room goes: the host with the fewest places taken and promised.
  std::size_t hostForNewRoom() const;

  // ---- tickets ----
  struct Pass {
    std::size_t host = 0;
    std::string appVersion;
    RoomId room = 0;                     // a place reserved in this room; 0: create one
    RoomOptions options;                 // for the room to create
  };
  // A fresh ticket for the pass, good until kTicketSeconds after `now`.
  Ticket issue(Pass pass, double now);
  // The pass the ticket stands for, once, at the host it names and for the same version;
  // none otherwise (a ticket used elsewhere is void, and its place given back).
  std::optional<Pass> redeem(const Ticket& ticket, std::size_t host, std::string_view appVersion);
  // Voids tickets past their time and gives their places back.
  void expire(double now);

  // ---- the relay as a whole ----
  std::atomic<std::size_t> players{0};    // past their hello, on every host
  std::atomic<std::uint64_t> messages{0};  // received since the start, on every host (as each last said)
  std::size_t rooms() const;
  // The CPU time of every host's loop so far, each on the thread that last stepped it.
  void setLoopThread(std::size_t host, clockid_t cpuClock);
  double loopCpuSeconds() const;

 private:
  struct Listing {
    RoomId id = 0;
    std::size_t host = 0;
    std::string appVersion;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    int taken = 0;  // players in it and places promised to players on their way
    bool acceptsRandomJoin() const { return open && visible && taken < maxPlayers; }
  };
  std::vector<Listing>::iterator find(RoomId room);
  Seat take(Listing& listing);
  // Gives back a place in the room, if it is still there (a ticket's or a leaver's).
  void giveBack(RoomId room);

  mutable std::mutex mutex_;
  std::vector<std::uint16_t> ports_;
  std::vector<std::optional<clockid_t>> loopClocks_;
  std::vector<Listing> rooms_;  // in creation order, as a random pick counts them
  struct Issued {
    Pass pass;
    double expires = 0.0;
  };
  std::map<Ticket, Issued> tickets_;
  RoomId nextRoom_ = 1;
};

}  // namespace net
