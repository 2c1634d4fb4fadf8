#pragma once
// What a device's scene holds for the screen and the speakers this frame, gathered in one
// walk down the object tree: the meshes to draw (enabled MeshRenderers with a mesh, on
// active objects), the particle emitters and the sound sources on active objects.
#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class AudioSource;
class Mesh;
class MeshRenderer;
class ParticleEmitter;
class Scene;
struct Material;
}  // namespace engine

namespace client {

struct MeshItem {
  const engine::MeshRenderer* renderer = nullptr;
  const std::shared_ptr<engine::Mesh>* mesh = nullptr;  // the filter's, valid this frame
  const engine::Material* material = nullptr;           // null: the default look
  int layer = 0;
};

struct SceneContents {
  std::vector<MeshItem> meshes;
  std::vector<engine::ParticleEmitter*> emitters;
  std::vector<engine::AudioSource*> sounds;

  // Refills the lists from the scene; keeps their storage.
  void collect(engine::Scene& scene);
};

}  // namespace client
