/*
 * Runs a relay on a thread owned by the object, from start() until destruction. The transport is
 * opened first, so a failure to listen returns before any relay or thread exists.
 */
#include "EmbeddedRelay.h"

#include <spdlog/sinks/stdout_color_sinks.h>

#include "net/EnetTransport.h"

namespace salvo {

std::unique_ptr<EmbeddedRelay> EmbeddedRelay::start(std::uint16_t port, bool lanPlay) {
  constexpr std::size_t kMaxPlayers = 64;
  auto transport = net::EnetTransport::listen(lanPlay ? "" : "127.0.0.1", port, kMaxPlayers + 8);
  if (!transport) return nullptr;
  std::unique_ptr<EmbeddedRelay> relay(new EmbeddedRelay());
  // Read before the transport is moved away below; for a requested port of 0 this is the one
  // actually bound.
  relay->port_ = transport->port();
  net::RelayOptions options;
  options.maxPlayers = kMaxPlayers;
  options.log = std::make_shared<spdlog::logger>("relay", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
  options.log->set_level(spdlog::level::warn);
  relay->relay_ = std::make_unique<net::Relay>(std::move(transport), relay->clock_, options);
  relay->thread_ = std::thread([r = relay->relay_.get()] { r->run(2); });
  return relay;
}

EmbeddedRelay::~EmbeddedRelay() {
  // Stop comes before join, which would otherwise wait on a loop still running. The join must
  // finish before the members are destroyed, as the thread holds a raw pointer to the relay.
  relay_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string EmbeddedRelay::address() const { return "127.0.0.1:" + std::to_string(port_); }

}  // namespace salvo
