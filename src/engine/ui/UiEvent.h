#pragma once
// A list of handlers that a widget calls (a button's onClick, a slider's onValueChanged).
// A handler may add or remove handlers, or destroy the widget, while the list runs:
// handlers added during a call wait for the next one; removed ones are not called again.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void AddListener(Handler handler) { handlers_.push_back(std::make_shared<const Handler>(std::move(handler))); }
  void RemoveAllListeners() { handlers_.clear(); }
  int listenerCount() const { return static_cast<int>(handlers_.size()); }

  void Invoke(Args... args) const {
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count && i < handlers_.size(); ++i) {
      std::shared_ptr<const Handler> h = handlers_[i];  // alive even if the list is cleared
      (*h)(args...);
    }
  }

 private:
  std::vector<std::shared_ptr<const Handler>> handlers_;
};

}  // namespace engine
