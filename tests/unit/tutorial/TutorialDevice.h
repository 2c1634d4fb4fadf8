#pragma once
// One headless device playing the real "Tutorial" scene offline, on its own clock, with or
// without the scripted player.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/GameContent.h"
#include "game/shared/PhotonNetwork.h"
#include "game/tutorial/Tutorial.h"
#include "net/Clock.h"

namespace tutorial_test {

struct DeviceClock final : net::Clock {
  const engine::Device* device = nullptr;
  double now() const override { return device->time().time; }
};

class TutorialDevice {
 public:
  explicit TutorialDevice(bool autopilot = false) : device({.name = "tutorial", .logLevel = "off"}) {
    engine::Device::Scope scope(device);
    clock.device = &device;
    device.local<game::PhotonNetwork>().configure({.clock = &clock});
    game::registerGameContent(device, {});
    device.local<game::BattleSetup>().autopilot = autopilot;
    device.scenes().LoadScene("Tutorial");
    device.step();
  }
  ~TutorialDevice() {
    engine::Device::Scope scope(device);
    device.local<game::PhotonNetwork>().Disconnect();
  }

  template <class Fn>
  auto on(Fn fn) {
    engine::Device::Scope scope(device);
    return fn();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) device.step();
  }
  void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Steps until `done` holds, at most `limit` seconds; false when it never did.
  template <class Pred>
  bool until(Pred done, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 60.0f); ++i) {
      if (on(done)) return true;
      device.step();
    }
    return on(done);
  }

  game::Tutorial& tutorial() {
    return *on([&] { return device.scene().FindObjectOfType<game::Tutorial>(); });
  }
  engine::GameObject* find(std::string_view path) {
    return on([&] { return engine::GameObject::Find(path); });
  }
  // A finger pressed and lifted at the centre of a screen object, as a player taps it.
  void press(engine::GameObject& o) {
    engine::Vector2 at = on([&] { return engine::RectTransform::Of(o).screenRect().center(); });
    engine::Input::of(device).TouchDown(5, at);
    frames(1);
    engine::Input::of(device).TouchUp(5, at);
    frames(2);
  }

  engine::Device device;
  DeviceClock clock;
};

}  // namespace tutorial_test
