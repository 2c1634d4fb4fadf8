#pragma once
// The store in one SQLite file: WAL journal, full sync, so a write that returned survives a
// crash of the process or the machine. One connection, used by one thread at a time.
#include <filesystem>
#include <memory>

#include "backend/storage/Repository.h"

namespace backend {

Outcome<std::unique_ptr<Repository>> openSqliteRepository(const std::filesystem::path& file);

}  // namespace backend
