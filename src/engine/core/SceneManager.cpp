/*
 * Keeps a table of scene builders and swaps scenes on request. LoadScene only notes an index;
 * applyPendingLoad later unloads the old scene, runs the builder and wakes the new roots.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Device.h"
#include "engine/core/Scene.h"

namespace engine {

void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
  int i = find(name);
  if (i >= 0) {
    // Replaced in place, so an index held in pending_ still names the same scene.
    entries_[static_cast<std::size_t>(i)] = {std::move(name), buildIndex, std::move(builder)};
    return;
  }
  entries_.push_back({std::move(name), buildIndex, std::move(builder)});
}

int SceneManager::find(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return -1;
}

int SceneManager::findIndex(int buildIndex) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].buildIndex == buildIndex) return static_cast<int>(i);
  return -1;
}

bool SceneManager::LoadScene(std::string_view name) {
  int i = find(name);
  if (i < 0) return false;
  // A later request in the same frame replaces this one.
  pending_ = i;
  return true;
}

bool SceneManager::LoadScene(int buildIndex) {
  int i = findIndex(buildIndex);
  if (i < 0) return false;
  pending_ = i;
  return true;
}

bool SceneManager::applyPendingLoad(Scene& scene, double now, double& sceneStartTime) {
  if (pending_ < 0) return false;
  const Entry& e = entries_[static_cast<std::size_t>(pending_)];
  // Cleared first, so a load requested by a hook or the builder below stays pending for the next
  // call.
  pending_ = -1;
  scene.unloadForSceneChange();
  active_ = e.name;
  activeIndex_ = e.buildIndex;
  sceneStartTime = now;
  scene.device().log().debug("scene {} loaded", e.name);
  // The builder makes sleeping roots; wake every root it added.
  std::vector<Transform*> before = scene.rootTransforms();
  e.builder(scene);
  std::vector<GameObject*> fresh;
  for (Transform* t : scene.rootTransforms()) {
    bool old = false;
    for (Transform* b : before) old = old || b == t;
    if (!old) fresh.push_back(&t->gameObject());
  }
  // Woken from a separate list, because hooks may add or remove roots.
  for (GameObject* o : fresh) scene.Wake(*o);
  return true;
}

}  // namespace engine
