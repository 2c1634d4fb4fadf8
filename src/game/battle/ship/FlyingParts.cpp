/*
 * Hands a piece of debris over from physics to a scripted descent at its first contact with an
 * object tagged "Water". The handler removes body and collider, plays the splash and starts the
 * coroutine that ends by destroying the object.
 */
#include "game/battle/ship/FlyingParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/battle/weapons/ParticleEfects.h"

namespace game {

void FlyingParts::OnCollisionEnter(const engine::Collision& collision) {
  if (sinking_ || !collision.gameObject || !collision.gameObject->CompareTag("Water")) return;
  // Keeps a further contact from splashing again and starting a second descent.
  sinking_ = true;
  if (auto* b = GetComponent<engine::Rigidbody>()) scene().Destroy(*b);
  if (auto* c = GetComponent<engine::Collider>()) scene().Destroy(*c);
  if (ParticleEfects* fx = ParticleEfects::Instance())
    fx->PlayWaterSplashAtPoint(collision.contactPoint + engine::Vector3(0.0f, 0.2f, 0.0f));
  StartCoroutine(sink());
}

engine::Co FlyingParts::sink() {
  for (;;) {
    co_await engine::waitFixedStep();
    transform().Translate({0.0f, -kSinkSpeed * engine::Time::fixedDeltaTime(), 0.0f}, engine::Space::World);
    // From height 0 the 3 units take 15 seconds at 0.2 per second.
    if (transform().position().y <= kGoneDepth) {
      scene().Destroy(gameObject());
      co_return;
    }
  }
}

}  // namespace game
