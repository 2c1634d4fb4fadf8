/*
 * Picks events out of a device's log by type, and received calls by name as well. The lists
 * returned are copies in log order, so they stay valid after the log is cleared or grows.
 */
#pragma once
// Reading a device's event log in tests.

#include "net/Events.h"

#include <string_view>
#include <vector>

namespace net::testing {

template <class E>
std::vector<E> eventsOf(const std::vector<Event>& events) {
  std::vector<E> out;
  for (const Event& e : events) {
    if (const E* typed = std::get_if<E>(&e)) out.push_back(*typed);
  }
  return out;
}

template <class E>
bool hasEvent(const std::vector<Event>& events) {
  for (const Event& e : events) {
    if (std::holds_alternative<E>(e)) return true;
  }
  return false;
}

inline std::vector<event::CallReceived> callsNamed(const std::vector<Event>& events, std::string_view name) {
  std::vector<event::CallReceived> out;
  for (const auto& call : eventsOf<event::CallReceived>(events)) {
    if (call.name == name) out.push_back(call);
  }
  return out;
}

}  // namespace net::testing
