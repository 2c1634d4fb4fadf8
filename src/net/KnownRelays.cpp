/*
 * Each lookup reads the file from the top and each addition is appended, with nothing cached in
 * between.
 */
#include "net/KnownRelays.h"

#include "net/RelayIdentity.h"

#include <fstream>
#include <string>

namespace net {

std::optional<PublicKey> KnownRelays::find(std::string_view address) const {
  std::ifstream in(file_);
  std::string line;
  while (std::getline(in, line)) {
    auto space = line.rfind(' ');
    if (space == std::string::npos || std::string_view(line).substr(0, space) != address) continue;
    // The first line whose key parses wins, so a key appended later for the same address does not
    // replace it.
    if (auto key = keyFromHex(std::string_view(line).substr(space + 1))) return key;
  }
  return std::nullopt;
}

bool KnownRelays::remember(std::string_view address, const PublicKey& key) const {
  std::error_code error;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), error);
  std::ofstream out(file_, std::ios::app);
  out << address << ' ' << toHex(key) << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace net
