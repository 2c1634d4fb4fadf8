#pragma once
// The rank index in this process's memory: per board an order-statistic tree (a red-black
// tree whose nodes know their subtree sizes), so top N and a user's rank cost O(log users
// + N). Readers share a lock; writers take it alone.
#include <memory>

#include "backend/ranks/RankIndex.h"

namespace backend {

std::unique_ptr<RankIndex> makeMemoryRankIndex();

}  // namespace backend
