#pragma once
// One device: everything a phone would hold once. Its scene, clock, random generator,
// preference store, templates and the game's shared values all live here, never in
// process-wide statics, so a test or a bot runs several devices side by side in one process.
//
// Game code reaches its device through the object a component is attached to
// (`device()`), or through Device::current(), which is the device whose loop is running on
// this thread; the static-looking facades (Time, Random, Debug, PlayerPrefs) use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <spdlog/logger.h>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"

namespace engine {

class PreferenceStore;

// A device-wide system that wants a say in the frame (the network pump, physics, input).
class DeviceService {
 public:
  virtual ~DeviceService() = default;
  virtual void onFrameStart() {}   // before the physics steps: poll the outside world
  virtual void onFixedStep() {}    // after each FixedUpdate pass: step the simulation
  virtual void onLateFrame() {}    // after LateUpdate, before destruction
};

struct DeviceOptions {
  std::string name = "device";
  std::uint64_t seed = 1;
  // Headless devices advance by this each frame so that runs are reproducible.
  float frameTime = 1.0f / 60.0f;
  std::string logLevel = "info";
};

class Device {
 public:
  explicit Device(DeviceOptions options = {});
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // The device whose loop runs on this thread. Aborts when there is none.
  static Device& current();
  static Device* currentOrNull();

  // Makes a device current for a block of code outside its loop (set-up, tests).
  class Scope {
   public:
    explicit Scope(Device& device);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Device* previous_;
  };

  const std::string& name() const { return options_.name; }
  const DeviceOptions& options() const { return options_; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  RandomGenerator& random() { return random_; }
  Scene& scene() { return *scene_; }
  SceneManager& scenes() { return scenes_; }
  Templates& templates() { return templates_; }
  Scheduler& scheduler() { return *scheduler_; }
  spdlog::logger& log() { return *log_; }

  // The device's plain preference store; set once when the device is made.
  PreferenceStore& prefs();
  void setPrefs(std::unique_ptr<PreferenceStore> store);
  bool hasPrefs() const { return prefs_ != nullptr; }
  // The device's unique identifier text.
  const std::string& deviceId() const { return deviceId_; }
  void setDeviceId(std::string id) { deviceId_ = std::move(id); }

  // A device-wide value of type T, made on first use and kept until the device goes.
  // Types derived from DeviceService join the frame in the order they were made.
  // Game code asks for these many times a frame, so a lookup is one vector index.
  template <class T>
  T& local() {
    const std::size_t slot = localSlot<T>();
    if (slot < locals_.size() && locals_[slot]) return *static_cast<Holder<T>*>(locals_[slot].get())->value;
    auto holder = std::make_unique<Holder<T>>();
    T& ref = *holder->value;
    if (slot >= locals_.size()) locals_.resize(slot + 1);
    locals_[slot] = std::move(holder);
    localOrder_.push_back(slot);
    if constexpr (std::is_base_of_v<DeviceService, T>) services_.push_back(&ref);
    return ref;
  }
  template <class T>
  T* findLocal() {
    const std::size_t slot = localSlot<T>();
    if (slot >= locals_.size() || !locals_[slot]) return nullptr;
    return static_cast<Holder<T>*>(locals_[slot].get())->value.get();
  }

  // One frame of `dt` seconds (the options' frame time when omitted).
  void step();
  void step(float dt);

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  // A small number per type, the same on every device; handed out on a type's first use.
  static std::size_t nextLocalSlot();
  template <class T>
  static std::size_t localSlot() {
    static const std::size_t slot = nextLocalSlot();
    return slot;
  }
  template <class T>
  struct Holder : HolderBase {
    std::unique_ptr<T> value = std::make_unique<T>();
  };

  DeviceOptions options_;
  TimeState time_;
  RandomGenerator random_;
  std::shared_ptr<spdlog::logger> log_;
  std::unique_ptr<Scheduler> scheduler_;
  Templates templates_;
  SceneManager scenes_;
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::string deviceId_ = "device";
  std::vector<std::unique_ptr<HolderBase>> locals_;  // by localSlot<T>()
  std::vector<std::size_t> localOrder_;
  std::vector<DeviceService*> services_;
};

}  // namespace engine
