#include "LoadRun.h"

#include "RelayStatsProbe.h"
#include "net/Client.h"
#include "net/Clock.h"
#include "net/EnetTransport.h"
#include "net/Limits.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace load {
namespace {

constexpr double kGamePace = 1.0 / 3.5 + 1.0 / 1.5 + 1.0 / 10.0;  // calls per ship per second
constexpr net::ViewId kChat = 8;                                   // a scene view
// Every client is polled at least this often (pings, ENet's keep-alives and resends); in
// between only those whose socket has something to read.
constexpr double kSweepSeconds = 0.02;
// The longest wait for sockets between two slices of that sweep.
constexpr double kSliceSeconds = 0.001;
// How often the players' timers are looked at: the time a call is sent is stamped in it, so
// a call a moment late is no later on its way.
constexpr double kSendCheckSeconds = 0.001;
constexpr std::size_t kConnectBatch = 100;
constexpr double kBatchSettleSeconds = 1.0;
constexpr double kInstantiateGapSeconds = 0.02;

struct Player {
  std::unique_ptr<net::Client> client;
  int room = 0;
  net::ViewId ship = net::kNoView;
  double nextCourse = 0.0;
  double nextShot = 0.0;
  double nextOther = 0.0;
};

class Run {
 public:
  explicit Run(const LoadOptions& options) : options_(options), random_(options.seed) {
    scale_ = options.rate > 0.0 ? kGamePace / options.rate : 1.0;
    log_ = spdlog::stderr_color_mt("load-" + std::to_string(::getpid()) + "-" + std::to_string(options.seed));
    log_->set_level(spdlog::level::warn);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  }
  ~Run() {
    players_.clear();
    if (epoll_ >= 0) ::close(epoll_);
    spdlog::drop(log_->name());
  }

  LoadReport go() {
    if (options_.players < 1 || options_.players > net::limits::kMaxRoomPlayers || options_.rooms < 1) {
      return fail("players per room must be 1 to 64, and rooms at least 1");
    }
    if (epoll_ < 0) return fail("cannot make an epoll instance");
    bool ready = connectAll() && fillRooms();
    // Runs that share a start line set off together; their clients are polled while they
    // wait, or the relay would time them out.
    if (options_.start != nullptr) {
      if (!ready) options_.start->failed = true;
      else ++options_.start->ready;
      while (ready && options_.start->ready < options_.start->runs && !options_.start->failed) pollFor(0.01, false);
      if (options_.start->failed) return ready ? fail("another load run failed") : report_;
    }
    if (!ready) return report_;
    // Every ship comes up a batch at a time, as the players' connections did, and the run
    // waits for every client to see all of its room's ships: a wave of 4,000 at once
    // overflows the relay's socket, and the resends it takes would still be under way when the
    // window opens.
    for (std::size_t i = 0; i < players_.size(); ++i) {
      players_[i].ship = players_[i].client->instantiate("Etruscan", net::Vec3{0, -100, 0}, net::Quat{});
      if ((i + 1) % kConnectBatch == 0) pollFor(kInstantiateGapSeconds, false);
    }
    if (!waitUntil([this] {
          return std::all_of(players_.begin(), players_.end(), [this](const Player& p) {
            return static_cast<int>(p.client->views().size()) >= options_.players;
          });
        })) {
      return fail("the rooms' ships did not all come up in time");
    }
    pollFor(kBatchSettleSeconds, false);

    auto before = askRelayStats(options_.server);
    start_ = clock_.now();
    // The players' timers run as in a battle under way: each started well before the
    // window and advanced past its start. Timers set before the settling pause were all due
    // at once, a burst of a third of the players' calls in the window's first moment.
    for (Player& p : players_) {
      p.nextCourse = underWay(0.0, 5.0, 2.0, 5.0);
      p.nextShot = underWay(0.0, 2.0, 1.0, 2.0);
      p.nextOther = underWay(0.0, 15.0, 5.0, 15.0);
    }
    latencies_.reserve(static_cast<std::size_t>(options_.seconds * players_.size() * 12.0 / scale_) + 1024);
    pollFor(options_.seconds, true);
    report_.seconds = clock_.now() - start_;
    pollFor(2.0, false);  // what is still on its way
    auto after = askRelayStats(options_.server);
    if (before && after && after->uptime > before->uptime) {
      report_.relayCpuPercent = 100.0 * (after->cpuSeconds - before->cpuSeconds) / (after->uptime - before->uptime);
      report_.relayMessagesPerSecond =
          static_cast<double>(after->messages - before->messages) / (after->uptime - before->uptime);
    }

    std::sort(latencies_.begin(), latencies_.end());
    report_.latenciesMs = latencies_;
    auto at = [this](double q) {
      if (latencies_.empty()) return 0.0;
      return latencies_[std::min(latencies_.size() - 1, static_cast<std::size_t>(q * static_cast<double>(latencies_.size())))];
    };
    report_.p50Ms = at(0.50);
    report_.p99Ms = at(0.99);
    report_.maxMs = latencies_.empty() ? 0.0 : latencies_.back();
    report_.clients = players_.size();
    report_.ok = true;
    return report_;
  }

 private:
  LoadReport fail(std::string why) {
    report_.ok = false;
    report_.error = std::move(why);
    return report_;
  }

  double uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

  // A timer's first due time at or after the start of the window, as if it had been running
  // for a while: started at a time in [first0, first1) before then and repeated every
  // [every0, every1), all in the game's seconds.
  double underWay(double first0, double first1, double every0, double every1) {
    constexpr double kRunningFor = 30.0;
    double due = start_ + (uniform(first0, first1) - kRunningFor) * scale_;
    while (due < start_) due += uniform(every0, every1) * scale_;
    return due;
  }

  std::string versionOf(int room) const {
    return "salvo-load-" + std::to_string(::getpid()) + "-" + std::to_string(options_.seed) + "-" + std::to_string(room);
  }

  bool connectAll() {
    for (int r = 0; r < options_.rooms; ++r) {
      for (int p = 0; p < options_.players; ++p) {
        Player player;
        // A handshake lost among thousands is tried again, as the game does; a connection
        // lost once the load runs is counted.
        player.client = std::make_unique<net::Client>(clock_, net::ClientOptions{log_, {}, {}, net::ReconnectPolicy{}});
        player.room = r;
        std::uint32_t index = static_cast<std::uint32_t>(players_.size());
        auto dial = [this, index](std::uint16_t port) -> std::unique_ptr<net::Transport> {
          auto transport =
              net::EnetTransport::dial(port == 0 ? options_.server : net::withPort(options_.server, port));
          if (transport == nullptr) return nullptr;
          epoll_event watch{};
          watch.events = EPOLLIN;
          watch.data.u32 = index;
          if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, transport->socketHandle(), &watch) != 0) return nullptr;
          return transport;
        };
        if (!player.client->connect(net::Dialer(dial), versionOf(r))) {
          fail("cannot connect to " + options_.server);
          return false;
        }
        players_.push_back(std::move(player));
        // Thousands of handshakes at once would only be resent, and a client pings at every
        // poll for its first two seconds: a batch at a time, each settled before the next.
        if (players_.size() % kConnectBatch == 0) {
          if (!waitUntil([this] { return allInLobby(); })) break;
          double settled = clock_.now() + kBatchSettleSeconds;
          waitUntil([&] { return clock_.now() >= settled; });
        }
      }
    }
    if (!waitUntil([this] { return allInLobby(); })) {
      fail("not every client reached the lobby of " + options_.server);
      return false;
    }
    return true;
  }

  bool fillRooms() {
    std::vector<Player*> creators;
    std::vector<Player*> joiners;
    for (Player& p : players_) (&p == &firstOf(p.room) ? creators : joiners).push_back(&p);
    const net::RoomOptions room{options_.players, true, true, true};
    if (!enterInBatches(creators, [&](Player& p) { p.client->createRoom(room); })) {
      fail("rooms were not created in time");
      return false;
    }
    if (!enterInBatches(joiners, [](Player& p) { p.client->joinRandomRoom(); })) {
      fail("not every player got into its room in time");
      return false;
    }
    if (!waitUntil([this] {
          return std::all_of(players_.begin(), players_.end(), [this](const Player& p) {
            return p.client->inRoom() && static_cast<int>(p.client->players().size()) == options_.players;
          });
        })) {
      fail("rooms did not fill in time");
      return false;
    }
    return true;
  }

  // A batch at a time, as for the connections: a relay on several hosts sends a player to
  // its room's host, and that is a new connection. One that hears "join failed" (its room
  // was full for a moment on its way) tries again.
  bool enterInBatches(const std::vector<Player*>& who, const std::function<void(Player&)>& enter) {
    for (std::size_t first = 0; first < who.size(); first += kConnectBatch) {
      const std::size_t end = std::min(who.size(), first + kConnectBatch);
      for (std::size_t i = first; i < end; ++i) enter(*who[i]);
      if (!waitUntil([&] {
            bool all = true;
            for (std::size_t i = first; i < end; ++i) {
              if (who[i]->client->inLobby()) enter(*who[i]);
              all = all && who[i]->client->inRoom();
            }
            return all;
          })) {
        return false;
      }
    }
    return true;
  }

  bool allInLobby() const {
    return std::all_of(players_.begin(), players_.end(), [](const Player& p) { return p.client->inLobby(); });
  }

  Player& firstOf(int room) { return players_[static_cast<std::size_t>(room * options_.players)]; }

  bool waitUntil(const std::function<bool()>& done, double seconds = 30.0) {
    double until = clock_.now() + seconds;
    while (clock_.now() < until) {
      pollAll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::duration<double>(options_.pollSeconds));
    }
    return done();
  }

  // Polls a client as soon as its socket has something, every client in turn over each
  // sweep period, and sends what is due. Looking at all of them at once would put the time of
  // one pass over thousands of clients on top of the latency of whatever arrives meanwhile:
  // the sweep goes a slice at a time, between the waits.
  void pollFor(double seconds, bool sending) {
    double now = clock_.now();
    const double until = now + seconds;
    const double sweepStart = now;
    std::size_t swept = 0;
    double nextSend = now;
    std::vector<epoll_event> ready(1024);
    while (now < until) {
      double wake = std::min(now + kSliceSeconds, sending ? nextSend : until);
      int waitMs = static_cast<int>(std::ceil(1000.0 * std::max(0.0, wake - now)));
      int n = ::epoll_wait(epoll_, ready.data(), static_cast<int>(ready.size()), waitMs);
      for (int i = 0; i < n; ++i) pollOne(players_[ready[static_cast<std::size_t>(i)].data.u32]);
      now = clock_.now();
      const auto due = static_cast<std::size_t>((now - sweepStart) / kSweepSeconds * static_cast<double>(players_.size()));
      for (; swept < due; ++swept) pollOne(players_[swept % players_.size()]);
      if (sending && now >= nextSend) {
        sendDue();
        nextSend = now + kSendCheckSeconds;
      }
      now = clock_.now();
    }
  }

  std::int32_t stamp() const { return static_cast<std::int32_t>((clock_.now() - start_) * 1e6); }

  void pollAll() {
    for (Player& p : players_) pollOne(p);
  }

  void pollOne(Player& p) {
    for (const net::Event& e : p.client->poll()) {
      if (const auto* call = std::get_if<net::event::CallReceived>(&e)) {
        const std::int32_t* sentAt = call->args.size() > 0 ? call->args.get<std::int32_t>(call->args.size() - 1) : nullptr;
        if (sentAt == nullptr) continue;
        ++report_.delivered;
        latencies_.push_back((stamp() - *sentAt) / 1000.0);
      } else if (std::holds_alternative<net::event::ConnectionLost>(e) ||
                 std::holds_alternative<net::event::Reconnecting>(e)) {
        ++report_.connectionsLost;
      }
    }
  }

  void send(Player& p, net::ViewId view, std::string_view name, net::Args args, net::Target target, bool secure) {
    args.push(stamp());
    if (!p.client->call(view, name, args, target, secure)) return;
    ++report_.sent;
    report_.expected += p.client->players().size() - 1;
  }

  void sendDue() {
    double now = clock_.now();
    for (Player& p : players_) {
      if (!p.client->inRoom()) continue;
      if (now >= p.nextCourse) {
        send(p, p.ship, "startShipRotation",
             net::Args{net::Vec3{1, 0, 2}, net::Quat{0, 0.38F, 0, 0.92F}, net::Vec3{10, 0, 30}, net::Vec3{-40, 0, 80}},
             net::Target::all(), true);
        p.nextCourse = now + uniform(2.0, 5.0) * scale_;
      }
      if (now >= p.nextShot) {
        if (uniform(0.0, 1.0) < 0.5) {
          send(p, p.ship, "ShootLR", net::Args{net::Vec3{1, 2, 3}, net::Vec3{100, 0, 50}, 120.0F, 25}, net::Target::all(), true);
        } else {
          send(p, p.ship, "ShootSR", net::Args{net::Vec3{1, 2, 3}, net::Quat{}, 12.0F, 40.0F, 15}, net::Target::all(), true);
        }
        p.nextShot = now + uniform(1.0, 2.0) * scale_;
      }
      if (now >= p.nextOther) {
        double pick = uniform(0.0, 1.0);
        if (pick < 0.5) {
          send(p, p.ship, "ApplyDamage", net::Args{25, p.ship}, net::Target::all(), pick < 0.25);
        } else if (pick < 0.8) {
          send(p, p.ship, "sincPoints", net::Args{10}, net::Target::all(), true);
        } else {
          send(p, kChat, "sendChatMsg", net::Args{std::string("Captain"), std::string("Fire at will!")}, net::Target::others(), false);
        }
        p.nextOther = now + uniform(5.0, 15.0) * scale_;
      }
    }
  }

  LoadOptions options_;
  std::mt19937_64 random_;
  double scale_ = 1.0;
  net::SteadyClock clock_;
  std::shared_ptr<spdlog::logger> log_;
  std::vector<Player> players_;
  std::vector<double> latencies_;
  double start_ = 0.0;
  LoadReport report_;
  int epoll_ = -1;
};

}  // namespace

LoadReport runLoad(const LoadOptions& options) { return Run(options).go(); }

}  // namespace load
