// The desktop renderer's CPU time per frame at 1280 x 720 under the software renderer
// (Mesa's llvmpipe), for a busy sea battle against a frame that only clears the screen,
// measured in the same run:
//
//   BusyFrame    one step of the scene built by buildBusyBattle (ten ships of about thirty
//                parts each with sails and shadows, four islands, the sea, a hundred balls,
//                aim arcs rewritten every frame, thousands of particles: smoke trails,
//                splashes, explosions, fires, bow waves and rain; the battle screen with its
//                buttons, fills, scoreboard and ten name plates) and its drawing, to the end
//                of the GPU's work.
//   BusyFrameGameThread  the same, counting the CPU time of the game's thread only.
//   ClearFrame   the same for a device whose camera only clears the screen.
//
// CPU time is the whole process's (the software renderer draws on threads of its own).
// Printed after the runs: both times, their ratio, and the busy frame's heap allocations in
// steady state. `--picture=FILE` also writes one busy frame as a PNG. Without a display the
// window opens through EGL (SDL_VIDEODRIVER=offscreen).
//
// buildBusyBattle stands in for the game's battle; swap it for the real one when it is there.
// GCC takes the replaced operator new for the library one and warns about free(); they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/Renderer.h"
#include "client/Window.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Counting every allocation of the process is part of this program's point, hence one global.
namespace {
std::atomic<std::size_t> allocations{0};
}

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kFrame = 1.0f / 60.0f;

// --- meshes --------------------------------------------------------------------------------

std::shared_ptr<Mesh> makeMesh(const char* name, std::vector<Vector3> v, std::vector<std::uint32_t> t,
                               std::vector<Vector2> uv = {}, std::vector<Color> colors = {}) {
  auto m = std::make_shared<Mesh>(name);
  m->SetVertices(v);
  if (!uv.empty()) m->SetUVs(uv);
  if (!colors.empty()) m->SetColors(colors);
  m->SetTriangles(t);
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// A box of half size 0.5, faces clockwise seen from outside.
std::shared_ptr<Mesh> box() {
  std::vector<Vector3> v;
  std::vector<std::uint32_t> t;
  std::vector<Vector2> uv;
  auto face = [&](Vector3 c, Vector3 u, Vector3 w) {
    auto b = static_cast<std::uint32_t>(v.size());
    for (Vector3 p : {c - u - w, c - u + w, c + u + w, c + u - w}) v.push_back(p);
    for (Vector2 q : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}}) uv.push_back(q);
    t.insert(t.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
  };
  const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
  face(z, x, y), face(-z, -x, y), face(x, y, z), face(-x, -y, z), face(y, z, x), face(-y, -z, x);
  return makeMesh("box", v, t, uv);
}

// A hull: stations from stern to bow, each a U of five points; the bow comes to a point.
std::shared_ptr<Mesh> hull() {
  std::vector<Vector3> v;
  std::vector<std::uint32_t> t;
  std::vector<Vector2> uv;
  const int stations = 12, ring = 5;
  for (int s = 0; s < stations; ++s) {
    float z = -7.0f + 14.0f * static_cast<float>(s) / (stations - 1);
    float beam = 2.2f * std::sqrt(std::max(0.0f, 1.0f - std::pow(std::max(z, 0.0f) / 7.2f, 2.0f))) * (z < -5.5f ? 0.85f : 1.0f);
    const float xs[ring] = {-beam, -beam * 0.8f, 0, beam * 0.8f, beam};
    const float ys[ring] = {2.0f, -0.5f, -1.4f, -0.5f, 2.0f};
    for (int k = 0; k < ring; ++k) {
      v.push_back({xs[k], ys[k], z});
      uv.push_back({static_cast<float>(k) / (ring - 1) * 2, z / 4});
    }
  }
  for (int s = 0; s + 1 < stations; ++s)
    for (int k = 0; k + 1 < ring; ++k) {
      auto a = static_cast<std::uint32_t>(s * ring + k), b = a + 1, c = a + ring, d = c + 1;
      t.insert(t.end(), {a, b, c, b, d, c});
    }
  return makeMesh("hull", v, t, uv);
}

std::shared_ptr<Mesh> sail() {
  // Billowed a little, seen from both sides.
  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> t;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      float x = -0.5f + i / 3.0f, y = -0.5f + j / 3.0f;
      v.push_back({x, y, 0.12f * (1 - 4 * x * x) * (1 - 4 * y * y + 1) * 0.5f});
      uv.push_back({x + 0.5f, y + 0.5f});
    }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      auto a = static_cast<std::uint32_t>(j * 4 + i), b = a + 1, c = a + 4, d = c + 1;
      t.insert(t.end(), {a, c, b, b, c, d});
    }
  return makeMesh("sail", v, t, uv);
}

std::shared_ptr<Mesh> sphere() {
  std::vector<Vector3> v;
  std::vector<std::uint32_t> t;
  const int rings = 8, segments = 12;
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      float a = Mathf::PI * r / rings, b = 2 * Mathf::PI * s / segments;
      v.push_back({0.5f * std::sin(a) * std::cos(b), 0.5f * std::cos(a), 0.5f * std::sin(a) * std::sin(b)});
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      auto a = static_cast<std::uint32_t>(r * (segments + 1) + s), b = a + 1, c = a + segments + 1, d = c + 1;
      t.insert(t.end(), {a, b, c, b, d, c});
    }
  return makeMesh("ball", v, t);
}

std::shared_ptr<Mesh> island(float radius, float height, unsigned seed) {
  std::vector<Vector3> v;
  std::vector<Color> colors;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> t;
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> bump(0.8f, 1.2f);
  const int rings = 10, segments = 28;
  v.push_back({0, height, 0});
  for (int r = 1; r <= rings; ++r)
    for (int s = 0; s < segments; ++s) {
      float d = radius * r / rings, a = 2 * Mathf::PI * s / segments;
      float h = height * std::pow(1 - static_cast<float>(r) / rings, 1.6f) * bump(random) - (r == rings ? 3 : 0);
      v.push_back({d * std::cos(a), h, d * std::sin(a)});
    }
  for (const Vector3& p : v) {
    float k = p.y / height;
    colors.push_back(k < 0.08f ? Color{0.86f, 0.8f, 0.6f, 1} : k < 0.5f ? Color{0.3f, 0.55f, 0.25f, 1} : Color{0.5f, 0.48f, 0.45f, 1});
    uv.push_back({p.x / 20, p.z / 20});
  }
  auto at = [](int r, int s) { return static_cast<std::uint32_t>(1 + (r - 1) * segments + (s % segments)); };
  for (int s = 0; s < segments; ++s) t.insert(t.end(), {0u, at(1, s + 1), at(1, s)});
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segments; ++s) t.insert(t.end(), {at(r, s), at(r, s + 1), at(r + 1, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
  return makeMesh("island", v, t, uv, colors);
}

std::shared_ptr<Mesh> plane(float size) {
  float h = size / 2;
  return makeMesh("plane", {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}}, {0, 2, 1, 0, 3, 2},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

std::shared_ptr<Material> look(ShaderKind kind, Color c, const char* texture = "", bool transparent = false, bool twoSided = false) {
  auto m = std::make_shared<Material>();
  m->shader = kind;
  m->color = c;
  m->mainTexture = texture;
  m->transparent = transparent;
  m->doubleSided = twoSided;
  return m;
}

GameObject& part(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
                 Vector3 at, Vector3 scale, Vector3 euler = {}) {
  GameObject& o = parent.CreateChild(name);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(scale);
  o.transform().setLocalEulerAngles(euler);
  o.AddComponent<MeshFilter>().setSharedMesh(mesh);
  o.AddComponent<MeshRenderer>().setSharedMaterial(mat);
  return o;
}

ParticleEmitter& emitter(Scene& scene, const char* name, ParticleParameters p, std::shared_ptr<Material> m) {
  auto& e = scene.CreateGameObject(name).AddComponent<ParticleEmitter>();
  e.parameters = p;
  e.material = std::move(m);
  return e;
}

Text& label(GameObject& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size, const std::string& text, int fontSize,
            TextAnchor align = TextAnchor::MiddleCenter) {
  GameObject& o = parent.CreateChild(name);
  auto& rt = RectTransform::Of(o);
  rt.setAnchors(anchor, anchor);
  rt.setSizeDelta(size);
  rt.setAnchoredPosition(at);
  auto& t = o.AddComponent<Text>();
  t.setText(text);
  t.fontSize = fontSize;
  t.alignment = align;
  return t;
}

Image& picture(GameObject& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size, Color c, const char* sprite = "") {
  GameObject& o = parent.CreateChild(name);
  auto& rt = RectTransform::Of(o);
  rt.setAnchors(anchor, anchor);
  rt.setSizeDelta(size);
  rt.setAnchoredPosition(at);
  auto& i = o.AddComponent<Image>();
  i.setColor(c);
  i.sprite = sprite;
  return i;
}

}  // namespace

// --- the scene ------------------------------------------------------------------------------

// What the frame driver moves; the game's own components would do it in the real battle.
struct BusyBattle {
  std::vector<Transform*> ships;
  std::vector<Transform*> balls;
  std::vector<Vector3> ballVelocity;
  std::vector<std::shared_ptr<Mesh>> arcs;
  std::vector<RectTransform*> plates;
  std::vector<Image*> reloads;
  Text* mapTime = nullptr;
  Camera* camera = nullptr;
  ParticleEmitter *smoke = nullptr, *splash = nullptr, *rings = nullptr, *explosion = nullptr, *fire = nullptr, *bow = nullptr;
  std::vector<Vector3> scratch;
  std::mt19937 random{11};
  int frame = 0;
};

// Ten ships, four islands, the sea and sky, a hundred balls, the effects and the battle screen.
BusyBattle buildBusyBattle(Device& device) {
  BusyBattle b;
  Scene& scene = device.scene();
  auto& settings = RenderSettings::of(device);
  settings.skybox = look(ShaderKind::Sky, {0.2f, 0.42f, 0.85f, 1});
  settings.skybox->SetColor("_HorizonColor", {0.75f, 0.82f, 0.92f, 1});
  settings.ambientLight = {0.42f, 0.45f, 0.5f, 1};
  settings.fog = true;
  settings.fogColor = {0.72f, 0.8f, 0.9f, 1};
  settings.fogStartDistance = 300;
  settings.fogEndDistance = 1400;

  auto& cam = scene.CreateGameObject("Main Camera");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 14, -40});
  cam.transform().setEulerAngles({12, 0, 0});
  b.camera = &cam.AddComponent<Camera>();
  b.camera->farClipPlane = 1500;

  auto& sea = scene.CreateGameObject("WaterProDaytime");
  sea.AddComponent<MeshFilter>().setSharedMesh(plane(3000));
  sea.AddComponent<MeshRenderer>().setSharedMaterial(look(ShaderKind::Water, {0.06f, 0.28f, 0.36f, 1}));

  const Vector3 islands[] = {{-260, 0, 320}, {300, 0, 420}, {-420, 0, -80}, {120, 0, 700}};
  auto land = look(ShaderKind::Lit, Color::white(), "rock");
  for (int i = 0; i < 4; ++i) {
    auto& o = scene.CreateGameObject("Mountain");
    o.transform().setPosition(islands[i]);
    o.AddComponent<MeshFilter>().setSharedMesh(island(90 + 20 * i, 60 + 15 * i, static_cast<unsigned>(i)));
    o.AddComponent<MeshRenderer>().setSharedMaterial(land);
  }

  auto hullMesh = hull(), boxMesh = box(), sailMesh = sail(), ballMesh = sphere(), shadowMesh = plane(1);
  auto wood = look(ShaderKind::Lit, {0.45f, 0.28f, 0.15f, 1}, "wood");
  auto deck = look(ShaderKind::Lit, {0.7f, 0.55f, 0.35f, 1}, "wood");
  auto canvasLook = look(ShaderKind::Lit, {0.95f, 0.92f, 0.85f, 1}, "sailcloth", false, true);
  auto iron = look(ShaderKind::Lit, {0.15f, 0.15f, 0.16f, 1});
  auto shadow = look(ShaderKind::Unlit, {0, 0, 0, 0.45f}, "shadow_sheet", true);
  shadow->mainTextureScale = {1.0f / 6, 1.0f / 6};
  auto arcLook = look(ShaderKind::Unlit, {1, 0.9f, 0.3f, 0.6f}, "", true, true);
  for (int s = 0; s < 10; ++s) {
    auto& ship = scene.CreateGameObject("Etruscan");
    float a = 2 * Mathf::PI * s / 10;
    ship.transform().setPosition({std::cos(a) * 90, 0, 120 + std::sin(a) * 90});
    ship.transform().setEulerAngles({0, a * Mathf::Rad2Deg, 0});
    auto& model = ship.CreateChild("Model");
    part(model, "Hull", hullMesh, wood, {0, 0, 0}, {1, 1, 1});
    part(model, "Deck", boxMesh, deck, {0, 1.9f, 0}, {4.2f, 0.2f, 13});
    for (int m = 0; m < 3; ++m) {
      float z = -4.0f + 4.0f * m;
      part(model, "Mast", boxMesh, wood, {0, 8, z}, {0.35f, 12, 0.35f});
      part(model, "Sail", sailMesh, canvasLook, {0, 9, z + 0.3f}, {6 - m * 0.5f, 6, 1});
      part(model, "Yard", boxMesh, wood, {0, 12, z + 0.2f}, {7, 0.25f, 0.25f});
    }
    for (int g = 0; g < 16; ++g) {
      float side = g % 2 ? 1.0f : -1.0f, z = -5.0f + 10.0f * (g / 2) / 7.0f;
      part(model, "Barrel", boxMesh, iron, {side * 2.1f, 1.2f, z}, {0.9f, 0.35f, 0.35f});
    }
    auto& plane = part(ship, "ShadowPlane", shadowMesh, shadow, {0, 0.6f, 0}, {18, 1, 18}, {0, 90, 0});
    plane.GetComponent<MeshRenderer>()->material().mainTextureOffset = {0.83f - s / 6.0f, 0.5f};
    b.ships.push_back(&ship.transform());
  }
  // The aim arcs of the local ship: ribbons rewritten every frame.
  for (int i = 0; i < 4; ++i) {
    std::vector<Vector3> v(60);
    std::vector<std::uint32_t> t;
    for (std::uint32_t k = 0; k + 2 < 60; k += 2) t.insert(t.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    auto arc = std::make_shared<Mesh>("arc");
    arc->SetVertices(v);
    arc->SetTriangles(t);
    auto& o = scene.CreateGameObject("ShootPath");
    o.transform().setPosition({-3.0f + 2.0f * i, 2, -20});
    o.AddComponent<MeshFilter>().setSharedMesh(arc);
    o.AddComponent<MeshRenderer>().setSharedMaterial(arcLook);
    b.arcs.push_back(arc);
  }
  for (int i = 0; i < 100; ++i) {
    auto& ball = scene.CreateGameObject("BallLongRange");
    ball.AddComponent<MeshFilter>().setSharedMesh(ballMesh);
    ball.AddComponent<MeshRenderer>().setSharedMaterial(iron);
    ball.transform().setLocalScale({0.6f, 0.6f, 0.6f});
    b.balls.push_back(&ball.transform());
    b.ballVelocity.push_back({});
  }

  auto soft = look(ShaderKind::Particle, Color::white(), "smoke");
  auto glow = look(ShaderKind::Particle, Color::white(), "spark");
  glow->SetFloat("_Additive", 1);
  b.smoke = &emitter(scene, "BallLongRangeSmoke", {.lifetime = 1.2f, .startSpeed = 0.3f, .startSize = 0.6f, .endSize = 2.5f,
                                                   .startColor = {0.8f, 0.8f, 0.8f, 0.5f}, .endColor = {0.6f, 0.6f, 0.6f, 0},
                                                   .gravity = -0.5f, .spread = 180, .maxParticles = 8000}, soft);
  b.splash = &emitter(scene, "WaterSplash", {.lifetime = 1.0f, .startSpeed = 9, .startSize = 0.8f, .endSize = 1.8f,
                                             .startColor = {1, 1, 1, 0.9f}, .endColor = {1, 1, 1, 0}, .gravity = 12,
                                             .spread = 20, .maxParticles = 2000}, look(ShaderKind::Particle, Color::white(), "particle"));
  b.rings = &emitter(scene, "WaterSplashWave", {.lifetime = 1.5f, .startSpeed = 0, .startSize = 1, .endSize = 7,
                                                .startColor = {1, 1, 1, 0.7f}, .endColor = {1, 1, 1, 0}, .spread = 0,
                                                .maxParticles = 500, .renderMode = ParticleRenderMode::Horizontal},
                     look(ShaderKind::Particle, Color::white(), "ring"));
  b.explosion = &emitter(scene, "Explosion", {.lifetime = 0.6f, .startSpeed = 10, .startSize = 2, .endSize = 4,
                                              .startColor = {1, 0.8f, 0.4f, 1}, .endColor = {1, 0.2f, 0.05f, 0}, .gravity = 2,
                                              .spread = 180, .maxParticles = 1000}, glow);
  b.fire = &emitter(scene, "ShipsFire", {.lifetime = 0.5f, .startSpeed = 1.5f, .startSize = 1.2f, .endSize = 0.4f,
                                         .startColor = {1, 0.6f, 0.2f, 1}, .endColor = {1, 0.2f, 0, 0}, .gravity = -4,
                                         .spread = 15, .maxParticles = 1000}, glow);
  b.bow = &emitter(scene, "ShipWaves", {.lifetime = 1.5f, .startSpeed = 1, .startSize = 1.5f, .endSize = 5,
                                        .startColor = {1, 1, 1, 0.6f}, .endColor = {1, 1, 1, 0}, .spread = 60,
                                        .maxParticles = 1000, .renderMode = ParticleRenderMode::Horizontal},
                   look(ShaderKind::Particle, Color::white(), "foam"));
  auto& rain = cam.CreateChild("RainFast").AddComponent<ParticleEmitter>();
  rain.transform().setLocalPosition({0, 12, 30});
  rain.rateOverTime = 2500;
  rain.parameters = {.lifetime = 0.7f, .startSpeed = 20, .startSize = 0.04f, .endSize = 0.04f,
                     .startColor = {0.8f, 0.85f, 0.9f, 0.5f}, .endColor = {0.8f, 0.85f, 0.9f, 0.3f}, .gravity = 10,
                     .spread = 3, .maxParticles = 3000, .renderMode = ParticleRenderMode::Stretched,
                     .emissionBox = {70, 4, 60}};
  rain.transform().setLocalEulerAngles({180, 0, 0});  // its cone points down
  rain.material = look(ShaderKind::Particle, Color::white(), "raindrop");

  // The battle screen.
  auto& canvasObject = scene.CreateGameObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& ui = canvasObject;
  const char* buttons[] = {"ButtonLongRange", "ShortRangeRightBtn", "LongRangBtn", "ShortRangeLeftBtn"};
  const float xs[] = {-560, 560, 440, 320};
  for (int i = 0; i < 4; ++i) {
    Image& button = picture(ui, buttons[i], {0.5f, 0.5f}, {xs[i], -290}, {110, 110}, {0.85f, 0.75f, 0.55f, 0.9f}, "button");
    button.type = ImageType::Sliced;
    button.gameObject().AddComponent<Button>();
    Image& reload = picture(button.gameObject(), "Indicator", {0.5f, 0.5f}, {0, 0}, {90, 90}, {0.2f, 0.2f, 0.2f, 0.6f}, "circle");
    reload.type = ImageType::Filled;
    reload.fillMethod = FillMethod::Radial360;
    reload.fillOrigin = 2;
    b.reloads.push_back(&reload);
    label(button.gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {110, 30}, i == 0 ? "FIRE" : "GUNS", 20);
  }
  Image& health = picture(ui, "Health", {0, 1}, {170, -30}, {300, 24}, {0.85f, 0.15f, 0.1f, 1});
  health.type = ImageType::Filled;
  health.setFillAmount(0.7f);
  Image& info = picture(ui, "GameInfo", {0.5f, 0.5f}, {0, 60}, {620, 420}, {0.05f, 0.08f, 0.12f, 0.55f}, "panel");
  info.type = ImageType::Sliced;
  for (int r = 0; r < 10; ++r) {
    float y = 170 - r * 36.0f;
    label(info.gameObject(), "Name", {0.5f, 0.5f}, {-170, y}, {240, 30}, "<color=yellow>Captain</color> " + std::to_string(r + 1), 20,
          TextAnchor::MiddleLeft);
    label(info.gameObject(), "Score", {0.5f, 0.5f}, {40, y}, {80, 30}, std::to_string(1200 - r * 97), 20);
    label(info.gameObject(), "Kills", {0.5f, 0.5f}, {140, y}, {60, 30}, std::to_string(10 - r), 20);
    label(info.gameObject(), "Deaths", {0.5f, 0.5f}, {230, y}, {60, 30}, std::to_string(r / 2), 20);
  }
  b.mapTime = &label(ui, "MapTimeValue", {1, 1}, {-90, -30}, {160, 36}, "9:59", 28);
  label(ui, "PhotonPing", {1, 1}, {-90, -66}, {160, 30}, "PING: 42", 20);
  for (int s = 0; s < 10; ++s) {
    Image& plate = picture(ui, "UI_HealthBar", {0.5f, 0.5f}, {0, 0}, {90, 10}, {0.2f, 0.9f, 0.2f, 1});
    plate.type = ImageType::Filled;
    plate.setFillAmount(0.3f + 0.07f * s);
    label(plate.gameObject(), "ShipName", {0.5f, 0.5f}, {0, 16}, {160, 22}, "<b>Ship " + std::to_string(s + 1) + "</b>", 16);
    b.plates.push_back(&plate.rectTransform());
  }
  return b;
}

namespace {

// One frame of the battle's motion: ships sail a circle, balls fly and splash, effects go off,
// arcs follow, plates follow their ships, the reload fills run.
void drive(BusyBattle& b) {
  ++b.frame;
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (std::size_t s = 0; s < b.ships.size(); ++s) {
    Transform& t = *b.ships[s];
    float a = 2 * Mathf::PI * static_cast<float>(s) / 10 + b.frame * 0.002f;
    t.SetPositionAndRotation({std::cos(a) * 90, 0, 120 + std::sin(a) * 90}, Quaternion::Euler(0, -a * Mathf::Rad2Deg, 0));
    b.bow->EmitAt(t.TransformPoint({0, 0, 7}), 1);
    if (s % 3 == 0) b.fire->EmitAt(t.TransformPoint({0.5f, 2.2f, -2}), 1);
    Vector3 screen = b.camera->WorldToScreenPoint(t.position() + Vector3{0, 16, 0});
    b.plates[s]->gameObject().SetActive(screen.z > 0);
    b.plates[s]->setAnchoredPosition({screen.x - kWidth / 2.0f, screen.y - kHeight / 2.0f});
  }
  for (std::size_t i = 0; i < b.balls.size(); ++i) {
    Transform& t = *b.balls[i];
    Vector3 p = t.position();
    if (p.y < 0 || b.frame == 1) {
      if (b.frame > 1) {
        b.splash->EmitAt(p, 15);
        b.rings->EmitAt({p.x, 0.1f, p.z}, 2);
      }
      const Transform& from = *b.ships[i % b.ships.size()];
      p = from.TransformPoint({i % 2 ? 2.5f : -2.5f, 2, 0});
      b.ballVelocity[i] = {(unit(b.random) - 0.5f) * 40, 10 + unit(b.random) * 15, (unit(b.random) - 0.5f) * 40};
      if (b.frame == 1) p += b.ballVelocity[i] * unit(b.random) * 2;
    }
    b.ballVelocity[i].y -= 10 * kFrame;
    t.setPosition(p + b.ballVelocity[i] * kFrame);
    b.smoke->EmitAt(t.position(), 1);
  }
  if (b.frame % 10 == 0) b.explosion->EmitAt(b.ships[static_cast<std::size_t>(b.frame / 10) % b.ships.size()]->TransformPoint({0, 3, 2}), 20);
  for (std::size_t i = 0; i < b.arcs.size(); ++i) {
    std::vector<Vector3>& v = b.scratch;
    v = b.arcs[i]->vertices();
    float speed = 40 + 5 * std::sin(b.frame * 0.05f + static_cast<float>(i)), angle = 0.3f;
    for (std::size_t k = 0; k < v.size(); k += 2) {
      float t = 0.1f * static_cast<float>(k / 2);
      float y = speed * t * std::sin(angle) - 5 * t * t, z = speed * t * std::cos(angle);
      v[k] = {-0.3f, y, z};
      v[k + 1] = {0.3f, y, z};
    }
    b.arcs[i]->SetVertices(v);
    b.arcs[i]->RecalculateBounds();
  }
  for (std::size_t i = 0; i < b.reloads.size(); ++i) b.reloads[i]->setFillAmount(std::fmod(b.frame * 0.01f + 0.25f * i, 1.0f));
  if (b.frame % 60 == 0) {
    int left = 599 - b.frame / 60 % 600;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", left / 60, left % 60);
    b.mapTime->setText(text);
  }
}

// Moves the battle inside the frame, where the game's components would.
class BattleDriver final : public Component {
 public:
  BusyBattle* battle = nullptr;
  void Update() override { drive(*battle); }
};

struct Stage {
  std::unique_ptr<client::Window> window;
  std::unique_ptr<client::Renderer> renderer;
  Device busy{{.name = "busy", .logLevel = "warn"}};
  Device empty{{.name = "clear", .logLevel = "warn"}};
  BusyBattle battle;

  bool open() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto w = client::Window::open({.width = kWidth, .height = kHeight, .hidden = true, .vsync = false});
    if (!w) {
      std::fprintf(stderr, "no window: %s\n", w.error().message.c_str());
      return false;
    }
    window = std::move(w.value());
    auto r = client::Renderer::create();
    if (!r) {
      std::fprintf(stderr, "no renderer: %s\n", r.error().message.c_str());
      return false;
    }
    renderer = std::move(r.value());
    for (Device* d : {&busy, &empty}) {
      Device::Scope scope(*d);
      Screen::SetResolution(kWidth, kHeight);
    }
    {
      Device::Scope scope(busy);
      battle = buildBusyBattle(busy);
      busy.scene().CreateGameObject("Driver").AddComponent<BattleDriver>().battle = &battle;
    }
    {
      Device::Scope scope(empty);
      auto& cam = empty.scene().CreateGameObject("Main Camera");
      cam.setTag("MainCamera");
      auto& c = cam.AddComponent<Camera>();
      c.clearFlags = CameraClearFlags::SolidColor;
    }
    return true;
  }

  void busyFrame() {
    busy.step(kFrame);
    renderer->render(busy, kWidth, kHeight);
    renderer->present();
    glFinish();
  }
  void clearFrame() {
    empty.step(kFrame);
    renderer->render(empty, kWidth, kHeight);
    renderer->present();
    glFinish();
  }
};

// Keeps each benchmark's CPU and wall time per iteration for the summary.
class Summary : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::pair<double, double>> times;  // name -> (cpu, real) in ms
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) {
        std::string name = r.benchmark_name();
        times[name.substr(0, name.find('/'))] = {r.GetAdjustedCPUTime(), r.GetAdjustedRealTime()};
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string picturePath;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--picture=", 10) == 0)
      picturePath = argv[i] + 10;
    else
      args.push_back(argv[i]);
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  Stage stage;
  if (!stage.open()) return 1;
  // Warm: every mesh uploaded, the glyphs made, the particles at their steady number.
  for (int i = 0; i < 120; ++i) stage.busyFrame();
  std::printf("renderer: %s; busy frame: %d meshes drawn, %d culled, %zu particles, %d UI quads, %d draw calls\n",
              stage.window->glRenderer().c_str(), stage.renderer->stats().meshesDrawn, stage.renderer->stats().meshesCulled,
              stage.renderer->stats().particles, stage.renderer->stats().uiQuads, stage.renderer->stats().drawCalls);
  if (!picturePath.empty()) {
    client::Image image;
    stage.renderer->readPixels(image);
    auto written = client::writePng(image, picturePath);
    std::printf("%s\n", written ? ("picture written to " + picturePath).c_str() : written.error().message.c_str());
  }

  benchmark::RegisterBenchmark("BusyFrame", [&](benchmark::State& state) {
    for (auto _ : state) stage.busyFrame();
  })->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
  // The same frame with the CPU time of the game's own thread only: the renderer's work and
  // the driver's calls, without the rasteriser's threads.
  benchmark::RegisterBenchmark("BusyFrameGameThread", [&](benchmark::State& state) {
    for (auto _ : state) stage.busyFrame();
  })->UseRealTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ClearFrame", [&](benchmark::State& state) {
    for (auto _ : state) stage.clearFrame();
  })->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
  Summary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);

  for (int i = 0; i < 60; ++i) stage.busyFrame();
  const int frames = 300;
  std::size_t before = allocations.load();
  for (int i = 0; i < frames; ++i) stage.busyFrame();
  double perFrame = static_cast<double>(allocations.load() - before) / frames;

  auto busy = summary.times.find("BusyFrame"), clear = summary.times.find("ClearFrame");
  if (busy != summary.times.end() && clear != summary.times.end()) {
    std::printf("busy frame: %.2f ms CPU (%.2f ms wall); clear frame: %.2f ms CPU (%.2f ms wall); ratio %.1f CPU, %.1f wall\n",
                busy->second.first, busy->second.second, clear->second.first, clear->second.second,
                busy->second.first / clear->second.first, busy->second.second / clear->second.second);
  }
  auto own = summary.times.find("BusyFrameGameThread");
  if (own != summary.times.end()) std::printf("busy frame on the game's thread: %.2f ms CPU\n", own->second.first);
  std::printf("busy frame heap allocations in steady state: %.2f per frame\n", perFrame);
  benchmark::Shutdown();
  return 0;
}
