#pragma once
// The rank index in Redis, shared by several backend nodes on one PostgreSQL store. Per
// board a sorted set ordered by the negated value, whose members start with the entry's
// zero-padded seq, so that equal values fall back to the order they were reached in; a hash
// beside it maps each user to the member and score id, and a counter per board moves with
// every write, so that each node keeps a board's top N until it changes.
#include <memory>
#include <string>

#include "backend/ranks/RankIndex.h"

namespace backend {

// `url` is "redis://HOST:PORT" (optionally with "/DB"); `connections` serve the request
// threads side by side (one per thread: none waits for another's).
Outcome<std::unique_ptr<RankIndex>> openRedisRankIndex(const std::string& url, int connections = 8);

}  // namespace backend
