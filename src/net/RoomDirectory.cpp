/*
 * Keeps one table of rooms and one of tickets for all of a relay's hosts, each public method
 * holding the mutex for its whole run. A player bound for a listed room first gets a place through
 * reserve or reserveRandom; issue then wraps a Pass in a ticket, and redeem turns it back into the
 * Pass on the host it names. A promised place counts as taken from the start, and redeem or expire
 * returns it if the ticket comes to nothing. The helpers find, take and giveBack do not lock, so
 * their callers must hold the mutex.
 */
#include "net/RoomDirectory.h"

#include <sodium.h>

#include <algorithm>

namespace net {

// There is at least one host even when 0 is asked for. loopClocks_ takes its size from ports_, so
// ports_ must be declared first in the class.
RoomDirectory::RoomDirectory(std::size_t hosts)
    : ports_(std::max<std::size_t>(hosts, 1), 0), loopClocks_(ports_.size()) {}

void RoomDirectory::setPort(std::size_t host, std::uint16_t port) {
  std::lock_guard lock(mutex_);
  // at() throws for a host number outside the table.
  ports_.at(host) = port;
}

std::uint16_t RoomDirectory::port(std::size_t host) const {
  std::lock_guard lock(mutex_);
  return ports_.at(host);
}

// ---- rooms ----

std::vector<RoomDirectory::Listing>::iterator RoomDirectory::find(RoomId room) {
  return std::find_if(rooms_.begin(), rooms_.end(), [room](const Listing& l) { return l.id == room; });
}

// Does not look for a free place itself; the reserving methods do so under the same lock.
RoomDirectory::Seat RoomDirectory::take(Listing& listing) {
  ++listing.taken;
  return Seat{listing.id, listing.host};
}

// The room may have been removed since the place was promised; then there is nothing to return.
void RoomDirectory::giveBack(RoomId room) {
  auto listing = find(room);
  if (listing != rooms_.end() && listing->taken > 0) --listing->taken;
}

RoomId RoomDirectory::add(std::size_t host, std::string_view appVersion, const RoomOptions& options) {
  std::lock_guard lock(mutex_);
  RoomId id = nextRoom_++;
  // The closing 1 is the creator's own place, so it needs no reservation. The host must be a valid
  // index, since hostForNewRoom uses it unchecked.
  rooms_.push_back(Listing{id, host, std::string(appVersion), options.maxPlayers, options.isOpen, options.isVisible, 1});
  return id;
}

void RoomDirectory::remove(RoomId room) {
  std::lock_guard lock(mutex_);
  // Places still promised in it go with it: those players find it gone.
  if (auto listing = find(room); listing != rooms_.end()) rooms_.erase(listing);
}

void RoomDirectory::setOpen(RoomId room, bool open) {
  std::lock_guard lock(mutex_);
  if (auto listing = find(room); listing != rooms_.end()) listing->open = open;
}

void RoomDirectory::release(RoomId room) {
  std::lock_guard lock(mutex_);
  giveBack(room);
}

std::optional<RoomDirectory::Seat> RoomDirectory::reserveRandom(std::string_view appVersion,
                                                                std::mt19937_64& random) {
  std::lock_guard lock(mutex_);
  auto candidate = [appVersion](const Listing& l) { return l.appVersion == appVersion && l.acceptsRandomJoin(); };
  const auto candidates = static_cast<std::size_t>(std::count_if(rooms_.begin(), rooms_.end(), candidate));
  if (candidates == 0) return std::nullopt;
  // Draws one of the candidates with equal chance, then walks to it. With three candidates and a
  // pick of 1, the first lowers it to 0 and the second is taken; rooms that do not qualify leave
  // it alone. Counting and taking under one lock keeps two hosts from both promising the last
  // place.
  std::size_t pick = std::uniform_int_distribution<std::size_t>(0, candidates - 1)(random);
  for (Listing& listing : rooms_) {
    if (candidate(listing) && pick-- == 0) return take(listing);
  }
  return std::nullopt;
}

std::optional<RoomDirectory::Seat> RoomDirectory::reserve(std::string_view appVersion, RoomId room) {
  std::lock_guard lock(mutex_);
  auto listing = find(room);
  // Only what a random join could find: a hidden room is not reached by guessing its number.
  if (listing == rooms_.end() || listing->appVersion != appVersion || !listing->acceptsRandomJoin()) {
    return std::nullopt;
  }
  return take(*listing);
}

std::size_t RoomDirectory::hostForNewRoom() const {
  std::lock_guard lock(mutex_);
  // Places taken and promised on each host, the creators on their way with a ticket among them.
  std::vector<int> load(ports_.size(), 0);
  for (const Listing& listing : rooms_) load[listing.host] += listing.taken;
  // Only passes for a new room, marked by room 0, add to the load; the others are already in their
  // listing's `taken`. With 5 places on host 0, and 2 plus one such ticket on host 1, the loads
  // are 5 and 3 and host 1 is chosen.
  for (const auto& [ticket, issued] : tickets_) load[issued.pass.host] += issued.pass.room == 0 ? 1 : 0;
  // The first of the least loaded: a relay that is nearly empty keeps its rooms on the host
  // clients connect to, and sends nobody anywhere.
  return static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
}

// ---- tickets ----

Ticket RoomDirectory::issue(Pass pass, double now) {
  // Does not raise the room's count, so a pass into an existing room must come with its place
  // already reserved: redeem and expire may give that place back.
  std::lock_guard lock(mutex_);
  Ticket ticket{};
  // Drawn again on a clash, because emplace would keep the older entry and the new ticket would
  // lead to someone else's pass.
  do {
    randombytes_buf(ticket.data(), ticket.size());
  } while (tickets_.contains(ticket));
  tickets_.emplace(ticket, Issued{std::move(pass), now + kTicketSeconds});
  return ticket;
}

std::optional<RoomDirectory::Pass> RoomDirectory::redeem(const Ticket& ticket, std::size_t host,
                                                         std::string_view appVersion) {
  std::lock_guard lock(mutex_);
  auto it = tickets_.find(ticket);
  if (it == tickets_.end()) return std::nullopt;
  // Moved out first, as erasing the entry destroys it. Erasing before the checks makes a ticket
  // good for one attempt, even at the wrong host.
  Pass pass = std::move(it->second.pass);
  tickets_.erase(it);
  if (pass.host != host || pass.appVersion != appVersion) {
    giveBack(pass.room);
    return std::nullopt;
  }
  // On success the place stays taken, now for the player who has arrived.
  return pass;
}

void RoomDirectory::expire(double now) {
  std::lock_guard lock(mutex_);
  for (auto it = tickets_.begin(); it != tickets_.end();) {
    // A ticket whose time is exactly `now` has expired.
    if (it->second.expires > now) {
      ++it;
      continue;
    }
    giveBack(it->second.pass.room);
    // erase returns the next entry, so only the branch that keeps a ticket steps forward.
    it = tickets_.erase(it);
  }
}

// ---- the relay as a whole ----

std::size_t RoomDirectory::rooms() const {
  std::lock_guard lock(mutex_);
  return rooms_.size();
}

void RoomDirectory::setLoopThread(std::size_t host, clockid_t cpuClock) {
  std::lock_guard lock(mutex_);
  loopClocks_.at(host) = cpuClock;
}

// Adds up the processor time of all loops, so it can grow faster than the wall clock: two loops at
// 3.5 seconds each give 7. A host whose clock is not set or cannot be read adds nothing.
double RoomDirectory::loopCpuSeconds() const {
  std::lock_guard lock(mutex_);
  double seconds = 0.0;
  for (const std::optional<clockid_t>& clock : loopClocks_) {
    timespec t{};
    if (clock && clock_gettime(*clock, &t) == 0) {
      seconds += static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
  }
  return seconds;
}

}  // namespace net
