// Secure store reads and writes per second, each against one raw MD5 + AES pass measured
// in the same run. The x_raw counter is how many raw passes one operation costs; the
// durable (file) writes also pay one sync of the journal each. After the table it prints the
// read ratio (raw passes per second over secure reads per second) for the store in memory
// and on disk, and on disk for a read that follows another connection's commit.
#include <cstdio>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/crypto/Crypto.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/SecureStore.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kDevice = "0123456789abcdef0123456789abcdef";

// The least a secure write must do: the digest of the key name and one AES pass over a
// typical plaintext.
double rawPassSeconds(const platform::SecureStoreSettings& cipher) {
  const std::string plain = "1500 " + std::string(kDevice);
  constexpr int kRounds = 20000;
  const auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    auto digest = engine::crypto::md5Hex(std::string_view("ZLATO"));
    auto sealed = engine::crypto::aes256CbcEncrypt(engine::crypto::asBytes(plain), cipher.key, cipher.iv);
    benchmark::DoNotOptimize(digest);
    benchmark::DoNotOptimize(sealed);
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / kRounds;
}

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "salvo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

enum class Where { Memory, File };

engine::Result<engine::PreferenceStore> openStore(Where where, const BenchDir& dir) {
  return where == Where::Memory ? engine::PreferenceStore::inMemory()
                                : engine::PreferenceStore::open(dir.path() / "prefs.db");
}

// Runs `op` as the benchmark body and reports operations per second and the ratio to a
// raw pass timed just before.
// Raw pass time over secure read time, by argument (0 memory, 1 file); -1 until measured.
double secureReadRatio[2] = {-1, -1};
// The same for a read right after another connection's commit.
double afterCommitRatio = -1;

template <class Op>
double measure(benchmark::State& state, Op op) {
  const double raw = rawPassSeconds(platform::SecureStoreSettings{});
  const auto start = Clock::now();
  for (auto _ : state) op();
  const double perOp = std::chrono::duration<double>(Clock::now() - start).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ops_per_s"] = 1.0 / perOp;
  state.counters["raw_per_s"] = 1.0 / raw;
  state.counters["x_raw"] = perOp / raw;
  return raw / perOp;
}

void BM_RawMd5AesPass(benchmark::State& state) {
  const platform::SecureStoreSettings cipher;
  const std::string plain = "1500 " + std::string(kDevice);
  measure(state, [&] {
    auto digest = engine::crypto::md5Hex(std::string_view("ZLATO"));
    auto sealed = engine::crypto::aes256CbcEncrypt(engine::crypto::asBytes(plain), cipher.key, cipher.iv);
    benchmark::DoNotOptimize(digest);
    benchmark::DoNotOptimize(sealed);
  });
}

void BM_SecureWrite(benchmark::State& state) {
  BenchDir dir;
  auto store = openStore(static_cast<Where>(state.range(0)), dir);
  if (!store) return state.SkipWithError(store.error().message.c_str());
  game::SecureStore secure(*store, std::string(kDevice), {});
  int gold = 0;
  measure(state, [&] { benchmark::DoNotOptimize(secure.SetInt("ZLATO", ++gold)); });
}

void BM_SecureRead(benchmark::State& state) {
  BenchDir dir;
  auto store = openStore(static_cast<Where>(state.range(0)), dir);
  if (!store) return state.SkipWithError(store.error().message.c_str());
  game::SecureStore secure(*store, std::string(kDevice), {});
  if (!secure.SetInt("ZLATO", 1500)) return state.SkipWithError("cannot write");
  const double ratio = measure(state, [&] { benchmark::DoNotOptimize(secure.TryGetInt("ZLATO", 0)); });
  secureReadRatio[state.range(0) != 0] = ratio;
}

// Each read follows a commit by another connection to the same file (a support tool), so it
// cannot be answered from memory: the store goes back to SQLite. Only the reads are timed.
void BM_SecureReadAfterCommit(benchmark::State& state) {
  BenchDir dir;
  auto store = openStore(Where::File, dir);
  auto other = openStore(Where::File, dir);
  if (!store || !other) return state.SkipWithError("cannot open the store");
  game::SecureStore secure(*store, std::string(kDevice), {});
  if (!secure.SetInt("ZLATO", 1500)) return state.SkipWithError("cannot write");
  const double raw = rawPassSeconds(platform::SecureStoreSettings{});
  Clock::duration reading{};
  int level = 0;
  for (auto _ : state) {
    if (!other->setInt("UnlockedLevels", ++level)) return state.SkipWithError("cannot write");
    const auto start = Clock::now();
    benchmark::DoNotOptimize(secure.TryGetInt("ZLATO", 0));
    const auto took = Clock::now() - start;
    reading += took;
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  const double perOp = std::chrono::duration<double>(reading).count() /
                       static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["ops_per_s"] = 1.0 / perOp;
  state.counters["x_raw"] = perOp / raw;
  afterCommitRatio = raw / perOp;
}

void BM_PlainWrite(benchmark::State& state) {
  BenchDir dir;
  auto store = openStore(static_cast<Where>(state.range(0)), dir);
  if (!store) return state.SkipWithError(store.error().message.c_str());
  int level = 0;
  measure(state, [&] { benchmark::DoNotOptimize(store->setInt("UnlockedLevels", ++level)); });
}

void BM_PlainRead(benchmark::State& state) {
  BenchDir dir;
  auto store = openStore(static_cast<Where>(state.range(0)), dir);
  if (!store) return state.SkipWithError(store.error().message.c_str());
  if (!store->setInt("UnlockedLevels", 3)) return state.SkipWithError("cannot write");
  measure(state, [&] { benchmark::DoNotOptimize(store->getInt("UnlockedLevels", 1)); });
}

// Argument 0: the store in memory (the cost of the secure form alone); 1: prefs.db on disk.
BENCHMARK(BM_RawMd5AesPass)->UseRealTime();
BENCHMARK(BM_SecureWrite)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_SecureRead)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_SecureReadAfterCommit)->UseManualTime()->Iterations(3000);
BENCHMARK(BM_PlainWrite)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_PlainRead)->ArgName("file")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("secure_read_ratio_memory=%.2f goal>=0.5\n", secureReadRatio[0]);
  std::printf("secure_read_ratio=%.2f goal>=0.5 (prefs.db on disk)\n", secureReadRatio[1]);
  std::printf("secure_read_after_commit_ratio=%.2f (on disk, the first read after another connection's write)\n",
              afterCommitRatio);
  return 0;
}
