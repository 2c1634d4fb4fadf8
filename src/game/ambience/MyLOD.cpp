/*
 * Polls the camera distance in an endless coroutine started on each enable.
 */
#include "game/ambience/MyLOD.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

void MyLOD::OnEnable() {
  if (!camTransform)
    if (engine::Camera* cam = engine::Camera::main(device())) camTransform = &cam->transform();
  StartCoroutine(check());
}

engine::Co MyLOD::check() {
  for (;;) {
    if (camTransform && !Graphics.empty() && Graphics[0]) {
      const bool near = engine::Vector3::Distance(transform().position(), camTransform->position()) < ViewDistance;
      // Comparing with the first renderer skips the loop until ViewDistance is crossed; if that
      // renderer is gone, none is switched.
      if (near != Graphics[0]->enabled())
        for (const auto& r : Graphics)
          if (r) r->setEnabled(near);
    }
    co_await engine::waitSeconds(kInterval);
  }
}

}  // namespace game
