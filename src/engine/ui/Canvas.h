#pragma once
// The root of a UI tree. Everything below it is drawn in the order of the tree: a parent
// before its children, siblings in their order, so later siblings lie on top.
//
// A screen canvas covers the screen. Its size in canvas units is the screen size divided by
// its scale factor; with ScaleWithScreenSize the factor makes the reference resolution fit
// the screen by width (match 0), by height (match 1) or a blend between (in log scale). The
// canvas keeps its own object at the centre of the screen, scaled by that factor, so the
// world positions of its elements are screen pixels. A world canvas is an object in the
// world (a plate over a ship); its size is its RectTransform's, seen through worldCamera.
// Canvases draw in increasing sortingOrder; the later made draws on top of an equal one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class Camera;
class Device;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
  Vector2 referenceResolution{800.0f, 600.0f};
  float matchWidthOrHeight = 0.0f;  // 0: match the width, 1: the height
  float constantScaleFactor = 1.0f; // with ConstantPixelSize
  int sortingOrder = 0;
  Ref<Camera> worldCamera;          // for a world canvas; the main camera when null

  // Pixels per canvas unit.
  float scaleFactor() const;
  // Size in canvas units.
  Vector2 size() const;
  bool isRootCanvas() const;
  bool isScreenSpace() const { return renderMode == CanvasRenderMode::ScreenSpaceOverlay; }
  // The camera a world canvas is seen through, or null.
  Camera* eventCamera() const;

  // Fits a root screen canvas to the screen; true when anything moved. Cheap when nothing
  // changed: the event system calls it every frame.
  bool refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float appliedScale_ = 0.0f;
  Vector2 appliedScreen_;
  // The last scale worked out and what it was worked out from: the logarithms cost more
  // than a plate's whole placing, and the plates ask for the factor many times a frame.
  struct ScaleMemo {
    int width = -1, height = -1;
    Vector2 reference;
    float match = 0.0f;
    float factor = 1.0f;
  };
  mutable ScaleMemo scaleMemo_;
};

// The enabled canvases of a device on active objects.
struct CanvasRegistry {
  std::vector<Canvas*> canvases;

  static CanvasRegistry& of(Device& device);
  // Root canvases in the order they are drawn (and the reverse of the order they are hit).
  void rootsInDrawOrder(std::vector<Canvas*>& out) const;
};

}  // namespace engine
