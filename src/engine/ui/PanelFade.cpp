/*
 * Scales the fade group's alpha by the animator's progress after each update, working from a
 * remembered resting value so that the fades do not accumulate.
 */
#include "engine/ui/PanelFade.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void PanelFade::Awake() {
  animator_ = GetComponent<Animator>();
  CanvasGroup* group = GetComponent<CanvasGroup>();
  if (!group) group = &gameObject().AddComponent<CanvasGroup>();
  group_ = group;
  // With 0.8 here, halfway through "Out" gives 0.8 * 0.5 = 0.4.
  restAlpha_ = group->alpha;
}

void PanelFade::LateUpdate() {
  Animator* a = animator_.get();
  CanvasGroup* g = group_.get();
  if (!a || !g) return;
  const float t = std::clamp(a->normalizedTime(), 0.0f, 1.0f);
  float f = 1.0f;
  if (a->IsInState("In")) f = t;
  else if (a->IsInState("Out")) f = 1.0f - t;
  g->alpha = restAlpha_ * f;
}

}  // namespace engine
