#pragma once
// Turns the device's pointer input into UI events, once per frame before anything else
// runs: presses, clicks, drags, the focus of text fields and what is typed into them.
//
// The pointer hits the widgets that take input (graphics that are raycast targets,
// buttons, sliders, input fields, anything that handles pointer or drag events) on the
// screen canvases, from the top of the draw order down; an inactive or disabled widget is
// not hit, nor is anything below a fade group that does not block the pointer. Each touch
// is a pointer of its own; the mouse is one too, in frames without touches (so a mouse
// that also acts as a finger presses once). World canvases take no pointer input.
//
// IsPointerOverControl tells whether a finger (or the mouse) is over such a widget: for a
// touch that began this frame the answer is the one from the start of the frame, before
// any press was handled; otherwise it is looked up when asked.
#include <cstdint>
#include <vector>

#include "engine/core/Device.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Canvas;
class Component;
class GameObject;
class InputField;
class InputState;
class RectTransform;
class Transform;

class EventSystem final : public DeviceService {
 public:
  static constexpr int kMouse = -1;

  static EventSystem& of(Device& device);
  static EventSystem& current();

  float pixelDragThreshold = 10.0f;

  bool IsPointerOverControl(int fingerId = kMouse);
  // The topmost widget taking input under a screen point, or null.
  GameObject* Raycast(Vector2 screen);

  InputField* focused() const { return focused_.get(); }
  // Gives the focus to a field (or to none); the field that loses it ends its edit.
  void Focus(InputField* field);

  void onFrameStart() override;

 private:
  struct Candidate {
    GameObject* object;
    RectTransform* rect;
  };
  struct Pointer {
    int id = 0;
    Vector2 position;
    Vector2 pressPosition;
    Ref<Component> press;  // gets up and click
    Ref<Component> drag;   // gets the drag events
    bool dragging = false;
    bool eligibleForClick = true;
  };
  struct Over {
    int id;
    bool over;
  };

  Device& dev();
  std::uint64_t frame();
  void collect();
  void collect(Transform& t, bool blocks);
  GameObject* hit(Vector2 screen);
  Pointer* find(int id);
  void press(int id, Vector2 position);
  void move(int id, Vector2 position);
  void release(int id, Vector2 position, bool cancelled);
  void beginDrag(Pointer& p, const PointerEventData& e);
  void type(InputState& input);

  Device* device_ = nullptr;
  std::vector<Candidate> candidates_;
  std::vector<Canvas*> roots_;
  bool candidatesValid_ = false;
  std::vector<Pointer> pointers_;
  std::vector<Over> over_;  // for the pointers that went down this frame
  std::uint64_t overFrame_ = 0;
  Ref<InputField> focused_;
};

}  // namespace engine
