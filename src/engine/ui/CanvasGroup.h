#pragma once
// A fade group: everything below it is drawn with its alpha (groups multiply down the tree),
// takes input only while every group above allows it, and is hit by the pointer only while
// every group above blocks it. A group that ignores its parents starts the chain afresh.
// A disabled group has no effect.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups on the object and above it add up to for that object.
  static float EffectiveAlpha(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  static bool BlocksRaycasts(const GameObject& object);
};

}  // namespace engine
