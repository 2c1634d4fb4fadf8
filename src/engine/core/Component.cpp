/*
 * Passes a component's enable changes to its scene, and its timed sequences and named calls to the
 * device's scheduler. A named call travels as an index into the list that expose fills, so a name
 * must be exposed before it can be invoked, cancelled or called. Sequences start only on an
 * active, enabled component; named calls make no such check here.
 */
#include "engine/core/Component.h"

#include "engine/core/Device.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Component::~Component() = default;

Scene& Component::scene() const { return gameObject_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

// While the tree is being built only the flag changes. Enabling under an inactive object also just
// sets the flag, whereas disabling reaches the scene either way.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (gameObject_->building_) return;
  if (on && gameObject_->activeInHierarchy())
    scene().wakeComponent(*this);
  else if (!on)
    scene().sleepComponent(*this);
}

bool Component::canStartSequence() const {
  if (isActiveAndEnabled() && !destroyPending()) return true;
  device().log().warn("{}: a timed sequence cannot start on an inactive object", gameObject_->name());
  return false;
}

// A refusal returns id 0, which tests false. The coroutine starts suspended, so none of its body
// has run, and its frame is freed with the parameter.
CoroutineId Component::StartCoroutine(Co sequence) {
  if (!canStartSequence()) return {};
  return device().scheduler().start(*this, std::move(sequence));
}

CoroutineId Component::StartEveryFrame(SequenceStep step) {
  if (!canStartSequence()) return {};
  return device().scheduler().start(*this, step, WaitKind::NextFrame, true);
}

CoroutineId Component::StartEveryFixedStep(SequenceStep step) {
  if (!canStartSequence()) return {};
  return device().scheduler().start(*this, step, WaitKind::FixedStep, false);
}

void Component::StopCoroutine(CoroutineId id) { device().scheduler().stop(id); }
void Component::StopAllCoroutines() { device().scheduler().stopAll(*this); }

void Component::expose(std::string name, std::function<void()> operation) {
  for (auto& [n, op] : named_)
    if (n == name) {
      // Replacing in place keeps the entry's index, so an index already given to the scheduler
      // still stands for this name.
      op = std::move(operation);
      return;
    }
  named_.emplace_back(std::move(name), std::move(operation));
}

int Component::namedIndex(std::string_view name) const {
  for (std::size_t i = 0; i < named_.size(); ++i)
    if (named_[i].first == name) return static_cast<int>(i);
  return -1;
}

void Component::Invoke(std::string_view name, float delaySeconds) {
  int index = namedIndex(name);
  if (index < 0) {
    device().log().warn("{}: no operation named {} to invoke", gameObject_->name(), name);
    return;
  }
  device().scheduler().invoke(*this, index, delaySeconds);
}

void Component::CancelInvoke() { device().scheduler().cancelInvokes(*this, -1); }

void Component::CancelInvoke(std::string_view name) {
  int index = namedIndex(name);
  // An unknown name must stop here: -1 is what the overload without a name passes to cancel every
  // call.
  if (index >= 0) device().scheduler().cancelInvokes(*this, index);
}

bool Component::IsInvoking(std::string_view name) const {
  int index = namedIndex(name);
  return index >= 0 && device().scheduler().isInvoking(*this, index);
}

bool Component::CallByName(std::string_view name) {
  int index = namedIndex(name);
  if (index < 0) return false;
  named_[static_cast<std::size_t>(index)].second();
  return true;
}

}  // namespace engine
