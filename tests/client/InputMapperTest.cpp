// The window's events as the game reads them: the mouse as one finger, touches as fingers
// of their own, pixels from the bottom-left of the drawable, the back key, typed text and
// the size of the screen.
#include <gtest/gtest.h>

#include "client/InputMapper.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace clienttest {
namespace {

using engine::TouchPhase;
using engine::Vector2;

// Each test feeds hand-made SDL events to the mapper and then steps the device, since touches and
// keys are read per frame. The device comes first among the members because the scope and the
// mapper are built on it.
class InputMapperTest : public ::testing::Test {
 protected:
  engine::Device device{{.name = "input", .logLevel = "off"}};
  engine::Device::Scope scope{device};
  client::InputMapper mapper{device};
  // A 640 x 360 window on a screen of twice the density.
  client::WindowSizes sizes{640, 360, 1280, 720};
  client::InputRequests requests;

  void send(const SDL_Event& e) { mapper.handle(e, sizes, requests); }
  void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the position must go into the member that belongs to the event's
    // type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    send(e);
  }
  // SDL gives touch positions as fractions of the window from its top-left, not in pixels as for
  // the mouse.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    send(e);
  }
  void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    send(e);
  }
  const engine::InputState& input() { return engine::Input::of(device); }
};

TEST_F(InputMapperTest, TheMouseIsOneFingerInDrawablePixelsFromTheBottomLeft) {
  // Window point (10, 20) doubles to (20, 40) in the drawable; measured from the bottom, y becomes
  // 720 - 40 = 680.
  mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  device.step();
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).fingerId, 0);
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input().GetTouch(0).position, (Vector2{20, 680})) << "twice the density, y from the bottom";

  // 20 window pixels to the right are 40 in the drawable.
  mouse(SDL_MOUSEMOTION, 30, 20);
  device.step();
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input().GetTouch(0).deltaPosition, (Vector2{40, 0}));

  // The lifted finger is still listed for one frame, as Ended, and is gone after the next step.
  mouse(SDL_MOUSEBUTTONUP, 30, 20);
  device.step();
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
  device.step();
  EXPECT_EQ(input().touchCount(), 0);

  mouse(SDL_MOUSEMOTION, 50, 50);
  device.step();
  EXPECT_EQ(input().touchCount(), 0) << "a mouse that is not pressed moves no finger";
  EXPECT_EQ(input().mousePosition(), (Vector2{100, 620}));
}

TEST_F(InputMapperTest, TouchesAreFingersOfTheirOwnAndTheirMouseEchoIsIgnored) {
  // The first finger lands at 0.25 x 1280 = 320 and 720 - 0.5 x 720 = 360, the second at 960 and
  // 720 - 180 = 540. Their numbers start at 1, as 0 is the mouse's.
  finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 78, 0.75f, 0.25f);
  mouse(SDL_MOUSEBUTTONDOWN, 160, 180, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);
  device.step();
  ASSERT_EQ(input().touchCount(), 2) << "no third finger from the mouse SDL makes of a touch";
  EXPECT_EQ(input().GetTouch(0).fingerId, 1);
  EXPECT_EQ(input().GetTouch(0).position, (Vector2{320, 360}));
  EXPECT_EQ(input().GetTouch(1).fingerId, 2);
  EXPECT_EQ(input().GetTouch(1).position, (Vector2{960, 540}));

  finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
  // The first step reports the finger as Ended and the second drops it, which leaves finger 2 at
  // index 0 and number 1 free for the newcomer.
  device.step();
  device.step();
  finger(SDL_FINGERDOWN, 79, 0.5f, 0.5f);
  device.step();
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().GetTouch(1).fingerId, 1) << "a lifted finger's number is free again";
}

TEST_F(InputMapperTest, KeysTextAndTheWindowsOwnRequests) {
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Žuti");
  send(text);
  device.step();
  EXPECT_TRUE(input().GetKeyDown(engine::KeyCode::Escape)) << "the back key";
  EXPECT_EQ(input().inputString(), "Žuti");
  EXPECT_FALSE(requests.toggleFullscreen);

  // Window requests are set while the event is handled, so no device step is needed before looking
  // at them.
  key(SDL_KEYDOWN, SDLK_F11);
  EXPECT_TRUE(requests.toggleFullscreen);
  // Cleared so that the request left by F11 cannot satisfy the Alt+Enter check.
  requests = {};
  key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT);
  device.step();
  EXPECT_TRUE(requests.toggleFullscreen) << "Alt+Enter";
  EXPECT_FALSE(input().GetKeyDown(engine::KeyCode::Return)) << "and not a Return for the game";

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  send(quit);
  EXPECT_TRUE(requests.quit);
}

TEST_F(InputMapperTest, AResizeGivesTheScreenTheNewDrawableSize) {
  // The event itself carries no size here; the mapper has to take it from the sizes passed along
  // with it, so they change before the event is sent.
  sizes = {800, 500, 800, 500};
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  send(e);
  EXPECT_EQ(engine::Screen::width(), 800);
  EXPECT_EQ(engine::Screen::height(), 500);
}

TEST_F(InputMapperTest, LosingTheFocusLiftsAHeldMouse) {
  mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  // This step makes the press a touch of an earlier frame, so that the next one can show it as
  // Ended.
  device.step();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(e);
  device.step();
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended) << "the release would never come";
}

}  // namespace
}  // namespace clienttest
