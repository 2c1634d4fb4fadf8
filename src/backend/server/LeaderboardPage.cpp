/*
 * Builds the leaderboard page as one string: a fixed head, a table for each board in the order
 * given, and a fixed tail with the search script. Text that comes from the boards passes through
 * escapeHtml on its way in, while ranks and points are numbers and go in directly.
 */
#include "backend/server/LeaderboardPage.h"

namespace backend {

// Works in one pass over the input, so the '&' of an entity it has just written is not escaped
// again: "<b>" becomes "&lt;b&gt;". Both quote marks are covered because the result is also placed
// inside attribute values.
std::string escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Salvo leaderboards</title>
<style>
body { font-family: sans-serif; background: #0d2b45; color: #f4efe1; margin: 2em; }
h1 { margin-top: 0; }
.boards { display: flex; flex-wrap: wrap; gap: 2em; align-items: flex-start; }
table { border-collapse: collapse; min-width: 22em; background: #123a5c; }
caption { font-size: 1.3em; font-weight: bold; padding: 0.4em; text-align: left; }
th, td { padding: 0.3em 0.8em; text-align: left; border-bottom: 1px solid #1f527c; }
td.rank, td.points, th.points { text-align: right; }
input { font-size: 1em; padding: 0.3em; margin-bottom: 1.5em; width: 18em; }
</style>
</head>
<body>
<h1>Salvo leaderboards</h1>
<label>Find a captain: <input id="search" type="search" placeholder="name"></label>
<div class="boards">
)";

// Hides the rows whose name does not hold the search text; ?q= fills the box.
constexpr const char* kTail = R"(</div>
<script>
const box = document.getElementById('search');
function filter() {
  const q = box.value.trim().toLowerCase();
  for (const row of document.querySelectorAll('tbody tr:not(.empty)')) {
    row.hidden = q !== '' && !row.querySelector('.name').textContent.toLowerCase().includes(q);
  }
}
box.addEventListener('input', filter);
box.value = new URLSearchParams(location.search).get('q') || '';
filter();
</script>
</body>
</html>
)";

}  // namespace

// The class names written here are the ones the style sheet and the search script look for, so
// they must change together.
std::string renderLeaderboardPage(const std::vector<PageBoard>& boards) {
  std::string html = kHead;
  for (const PageBoard& b : boards) {
    html += "<table id=\"" + escapeHtml(b.id) + "\" data-board=\"" + escapeHtml(b.board) + "\">\n";
    html += "<caption>" + escapeHtml(b.title) + "</caption>\n";
    html += "<thead><tr><th>Rank</th><th>Name</th><th class=\"points\">Points</th></tr></thead>\n<tbody>\n";
    for (const BoardRow& r : b.rows)
      html += "<tr><td class=\"rank\">" + std::to_string(r.rank) + "</td><td class=\"name\">" + escapeHtml(r.name) +
              "</td><td class=\"points\">" + std::to_string(r.points) + "</td></tr>\n";
    // The "empty" class keeps this row out of the script's filter, which reads a .name cell that
    // this row does not have.
    if (b.rows.empty()) html += "<tr class=\"empty\"><td colspan=\"3\">No captains yet.</td></tr>\n";
    html += "</tbody>\n</table>\n";
  }
  html += kTail;
  return html;
}

}  // namespace backend
