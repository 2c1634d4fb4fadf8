#pragma once
// A backend inside the game's own process, on loopback, with its SQLite file in the game's
// data directory: a game with no backend address set plays with accounts, boards and saved
// games all the same.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "backend/common/Outcome.h"
#include "backend/server/BackendServer.h"

namespace backend {

class EmbeddedBackend {
 public:
  // Serves 127.0.0.1:`port` (0: any free port) from `dataDir`/backend.db.
  static Outcome<std::unique_ptr<EmbeddedBackend>> start(const std::filesystem::path& dataDir, std::uint16_t port);
  // Finishes the requests in flight, then stops.
  ~EmbeddedBackend();

  std::uint16_t port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  EmbeddedBackend() = default;
  std::unique_ptr<BackendServer> server_;
  std::thread thread_;
  std::uint16_t port_ = 0;
};

}  // namespace backend
