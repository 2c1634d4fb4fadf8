#pragma once
// Scenes registered by name and build index. A load waits for the end of the frame; objects
// marked to survive loads stay.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

using SceneBuilder = std::function<void(Scene& scene)>;

class SceneManager {
 public:
  void Register(std::string name, int buildIndex, SceneBuilder builder);

  // Asks for a scene; it is loaded at the end of the current frame. False for an unknown one.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);

  const std::string& activeSceneName() const { return active_; }
  int activeBuildIndex() const { return activeIndex_; }
  bool loadPending() const { return pending_ >= 0; }

  // The device calls this at the end of a frame (and once to boot): unloads the old
  // scene, builds the new one and wakes it. Returns true when a scene was loaded.
  bool applyPendingLoad(Scene& scene, double now, double& sceneStartTime);

 private:
  struct Entry {
    std::string name;
    int buildIndex;
    SceneBuilder builder;
  };
  int find(std::string_view name) const;
  int findIndex(int buildIndex) const;

  std::vector<Entry> entries_;
  int pending_ = -1;
  std::string active_;
  int activeIndex_ = -1;
};

}  // namespace engine
