/*
 * Once a frame the touches, the mouse and the keyboard become calls on UI components, with one
 * Pointer record kept from press to release. Hit tests search a flat list of candidates gathered
 * from the screen canvases; candidatesValid_ is cleared after handlers run, since they may change
 * the hierarchy, and the next hit test rebuilds the list. Handlers are kept as references and
 * checked again before a call, because an earlier callback may have disabled them. Touches go
 * first, then the mouse, then typing, so a press that moves the focus decides which field gets
 * this frame's text.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool live(const Component& c) { return c.isActiveAndEnabled() && !c.destroyPending(); }

// Looks at the components only; collect() has already checked that the object is active. A raycast
// target without a handler still counts, so it covers what lies behind it.
bool takesPointer(const GameObject& o) {
  for (const auto& c : o.components()) {
    if (!c->enabled() || c->destroyPending()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget()) return true;
    if (dynamic_cast<const PointerHandler*>(c.get()) || dynamic_cast<const DragHandler*>(c.get())) return true;
  }
  return false;
}

// The first live component handling H on the object or above it.
template <class H>
Component* findHandler(GameObject* hit) {
  // Walking up lets a label inside a button work: the label is hit but handles nothing, so the
  // search goes on to the button.
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (live(*c) && dynamic_cast<H*>(c.get())) return c.get();
  return nullptr;
}

// Null when the reference is empty or its component is no longer live, so a pointer whose target
// has gone just stops sending to it.
template <class H>
H* handler(const Ref<Component>& r) {
  Component* c = r.get();
  return c && live(*c) ? dynamic_cast<H*>(c) : nullptr;
}

}  // namespace

EventSystem& EventSystem::of(Device& device) {
  EventSystem& e = device.local<EventSystem>();
  e.device_ = &device;
  return e;
}

EventSystem& EventSystem::current() { return of(Device::current()); }

Device& EventSystem::dev() {
  if (!device_) device_ = &Device::current();
  return *device_;
}

std::uint64_t EventSystem::frame() { return dev().time().frameCount; }

// A parent is added before its children, which keeps the list in draw order. `blocks` is passed by
// value, so a group affects only its own subtree. Children are visited even when it is false,
// because a group below that ignores its parents can turn it on again: (true || false) && true.
void EventSystem::collect(Transform& t, bool blocks) {
  GameObject& o = t.gameObject();
  if (!o.activeInHierarchy() || o.destroyPending()) return;
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled())
      blocks = (g->ignoreParentGroups || blocks) && g->blocksRaycasts;
  if (blocks && takesPointer(o))
    if (auto* rt = o.GetComponent<RectTransform>()) candidates_.push_back({&o, rt});
  for (Transform* child : t.children()) collect(*child, blocks);
}

void EventSystem::collect() {
  candidates_.clear();
  CanvasRegistry::of(dev()).rootsInDrawOrder(roots_);
  for (Canvas* c : roots_)
    if (c->isScreenSpace()) collect(c->transform(), true);
  candidatesValid_ = true;
}

GameObject* EventSystem::hit(Vector2 screen) {
  if (!candidatesValid_) collect();
  // Backwards, because what was collected last is drawn last and lies on top.
  for (auto it = candidates_.rbegin(); it != candidates_.rend(); ++it)
    if (it->rect->ContainsScreenPoint(screen)) return it->object;
  return nullptr;
}

GameObject* EventSystem::Raycast(Vector2 screen) {
  candidatesValid_ = false;  // the game may have changed the screen since the last look
  return hit(screen);
}

bool EventSystem::IsPointerOverControl(int fingerId) {
  // Answers from an earlier frame must not be used for a finger id that comes round again. Within
  // the frame the stored answer holds even if the press has since closed the panel that was hit.
  if (overFrame_ == frame())
    for (const Over& o : over_)
      if (o.id == fingerId) return o.over;
  InputState& in = Input::of(dev());
  if (fingerId == kMouse) return Raycast(in.mousePosition()) != nullptr;
  const Touch* t = in.FindTouch(fingerId);
  return t && Raycast(t->position) != nullptr;
}

void EventSystem::Focus(InputField* field) {
  if (field == focused_.get()) return;
  InputField* old = focused_.get();
  // The new focus is stored before endEdit() runs the callbacks, so they see the field as no
  // longer focused, and a nested call for the same focus returns at the top.
  focused_ = field;
  if (old) old->endEdit();
}

EventSystem::Pointer* EventSystem::find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void EventSystem::press(int id, Vector2 position) {
  if (find(id)) release(id, position, true);  // a second down without an up: start over
  GameObject* target = hit(position);
  Pointer p;
  p.id = id;
  p.position = p.pressPosition = position;
  // The two searches are separate: a press on a button inside a draggable list can give the press
  // to the button and the drag to the list.
  p.press = findHandler<PointerHandler>(target);
  p.drag = findHandler<DragHandler>(target);
  pointers_.push_back(p);

  // A press anywhere but on the field being edited ends its edit.
  if (focused_.get() && p.press.get() != focused_.get()) Focus(nullptr);
  PointerEventData e{id, position, Vector2::zero(), position};
  if (auto* h = handler<PointerHandler>(p.press)) h->OnPointerDown(e);
  candidatesValid_ = false;
  // p is only a copy of the record, so the stored one has to be found before a drag can be marked
  // on it.
  if (auto* d = handler<DragHandler>(p.drag); d && !d->usesDragThreshold())
    if (Pointer* q = find(id)) beginDrag(*q, e);
}

void EventSystem::beginDrag(Pointer& p, const PointerEventData& e) {
  p.dragging = true;
  // Copied because p.press is cleared below, while its handler still has to get the up. A
  // component that handles both press and drag keeps its press, gets the up at release and can
  // still be clicked.
  Ref<Component> press = p.press;
  bool pressIsDrag = p.press.get() == p.drag.get();
  if (!pressIsDrag) {
    p.press = nullptr;
    p.eligibleForClick = false;
  }
  if (auto* d = handler<DragHandler>(p.drag)) d->OnBeginDrag(e);
  // The drag takes the pointer away from what it pressed: that press ends without a click.
  if (!pressIsDrag)
    if (auto* h = handler<PointerHandler>(press)) h->OnPointerUp(e);
  candidatesValid_ = false;
}

void EventSystem::move(int id, Vector2 position) {
  Pointer* p = find(id);
  if (!p || position == p->position) return;
  // The delta needs the old position, so the event is built before the position is overwritten.
  PointerEventData e{id, position, position - p->position, p->pressPosition};
  p->position = position;
  // Measured from the press point, so slow movement adds up. With a threshold of 10, a press at
  // (100, 100) moved to (106, 108) is exactly 10 away and begins the drag; the same move then also
  // sends OnDrag.
  if (!p->dragging && p->drag.get() && Vector2::Distance(position, p->pressPosition) >= pixelDragThreshold) beginDrag(*p, e);
  if (p->dragging)
    if (auto* d = handler<DragHandler>(p->drag)) {
      d->OnDrag(e);
      candidatesValid_ = false;
    }
}

void EventSystem::release(int id, Vector2 position, bool cancelled) {
  // The last stretch of movement counts too: it may begin a drag, which can rule out the click
  // below.
  move(id, position);
  Pointer* p = find(id);
  if (!p) return;
  // The record is copied and erased before any release callback, since p points into the vector
  // and is invalid after the erase.
  Pointer done = *p;
  pointers_.erase(pointers_.begin() + (p - pointers_.data()));

  PointerEventData e{id, position, Vector2::zero(), done.pressPosition};
  if (auto* h = handler<PointerHandler>(done.press)) {
    h->OnPointerUp(e);
    candidatesValid_ = false;
    // Tested after OnPointerUp, on a rebuilt list. Handlers are compared rather than objects, so
    // going down on a button's label and up on its background is still a click.
    if (!cancelled && done.eligibleForClick && findHandler<PointerHandler>(hit(position)) == done.press.get())
      if (auto* again = handler<PointerHandler>(done.press)) again->OnPointerClick(e);
  }
  // Sent for a cancelled pointer as well, so a drag that began also gets its end.
  if (done.dragging)
    if (auto* d = handler<DragHandler>(done.drag)) d->OnEndDrag(e);
  candidatesValid_ = false;
}

// The focus is read again before each step, because the callbacks of the previous one may have
// moved it. Text goes in before Return is looked at, so letters typed in the same frame are part
// of what is submitted. Escape is not considered when Return submits.
void EventSystem::type(InputState& in) {
  InputField* f = focused_.get();
  if (f && !f->IsInteractable()) Focus(nullptr);
  if ((f = focused_.get()) && !in.inputString().empty()) f->AppendText(in.inputString());
  if ((f = focused_.get()) && in.GetKeyDown(KeyCode::Backspace)) f->Backspace();
  if ((f = focused_.get()) && (in.GetKeyDown(KeyCode::Return) || in.GetKeyDown(KeyCode::KeypadEnter)))
    f->Submit();
  else if (focused_.get() && in.GetKeyDown(KeyCode::Escape))
    Focus(nullptr);
}

void EventSystem::onFrameStart() {
  InputState& in = Input::of(dev());
  in.beginFrame(frame());
  auto& canvases = CanvasRegistry::of(dev()).canvases;
  for (std::size_t i = 0; i < canvases.size(); ++i) canvases[i]->refresh();

  // What the new pointers were over, before any of them is handled.
  over_.clear();
  overFrame_ = frame();
  candidatesValid_ = false;
  // The mouse also gets its turn while its own press is still held, so that press can be released
  // even if touches have appeared.
  bool mouseTurn = in.touchCount() == 0 || find(kMouse);
  for (int i = 0; i < in.touchCount(); ++i)
    if (const Touch& t = in.GetTouch(i); t.phase == TouchPhase::Began) over_.push_back({t.fingerId, hit(t.position) != nullptr});
  if (mouseTurn && in.GetMouseButtonDown(0)) over_.push_back({kMouse, hit(in.mousePosition()) != nullptr});

  for (int i = 0; i < in.touchCount(); ++i) {
    // A copy, as the handlers run from here should not be able to alter the touch being processed.
    const Touch t = in.GetTouch(i);
    switch (t.phase) {
      case TouchPhase::Began: press(t.fingerId, t.position); break;
      case TouchPhase::Moved: move(t.fingerId, t.position); break;
      case TouchPhase::Ended: release(t.fingerId, t.position, false); break;
      case TouchPhase::Canceled: release(t.fingerId, t.position, true); break;
      case TouchPhase::Stationary: break;
    }
  }
  // A finger that went away without an end (the touch list was reset) lets go here.
  for (std::size_t i = pointers_.size(); i-- > 0;) {
    // Counting down keeps the remaining indexes valid when release() erases this entry. Passing
    // the stored position means no further move is sent.
    int id = pointers_[i].id;
    if (id != kMouse && !in.FindTouch(id)) release(id, pointers_[i].position, true);
  }

  if (mouseTurn) {
    Vector2 at = in.mousePosition();
    if (in.GetMouseButtonDown(0))
      press(kMouse, at);
    else if (in.GetMouseButton(0))
      move(kMouse, at);
    // Checked apart from the press, so a button that goes down and up within one frame still
    // clicks.
    if (in.GetMouseButtonUp(0)) release(kMouse, at, false);
  }

  type(in);
  candidatesValid_ = false;
}

}  // namespace engine
