// Top 10 + one user's rank on a board of a million users: in-process through the backend's
// service, and over HTTP on loopback against the real server, on SQLite and (when its
// programs are installed) a throwaway PostgreSQL. A bare sorted-array lookup of the same
// data runs beside it as the floor. Prints name=value lines.
//   bench_backend_ranks [USERS] [HTTP_SECONDS]

#include <fmt/format.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backend/common/Signature.h"
#include "backend/server/BackendServer.h"
#include "backend/server/BackendService.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using backend::ScoreEntry;

namespace {

// Measures the same two questions, the top 10 and one user's rank, at three depths: a plain sorted
// array, direct service calls, and signed HTTP requests from several threads. One generated board
// feeds them all, so their figures can be compared. The array runs first because its p99 is kept
// in a global that the in-process figures are divided by. Each store is then filled, opened as a
// server, timed in-process and finally put under HTTP load. PostgreSQL and Redis are started and
// stopped around their runs, inside one temporary directory that is removed last.
double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Carries the unit of the samples it was made from, microseconds throughout this benchmark.
struct Percentiles {
  double p50 = 0, p99 = 0;
};
// Takes its own copy, so sorting leaves the caller's samples alone. It needs at least one sample.
// For 100000 of them p50 is the element at index 50000 and p99 the one at 99000; multiplying by 99
// before dividing keeps the integer arithmetic from giving 0.
Percentiles percentiles(std::vector<double> us) {
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us[us.size() * 99 / 100]};
}

// The fixed seed gives the same scores on each run, though the record ids are new. Users are named
// u0, u1 and so on, which lets the lookups build a valid name from a random number. Scores lie in
// 0 to 199999, so a million users share each value about five times and ties are part of the test.
std::vector<ScoreEntry> makeBoard(std::size_t users) {
  std::mt19937_64 random(42);
  std::vector<ScoreEntry> entries(users);
  for (std::size_t i = 0; i < users; ++i)
    entries[i] = {backend::newRecordId(), "W2024", "u" + std::to_string(i), static_cast<std::int64_t>(random() % 200000), 0, 0};
  return entries;
}

// Set by bareLookup and read by inProcess as a divisor, so bareLookup must have run first.
double bareP99 = 0.0;

// The floor: the board as one sorted array, a user's place found by binary search.
void bareLookup(const std::vector<ScoreEntry>& entries, int ops) {
  struct Row {
    std::int64_t value, seq;
  };
  std::vector<Row> rows;
  std::unordered_map<std::string, Row> byUser;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The sequence number follows the entry's position, u0 getting 1, and gives rows of equal
    // value a distinct second key.
    Row r{entries[i].value, static_cast<std::int64_t>(i + 1)};
    rows.push_back(r);
    // A search by order needs the user's value and sequence number, so this map turns a name into
    // that key.
    byUser[entries[i].user] = r;
  }
  auto before = [](const Row& a, const Row& b) { return backend::ranksBefore(a.value, a.seq, b.value, b.seq); };
  // lower_bound below relies on this order, so both must use the same comparison.
  std::sort(rows.begin(), rows.end(), before);
  std::mt19937 random(1);
  std::vector<double> us;
  std::int64_t sink = 0;
  for (int i = 0; i < ops; ++i) {
    auto t = Clock::now();
    // Reads the first ten rows, so the board needs at least that many.
    for (int k = 0; k < 10; ++k) sink += rows[static_cast<std::size_t>(k)].value;
    const Row& me = byUser.at("u" + std::to_string(random() % entries.size()));
    // The distance from the start is the zero-based place: the leading row gives 0.
    sink += std::lower_bound(rows.begin(), rows.end(), me, before) - rows.begin();
    us.push_back(seconds(Clock::now() - t) * 1e6);
  }
  Percentiles p = percentiles(us);
  bareP99 = p.p99;
  fmt::print("bare_sorted_array_top10_rank_p50_us={:.2f}\nbare_sorted_array_top10_rank_p99_us={:.2f}\n", p.p50, p.p99);
  // Using the sum in a visible condition keeps the compiler from dropping the lookups whose time
  // is being measured.
  if (sink == 42) fmt::print("\n");
}

// Calls the service one operation at a time on this thread. A sample covers a top 10 and a rank
// together, including the building of the user's name, as in the bare lookup.
void inProcess(const std::string& store, backend::BackendService& service, std::size_t users, int ops) {
  std::mt19937 random(2);
  std::vector<double> us;
  for (int i = 0; i < ops; ++i) {
    auto t = Clock::now();
    auto top = service.top("W2024", 10, "USERDETAILS", "UserName");
    auto rank = service.rank("W2024", "u" + std::to_string(random() % users));
    us.push_back(seconds(Clock::now() - t) * 1e6);
    // Any answer other than 200 ends the measurement with no percentiles printed, so failed calls
    // never count as fast ones.
    if (top.status != 200 || rank.status != 200) {
      fmt::print("{}_in_process_error={}\n", store, rank.body.dump());
      return;
    }
  }
  Percentiles p = percentiles(us);
  fmt::print("{}_in_process_top10_rank_p50_us={:.2f}\n{}_in_process_top10_rank_p99_us={:.2f}\n", store, p.p50, store, p.p99);
  // With a p99 of 250 µs against 2.5 µs for the array this prints 100.0. The goal on the next line
  // is 1000 µs, one millisecond.
  fmt::print("{}_in_process_p99_vs_bare_array={:.1f}\n", store, p.p99 / bareP99);
  fmt::print("{}_in_process_p99_goal_met={}\n", store, p.p99 <= 1000.0 ? 1 : 0);
}

// hardware_concurrency may return 0 when the count is unknown; the floor of four covers that and
// small machines. Sixteen hardware threads give 16 connections.
int defaultConnections() { return static_cast<int>(std::max(4u, std::thread::hardware_concurrency())); }

// Keep-alive connections, each alternating top 10 and a random user's rank and waiting for
// every answer: with few connections this measures latency as much as capacity.
void overHttp(const std::string& store, int port, std::size_t users, double runSeconds, int connections) {
  const backend::Credentials keys = backend::defaultCredentials();
  // Shared by all client threads, hence atomic. `stop` is read between requests, so one already
  // under way is finished and counted.
  std::atomic<std::int64_t> done{0}, failed{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int c = 0; c < connections; ++c)
    threads.emplace_back([&, c] {
      // Each thread has its own client and so its own connection.
      httplib::Client http("127.0.0.1", port);
      http.set_keep_alive(true);
      http.set_tcp_nodelay(true);
      // Seeding with the thread's index makes the threads ask for different users, yet the same
      // ones on each run.
      std::mt19937 random(static_cast<unsigned>(c));
      for (std::int64_t i = 0; !stop; ++i) {
        std::string target = i % 2 == 0 ? "/v1/boards/W2024/top?n=10&db=USERDETAILS&collection=UserName"
                                        : "/v1/boards/W2024/users/u" + std::to_string(random() % users);
        // The signature needs wall-clock time. The steady clock used for timing has an arbitrary
        // starting point and would mean nothing to the server.
        std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch()).count();
        // The signature covers the method, the target with its query, the time and an empty body,
        // so it is made anew for each request from the very string that is sent.
        httplib::Headers h = {{backend::kKeyHeader, keys.apiKey},
                              {backend::kTimeHeader, std::to_string(now)},
                              {backend::kSignatureHeader, backend::signRequest(keys.secretKey, "GET", target, now, "")}};
        auto r = http.Get(target.c_str(), h);
        // A request that got no response tests false and counts as failed, without its status
        // being read.
        if (r && r->status == 200) ++done;
        else ++failed;
      }
    });
  auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(runSeconds));
  stop = true;
  for (auto& t : threads) t.join();
  // The clock is read after the joins, so the time spent finishing the last requests is included.
  // 75000 answers in 3 seconds give 25000 a second, which meets the goal; failed requests add
  // nothing.
  double rate = static_cast<double>(done) / seconds(Clock::now() - start);
  fmt::print("{}_http_connections={}\n{}_http_requests_per_second={:.0f} goal>=20000\n{}_http_failed={}\n", store,
             connections, store, rate, store, failed.load());
  fmt::print("{}_http_goal_met={}\n", store, rate >= 20000 ? 1 : 0);
}

// `ranks`: "memory", or a Redis URL for the index that several nodes share. With `load`
// false the store already holds the board. The server gets a thread for each HTTP client,
// as it serves a keep-alive connection on one thread.
void runStore(const std::string& store, const std::string& database, const std::vector<ScoreEntry>& entries,
              double httpSeconds, const std::string& ranks = "memory", bool load = true) {
  const int connections = defaultConnections();
  backend::BackendSettings settings;
  settings.database = database;
  settings.ranks = ranks;
  settings.bind = "127.0.0.1";
  // Port 0 lets the system pick a free one; bind() below returns the port to connect to.
  settings.port = 0;
  settings.rateLimit.perSecond = 0;  // one client machine makes all the load here
  settings.threads = connections;
  if (load) {
    // The repository lives only in this block and is released before the server opens the same
    // database.
    auto repo = backend::openRepository(database);
    if (!repo) {
      fmt::print("{}_error={}\n", store, repo.failure().message);
      return;
    }
    auto t = Clock::now();
    if (auto loaded = repo.value()->insertScores(entries); !loaded) {
      fmt::print("{}_error={}\n", store, loaded.failure().message);
      return;
    }
    fmt::print("{}_bulk_insert_seconds={:.2f}\n", store, seconds(Clock::now() - t));
  }
  // Times the whole of open(), which is what the index rebuild figure reports.
  auto t = Clock::now();
  auto server = backend::BackendServer::open(settings);
  if (!server) {
    fmt::print("{}_error={}\n", store, server.failure().message);
    return;
  }
  fmt::print("{}_index_rebuild_seconds={:.2f}\n", store, seconds(Clock::now() - t));
  // Runs before the port is bound, so no HTTP traffic disturbs the in-process samples.
  inProcess(store, server.value()->service(), entries.size(), 100000);
  auto port = server.value()->bind();
  if (!port) return;
  // run() gets its own thread because this one has to drive the clients. They are all joined when
  // overHttp returns; stop() must then come before join(), which would otherwise wait on a server
  // still running.
  std::thread serving([&] { server.value()->run(); });
  overHttp(store, port.value(), entries.size(), httpSeconds, connections);
  server.value()->stop();
  serving.join();
}

// A PostgreSQL cluster in `dir`, run as the postgres user when we are root; its URL.
std::string startPostgres(const fs::path& dir, int port) {
  fs::path bin = "/usr/lib/postgresql/15/bin";
  // An empty string tells main that there is no server to test.
  if (!fs::exists(bin / "initdb")) return {};
  // mkdtemp makes a directory only its owner can enter, and under root the database runs as
  // another user who must create files in it.
  fs::permissions(dir, fs::perms::all);
  std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
  std::string data = (dir / "data").string();
  if (std::system((as + (bin / "initdb").string() + " -D " + data + " -A trust -U salvo --no-sync >/dev/null").c_str()) != 0)
    return {};
  // The socket is put in the temporary directory too, so nothing is needed from the system's own
  // socket directory.
  std::string opts = fmt::format("-p {} -k {} -c listen_addresses=127.0.0.1", port, dir.string());
  // The inner quotes keep the server options together as one argument, and -w waits until the
  // server is ready, so the URL can be used as soon as it is returned.
  if (std::system((as + (bin / "pg_ctl").string() + " -D " + data + " -o '" + opts + "' -w -l " + (dir / "log").string() +
                   " start >/dev/null").c_str()) != 0)
    return {};
  return fmt::format("postgresql://salvo@127.0.0.1:{}/postgres", port);
}

void stopPostgres(const fs::path& dir) {
  std::string as = geteuid() == 0 ? "runuser -u postgres -- " : "";
  // Fast mode ends open sessions instead of waiting for them, and -w holds until shutdown is done,
  // so the directory can be deleted afterwards.
  std::system((as + "/usr/lib/postgresql/15/bin/pg_ctl -D " + (dir / "data").string() + " -m fast -w stop >/dev/null").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t users = argc > 1 ? std::stoul(argv[1]) : 1000000;
  double httpSeconds = argc > 2 ? std::stod(argv[2]) : 3.0;
  fmt::print("users={}\n", users);
  std::vector<ScoreEntry> entries = makeBoard(users);
  bareLookup(entries, 100000);

  // mkdtemp writes the final name over the X's, so it needs a string it may change.
  std::string pattern = (fs::temp_directory_path() / "salvo-bench-XXXXXX").string();
  fs::path dir = mkdtemp(pattern.data());
  runStore("sqlite", "sqlite:" + (dir / "bench.db").string(), entries, httpSeconds);
  // Deriving the port from the process id makes clashes between runs unlikely. Process 12345 gets
  // 47345 here and 48345 for Redis; the two always differ by 1000.
  std::string pg = startPostgres(dir, 45000 + static_cast<int>(getpid() % 10000));
  if (pg.empty()) {
    fmt::print("postgres_skipped=postgresql-15 is not installed\n");
  } else {
    runStore("postgres", pg, entries, httpSeconds);
    // The same store with the shared Redis index of a multi-node setup.
    int redisPort = 46000 + static_cast<int>(getpid() % 10000);
    std::string startRedis = fmt::format("redis-server --port {} --bind 127.0.0.1 --save '' --daemonize yes --pidfile {}/redis.pid"
                                         " --dir {} >/dev/null", redisPort, dir.string(), dir.string());
    if (std::system(startRedis.c_str()) == 0) {
      // The daemonizing command can return before the server accepts connections, so it is given a
      // moment.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // `load` is false because the PostgreSQL run has already inserted the board; only the index
      // is new.
      runStore("postgres_redis", pg, entries, httpSeconds, fmt::format("redis://127.0.0.1:{}", redisPort), false);
      std::system(fmt::format("redis-cli -p {} shutdown nosave >/dev/null 2>&1", redisPort).c_str());
    } else {
      fmt::print("postgres_redis_skipped=redis-server is not installed\n");
    }
    // The server has to be down before its data directory is removed below.
    stopPostgres(dir);
  }
  fs::remove_all(dir);
  return 0;
}
