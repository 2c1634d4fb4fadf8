/*
 * Builds test scenes in code: vertex arrays become meshes, meshes and materials become scene
 * objects, and canvases are filled with anchored elements. Images and texts both go through
 * addElement, so they share one placement rule. The objects live in the device's scene, and
 * callers get references or plain pointers to them, not ownership. buildHarbourScene puts the
 * pieces together and also changes the device's render settings.
 */
#include "TestScene.h"

#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace clienttest {

using engine::Vector2;
using engine::Vector3;

namespace {

// A square face with outward normal n = u x v, clockwise seen from outside.
void face(std::vector<Vector3>& v, std::vector<Vector3>& n, std::vector<Vector2>& uv, std::vector<std::uint32_t>& t,
          Vector3 centre, Vector3 u, Vector3 w) {
  // Taken before this face's corners are appended, so the indices point at its own four vertices:
  // the second face has base 4 and the triangles 4 6 5 and 4 7 6.
  auto base = static_cast<std::uint32_t>(v.size());
  // u and w are half edges, not unit vectors, so their product has to be normalized. Swapping them
  // would turn the normal inward.
  Vector3 normal = Vector3::Cross(u, w).normalized();
  const Vector3 corners[4] = {centre - u - w, centre - u + w, centre + u + w, centre + u - w};
  const Vector2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) {
    v.push_back(corners[i]);
    n.push_back(normal);
    uv.push_back(uvs[i]);
  }
  t.insert(t.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

std::shared_ptr<engine::Mesh> boxMesh(float size) {
  float h = size * 0.5f;
  std::vector<Vector3> v, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> t;
  const Vector3 x{h, 0, 0}, y{0, h, 0}, z{0, 0, h};
  // In each call the centre is also the direction of u x w, for instance x x y = z, so the normal
  // points away from the box. Negating the centre needs one negated edge as well. Faces share no
  // vertices, which keeps the normals flat: 24 vertices and 36 indices in all.
  face(v, n, uv, t, z, x, y);
  face(v, n, uv, t, -z, -x, y);
  face(v, n, uv, t, x, y, z);
  face(v, n, uv, t, -x, -y, z);
  face(v, n, uv, t, y, z, x);
  face(v, n, uv, t, -y, -z, x);
  auto mesh = std::make_shared<engine::Mesh>("box");
  mesh->SetVertices(v);
  mesh->SetNormals(n);
  mesh->SetUVs(uv);
  mesh->SetTriangles(t);
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<engine::Mesh> planeMesh(float size) {
  float h = size * 0.5f;
  auto mesh = std::make_shared<engine::Mesh>("plane");
  mesh->SetVertices({{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}});
  mesh->SetNormals({Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()});
  mesh->SetUVs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  // Clockwise seen from above.
  mesh->SetTriangles({0, 2, 1, 0, 3, 2});
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<engine::Material> material(engine::ShaderKind kind, engine::Color color) {
  auto m = std::make_shared<engine::Material>();
  m->shader = kind;
  m->color = color;
  return m;
}

engine::Camera& addCamera(engine::Device& device, Vector3 position, Vector3 euler, engine::CameraClearFlags clear,
                          engine::Color background) {
  auto& o = device.scene().CreateGameObject("Main Camera");
  o.setTag("MainCamera");
  o.transform().setPosition(position);
  o.transform().setEulerAngles(euler);
  auto& camera = o.AddComponent<engine::Camera>();
  camera.clearFlags = clear;
  camera.backgroundColor = background;
  return camera;
}

engine::GameObject& addMesh(engine::Device& device, std::string_view name, std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<engine::Material> mat, Vector3 position) {
  // Mesh and material are shared pointers, so a caller may keep its own and give the same one to
  // several objects.
  auto& o = device.scene().CreateGameObject(name);
  o.transform().setPosition(position);
  o.AddComponent<engine::MeshFilter>().setSharedMesh(std::move(mesh));
  o.AddComponent<engine::MeshRenderer>().setSharedMaterial(std::move(mat));
  return o;
}

engine::Canvas& addCanvas(engine::Device& device, int sortingOrder) {
  auto& o = device.scene().CreateGameObject("Canvas");
  auto& canvas = o.AddComponent<engine::Canvas>();
  canvas.sortingOrder = sortingOrder;
  return canvas;
}

engine::GameObject& addElement(engine::GameObject& parent, std::string_view name, Vector2 anchor, Vector2 position, Vector2 size) {
  auto& o = parent.CreateChild(name);
  auto& rt = engine::RectTransform::Of(o);
  // Both anchors are the same point, so the element does not stretch with its parent and the size
  // delta is its whole size.
  rt.setAnchors(anchor, anchor);
  rt.setPivot(anchor);
  rt.setSizeDelta(size);
  // The offset runs from the parent's anchor point to the same point of the element. At anchor {1,
  // 1} it must be negative to stay inside: {-20, -20} leaves 20 px to the top and right edges.
  rt.setAnchoredPosition(position);
  return o;
}

engine::Image& addImage(engine::GameObject& parent, std::string_view name, Vector2 anchor, Vector2 position, Vector2 size,
                        engine::Color color) {
  auto& image = addElement(parent, name, anchor, position, size).AddComponent<engine::Image>();
  image.setColor(color);
  return image;
}

engine::Text& addText(engine::GameObject& parent, std::string_view name, Vector2 anchor, Vector2 position, Vector2 size,
                      std::string_view content, int fontSize) {
  // Colour and alignment keep the component's defaults; a caller that needs others sets them on
  // the returned text.
  auto& text = addElement(parent, name, anchor, position, size).AddComponent<engine::Text>();
  text.setText(std::string(content));
  text.fontSize = fontSize;
  return text;
}

HarbourScene buildHarbourScene(engine::Device& device) {
  HarbourScene s;
  // Tilted 5 degrees down, the line of sight drops about 1.75 over 20 units and passes the box's
  // centre plane at height 3.25. The box spans 2 to 6, so it covers the middle of the picture.
  s.camera = &addCamera(device, {0, 5, -20}, {5, 0, 0}, engine::CameraClearFlags::Skybox);
  auto sky = material(engine::ShaderKind::Sky, {0.15f, 0.35f, 0.85f, 1});
  sky->SetColor("_HorizonColor", {0.55f, 0.7f, 0.95f, 1});
  auto& settings = engine::RenderSettings::of(device);
  // The camera clears with the skybox, so the sky material has to be set here as well.
  settings.skybox = sky;
  settings.ambientLight = {0.4f, 0.4f, 0.45f, 1};

  addMesh(device, "WaterProDaytime", planeMesh(2000), material(engine::ShaderKind::Water, {0.05f, 0.3f, 0.4f, 1}), {0, 0, 0});
  s.box = &addMesh(device, "Box", boxMesh(4), material(engine::ShaderKind::Unlit, {0.9f, 0.1f, 0.1f, 1}), {0, 4, 0});

  auto& canvas = addCanvas(device);
  auto& button = addImage(canvas.gameObject(), "ShootBtn", {0, 0}, {20, 20}, {120, 60}, {0.1f, 0.9f, 0.2f, 1});
  button.gameObject().AddComponent<engine::Button>();
  s.button = &button.gameObject();
  s.title = &addText(canvas.gameObject(), "Title", {1, 1}, {-20, -20}, {200, 50}, "SALVO", 36);
  // Aligned to the corner the rectangle is anchored at, so the letters end near the right edge
  // however wide the title is.
  s.title->alignment = engine::TextAnchor::UpperRight;
  return s;
}

}  // namespace clienttest
