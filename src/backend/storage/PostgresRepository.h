#pragma once
// The store in a PostgreSQL database, for several backend nodes sharing one store. A small
// pool of connections serves the request threads.
#include <memory>
#include <string>

#include "backend/storage/Repository.h"

namespace backend {

Outcome<std::unique_ptr<Repository>> openPostgresRepository(const std::string& url, int connections = 4);

}  // namespace backend
