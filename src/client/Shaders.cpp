/*
 * Keeps the GLSL as strings and joins them into a vertex and fragment pair for each look. A stage
 * is the version line, then the shared chunks it needs, then its own text, since GLSL wants names
 * declared before use. The lighting chunk goes into the fragment stages of everything but the UI,
 * and the wave chunk into both stages of the water, so geometry and shading follow the same sea.
 */
#include "client/Shaders.h"

namespace client::shaders {
namespace {

// GLSL accepts only white space and comments before #version, so this must stay the first piece of
// each stage.
const char* kVersion = "#version 330 core\n";

// skyColor expects a unit direction; below the horizon it reaches the ground colour by dir.y =
// -1/6. In linear fog from 100 to 300, a surface at 200 keeps (300 - 200) / 200 = 0.5 of its
// colour, and the 0.001 floor avoids dividing by zero when start and end are equal.
const char* kLighting = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec4 uFog;
uniform vec3 uFogColor;

vec3 skyColor(vec3 dir) {
  vec3 c;
  if (dir.y >= 0.0) c = mix(uSkyHorizon, uSkyZenith, pow(clamp(dir.y, 0.0, 1.0), 0.55));
  else c = mix(uSkyHorizon, uSkyGround, clamp(-dir.y * 6.0, 0.0, 1.0));
  float s = max(dot(dir, uSunDir), 0.0);
  return c + uSunColor * (pow(s, 900.0) * 3.0 + pow(s, 24.0) * 0.12);
}

// How much of a surface at this distance shows through the fog.
float fogKeep(float dist) {
  if (uFog.x < 0.5) return 1.0;
  return uFog.x < 1.5 ? clamp((uFog.z - dist) / max(uFog.z - uFog.y, 0.001), 0.0, 1.0) : exp(-uFog.w * dist);
}

vec3 applyFog(vec3 c, float dist) { return mix(uFogColor, c, fogKeep(dist)); }
)";

// The amplitudes add up to 1, so the height stays within uWave.x either way. Speed follows the
// deep-water rule w = sqrt(g k), so long waves outrun short ones. A wave is whole up to 1.5 of its
// lengths away and gone at 2.5: with uWave.y = 20 the shortest is 4.6 long, whole to 6.9 and gone
// at 11.5.
const char* kWaves = R"(
uniform float uTime;
uniform vec3 uWave;

const vec2 kDirs[4] = vec2[](vec2(0.944, 0.330), vec2(-0.410, 0.912), vec2(0.753, -0.659), vec2(-0.953, -0.301));
const float kAmps[4] = float[](0.5, 0.27, 0.15, 0.08);
const float kLengths[4] = float[](1.0, 0.61, 0.37, 0.23);

// Height of the sea at p, and its slope (d height / dx, d height / dz). Seen from `dist`
// away a wave too short for the grid there is left out (pass 0 to keep them all).
float waves(vec2 p, float dist, out vec2 slope) {
  float h = 0.0;
  slope = vec2(0.0);
  for (int i = 0; i < 4; ++i) {
    float len = max(uWave.y * kLengths[i], 0.01);
    float k = 6.2831853 / len;
    float w = sqrt(9.81 * k) * uWave.z;
    float a = uWave.x * kAmps[i] * clamp(2.5 - dist / len, 0.0, 1.0);
    float phase = k * dot(kDirs[i], p) + w * uTime;
    h += a * sin(phase);
    slope += a * k * kDirs[i] * cos(phase);
  }
  return h;
}
)";

}  // namespace

Source surface() {
  Source s;
  // The uv is scaled by xy, then shifted by zw: 0.5 with scale 2 and offset 0.25 gives 1.25.
  s.vertex = std::string(kVersion) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  gl_Position = uViewProjection * world;
}
)";
  // Interpolation and uNormalMatrix can change the normal's length, hence the normalize; back
  // faces flip it so that the side in view is the one lit. Fog comes after the light and leaves
  // alpha alone.
  s.fragment = std::string(kVersion) + kLighting + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * uColor * vColor;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uSunDir), 0.0);
    c.rgb *= uAmbient + uSunColor * diffuse;
  }
  c.rgb = applyFog(c.rgb, distance(vWorld, uCameraPos));
  fragColor = c;
}
)";
  return s;
}

Source water() {
  Source s;
  // Vertices beyond the rectangle land on its edge, and the distance is taken after that: centre
  // 80, offset 50 and a limit of 100 give a vertex at 100, faded as if 20 away.
  s.vertex = std::string(kVersion) + kWaves + R"(
layout(location = 0) in vec2 aOffset;  // metres from the camera, across the sea
uniform mat4 uViewProjection;
uniform vec2 uCenter;
uniform vec4 uRect;
uniform float uSeaLevel;
out vec3 vWorld;
out float vHeight;
void main() {
  // The grid follows the camera and is held inside the sea's rectangle.
  vec2 p = clamp(uCenter + aOffset, uRect.xy, uRect.zw);
  vec2 slope;
  vHeight = waves(p, length(p - uCenter), slope);
  vWorld = vec3(p.x, uSeaLevel + vHeight, p.y);
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";
  // The slope is worked out again per pixel, with the distance scaled by 0.05 so that waves last
  // to 30 lengths and vanish at 50. In ripples, length times k is 2 pi, so each adds a slope of at
  // most about 0.077. crest maps trough to 0, rest to 0.5 and top to 1. Raising r.y keeps
  // reflections above the horizon, and the 0.9 cap leaves some of the water's own colour at
  // grazing angles.
  s.fragment = std::string(kVersion) + kLighting + kWaves + R"(
in vec3 vWorld;
in float vHeight;
uniform vec4 uColor;
uniform vec3 uDeepColor;
uniform int uReflective;
out vec4 fragColor;

// Short ripples that only bend the light: the mesh cannot carry them.
vec2 ripples(vec2 p) {
  vec2 slope = vec2(0.0);
  const vec2 dirs[3] = vec2[](vec2(0.6, 0.8), vec2(-0.87, 0.5), vec2(0.2, -0.98));
  const float lengths[3] = float[](5.3, 3.1, 1.9);
  for (int i = 0; i < 3; ++i) {
    float k = 6.2831853 / lengths[i];
    float w = sqrt(9.81 * k) * uWave.z;
    slope += 0.035 * lengths[i] * k * dirs[i] * cos(k * dot(dirs[i], p) + w * uTime) * 0.35;
  }
  return slope;
}

void main() {
  vec2 slope;
  float dist = distance(uCameraPos, vWorld);
  // Far off, the short waves are finer than a pixel: leave them out rather than shimmer.
  waves(vWorld.xz, dist * 0.05, slope);
  slope += ripples(vWorld.xz) * clamp(1.0 - dist / 300.0, 0.0, 1.0);
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 v = normalize(uCameraPos - vWorld);
  float diffuse = max(dot(n, uSunDir), 0.0);
  float crest = clamp(vHeight / max(uWave.x, 0.01) * 0.5 + 0.5, 0.0, 1.0);
  vec3 r = reflect(-v, n);
  vec3 c;
  if (uReflective == 1) {
    vec3 body = mix(uDeepColor, uColor.rgb, 0.35 + 0.45 * crest) * (uAmbient + uSunColor * (0.45 + 0.35 * diffuse));
    r.y = max(r.y, 0.02);
    float fresnel = 0.02 + 0.98 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    c = mix(body, skyColor(normalize(r)), clamp(fresnel, 0.0, 0.9));
    c += uSunColor * pow(max(dot(r, uSunDir), 0.0), 350.0) * 2.5;
  } else {
    c = mix(uDeepColor, uColor.rgb, 0.5 + 0.4 * crest) * (uAmbient + uSunColor * (0.5 + 0.5 * diffuse));
    c += uSunColor * pow(max(dot(r, uSunDir), 0.0), 60.0) * 0.2;
  }
  fragColor = vec4(applyFog(c, dist), uColor.a);
}
)";
  return s;
}

Source sky() {
  Source s;
  // Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), which covers the screen. Depth comes
  // out as exactly 1, so a GL_LESS test against a buffer cleared to 1 would reject it.
  s.vertex = std::string(kVersion) + R"(
out vec2 vNdc;
void main() {
  // One triangle over the whole screen, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";
  // The view ray runs from the pixel's near point to its far point, so no camera position is
  // needed; each point must be divided by w first.
  s.fragment = std::string(kVersion) + kLighting + R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
out vec4 fragColor;
void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec4 near = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  fragColor = vec4(skyColor(dir), 1.0);
}
)";
  return s;
}

Source particle() {
  Source s;
  // Stretched quads ignore the spin: size 1 with an axis of length 4 gives a quad 1 wide and 5
  // long. The two fallbacks cover an axis of almost no length and one pointing at the camera,
  // where normalizing would divide by about zero.
  s.vertex = std::string(kVersion) + R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCenterSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAxisSpin;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uCameraPos;
uniform int uMode;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vec3 center = aCenterSize.xyz;
  float half_ = aCenterSize.w * 0.5;
  float c = cos(aAxisSpin.w), s = sin(aAxisSpin.w);
  vec2 q = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y);
  vec3 offset;
  if (uMode == 1) {
    vec3 axis = aAxisSpin.xyz;
    float len = length(axis);
    vec3 dir = len > 1e-4 ? axis / len : uCameraUp;
    vec3 side = cross(dir, center - uCameraPos);
    side = length(side) > 1e-5 ? normalize(side) : uCameraRight;
    offset = side * aCorner.x * half_ + dir * aCorner.y * (half_ + len * 0.5);
  } else if (uMode == 2) {
    offset = vec3(q.x, 0.0, q.y) * half_;
  } else {
    offset = (uCameraRight * q.x + uCameraUp * q.y) * half_;
  }
  vUv = aCorner * 0.5 + 0.5;
  vColor = aColor;
  vWorld = center + offset;
  gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";
  // Mixing in the fog's colour would make additive particles add the fog itself to the picture, so
  // they are only dimmed.
  s.fragment = std::string(kVersion) + kLighting + R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTexture;
uniform vec4 uTint;
uniform int uAdditive;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTexture, vUv) * vColor * uTint;
  float dist = distance(vWorld, uCameraPos);
  // Added light fades into the fog; blended puffs take the fog's colour.
  if (uAdditive == 1) c.rgb *= fogKeep(dist);
  else c.rgb = applyFog(c.rgb, dist);
  fragColor = c;
}
)";
  return s;
}

Source ui() {
  Source s;
  // The kind travels as a float; adding 0.5 before the cut rounds it to the nearest whole number.
  s.vertex = std::string(kVersion) + R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aKind;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
flat out int vKind;
void main() {
  vUv = aUv;
  vColor = aColor;
  vKind = int(aKind + 0.5);
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";
  // The font's red channel is read as a field that grows towards the inside of a glyph. fwidth
  // keeps the soft edge about a pixel wide at different text sizes. Bold lowers the threshold:
  // with d = 0.45 and w = 0.02, kind 2 is fully opaque and kind 1 still clear.
  s.fragment = std::string(kVersion) + R"(
in vec2 vUv;
in vec4 vColor;
flat in int vKind;
uniform sampler2D uSprites;
uniform sampler2D uFont;
out vec4 fragColor;
void main() {
  if (vKind == 0) {
    fragColor = texture(uSprites, vUv) * vColor;
    return;
  }
  float d = texture(uFont, vUv).r;
  float w = max(fwidth(d) * 0.7, 0.01);
  float edge = vKind == 2 ? 0.42 : 0.5;
  fragColor = vec4(vColor.rgb, vColor.a * smoothstep(edge - w, edge + w, d));
}
)";
  return s;
}

}  // namespace client::shaders
