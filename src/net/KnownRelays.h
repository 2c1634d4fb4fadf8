#pragma once
// Relays a device has met, by the address it was given, with the identity key each showed
// the first time: trusted on first use, and held to that key ever after. One text file,
// a line per relay: the address, a space, the key in hex. Lines that do not read so are
// skipped and kept.

#include "net/Messages.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace net {

class KnownRelays {
 public:
  explicit KnownRelays(std::filesystem::path file) : file_(std::move(file)) {}

  const std::filesystem::path& file() const { return file_; }
  // The key first met at `address`; nullopt for a relay never met (or an unreadable file).
  std::optional<PublicKey> find(std::string_view address) const;
  // Adds the relay; false when the file cannot be written.
  bool remember(std::string_view address, const PublicKey& key) const;

 private:
  std::filesystem::path file_;
};

}  // namespace net
