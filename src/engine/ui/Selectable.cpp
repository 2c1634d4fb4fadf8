/*
 * Holds the press state and the interaction test that widgets share, with a press counting only if
 * the widget took input when it began.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

RectTransform& Selectable::rectTransform() const { return RectTransform::Of(gameObject()); }

void Selectable::Awake() { RectTransform::Of(gameObject()); }

// Otherwise a widget disabled while held would still report the press when enabled again.
void Selectable::OnDisable() { pressed_ = false; }

void Selectable::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

}  // namespace engine
