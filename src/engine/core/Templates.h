#pragma once
// The templates registry: a template name and a builder that fills a new object tree (the
// game's prefabs). Networked objects created by name use the same registry.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Device;
class GameObject;
class Scene;
class Transform;

using TemplateBuilder = std::function<void(GameObject& root)>;

class Templates {
 public:
  explicit Templates(Device& device) : device_(device) {}

  // Registers (or replaces) a template. The builder receives the sleeping root, named after
  // the template, and adds children and components; hooks run once it returns.
  void Register(std::string name, TemplateBuilder builder);
  bool Has(std::string_view name) const;
  // Every registered name, sorted.
  std::vector<std::string> Names() const;

  // A new object tree from a template, awake, at a world pose. Null for an unknown name.
  GameObject* Instantiate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view name) { return Instantiate(name, {}, Quaternion::identity()); }
  // The same tree, not yet awake: the caller may adjust it, then Scene::Wake it.
  GameObject* Build(std::string_view name);

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  Device& device_;
  std::unordered_map<std::string, TemplateBuilder, Hash, std::equal_to<>> builders_;
};

}  // namespace engine
