/*
 * Chooses the store by the setting's prefix: either PostgreSQL scheme opens that database, and
 * anything else is an SQLite path, with or without "sqlite:" in front.
 */
#include "backend/storage/PostgresRepository.h"
#include "backend/storage/Repository.h"
#include "backend/storage/SqliteRepository.h"

namespace backend {

Outcome<std::unique_ptr<Repository>> openRepository(const std::string& url) {
  if (url.starts_with("postgresql://") || url.starts_with("postgres://")) return openPostgresRepository(url);
  std::string path = url.starts_with("sqlite:") ? url.substr(7) : url;
  if (path.empty()) return Failure{Failure::Kind::Invalid, "the database setting names no file"};
  return openSqliteRepository(path);
}

}  // namespace backend
