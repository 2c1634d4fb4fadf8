/*
 * Keeps builder functions by name and turns one into an object tree on request. Build makes a
 * sleeping root and lets the builder fill it; Instantiate goes through Build, then sets parent and
 * pose, and wakes the root last.
 */
#include "engine/core/Templates.h"

#include <algorithm>

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

void Templates::Register(std::string name, TemplateBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Templates::Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }

std::vector<std::string> Templates::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : builders_) names.push_back(entry.first);
  std::sort(names.begin(), names.end());
  return names;
}

GameObject* Templates::Build(std::string_view name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    device_.scene().device().log().error("no template named {}", name);
    return nullptr;
  }
  GameObject& root = device_.scene().CreateSleeping(name);
  it->second(root);
  return &root;
}

GameObject* Templates::Instantiate(std::string_view name, Vector3 position, Quaternion rotation, Transform* parent) {
  GameObject* root = Build(name);
  if (!root) return nullptr;
  // The parent comes before the pose, which is converted into the parent's space. The local scale
  // is kept, so the tree scales with its parent.
  if (parent) root->transform().SetParent(parent, false);
  root->transform().SetPositionAndRotation(position, rotation);
  device_.scene().Wake(*root);
  return root;
}

}  // namespace engine
