#pragma once
// What a screen's widgets call, by name. Components on a screen's root register their
// handlers here (a button bound to "ClickShop" calls the handler "ClickShop"); the screen
// loader looks the names up while it builds the screen and reports the ones it cannot find.
//
// A handler takes no argument, or one of a kind: a button passes the argument written
// beside the name ("ClickBonusVideo(true)"), a slider its value, an input field its text.
// A handler whose component has been destroyed is not called.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class UiRefs;

enum class UiArgKind { None, Bool, Int, Float, String };
using UiArg = std::variant<std::monostate, bool, int, float, std::string>;

const char* toString(UiArgKind kind);

class UiHandlerTable {
 public:
  struct Entry {
    std::string name;
    UiArgKind kind = UiArgKind::None;
    Ref<Component> owner;
    std::function<void(const UiArg&)> call;  // gets an argument of `kind`
  };

  // `owner.*handler` becomes the handler `name`; a later one of the same name replaces it.
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)()) {
    add(std::move(name), owner, UiArgKind::None, [&owner, handler](const UiArg&) { (owner.*handler)(); });
  }
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)(bool)) {
    add(std::move(name), owner, UiArgKind::Bool, [&owner, handler](const UiArg& a) { (owner.*handler)(std::get<bool>(a)); });
  }
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)(int)) {
    add(std::move(name), owner, UiArgKind::Int, [&owner, handler](const UiArg& a) { (owner.*handler)(std::get<int>(a)); });
  }
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)(float)) {
    add(std::move(name), owner, UiArgKind::Float, [&owner, handler](const UiArg& a) { (owner.*handler)(std::get<float>(a)); });
  }
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)(std::string)) {
    add(std::move(name), owner, UiArgKind::String,
        [&owner, handler](const UiArg& a) { (owner.*handler)(std::get<std::string>(a)); });
  }
  template <class C>
  void Add(std::string name, C& owner, void (C::*handler)(const std::string&)) {
    add(std::move(name), owner, UiArgKind::String,
        [&owner, handler](const UiArg& a) { (owner.*handler)(std::get<std::string>(a)); });
  }
  // A handler that is not a member function (a lambda kept alive by `owner`).
  void AddFunction(std::string name, Component& owner, UiArgKind kind, std::function<void(const UiArg&)> call) {
    add(std::move(name), owner, kind, std::move(call));
  }

  const Entry* find(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void add(std::string name, Component& owner, UiArgKind kind, std::function<void(const UiArg&)> call);

  std::vector<Entry> entries_;
};

// A component that takes part in building a screen: it registers its handlers before the
// screen's files are read, and picks up the widgets it works with once they are built.
class UiBindable {
 public:
  virtual ~UiBindable() = default;
  virtual void RegisterUiHandlers(UiHandlerTable& handlers) {}
  virtual void BindUi(UiRefs& refs) {}
};

}  // namespace engine
