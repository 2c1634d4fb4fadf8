#include "game/tutorial/FingerHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"

namespace game {

void FingerHint::Start() { home = engine::RectTransform::Of(gameObject()).anchoredPosition(); }

void FingerHint::LateUpdate() {
  auto* animator = GetComponent<engine::Animator>();
  if (!animator) return;
  auto& rect = engine::RectTransform::Of(gameObject());
  const float t = animator->normalizedTime() - std::floor(animator->normalizedTime());
  if (animator->IsInState("ClickAndDrag")) {
    // Press for the first fifth, slide, rest at the end.
    const float slide = std::clamp((t - 0.2f) / 0.6f, 0.0f, 1.0f);
    rect.setAnchoredPosition(home + engine::Vector2(dragLength * slide, 0.0f));
    gameObject().transform().setLocalScale(engine::Vector3::one() * (t < 0.15f ? 1.15f - t : 1.0f));
  } else {
    // A tap: the hand dips down and comes back up.
    const float dip = std::sin(t * 3.14159265f);
    rect.setAnchoredPosition(home + engine::Vector2(0.0f, -18.0f * dip));
    gameObject().transform().setLocalScale(engine::Vector3::one() * (1.0f - 0.12f * dip));
  }
}

}  // namespace game
