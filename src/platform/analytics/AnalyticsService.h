#pragma once
// The device's analytics: custom events with a name and a map of texts.
#include <map>
#include <string>

namespace platform {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // False when the event could not be recorded.
  virtual bool CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) = 0;
};

}  // namespace platform
