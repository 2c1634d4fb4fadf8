/*
 * Works out an element's rectangle from its parent's and keeps the Transform in step with it.
 * Layout is lazy: position queries call settle(), which shifts the local position by however far
 * the anchor point has moved since reference_ was stored. Changing anchors or pivot reads the
 * anchored position first, then puts the element back at it and settles the children. Screen
 * mapping depends on the root canvas: world units are pixels under a screen canvas, while a world
 * canvas goes through its event camera.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
  return object.AddComponent<RectTransform>();
}

Rect RectTransform::parentRect() const {
  const Transform* p = transform().parent();
  // An empty rectangle puts the anchor point at the parent's origin, so the anchored position
  // equals the local one.
  if (!p) return {};
  auto* rt = p->gameObject().GetComponent<RectTransform>();
  return rt ? rt->rect() : Rect{};
}

Vector2 RectTransform::referencePoint() const {
  Rect pr = parentRect();
  // The pivot picks the point within the anchored area. In a parent 200 wide with a centre pivot,
  // the left edge is -100, so anchors at 1 give -100 + 200 * 1 = 100.
  Vector2 anchor{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                 anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return pr.min() + Vector2::Scale(pr.size(), anchor);
}

void RectTransform::settle() const {
  // The anchor point first: finding it may fit the canvas to the screen, which settles this
  // element on the way; reading reference_ afterwards sees that.
  Vector2 ref = referencePoint();
  const Transform& t = transform();
  const Transform* p = t.parent();
  std::uint64_t parent = p ? p->gameObject().instanceId() : 0;
  Vector3 lp = t.localPosition();
  // A new parent with a changed local position means the world position was kept; with the local
  // position unchanged, the shift below applies instead.
  bool worldKept = settled_ && parent != referenceParent_ && Vector2{lp.x, lp.y} != settledLocal_;
  if (worldKept) {
    reference_ = ref;  // re-parented keeping the world position: the place is as it is
  } else if (ref != reference_) {
    // If a parent with a centre pivot grows from 200 to 300 wide, a right anchor moves from 100 to
    // 150: a local x of 80 becomes 130 and the anchored x stays -20.
    lp = {lp.x + ref.x - reference_.x, lp.y + ref.y - reference_.y, lp.z};
    transform().setLocalPosition(lp);
    reference_ = ref;
  }
  settled_ = true;
  referenceParent_ = parent;
  settledLocal_ = {lp.x, lp.y};
}

// Goes down the whole subtree, as a stretched child passes a size change on to its own children. A
// child without a RectTransform ends its branch.
void RectTransform::settleChildren() const {
  for (Transform* c : transform().children())
    if (auto* rt = c->gameObject().GetComponent<RectTransform>()) {
      rt->settle();
      rt->settleChildren();
    }
}

void RectTransform::place(Vector2 anchored) {
  // Settling leaves reference_ at the anchor point as it is now.
  settle();
  const Vector2 ref = reference_;
  Vector3 lp = transform().localPosition();
  transform().setLocalPosition({ref.x + anchored.x, ref.y + anchored.y, lp.z});
  // Recorded so that a later re-parenting that keeps the local values is not taken for one that
  // kept the world position.
  settledLocal_ = {ref.x + anchored.x, ref.y + anchored.y};
}

Vector2 RectTransform::anchoredPosition() const {
  settle();
  Vector3 lp = transform().localPosition();
  return {lp.x - reference_.x, lp.y - reference_.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) { place(p); }

void RectTransform::setAnchorMin(Vector2 a) { setAnchors(a, anchorMax_); }
void RectTransform::setAnchorMax(Vector2 a) { setAnchors(anchorMin_, a); }

void RectTransform::setAnchors(Vector2 min, Vector2 max) {
  if (min == anchorMin_ && max == anchorMax_) return;
  // Must be read before the fields change, as it is measured from the old anchor point.
  Vector2 kept = anchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  place(kept);
  settleChildren();
}

void RectTransform::setPivot(Vector2 p) {
  if (p == pivot_) return;
  Vector2 kept = anchoredPosition();
  pivot_ = p;
  place(kept);
  settleChildren();
}

void RectTransform::setSizeDelta(Vector2 s) {
  if (s == sizeDelta_) return;
  settle();
  sizeDelta_ = s;
  // The element's own pivot stays where it is; only children anchored to its size have to move.
  settleChildren();
}

Rect RectTransform::rect() const {
  // The canvas may take a new size here, so it is refreshed before any size is read.
  if (auto* canvas = GetComponent<Canvas>()) canvas->refresh();
  Rect pr = parentRect();
  Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
               pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  // With anchors 0 to 1 in a parent 400 wide and a sizeDelta of -20, the width is 380 and a centre
  // pivot puts x at -190.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::worldCorners() const {
  settle();
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Canvas* RectTransform::rootCanvas() const {
  Canvas* found = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

Vector2 RectTransform::toScreen(Vector3 world) const {
  Canvas* canvas = rootCanvas();
  if (!canvas || canvas->isScreenSpace()) return {world.x, world.y};
  Camera* cam = canvas->eventCamera();
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

Rect RectTransform::screenRect() const {
  auto corners = worldCorners();
  // Rotation or perspective can make any corner the outermost, so all four are compared.
  Vector2 lo = toScreen(corners[0]), hi = lo;
  for (const Vector3& c : corners) {
    Vector2 s = toScreen(c);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vector2 RectTransform::screenPosition() const {
  settle();
  return toScreen(transform().position());
}

void RectTransform::SetScreenPosition(Vector2 screen) {
  settle();
  Transform& t = transform();
  Canvas* canvas = rootCanvas();
  if (!canvas || canvas->isScreenSpace()) {
    t.setPosition({screen.x, screen.y, t.position().z});
    return;
  }
  // On a world canvas: the point of the element's plane under the screen point.
  Vector2 local;
  // When the point cannot be mapped, the element stays where it is.
  if (ScreenPointToLocalPoint(screen, local)) t.setPosition(t.TransformPoint({local.x, local.y, 0}));
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
  settle();
  const Transform& t = transform();
  Canvas* canvas = rootCanvas();
  if (!canvas || canvas->isScreenSpace()) {
    Vector3 lp = t.InverseTransformPoint({screen.x, screen.y, t.position().z});
    local = {lp.x, lp.y};
    // Turns down infinite or NaN results, which inverting a zero scale can give.
    return std::isfinite(local.x) && std::isfinite(local.y);
  }
  Camera* cam = canvas->eventCamera();
  if (!cam) return false;
  Ray ray = cam->ScreenPointToRay(screen);
  Vector3 normal = t.forward();
  // Meets the ray with the element's plane: a plane 10 away along its normal with a facing of 0.5
  // is reached after 20 along the ray. A facing near zero means the ray runs along the plane, and
  // a negative distance puts the plane behind the ray's origin.
  float facing = Vector3::Dot(ray.direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  float distance = Vector3::Dot(t.position() - ray.origin, normal) / facing;
  if (distance < 0) return false;
  Vector3 lp = t.InverseTransformPoint(ray.GetPoint(distance));
  local = {lp.x, lp.y};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
  Vector2 local;
  return ScreenPointToLocalPoint(screen, local) && rect().Contains(local);
}

}  // namespace engine
