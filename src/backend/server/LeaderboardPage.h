#pragma once
// The public leaderboard page: the year's and the month's boards, each row rank, name and
// points, with a search box that filters the rows by name. Names are players' own text,
// so every one is escaped; the page holds no markup that a player wrote.
#include <string>
#include <vector>

#include "backend/server/BackendService.h"

namespace backend {

struct PageBoard {
  std::string id;     // the element id: "yearly" or "monthly"
  std::string title;  // "2024", "MARCH"
  std::string board;  // "W2024", "WMARCH"
  std::vector<BoardRow> rows;
};

std::string renderLeaderboardPage(const std::vector<PageBoard>& boards);

// The text with &, <, >, " and ' replaced by entities.
std::string escapeHtml(const std::string& text);

}  // namespace backend
