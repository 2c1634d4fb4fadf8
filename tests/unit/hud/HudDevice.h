#pragma once
// The battle device of the battle tests with the local player's ship in play and its HUD and
// touch camera running, a recorder of the shots its batteries send, and a finger to touch
// the screen with.
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/battle/ship/HUDController.h"
#include "game/battle/ship/MyCamera.h"
#include "game/battle/ship/UI_Battle.h"
#include "game/battle/weapons/Gun.h"
#include "game/shared/PhotonView.h"
#include "unit/battle/BattleDevice.h"

namespace hud_test {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Records the shots a ship sends, beside its relay.
struct ShotLog : engine::Component {
  std::vector<Vector3> longAims;
  std::vector<float> shortElevations;
  void Awake() override {
    auto* view = GetComponent<game::PhotonView>();
    view->AddRpc("ShootLR", game::Sender::Owner, *this, &ShotLog::lr);
    view->AddRpc("ShootSR", game::Sender::Owner, *this, &ShotLog::sr);
  }
  void lr(Vector3, Vector3 aim, float, int) { longAims.push_back(aim); }
  void sr(Vector3, Quaternion, float angle, float, int) { shortElevations.push_back(angle); }
};

inline game::Gun& battery(game::ShipController& ship, game::GunType kind) {
  std::vector<game::Gun*> guns;
  ship.gameObject().GetComponentsInChildren<game::Gun>(guns, true);
  for (game::Gun* g : guns)
    if (g->ThisGun == kind) return *g;
  throw std::logic_error("no such battery");
}

class HudDevice : public battle_test::BattleDevice {
 public:
  // The player's ship of `templateName` at the origin heading +Z, standing still, after the
  // camera's first glide onto the deck battery.
  game::ShipController& playerShip(const char* templateName = "Etruscan") {
    game::ShipController& s = ship(templateName, {0, 0, 0});
    frames(3);  // the splitter, then the HUD and the camera start
    log = on([&] { return &s.gameObject().AddComponent<ShotLog>(); });
    on([&] {
      s.setSpeed(0.0f);
      s.setRotationSpeed(0.0f);
    });
    seconds(1.0f);
    own = &s;
    return s;
  }

  game::HUDController& hud() { return *own->GetComponent<game::HUDController>(); }
  game::MyCamera& camera() { return *own->GetComponent<game::MyCamera>(); }
  game::UI_Battle& ui() { return *skeleton.scripts->GetComponent<game::UI_Battle>(); }
  engine::InputState& input() { return engine::Input::of(device); }
  engine::Transform& mainCamera() { return skeleton.camera->transform(); }

  // A battery through the battle HUD, as its button does, and the camera's glide after.
  void press(std::string_view button) {
    on([&] { hud().ButtonPressed(button); });
    frames(1);
  }
  void select(std::string_view button) {
    press(button);
    seconds(hud().MyCameraSpeed + 0.1f);
  }

  ShotLog* log = nullptr;
  game::ShipController* own = nullptr;
};

}  // namespace hud_test
