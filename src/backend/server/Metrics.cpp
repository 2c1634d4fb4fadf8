/*
 * Keeps counters per route in memory and writes them as Prometheus text on request. record adds
 * one finished request and render prints what has gathered since the object was made. Both hold
 * the same mutex throughout, so a rendered page never shows a request half counted.
 */
#include "backend/server/Metrics.h"

#include <fmt/format.h>

namespace backend {

void Metrics::record(const std::string& route, int status, double seconds) {
  std::lock_guard lock(mutex_);
  Route& r = routes_[route];
  ++r.byStatus[status];
  ++r.count;
  r.sum += seconds;
  // Buckets are cumulative, as the histogram format requires: a request of 0.003 s counts in the
  // 0.005 bucket and in every larger one. One of 3 s fits no bucket and shows up only in count.
  for (std::size_t i = 0; i < kBuckets.size(); ++i)
    if (seconds <= kBuckets[i]) ++r.buckets[i];
}

std::string Metrics::render(const std::vector<std::pair<std::string, std::int64_t>>& boards) const {
  std::string out;
  std::lock_guard lock(mutex_);
  out += "# HELP salvo_backend_requests_total Requests answered, by route and status.\n";
  out += "# TYPE salvo_backend_requests_total counter\n";
  // In the format strings a doubled brace stands for one literal brace around the labels.
  for (const auto& [route, r] : routes_)
    for (const auto& [status, n] : r.byStatus)
      out += fmt::format("salvo_backend_requests_total{{route=\"{}\",status=\"{}\"}} {}\n", route, status, n);
  out += "# HELP salvo_backend_errors_total Requests answered with a status of 400 or more.\n";
  out += "# TYPE salvo_backend_errors_total counter\n";
  for (const auto& [route, r] : routes_) {
    std::uint64_t errors = 0;
    for (const auto& [status, n] : r.byStatus)
      if (status >= 400) errors += n;
    out += fmt::format("salvo_backend_errors_total{{route=\"{}\"}} {}\n", route, errors);
  }
  out += "# HELP salvo_backend_request_seconds Time from request to answer.\n";
  out += "# TYPE salvo_backend_request_seconds histogram\n";
  for (const auto& [route, r] : routes_) {
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
      out += fmt::format("salvo_backend_request_seconds_bucket{{route=\"{}\",le=\"{}\"}} {}\n", route, kBuckets[i],
                         r.buckets[i]);
    // The +Inf bucket must equal the total, so it is printed from count instead of being stored.
    out += fmt::format("salvo_backend_request_seconds_bucket{{route=\"{}\",le=\"+Inf\"}} {}\n", route, r.count);
    out += fmt::format("salvo_backend_request_seconds_sum{{route=\"{}\"}} {}\n", route, r.sum);
    out += fmt::format("salvo_backend_request_seconds_count{{route=\"{}\"}} {}\n", route, r.count);
  }
  out += "# HELP salvo_backend_board_users Users on each score board.\n";
  out += "# TYPE salvo_backend_board_users gauge\n";
  for (const auto& [board, n] : boards) out += fmt::format("salvo_backend_board_users{{board=\"{}\"}} {}\n", board, n);
  return out;
}

}  // namespace backend
