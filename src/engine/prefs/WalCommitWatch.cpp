#include "engine/prefs/WalCommitWatch.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// The WAL index begins with two copies of a 48-byte header. A writer rewrites the second
// copy, then the first; a reader that finds both equal has one consistent header.
constexpr std::size_t kHeaderSize = sizeof(WalCommitWatch::Mark);
constexpr std::size_t kMapSize = 4096;
constexpr std::uint32_t kIndexVersion = 3007000;
constexpr std::size_t kIsInitOffset = 12;

}  // namespace

std::optional<WalCommitWatch> WalCommitWatch::open(const std::filesystem::path& database) {
  const std::string index = database.string() + "-shm";
  const int fd = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat about {};
  // A shorter file is not an index SQLite has built; mapping past its end would fault.
  void* map = fstat(fd, &about) == 0 && about.st_size >= static_cast<off_t>(kMapSize)
                  ? mmap(nullptr, kMapSize, PROT_READ, MAP_SHARED, fd, 0)
                  : MAP_FAILED;
  ::close(fd);
  if (map == MAP_FAILED) return std::nullopt;
  return WalCommitWatch(map);
}

WalCommitWatch::WalCommitWatch(WalCommitWatch&& other) noexcept : map_(std::exchange(other.map_, nullptr)) {}

WalCommitWatch& WalCommitWatch::operator=(WalCommitWatch&& other) noexcept {
  std::swap(map_, other.map_);
  return *this;
}

WalCommitWatch::~WalCommitWatch() {
  if (map_) munmap(const_cast<void*>(map_), kMapSize);
}

std::optional<WalCommitWatch::Mark> WalCommitWatch::now() const {
  // Another process writes these words: each is loaded once, as it stands at that moment.
  const auto* words = static_cast<const volatile std::uint64_t*>(map_);
  constexpr std::size_t kWords = kHeaderSize / sizeof(std::uint64_t);
  std::uint64_t first[kWords], second[kWords];
  for (std::size_t i = 0; i < kWords; ++i) first[i] = words[i];
  // The same order as SQLite's own readers: the first copy, a barrier, the second.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  for (std::size_t i = 0; i < kWords; ++i) second[i] = words[kWords + i];
  Mark mark;
  std::memcpy(mark.data(), first, kHeaderSize);
  std::uint32_t version = 0;
  std::memcpy(&version, mark.data(), sizeof version);
  if (std::memcmp(first, second, kHeaderSize) != 0 || version != kIndexVersion ||
      mark[kIsInitOffset] == std::byte{0}) {
    return std::nullopt;
  }
  return mark;
}

}  // namespace engine
