/*
 * Reports a ship-tagged collider entering this trigger volume to the tutorial found once at start;
 * without a tutorial, entries are ignored.
 */
#include "game/tutorial/TutorialCheckPoint.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/tutorial/Tutorial.h"

namespace game {

void TutorialCheckPoint::Start() { tutorial_ = scene().FindObjectOfType<Tutorial>(); }

void TutorialCheckPoint::OnTriggerEnter(engine::Collider& other) {
  if (tutorial_ && other.CompareTag("Ship")) tutorial_->ShipTriggerEnter(gameObject());
}

}  // namespace game
