#pragma once
// After the local ship has sunk in a team battle (or when this device entered too late to
// get one) the camera watches the battle from behind a live ship: a teammate's while one is
// afloat, else any ship still fighting. A tap on the water moves on to the next such ship;
// taps on the screen's buttons (leave, info) work as always.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class ShipController;

class TeamSpectator final : public engine::Component {
 public:
  float Distance = 45.0f;        // behind the watched ship
  float Height = 18.0f;          // above the water line
  float SinkingSeconds = 3.0f;   // the own ship is seen going down first

  engine::Ref<engine::GameObject> Watched;

  bool watching() const { return watching_; }
  // The next ship to watch after the current one, in the battle's order of ships.
  void NextShip();

  void LateUpdate() override;

 private:
  bool shouldWatch();
  void startWatching();
  bool watchable(const ShipController& ship) const;

  bool watching_ = false;
  float sankAt_ = -1.0f;
};

}  // namespace game
