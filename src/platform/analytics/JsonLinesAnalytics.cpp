#include "platform/analytics/JsonLinesAnalytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/UtcTime.h"

namespace platform {

bool JsonLinesAnalytics::CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) {
  nlohmann::json line = {{"time", formatUtc(utcNow())}, {"event", name}, {"data", data}};
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (!out) return false;
  // One write per line, so that a reader never sees half an event.
  out << line.dump() + "\n";
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace platform
