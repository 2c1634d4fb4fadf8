/*
 * Walks the object tree from its roots, parents before children, and files what it finds into
 * three lists that are emptied first. The lists hold bare pointers into the scene and own nothing,
 * so they must be refilled once the scene changes.
 */
#include "client/SceneContents.h"

#include <typeinfo>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"

namespace client {
namespace {

void walk(const engine::Transform& t, SceneContents& out) {
  const engine::GameObject& o = t.gameObject();
  // Returning here skips the children too, so an object is reached only if all its ancestors are
  // active.
  if (!o.activeSelf()) return;
  const engine::MeshRenderer* renderer = nullptr;
  const engine::MeshFilter* filter = nullptr;
  // The component classes are final: comparing exact types is enough and cheap.
  for (const auto& c : o.components()) {
    const engine::Component& component = *c;
    const std::type_info& type = typeid(component);
    // The first renderer and the first filter count, enabled or not: a disabled first renderer is
    // not replaced by a later one.
    if (type == typeid(engine::MeshRenderer))
      renderer = renderer ? renderer : static_cast<const engine::MeshRenderer*>(c.get());
    else if (type == typeid(engine::MeshFilter))
      filter = filter ? filter : static_cast<const engine::MeshFilter*>(c.get());
    else if (type == typeid(engine::ParticleEmitter) && c->enabled())
      out.emitters.push_back(static_cast<engine::ParticleEmitter*>(c.get()));
    else if (type == typeid(engine::AudioSource) && c->enabled())
      out.sounds.push_back(static_cast<engine::AudioSource*>(c.get()));
  }
  // Decided after the loop because the two components can come in either order.
  if (renderer && renderer->enabled() && filter && filter->sharedMesh())
    out.meshes.push_back({renderer, &filter->sharedMesh(), renderer->sharedMaterial().get(), o.layer()});
  for (const engine::Transform* child : t.children()) walk(*child, out);
}

}  // namespace

void SceneContents::collect(engine::Scene& scene) {
  meshes.clear();
  emitters.clear();
  sounds.clear();
  for (const engine::Transform* root : scene.rootTransforms()) walk(*root, *this);
}

}  // namespace client
