#pragma once
// Draws the world through the main camera: the sky, then the opaque surfaces and the sea,
// then the see-through surfaces from the farthest to the nearest.
//
// Materials pick the program: Lit surfaces take the sun and the ambient light, Unlit (and
// Sky, Particle and UI materials on a mesh) show their colour as it is, Water draws the
// sea. Transparent materials and Particle ones blend, the latter adding light when
// "_Additive" is 1. A mesh whose bounds lie outside the camera's view is not drawn, nor one
// on a layer the camera does not see.
//
// The sea is drawn as a grid of the renderer's own that follows the camera, fine near it
// and coarse far off, held inside the water mesh's rectangle (its bounds across x and z in
// the world, at its top): the waves of the vertex shader then have vertices to move
// whatever the game's mesh is, and the ripples of the light go on to the horizon.
#include <memory>
#include <vector>

#include "client/FrameView.h"
#include "client/Gl.h"
#include "client/RenderStats.h"
#include "client/ShaderProgram.h"
#include "engine/core/Result.h"
#include "engine/render/Material.h"

namespace engine {
class Device;
}

namespace client {

class MeshCache;
class TextureLibrary;
struct GpuMesh;
struct MeshItem;
struct SceneContents;

class SceneDrawer {
 public:
  static engine::Result<std::unique_ptr<SceneDrawer>> create();

  // The sky as seen by the camera (only when the world has a sky material).
  void drawSky(const FrameView& view);
  void drawSurfaces(engine::Device& device, const FrameView& view, const SceneContents& contents, MeshCache& meshes,
                    TextureLibrary& textures, RenderStats& stats);

 private:
  enum class Look { Lit, Unlit, Water };
  struct Item {
    const MeshItem* source;
    const GpuMesh* mesh;
    engine::Matrix4x4 model;
    engine::Vector3 scale;
    GLuint texture;
    Look look;
    bool additive;
    float distance;  // from the camera, for the see-through order
  };
  struct SurfaceUniforms {
    GLint model, viewProjection, normalMatrix, uvTransform, color, lit, texture;
    LightUniforms light;
  };
  struct WaterUniforms {
    GLint viewProjection, center, rect, seaLevel, time, wave, color, deepColor, reflective;
    LightUniforms light;
  };

  SceneDrawer() = default;
  void drawItem(const Item& item, const FrameView& view, RenderStats& stats);

  ShaderProgram surface_, water_, sky_;
  SurfaceUniforms surfaceUniforms_{};
  WaterUniforms waterUniforms_{};
  LightUniforms skyLight_;
  GLint skyInverse_ = -1;
  GlObject emptyVertexArray_;  // the sky's triangle needs no attributes
  GlObject gridVertexArray_, gridVertices_, gridIndices_;
  GLsizei gridIndexCount_ = 0;
  std::vector<Item> opaque_, transparent_;
  engine::Material defaultMaterial_;  // for a renderer without one
};

}  // namespace client
