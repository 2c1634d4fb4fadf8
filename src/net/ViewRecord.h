#pragma once
// What every device knows of one networked object.

#include "net/Types.h"

#include <string>

namespace net {

struct ViewRecord {
  ViewId view = kNoView;
  std::string templateName;
  ActorId owner = kRoomActor;  // kRoomActor for a room-owned object, driven by the master
  ActorId creator = 0;
  Vec3 position;
  Quat rotation;
  friend bool operator==(const ViewRecord&, const ViewRecord&) = default;
};

}  // namespace net
