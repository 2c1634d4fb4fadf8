/*
 * Turns in steps from an endless coroutine, waiting first; twelve steps make a full circle.
 */
#include "game/ambience/Spinner.h"

#include "engine/core/GameObject.h"

namespace game {

void Spinner::OnEnable() { StartCoroutine(spin()); }

engine::Co Spinner::spin() {
  for (;;) {
    co_await engine::waitSeconds(kInterval);
    transform().Rotate({0.0f, 0.0f, kStep}, engine::Space::Self);
  }
}

}  // namespace game
