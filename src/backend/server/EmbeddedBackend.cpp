/*
 * Runs a BackendServer on its own thread inside the calling process. Opening and binding happen
 * before the thread starts, so their failures reach the caller and the real port is known on
 * return.
 */
#include "backend/server/EmbeddedBackend.h"

namespace backend {

Outcome<std::unique_ptr<EmbeddedBackend>> EmbeddedBackend::start(const std::filesystem::path& dataDir,
                                                                   std::uint16_t port) {
  BackendSettings settings;
  settings.bind = "127.0.0.1";
  settings.port = port;
  settings.database = "sqlite:" + (dataDir / "backend.db").string();
  settings.threads = 2;
  settings.logLevel = "warn";
  auto server = BackendServer::open(settings);
  if (!server) return server.failure();
  auto bound = server.value()->bind();
  if (!bound) return bound.failure();
  std::unique_ptr<EmbeddedBackend> embedded(new EmbeddedBackend());
  embedded->port_ = static_cast<std::uint16_t>(bound.value());
  embedded->server_ = std::move(server.value());
  // The thread borrows a plain pointer, valid because the destructor joins before server_ is
  // released.
  embedded->thread_ = std::thread([s = embedded->server_.get()] { s->run(); });
  return embedded;
}

EmbeddedBackend::~EmbeddedBackend() {
  server_->stop();
  thread_.join();
}

}  // namespace backend
