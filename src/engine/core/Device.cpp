#include "engine/core/Device.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/prefs/PreferenceStore.h"

namespace engine {

std::size_t Device::nextLocalSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}
namespace {

thread_local Device* currentDevice = nullptr;

std::shared_ptr<spdlog::logger> makeLogger(const DeviceOptions& o) {
  // One stderr sink for the whole process; each device logs under its own name.
  static auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  auto log = std::make_shared<spdlog::logger>(o.name, sink);
  log->set_level(spdlog::level::from_str(o.logLevel));
  log->set_pattern("[%H:%M:%S.%e] [%n] %^%l%$: %v");
  return log;
}

}  // namespace

Device::Device(DeviceOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      log_(makeLogger(options_)),
      scheduler_(std::make_unique<Scheduler>(time_)),
      templates_(*this),
      scene_(std::make_unique<Scene>(*this)) {}

Device::~Device() {
  Scope scope(*this);
  // Objects first: their OnDestroy may still reach device values.
  scene_.reset();
  scheduler_.reset();
  services_.clear();
  for (auto it = localOrder_.rbegin(); it != localOrder_.rend(); ++it) locals_[*it].reset();
  prefs_.reset();
}

Device& Device::current() {
  if (!currentDevice) {
    std::fputs("engine: no device is running on this thread\n", stderr);
    std::abort();
  }
  return *currentDevice;
}

Device* Device::currentOrNull() { return currentDevice; }

Device::Scope::Scope(Device& device) : previous_(currentDevice) { currentDevice = &device; }
Device::Scope::~Scope() { currentDevice = previous_; }

PreferenceStore& Device::prefs() {
  // A device made without a store file keeps its preferences in memory.
  if (!prefs_) prefs_ = std::make_unique<PreferenceStore>(std::move(PreferenceStore::inMemory().value()));
  return *prefs_;
}

void Device::setPrefs(std::unique_ptr<PreferenceStore> store) { prefs_ = std::move(store); }

void Device::step() { step(options_.frameTime); }

void Device::step(float dt) {
  Scope scope(*this);
  ++time_.frameCount;
  time_.deltaTime = dt;
  time_.time += dt;
  // The scene may be first loaded before any frame: boot it now.
  if (scenes_.loadPending() && time_.frameCount == 1) scenes_.applyPendingLoad(*scene_, time_.time, time_.sceneStartTime);

  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->onFrameStart();

  // Physics steps of 0.02 s catch up with the frame's time.
  while (time_.fixedTime + TimeState::kFixedDeltaTime <= time_.time + 1e-9) {
    time_.fixedTime += TimeState::kFixedDeltaTime;
    ++time_.fixedStepCount;
    time_.inFixedStep = true;
    scene_->runFixedUpdate();
    scheduler_->resumeFixedStep();
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->onFixedStep();
    time_.inFixedStep = false;
  }

  scene_->runStarts();
  scene_->runUpdate();
  scheduler_->runInvokes();
  scheduler_->resumeFrame();
  scene_->runLateUpdate();
  for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->onLateFrame();

  scene_->endOfFrame();
  scheduler_->collect();
  scenes_.applyPendingLoad(*scene_, time_.time, time_.sceneStartTime);
}

}  // namespace engine
