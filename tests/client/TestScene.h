#pragma once
// Small scenes for the client's tests, built from engine data the way the game builds its
// own: a camera, meshes with materials, canvases with images and texts.
#include <memory>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace clienttest {

// A box of the given size around its centre, faces outward, with normals and uvs.
std::shared_ptr<engine::Mesh> boxMesh(float size);
// A flat square facing up, `size` across; u runs along x and v along z.
std::shared_ptr<engine::Mesh> planeMesh(float size);

std::shared_ptr<engine::Material> material(engine::ShaderKind kind, engine::Color color);

engine::Camera& addCamera(engine::Device& device, engine::Vector3 position, engine::Vector3 euler,
                          engine::CameraClearFlags clear = engine::CameraClearFlags::SolidColor,
                          engine::Color background = engine::Color::black());
engine::GameObject& addMesh(engine::Device& device, std::string_view name, std::shared_ptr<engine::Mesh> mesh,
                            std::shared_ptr<engine::Material> material, engine::Vector3 position);

engine::Canvas& addCanvas(engine::Device& device, int sortingOrder = 0);
// An element anchored at `anchor` (0..1 of its parent) with its pivot there too, at
// `position` from it, `size` big.
engine::GameObject& addElement(engine::GameObject& parent, std::string_view name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size);
engine::Image& addImage(engine::GameObject& parent, std::string_view name, engine::Vector2 anchor, engine::Vector2 position,
                        engine::Vector2 size, engine::Color color);
engine::Text& addText(engine::GameObject& parent, std::string_view name, engine::Vector2 anchor, engine::Vector2 position,
                      engine::Vector2 size, std::string_view text, int fontSize);

// The scene of the first test: a camera 5 units above the sea looking a little down, a
// blue sky, the sea, a red box 20 units ahead and a canvas with a green button in the
// lower-left corner (20 px in, 120 x 60) and a white title in the upper-right one.
struct HarbourScene {
  engine::Camera* camera = nullptr;
  engine::GameObject* box = nullptr;
  engine::GameObject* button = nullptr;
  engine::Text* title = nullptr;
};
HarbourScene buildHarbourScene(engine::Device& device);

}  // namespace clienttest
