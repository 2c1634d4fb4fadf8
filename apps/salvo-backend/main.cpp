// salvo-backend: accounts, score boards, documents, saved games, the version file and
// analytics over HTTP/JSON. See docs/backend-api.md and docs/operations.md.

#include <CLI/CLI.hpp>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <thread>

#include "backend/server/BackendServer.h"
#include "backend/server/BackendSettings.h"

int main(int argc, char** argv) {
  CLI::App app{"salvo-backend: accounts, boards, documents and saved games for Salvo over HTTP"};
  std::string config;
  std::optional<int> port;
  std::optional<std::string> bind;
  std::optional<std::string> database;
  std::optional<std::string> logLevel;
  app.add_option("--config", config, "settings file (JSON; every key optional)");
  app.add_option("--port", port, "TCP port to listen on; 0 picks a free one (default 7352)")->check(CLI::Range(0, 65535));
  app.add_option("--bind", bind, "address to listen on (default: every address)");
  app.add_option("--database", database, "sqlite:PATH or a postgresql:// URL (default sqlite:salvo-backend.db)");
  app.add_option("--log-level", logLevel, "trace, debug, info, warn, error or off")
      ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
  CLI11_PARSE(app, argc, argv);

  auto log = spdlog::stderr_color_mt("backend");
  backend::BackendSettings settings;
  if (!config.empty()) {
    auto loaded = backend::loadBackendSettings(config);
    if (!loaded) {
      log->error("{}", loaded.failure().message);
      return 2;
    }
    settings = loaded.value();
  }
  if (port) settings.port = *port;
  if (bind) settings.bind = *bind;
  if (database) settings.database = *database;
  if (logLevel) settings.logLevel = *logLevel;
  log->set_level(spdlog::level::from_str(settings.logLevel));

  // SIGINT and SIGTERM go to a thread of their own, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  auto server = backend::BackendServer::open(settings);
  if (!server) {
    log->error("cannot start: {}", server.failure().message);
    return 1;
  }
  auto bound = server.value()->bind();
  if (!bound) {
    log->error("{}", bound.failure().message);
    return 1;
  }
  // One line on stdout for scripts and tests that started the backend on port 0.
  std::printf("salvo-backend listening on port %d\n", bound.value());
  std::fflush(stdout);
  // The database URL may hold a password: only its kind is logged.
  log->info("listening on {}:{}, store {}, ranks {}", settings.bind, bound.value(),
            settings.database.starts_with("postgres") ? "postgresql" : settings.database,
            settings.ranks.starts_with("redis") ? "redis" : settings.ranks);

  backend::BackendServer& s = *server.value();
  std::thread signals([&s, &stopSignals, &log] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    log->info("signal {}: finishing requests in flight, then stopping", signal);
    s.stop();
  });
  s.run();
  // run() can also end by itself (the socket failed): free the signal thread then.
  pthread_kill(signals.native_handle(), SIGTERM);
  signals.join();
  log->info("stopped");
  return 0;
}
