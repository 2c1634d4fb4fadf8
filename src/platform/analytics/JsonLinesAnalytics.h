#pragma once
// Analytics kept on the desktop: every event is one JSON line appended to a file in the
// data directory: {"time":"2026-12-24T22:00:48Z","event":"1. Ship","data":{"ShipsName":"nina"}}
#include <filesystem>

#include "platform/analytics/AnalyticsService.h"

namespace platform {

class JsonLinesAnalytics final : public AnalyticsService {
 public:
  explicit JsonLinesAnalytics(std::filesystem::path file) : file_(std::move(file)) {}
  bool CustomEvent(const std::string& name, const std::map<std::string, std::string>& data) override;
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace platform
