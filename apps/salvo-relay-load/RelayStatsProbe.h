#pragma once
// Asks a relay for its figures over a connection of its own: rooms, players, messages per
// second and the CPU time of its loop.

#include "net/Messages.h"

#include <optional>
#include <string>

namespace load {

std::optional<net::msg::StatsReply> askRelayStats(const std::string& address, double timeoutSeconds = 5.0);

}  // namespace load
