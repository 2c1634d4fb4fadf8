/*
 * Draws the sky, the meshes and the sea. At creation it builds three shader programs, looks up
 * their uniforms and uploads one round grid for the sea. Each frame drawSurfaces sorts the visible
 * meshes into opaque and blended lists, sets the uniforms that hold for the whole frame, and
 * passes the items one by one to drawItem. Between items the surface program is the one in use; a
 * water item switches to its own and switches back.
 */
#include "client/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/MeshCache.h"
#include "client/SceneContents.h"
#include "client/Shaders.h"
#include "client/TextureLibrary.h"
#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"

namespace client {
namespace {

// The sea's grid: rings from half a metre to 4 km around the camera, each a bit wider.
constexpr int kSeaRings = 96;
constexpr int kSeaSegments = 128;
constexpr float kSeaNear = 0.5f;
constexpr float kSeaFar = 4000.0f;
constexpr float kDefaultWaveHeight = 0.5f;
constexpr float kDefaultWaveLength = 30.0f;

// A point is on the inner side when a x + b y + c z + d is 0 or more.
struct Plane {
  float a, b, c, d;
};

// The six planes of the view's frustum, facing inwards.
void frustumPlanes(const engine::Matrix4x4& m, Plane out[6]) {
  // A clip-space point is in view when each coordinate lies between -w and w. Row 3 plus row i is
  // the lower limit, row 3 minus row i the upper one. The planes are not normalised, which is
  // enough for a test of sign.
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = {m.at(3, 0) + m.at(i, 0), m.at(3, 1) + m.at(i, 1), m.at(3, 2) + m.at(i, 2), m.at(3, 3) + m.at(i, 3)};
    out[2 * i + 1] = {m.at(3, 0) - m.at(i, 0), m.at(3, 1) - m.at(i, 1), m.at(3, 2) - m.at(i, 2), m.at(3, 3) - m.at(i, 3)};
  }
}

bool outside(const Plane planes[6], const engine::Bounds& local, const engine::Matrix4x4& model) {
  engine::Vector3 c = model.MultiplyPoint3x4(local.center);
  const engine::Vector3 e = local.extents;
  // Absolute values of the matrix give the world-aligned box that encloses the turned and scaled
  // one, without visiting its eight corners.
  engine::Vector3 extents{
      std::fabs(model.at(0, 0)) * e.x + std::fabs(model.at(0, 1)) * e.y + std::fabs(model.at(0, 2)) * e.z,
      std::fabs(model.at(1, 0)) * e.x + std::fabs(model.at(1, 1)) * e.y + std::fabs(model.at(1, 2)) * e.z,
      std::fabs(model.at(2, 0)) * e.x + std::fabs(model.at(2, 1)) * e.y + std::fabs(model.at(2, 2)) * e.z};
  for (int i = 0; i < 6; ++i) {
    const Plane& p = planes[i];
    // `reach` is how far the box extends towards the plane's inner side. For a plane x + 10 and a
    // half-width of 1, a centre at -12 gives -12 + 10 + 1 = -1 and is dropped, while -10.5 gives
    // 0.5 and stays. A box near a corner of the view may be kept although it is not visible; that
    // costs a draw but loses nothing.
    float reach = std::fabs(p.a) * extents.x + std::fabs(p.b) * extents.y + std::fabs(p.c) * extents.z;
    if (p.a * c.x + p.b * c.y + p.c * c.z + p.d + reach < 0) return true;
  }
  return false;
}

// The matrix that turns normals with the object: its rotation over its scale.
void normalMatrix(const engine::Quaternion& r, engine::Vector3 s, float out[9]) {
  // An axis scaled to zero gives 0 here instead of an infinite normal.
  auto inv = [](float v) { return std::fabs(v) > 1e-8f ? 1.0f / v : 0.0f; };
  // Dividing by the scale keeps normals upright on a stretched surface: with scale (2, 1, 1) their
  // x part is halved. The results are not of unit length.
  engine::Vector3 cols[3] = {r * engine::Vector3{inv(s.x), 0, 0}, r * engine::Vector3{0, inv(s.y), 0},
                             r * engine::Vector3{0, 0, inv(s.z)}};
  for (int c = 0; c < 3; ++c) {
    out[c * 3 + 0] = cols[c].x;
    out[c * 3 + 1] = cols[c].y;
    out[c * 3 + 2] = cols[c].z;
  }
}

void color4(GLint at, engine::Color c) { glUniform4f(at, c.r, c.g, c.b, c.a); }

}  // namespace

engine::Result<std::unique_ptr<SceneDrawer>> SceneDrawer::create() {
  std::unique_ptr<SceneDrawer> d(new SceneDrawer());
  auto surface = shaders::surface();
  auto water = shaders::water();
  auto sky = shaders::sky();
  // All three programs are built before any is moved in; the first failure returns its error and
  // the half-made drawer is freed.
  auto s = ShaderProgram::build("surface", surface.vertex, surface.fragment);
  if (!s) return s.error();
  auto w = ShaderProgram::build("sea", water.vertex, water.fragment);
  if (!w) return w.error();
  auto k = ShaderProgram::build("sky", sky.vertex, sky.fragment);
  if (!k) return k.error();
  d->surface_ = std::move(s.value());
  d->water_ = std::move(w.value());
  d->sky_ = std::move(k.value());

  const ShaderProgram& p = d->surface_;
  // The values go in by position, so their order must follow the fields they fill.
  d->surfaceUniforms_ = {p.uniform("uModel"), p.uniform("uViewProjection"), p.uniform("uNormalMatrix"),
                         p.uniform("uUvTransform"), p.uniform("uColor"), p.uniform("uLit"), p.uniform("uTexture"),
                         LightUniforms(p)};
  const ShaderProgram& q = d->water_;
  d->waterUniforms_ = {q.uniform("uViewProjection"), q.uniform("uCenter"), q.uniform("uRect"), q.uniform("uSeaLevel"),
                       q.uniform("uTime"), q.uniform("uWave"), q.uniform("uColor"), q.uniform("uDeepColor"),
                       q.uniform("uReflective"), LightUniforms(q)};
  d->skyLight_ = LightUniforms(d->sky_);
  d->skyInverse_ = d->sky_.uniform("uInverseViewProjection");
  // The sky has no vertex data, but the core profile still needs a vertex array bound to draw.
  d->emptyVertexArray_ = GlObject::make(GlKind::VertexArray);

  // Point 0 is the centre of the grid, under the camera; the rings follow from index 1.
  std::vector<float> points{0.0f, 0.0f};
  std::vector<std::uint32_t> indices;
  for (int ring = 0; ring < kSeaRings; ++ring) {
    // The radii grow by a constant factor, about 1.1 per ring, from 0.5 at ring 0 to 4000 at ring
    // 95. Detail is thus dense near the viewer and sparse far off.
    float r = kSeaNear * std::pow(kSeaFar / kSeaNear, static_cast<float>(ring) / (kSeaRings - 1));
    for (int seg = 0; seg < kSeaSegments; ++seg) {
      float a = 6.2831853f * static_cast<float>(seg) / kSeaSegments;
      points.push_back(r * std::cos(a));
      points.push_back(r * std::sin(a));
    }
  }
  // The modulo closes the circle: segment 128 of ring 0 is index 1 again, the same point as
  // segment 0. Ring 1 starts at 129.
  auto at = [](int ring, int seg) { return static_cast<std::uint32_t>(1 + ring * kSeaSegments + seg % kSeaSegments); };
  // A fan of triangles fills the inside of the first ring; the loops after it put two triangles
  // between each pair of neighbouring points on adjacent rings.
  for (int seg = 0; seg < kSeaSegments; ++seg) indices.insert(indices.end(), {0u, at(0, seg), at(0, seg + 1)});
  for (int ring = 0; ring + 1 < kSeaRings; ++ring)
    for (int seg = 0; seg < kSeaSegments; ++seg)
      indices.insert(indices.end(), {at(ring, seg), at(ring + 1, seg), at(ring, seg + 1), at(ring, seg + 1),
                                     at(ring + 1, seg), at(ring + 1, seg + 1)});
  d->gridIndexCount_ = static_cast<GLsizei>(indices.size());
  d->gridVertexArray_ = GlObject::make(GlKind::VertexArray);
  d->gridVertices_ = GlObject::make(GlKind::Buffer);
  d->gridIndices_ = GlObject::make(GlKind::Buffer);
  glBindVertexArray(d->gridVertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, d->gridVertices_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points.size() * sizeof(float)), points.data(), GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it has to be made while the array is bound and
  // must not be undone before the array is released.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d->gridIndices_.id());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  return d;
}

void SceneDrawer::drawSky(const FrameView& view) {
  if (!view.hasCamera || !view.hasSky) return;
  sky_.use();
  skyLight_.apply(view);
  glUniformMatrix4fv(skyInverse_, 1, GL_FALSE, view.skyInverse.m);
  // With depth neither tested nor written, the sky covers the cleared picture and leaves the depth
  // buffer as it was, so surfaces drawn later appear in front of it.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVertexArray_.id());
  // No attributes are supplied, so the vertex shader has to make the three corners itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Depth writes go back on for the surfaces that follow.
  glDepthMask(GL_TRUE);
}

void SceneDrawer::drawSurfaces(engine::Device& device, const FrameView& view, const SceneContents& contents,
                               MeshCache& meshes, TextureLibrary& textures, RenderStats& stats) {
  if (!view.hasCamera) return;
  // The lists are members, so their storage is reused from frame to frame.
  opaque_.clear();
  transparent_.clear();
  Plane planes[6];
  frustumPlanes(view.viewProjection, planes);
  const std::uint64_t frame = device.time().frameCount;
  for (const MeshItem& m : contents.meshes) {
    // Each layer is one bit of the camera's mask: layer 8 tests 0x100. The & 31 keeps the shift
    // within the 32 bits.
    if (!(view.cullingMask & (1u << (static_cast<unsigned>(m.layer) & 31u)))) continue;
    // The mesh is fetched before the visibility test because the bounds come with it, so culled
    // meshes are requested for this frame as well.
    const GpuMesh* gpu = meshes.get(*m.mesh, frame);
    if (!gpu) continue;
    const engine::Transform& t = m.renderer->transform();
    engine::Vector3 scale = t.lossyScale();
    engine::Matrix4x4 model = engine::Matrix4x4::TRS(t.position(), t.rotation(), scale);
    if (outside(planes, gpu->bounds, model)) {
      ++stats.meshesCulled;
      continue;
    }
    const engine::Material& mat = m.material ? *m.material : defaultMaterial_;
    // The item points into `contents`, so it is good only for this call, even though the lists
    // outlive it.
    Item item{&m, gpu, model, scale, textures.get(mat.mainTexture, device.log()), Look::Unlit, false, 0};
    // Whatever is neither lit nor water, particle materials included, is drawn as unlit.
    item.look = mat.shader == engine::ShaderKind::Lit ? Look::Lit : mat.shader == engine::ShaderKind::Water ? Look::Water : Look::Unlit;
    bool blended = mat.transparent || mat.shader == engine::ShaderKind::Particle;
    item.additive = mat.shader == engine::ShaderKind::Particle && mat.GetFloat("_Additive") >= 0.5f;
    if (blended) {
      engine::Vector3 centre = model.MultiplyPoint3x4(gpu->bounds.center);
      // The squared distance sorts the same way and saves a root. It is taken at the centre of the
      // bounds, so large meshes that overlap are ordered only roughly.
      item.distance = (centre - view.cameraPosition).sqrMagnitude();
      transparent_.push_back(item);
    } else {
      opaque_.push_back(item);
    }
  }
  // Fewer program and texture changes; the far-to-near order for what blends.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    return a.look != b.look ? a.look < b.look : a.texture < b.texture;
  });
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

  const bool reflective = engine::QualitySettings::of(device).water() == engine::WaterLook::Reflective;
  // glUniform calls act on the program in use, so each is made current in turn to receive what
  // stays the same for the frame.
  surface_.use();
  surfaceUniforms_.light.apply(view);
  glUniformMatrix4fv(surfaceUniforms_.viewProjection, 1, GL_FALSE, view.viewProjection.m);
  glUniform1i(surfaceUniforms_.texture, 0);
  water_.use();
  waterUniforms_.light.apply(view);
  glUniformMatrix4fv(waterUniforms_.viewProjection, 1, GL_FALSE, view.viewProjection.m);
  glUniform1f(waterUniforms_.time, view.time);
  glUniform1i(waterUniforms_.reflective, reflective ? 1 : 0);
  // drawItem expects the surface program to be current when it is called.
  surface_.use();
  glActiveTexture(GL_TEXTURE0);

  // The sky pass switches the depth test off, so it is switched on again here.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the engine's front faces are clockwise
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const Item& item : opaque_) drawItem(item, view, stats);

  glEnable(GL_BLEND);
  // Blended items are still tested against the opaque ones, but do not write depth, so they cannot
  // hide one another.
  glDepthMask(GL_FALSE);
  for (const Item& item : transparent_) {
    // Additive items brighten what is behind them; the others cover it in proportion to their
    // alpha.
    glBlendFunc(GL_SRC_ALPHA, item.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    drawItem(item, view, stats);
  }
  // Depth writes are restored for whatever is drawn next.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

void SceneDrawer::drawItem(const Item& item, const FrameView& view, RenderStats& stats) {
  // The same choice as in drawSurfaces, so the item is drawn with the material it was sorted by.
  const engine::Material& mat = item.source->material ? *item.source->material : defaultMaterial_;
  if (mat.doubleSided)
    glDisable(GL_CULL_FACE);
  else
    glEnable(GL_CULL_FACE);
  ++stats.meshesDrawn;
  ++stats.drawCalls;

  if (item.look == Look::Water) {
    const WaterUniforms& u = waterUniforms_;
    water_.use();
    // The sea's rectangle in the world, from its mesh's bounds.
    const engine::Bounds& b = item.mesh->bounds;
    engine::Vector3 lo = b.min(), hi = b.max();
    // The four top corners are taken to the world and enclosed, since a turned sea has no fixed
    // smallest corner. The start values lie beyond any sensible world, so the first corner
    // replaces them.
    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
    for (engine::Vector3 corner : {engine::Vector3{lo.x, hi.y, lo.z}, engine::Vector3{hi.x, hi.y, lo.z},
                                   engine::Vector3{lo.x, hi.y, hi.z}, engine::Vector3{hi.x, hi.y, hi.z}}) {
      engine::Vector3 w = item.model.MultiplyPoint3x4(corner);
      minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
      minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
    }
    // The sea level is the world height of the middle of the mesh's top face.
    float seaLevel = item.model.MultiplyPoint3x4({b.center.x, hi.y, b.center.z}).y;
    // The grid moves with the camera, so its fine rings stay near the viewer; the mesh itself
    // gives only the rectangle and the level and is not drawn.
    glUniform2f(u.center, view.cameraPosition.x, view.cameraPosition.z);
    glUniform4f(u.rect, minX, minZ, maxX, maxZ);
    glUniform1f(u.seaLevel, seaLevel);
    glUniform3f(u.wave, mat.GetFloat("_WaveHeight", kDefaultWaveHeight), mat.GetFloat("_WaveLength", kDefaultWaveLength),
                mat.GetFloat("_WaveSpeed", 1.0f));
    color4(u.color, mat.color);
    // Without a colour of its own the deep water is a darker form of the surface, slightly bluer:
    // (0.2, 0.4, 0.6) becomes (0.09, 0.18, 0.3).
    engine::Color deep = mat.GetColor("_DeepColor", {mat.color.r * 0.45f, mat.color.g * 0.45f, mat.color.b * 0.5f, 1});
    glUniform3f(u.deepColor, deep.r, deep.g, deep.b);
    // This overrides the material's setting from above; the next item sets its own again.
    glDisable(GL_CULL_FACE);  // a steep crest can show the grid's underside
    glBindVertexArray(gridVertexArray_.id());
    glDrawElements(GL_TRIANGLES, gridIndexCount_, GL_UNSIGNED_INT, nullptr);
    // Puts back the program the next item relies on.
    surface_.use();
    return;
  }

  const SurfaceUniforms& u = surfaceUniforms_;
  glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m);
  float normals[9];
  // The rotation is read from the transform again, while the scale was kept in the item with the
  // model matrix.
  normalMatrix(item.source->renderer->transform().rotation(), item.scale, normals);
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normals);
  glUniform4f(u.uvTransform, mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x, mat.mainTextureOffset.y);
  color4(u.color, mat.color);
  glUniform1i(u.lit, item.look == Look::Lit ? 1 : 0);
  // The texture goes to unit 0, which drawSurfaces made active and the sampler was set to.
  glBindTexture(GL_TEXTURE_2D, item.texture);
  glBindVertexArray(item.mesh->vertexArray.id());
  glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
}

}  // namespace client
