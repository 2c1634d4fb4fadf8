// The tutorial's companions: the target plate's fade with distance and the one-finger drag
// that keeps what it carries inside the view.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Screen.h"
#include "game/tutorial/AiShipTutorial.h"
#include "game/tutorial/DragTouch.h"

using namespace game;
using engine::Vector2;
using engine::Vector3;

TEST(AiShipTutorial, ThePlateIsFullUpTo250UnitsAndGoneBy500) {
  struct Case {
    float distance, opacity;
  };
  for (Case c : {Case{0, 1}, Case{250, 1}, Case{375, 0.5f}, Case{500, 0}, Case{800, 0}})
    EXPECT_NEAR(AiShipTutorial::OpacityAt(c.distance), c.opacity, 1e-5f) << c.distance;
}

TEST(DragTouch, AFingerCarriesTheObjectItWentDownOnAndKeepsItInsideTheView) {
  engine::Device device({.name = "drag", .logLevel = "off"});
  engine::Device::Scope scope(device);
  engine::Screen::of(device) = {1280, 720};
  engine::GameObject& view = device.scene().CreateGameObject("View");
  view.transform().setPosition({0, 0, -10});
  auto& drag = view.AddComponent<DragTouch>();
  drag.size = 5.0f;
  engine::GameObject& piece = device.scene().CreateGameObject("Piece");
  piece.AddComponent<engine::BoxCollider>(Vector3(1, 1, 1), Vector3(0, 0, 0));
  device.step();
  auto& input = engine::Input::of(device);

  // Picked up a little right of its centre, it keeps that offset.
  input.TouchDown(1, {672, 360});
  device.step();
  input.TouchMove(1, {800, 500});
  device.step();
  const float perPixel = 10.0f / 720.0f;
  EXPECT_NEAR(piece.transform().position().x, (800 - 672) * perPixel, 0.02f);
  EXPECT_NEAR(piece.transform().position().y, (500 - 360) * perPixel, 0.02f);
  // Dragged past the edge it stops half its width inside.
  input.TouchMove(1, {1400, -100});
  device.step();
  EXPECT_NEAR(piece.transform().position().x, 5.0f * 1280.0f / 720.0f - 0.5f, 0.02f);
  EXPECT_NEAR(piece.transform().position().y, -4.5f, 0.02f);
  EXPECT_EQ(piece.transform().position().z, 0.0f);
  // Dropped, it stays where it was.
  input.TouchUp(1, {1400, -100});
  device.step();
  const Vector3 dropped = piece.transform().position();
  input.TouchDown(1, {100, 100});
  device.step();
  input.TouchMove(1, {640, 360});
  device.step();
  EXPECT_EQ(piece.transform().position(), dropped) << "a finger on the empty view carries nothing";
}
