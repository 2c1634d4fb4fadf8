#pragma once
// Putting simulated devices into one room.

#include "net/Simulation.h"

#include <gtest/gtest.h>

namespace net::testing {

// Clients `devices` in one room: the first creates it once in the lobby, the others join
// at random one after another, so actor numbers follow the list.
inline void formRoom(Simulation& sim, const std::vector<std::size_t>& devices, RoomOptions options = {}) {
  ASSERT_TRUE(sim.runUntil([&] {
    for (std::size_t d : devices) {
      if (!sim.client(d).inLobby()) return false;
    }
    return true;
  })) << "every client reaches the lobby";
  ASSERT_TRUE(sim.client(devices.front()).createRoom(options));
  ASSERT_TRUE(sim.runUntil([&] { return sim.client(devices.front()).inRoom(); }));
  for (std::size_t i = 1; i < devices.size(); ++i) {
    Client& c = sim.client(devices[i]);
    ASSERT_TRUE(c.joinRandomRoom());
    ASSERT_TRUE(sim.runUntil([&] { return c.inRoom(); })) << "client " << devices[i] << " joins";
  }
  // Let every PlayerEntered arrive everywhere.
  ASSERT_TRUE(sim.runUntil([&] {
    for (std::size_t d : devices) {
      if (sim.client(d).players().size() != devices.size()) return false;
    }
    return true;
  }));
}

}  // namespace net::testing
