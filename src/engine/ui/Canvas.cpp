/*
 * Fits screen canvases to the device's screen and keeps the list of enabled canvases. Enabling a
 * canvas registers it and calls refresh, which derives the scale factor, then places, scales and
 * sizes the canvas's own transform. Later refreshes do nothing until the screen size or the factor
 * differs from what was last applied. The registry picks out the roots and sorts them for drawing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Canvas::scaleFactor() const {
  if (!isScreenSpace()) return 1.0f;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  const ScreenState& s = Screen::of(device());
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  ScaleMemo& m = scaleMemo_;
  // All four inputs of the calculation are compared, so changing any of them in the public fields
  // takes effect at the next call.
  if (m.width == s.width && m.height == s.height && m.reference == referenceResolution && m.match == matchWidthOrHeight)
    return m.factor;
  m = {s.width, s.height, referenceResolution, matchWidthOrHeight, 0.0f};
  float logWidth = std::log2(static_cast<float>(s.width) / referenceResolution.x);
  float logHeight = std::log2(static_cast<float>(s.height) / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes doubling and halving cancel out. A 1600x600 screen against 800x600
  // gives logs 1 and 0; at match 0.5 the factor is 2^0.5, about 1.41, where a plain average would
  // give 1.5.
  m.factor = std::exp2(logWidth + (logHeight - logWidth) * match);
  return m.factor;
}

Vector2 Canvas::size() const {
  // World canvases and nested ones report their own rectangle, or zero without a RectTransform.
  if (!isScreenSpace() || !isRootCanvas()) {
    auto* rt = GetComponent<RectTransform>();
    return rt ? rt->rect().size() : Vector2::zero();
  }
  const ScreenState& s = Screen::of(device());
  float f = scaleFactor();
  return {static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

bool Canvas::isRootCanvas() const {
  // An ancestor's canvas counts even when it is disabled.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Camera* Canvas::eventCamera() const {
  // The result can still be null when there is no main camera either.
  if (Camera* c = worldCamera.get()) return c;
  return Camera::main(device());
}

bool Canvas::refresh() {
  if (!isScreenSpace() || !isRootCanvas()) return false;
  const ScreenState& s = Screen::of(device());
  Vector2 screen{static_cast<float>(s.width), static_cast<float>(s.height)};
  float f = scaleFactor();
  // appliedScale_ starts at 0 and the factor is positive, so the first refresh goes through.
  if (f == appliedScale_ && screen == appliedScreen_) return false;
  // Remembered first: the children this moves read the canvas's rectangle again.
  appliedScale_ = f;
  appliedScreen_ = screen;
  Transform& t = transform();
  t.setPosition({screen.x * 0.5f, screen.y * 0.5f, 0.0f});
  t.setRotation(Quaternion::identity());
  t.setLocalScale({f, f, 1.0f});
  RectTransform& rt = RectTransform::Of(gameObject());
  rt.setAnchors(Vector2::zero(), Vector2::zero());
  rt.setPivot({0.5f, 0.5f});
  // Size times local scale gives screen pixels again: at factor 2, a 1600 pixel width is 800
  // units.
  rt.setSizeDelta(screen / f);
  return true;
}

void Canvas::Awake() { RectTransform::Of(gameObject()); }

void Canvas::OnEnable() {
  EventSystem::of(device());  // a canvas on the screen takes pointer input from now on
  CanvasRegistry::of(device()).canvases.push_back(this);
  refresh();
}

void Canvas::OnDisable() {
  auto& list = CanvasRegistry::of(device()).canvases;
  // The registry holds plain pointers and owns nothing, so a canvas must leave the list when it is
  // disabled.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

CanvasRegistry& CanvasRegistry::of(Device& device) { return device.local<CanvasRegistry>(); }

void CanvasRegistry::rootsInDrawOrder(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases)
    if (c->isRootCanvas()) out.push_back(c);
  // std::sort does not keep equal elements in order, so the instance id settles ties and the order
  // stays the same from call to call.
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->instanceId() < b->instanceId();
  });
}

}  // namespace engine
