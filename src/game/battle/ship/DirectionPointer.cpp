#include "game/battle/ship/DirectionPointer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"

namespace game {

void DirectionPointer::Awake() {
  expose("Hide", [this] { gameObject().SetActive(false); });
}

void DirectionPointer::OnEnable() {
  if (auto* animation = GetComponent<engine::Animator>()) animation->Play(animation->currentState());
  // A marker shown again before it went away stays its full second.
  CancelInvoke("Hide");
  Invoke("Hide", kShownSeconds);
}

}  // namespace game
