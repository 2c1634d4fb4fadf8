/*
 * Turns the simulation's particle groups into instanced quads in one shared buffer. draw() walks
 * the groups once, filling scratch_ with a record per particle and spans_ with a run of records
 * per emitter, then sorts the runs by distance, uploads the records together and issues one draw
 * per run. Depth is tested but not written, so opaque things must already be drawn for them to
 * hide particles.
 */
#include "client/ParticleDrawer.h"

#include <algorithm>
#include <cstddef>

#include "client/ParticleSimulation.h"
#include "client/Shaders.h"
#include "client/TextureLibrary.h"
#include "engine/core/Device.h"
#include "engine/render/ParticleEmitter.h"

namespace client {
namespace {

// A stretched particle is as long as the way it flies in this time.
constexpr float kStretchSeconds = 0.04f;

// Points the per-instance attributes at record `first`, as glDrawArraysInstanced itself begins at
// instance 0: 100 gives an offset of 100 * 48 = 4800 bytes. The 12 floats must match the layout of
// Instance, and the vertex array and instance buffer must be bound, since the call records the one
// in the other.
void pointAt(std::size_t first) {
  auto stride = static_cast<GLsizei>(sizeof(float) * 12);
  auto base = first * sizeof(float) * 12;
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + sizeof(float) * 4));
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + sizeof(float) * 8));
}

}  // namespace

engine::Result<std::unique_ptr<ParticleDrawer>> ParticleDrawer::create() {
  std::unique_ptr<ParticleDrawer> d(new ParticleDrawer());
  auto source = shaders::particle();
  auto p = ShaderProgram::build("particle", source.vertex, source.fragment);
  if (!p) return p.error();
  d->program_ = std::move(p.value());
  const ShaderProgram& q = d->program_;
  d->light_ = LightUniforms(q);
  d->viewProjection_ = q.uniform("uViewProjection");
  d->cameraRight_ = q.uniform("uCameraRight");
  d->cameraUp_ = q.uniform("uCameraUp");
  d->mode_ = q.uniform("uMode");
  d->tint_ = q.uniform("uTint");
  d->additive_ = q.uniform("uAdditive");
  d->texture_ = q.uniform("uTexture");

  d->vertexArray_ = GlObject::make(GlKind::VertexArray);
  d->corners_ = GlObject::make(GlKind::Buffer);
  d->instances_ = GlObject::make(GlKind::Buffer);
  glBindVertexArray(d->vertexArray_.id());
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, d->corners_.id());
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, d->instances_.id());
  for (GLuint a = 1; a <= 3; ++a) {
    glEnableVertexAttribArray(a);
    // A divisor of 1 steps these attributes once per quad; the corners keep 0 and step per vertex.
    glVertexAttribDivisor(a, 1);
  }
  pointAt(0);
  glBindVertexArray(0);
  return d;
}

void ParticleDrawer::draw(engine::Device& device, const FrameView& view, const ParticleSimulation& simulation,
                          TextureLibrary& textures, RenderStats& stats) {
  if (!view.hasCamera) return;
  scratch_.clear();
  spans_.clear();
  for (const ParticleGroup& g : simulation.groups()) {
    const engine::ParticleEmitter* e = g.emitter.get();
    if (!e || g.particles.empty()) continue;
    const engine::ParticleParameters& p = e->parameters;
    const engine::Material* mat = e->material.get();
    Span span{scratch_.size(), g.particles.size(), textures.get(mat && !mat->mainTexture.empty() ? std::string_view(mat->mainTexture) : "particle", device.log()),
              static_cast<int>(p.renderMode), mat && mat->GetFloat("_Additive") >= 0.5f,
              mat ? mat->color : engine::Color::white(), 0};
    // The first particle stands for the whole emitter, and squared distances sort the same as real
    // ones. Particles within one emitter are not sorted among themselves.
    span.distance = (g.particles.front().position - view.cameraPosition).sqrMagnitude();
    for (const Particle& q : g.particles) {
      // The simulation drops particles that reach their lifetime, so t stays below 1. A size going
      // from 1 to 0 is 0.75 at t = 0.25, and a scale of 1.1 makes it 0.825.
      float t = q.age / q.lifetime;
      engine::Color c = engine::Color::Lerp(p.startColor, p.endColor, t);
      float size = (p.startSize + (p.endSize - p.startSize) * t) * q.sizeScale;
      engine::Vector3 axis = q.velocity * kStretchSeconds;
      scratch_.push_back({{q.position.x, q.position.y, q.position.z}, size, {c.r, c.g, c.b, c.a},
                          {axis.x, axis.y, axis.z}, q.spin});
    }
    spans_.push_back(span);
  }
  stats.particles = scratch_.size();
  if (scratch_.empty()) return;

  std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.distance > b.distance; });

  glBindVertexArray(vertexArray_.id());
  glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
  if (scratch_.size() > capacity_) {
    // Growing at least twofold keeps reallocation rare: with room for 100, a need of 120 gives 200
    // and a need of 500 gives 500.
    capacity_ = std::max(scratch_.size(), capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)), scratch_.data());

  program_.use();
  light_.apply(view);
  glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, view.viewProjection.m);
  glUniform3f(cameraRight_, view.cameraRight.x, view.cameraRight.y, view.cameraRight.z);
  glUniform3f(cameraUp_, view.cameraUp.x, view.cameraUp.y, view.cameraUp.z);
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  for (const Span& s : spans_) {
    // Both kinds weigh the particle by its alpha; additive ones keep all of what lies behind, the
    // others cover it in part.
    glBlendFunc(GL_SRC_ALPHA, s.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glUniform1i(mode_, s.mode);
    glUniform1i(additive_, s.additive ? 1 : 0);
    glUniform4f(tint_, s.tint.r, s.tint.g, s.tint.b, s.tint.a);
    glBindTexture(GL_TEXTURE_2D, s.texture);
    pointAt(s.first);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(s.count));
    ++stats.drawCalls;
  }
  glDisable(GL_BLEND);
  // Depth writes must come back on, or a later clear of the depth buffer would have no effect.
  // Culling stays off for whatever draws next.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace client
