/*
 * Scales a graphic's own alpha by that of its fade groups, and gives its object a RectTransform on
 * waking if needed.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Color Graphic::drawColor() const {
  Color c = color_;
  c.a *= CanvasGroup::EffectiveAlpha(gameObject());
  return c;
}

void Graphic::Awake() { RectTransform::Of(gameObject()); }

}  // namespace engine
