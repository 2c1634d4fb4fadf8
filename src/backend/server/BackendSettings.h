#pragma once
// Everything an operator can set for salvo-backend, each with the value used when the
// settings file is silent. The file is JSON; every key is optional (docs/operations.md).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backend/common/Credentials.h"
#include "backend/common/Outcome.h"

namespace backend {

// The document the game reads to learn the current version: kept in "USERDETAILS" /
// "UserName" under a fixed id, written from these settings at every start.
struct VersionDocumentSettings {
  std::string id = "5f3a9c1e7b2d4086a1c3e5f7";
  std::string version = "2.1";
  std::string gameUrl = "https://salvo.example/download";
  std::string imageUrl;
};

struct LimitSettings {
  std::size_t bodyBytes = 256 * 1024;     // a whole request
  std::size_t documentBytes = 16 * 1024;  // one JSON document
  std::size_t slotBytes = 128 * 1024;     // one saved game, as sent (Base64)
  std::size_t nameChars = 64;             // user names, board names, slot names, e-mail
  std::size_t passwordChars = 128;
  std::size_t analyticsEvents = 500;      // per batch
  std::size_t topN = 100;                 // the most entries one top-N request returns
};

// Per client address: a bucket of `burst` requests refilled at `perSecond`. 0: no limit.
struct RateLimitSettings {
  double perSecond = 50.0;
  double burst = 200.0;
};

// libsodium's argon2id cost. The defaults are its interactive limits.
struct PasswordHashSettings {
  std::uint64_t opsLimit = 2;
  std::size_t memLimit = 64 * 1024 * 1024;
};

struct BackendSettings {
  std::string bind = "0.0.0.0";
  int port = 7352;
  std::string database = "sqlite:salvo-backend.db";  // or a postgresql:// URL
  std::string ranks = "memory";                      // or redis://HOST:PORT
  Credentials credentials = defaultCredentials();
  int clockSkewSeconds = 300;  // requests stamped further from now are refused
  std::int64_t sessionLifetimeSeconds = 30 * 24 * 3600;  // a sign-in stops working this long after it was made
  int threads = 8;
  std::string versionFile = "2.0";  // served as /version.txt, exactly these bytes
  VersionDocumentSettings versionDocument;
  LimitSettings limits;
  RateLimitSettings rateLimit;
  PasswordHashSettings passwordHash;
  std::string today;  // "YYYY-MM-DD": the date the page shows boards for; empty: today in UTC
  std::string logLevel = "info";
};

// Reads a settings file over the defaults. Errors name the file and the key.
Outcome<BackendSettings> loadBackendSettings(const std::filesystem::path& file);
Outcome<BackendSettings> parseBackendSettings(std::string_view json, std::string_view source);

}  // namespace backend
