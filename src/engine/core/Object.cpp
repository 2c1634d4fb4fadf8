/*
 * Clears the shared liveness flag on destruction, so that Refs read as null.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"

namespace engine {

Object::~Object() { liveness_->alive = false; }

const std::shared_ptr<Liveness>& livenessOf(const Transform* t) { return t->gameObject().liveness(); }

}  // namespace engine
