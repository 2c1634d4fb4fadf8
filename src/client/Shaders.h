#pragma once
// The GLSL of every look the renderer draws: surfaces (lit and unlit), the sea, the sky,
// particles and the UI. They share the sun, sky and fog uniforms:
//   uSunDir (towards the sun), uSunColor, uAmbient, uCameraPos,
//   uSkyZenith, uSkyHorizon, uSkyGround, uFog (x: 0 off, 1 linear, 2 exponential;
//   y: start, z: end, w: density), uFogColor.
#include <string>

namespace client::shaders {

struct Source {
  std::string vertex;
  std::string fragment;
};

// Mesh attributes: 0 position, 1 normal, 2 uv, 3 colour. uLit switches the sunlight on.
Source surface();
// The sea: a grid around the camera (attribute 0, metres from uCenter) held inside uRect
// (min x, min z, max x, max z) at uSeaLevel, waves of uWave (height, length, speed) at
// uTime; uReflective picks the reflective look.
Source water();
// The sky behind everything: a full-screen triangle looking through uInverseViewProjection.
Source sky();
// Camera-facing quads, one instance per particle: attribute 0 the corner, 1 centre and
// size, 2 colour, 3 stretch axis and spin; uMode 0 billboard, 1 stretched, 2 flat.
Source particle();
// UI quads: 0 position, 1 uv, 2 colour, 3 kind (0 sprite, 1 text, 2 text drawn bold).
Source ui();

}  // namespace client::shaders
