/*
 * Takes one snapshot per frame of the camera and the render settings, then hands its light part to
 * any shader program that wants it. setUp fills the FrameView; LightUniforms looks up a program's
 * locations once, and apply copies the values there. Drawers thus share the same sun, sky and fog
 * without asking the device again.
 */
#include "client/FrameView.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

namespace client {
namespace {

engine::Color lighten(engine::Color c, float t) { return engine::Color::Lerp(c, engine::Color::white(), t); }
engine::Color scaled(engine::Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

void set3(GLint at, engine::Color c) { glUniform3f(at, c.r, c.g, c.b); }

}  // namespace

// Needs h above 0 when there is a camera, for the aspect. Without a camera the matrices, axes,
// position and culling mask keep what they held, so hasCamera must be checked before using them.
void FrameView::setUp(engine::Device& device, const engine::Camera* camera, int w, int h) {
  width = w;
  height = h;
  time = static_cast<float>(device.time().time);
  hasCamera = camera != nullptr;
  if (camera) {
    const engine::Transform& t = camera->transform();
    // The camera's own aspect follows the device's screen; the target's is the one drawn.
    float aspect = static_cast<float>(w) / static_cast<float>(h);
    engine::Matrix4x4 projection =
        engine::Matrix4x4::Perspective(camera->fieldOfView, aspect, camera->nearClipPlane, camera->farClipPlane);
    viewProjection = projection * camera->worldToCameraMatrix();
    // The camera's position is left out, so moving the camera does not shift the sky; only turning
    // it does.
    engine::Matrix4x4 rotationOnly = engine::Matrix4x4::TRS({}, t.rotation(), engine::Vector3::one()).inverse();
    skyInverse = (projection * rotationOnly).inverse();
    cameraPosition = t.position();
    cameraRight = t.right();
    cameraUp = t.up();
    cullingMask = camera->cullingMask;
  }

  const engine::RenderSettings& rs = engine::RenderSettings::of(device);
  // A zero vector has no direction to normalise, so the sun then shines straight down.
  engine::Vector3 sun = rs.sunDirection.sqrMagnitude() > 0 ? rs.sunDirection.normalized() : engine::Vector3{0, -1, 0};
  // The settings say which way the light travels; the shaders get the opposite, the way to the
  // sun.
  towardsSun = -sun;
  sunColor = rs.sunColor;
  ambient = rs.ambientLight;
  hasSky = rs.skybox != nullptr;
  if (rs.skybox) {
    skyZenith = rs.skybox->color;
    // The order matters: the horizon's colour is derived from the zenith and the ground's from the
    // horizon. A zenith red of 0.2 lightened by 0.45 gives 0.2 + 0.8 * 0.45 = 0.56.
    skyHorizon = rs.skybox->GetColor("_HorizonColor", lighten(skyZenith, 0.45f));
    skyGround = rs.skybox->GetColor("_GroundColor", scaled(skyHorizon, 0.6f));
  } else {
    // Without a sky material the three colours are shades of the background: a green of 0.30 gives
    // 0.255 at the zenith and 0.18 on the ground.
    engine::Color bg = camera ? camera->backgroundColor : engine::Color{0.19f, 0.30f, 0.47f, 1};
    skyZenith = scaled(bg, 0.85f);
    skyHorizon = bg;
    skyGround = scaled(bg, 0.6f);
  }
  fogMode = rs.fog ? (rs.fogMode == engine::FogMode::Linear ? 1 : 2) : 0;
  fogStart = rs.fogStartDistance;
  fogEnd = rs.fogEndDistance;
  fogDensity = rs.fogDensity;
  fogColor = rs.fogColor;
}

LightUniforms::LightUniforms(const ShaderProgram& p)
    : sunDir(p.uniform("uSunDir")),
      sunColor(p.uniform("uSunColor")),
      ambient(p.uniform("uAmbient")),
      cameraPos(p.uniform("uCameraPos")),
      skyZenith(p.uniform("uSkyZenith")),
      skyHorizon(p.uniform("uSkyHorizon")),
      skyGround(p.uniform("uSkyGround")),
      fog(p.uniform("uFog")),
      fogColor(p.uniform("uFogColor")) {}

// No check for absent uniforms is needed: GL ignores a location of -1.
void LightUniforms::apply(const FrameView& v) const {
  glUniform3f(sunDir, v.towardsSun.x, v.towardsSun.y, v.towardsSun.z);
  set3(sunColor, v.sunColor);
  set3(ambient, v.ambient);
  glUniform3f(cameraPos, v.cameraPosition.x, v.cameraPosition.y, v.cameraPosition.z);
  set3(skyZenith, v.skyZenith);
  set3(skyHorizon, v.skyHorizon);
  set3(skyGround, v.skyGround);
  // Four values in one vector: x mode, y start, z end, w density.
  glUniform4f(fog, static_cast<float>(v.fogMode), v.fogStart, v.fogEnd, v.fogDensity);
  set3(fogColor, v.fogColor);
}

}  // namespace client
