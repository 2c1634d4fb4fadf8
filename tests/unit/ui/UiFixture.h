#pragma once
// A device with a 1280 x 720 screen and the battle screen's canvas: reference resolution
// 1920 x 1080, scaled with the screen (2/3 of a pixel per canvas unit).
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

using namespace engine;

class UiFixture : public ::testing::Test {
 protected:
  Device device{{.name = "test", .logLevel = "off"}};
  Device::Scope scope{device};
  InputState& input = Input::of(device);
  GameObject& canvasObject = device.scene().CreateGameObject("Canvas");
  Canvas& canvas = makeCanvas();

  Canvas& makeCanvas() {
    auto& c = canvasObject.AddComponent<Canvas>();
    c.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    c.referenceResolution = {1920, 1080};
    c.refresh();
    return c;
  }

  // An element of `size` canvas units, its centre `at` from its parent's centre.
  template <class T = Image>
  T& element(GameObject& parent, const char* name, Vector2 at, Vector2 size = {100, 100}) {
    GameObject& o = parent.CreateChild(name);
    T& widget = o.AddComponent<T>();
    RectTransform& rt = RectTransform::Of(o);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
    return widget;
  }

  // The screen pixel of a point `at` canvas units from the canvas centre.
  static Vector2 pixel(Vector2 at) { return {640 + at.x * 2 / 3, 360 + at.y * 2 / 3}; }

  void tap(Vector2 screen, int finger = 0) {
    input.TouchDown(finger, screen);
    device.step();
    input.TouchUp(finger, screen);
    device.step();
  }
};

}  // namespace uitest
