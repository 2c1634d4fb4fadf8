#pragma once
// Builds screens from their files: a widget tree written as JSON under the game's UI
// folder (names, anchors, sizes, pivots, texts, colours, images, buttons and the handler
// each calls, sliders, input fields, scroll views, fade groups, panel animators) becomes
// objects and components. docs/menu.md describes the format.
//
// Building a screen:
//   UiLoader loader(uiDirectory);
//   loader.CollectHandlers(root);        // the UiBindable components on the root
//   loader.Load("main_menu.json", root); // as many files as the screen has
//   loader.Bind(root);                   // the components pick up their widgets
//   for (auto& f : loader.faults()) log(f.describe());
//
// Nothing a file says can crash the game: every fault (a file that cannot be read or
// parsed, an unknown key, a bad anchor, a missing field, a handler nobody registered, an
// argument of the wrong kind) is recorded with the file, the object's path and the key,
// and the rest of the screen is still built.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/UiHandlers.h"

namespace engine {

struct UiFault {
  std::string file;
  std::string path;  // the object's path in the screen, "" for the file as a whole
  std::string key;   // the key at fault, "" when none
  std::string message;

  // "file: path: key: message"
  std::string describe() const;
};

// Widgets of a built screen, looked up by name for the components that work with them.
// A name without a slash is the first object of that name in the tree (inactive ones
// included, depth first); "a/b" is a path from the root. Missing widgets are faults.
class UiRefs {
 public:
  UiRefs(GameObject& root, std::vector<UiFault>& faults, std::string who);

  GameObject& root() const { return root_; }
  // The object, or null and a fault.
  GameObject* object(std::string_view name);
  // The object, or null without a fault (a widget a screen may leave out).
  GameObject* optional(std::string_view name) const;
  // The component T on that object, or null and a fault.
  template <class T>
  T* get(std::string_view name) {
    GameObject* o = object(name);
    if (!o) return nullptr;
    T* t = o->template GetComponent<T>();
    if (!t) fault(name, "is not the kind of widget expected here");
    return t;
  }
  void fault(std::string_view name, std::string message);

  // Depth-first search by name below (and on) `from`, inactive objects included.
  static GameObject* FindNamed(GameObject& from, std::string_view name);
  // Name or path as above.
  static GameObject* Lookup(GameObject& root, std::string_view nameOrPath);

 private:
  GameObject& root_;
  std::vector<UiFault>& faults_;
  std::string who_;
};

class UiLoader {
 public:
  // Makes a component named in a file's "components" list.
  using ComponentFactory = std::function<void(GameObject&)>;

  // Files, and the files they include, are read from `directory`.
  explicit UiLoader(std::filesystem::path directory);

  // The layer every built object is put on.
  int layer = 0;

  // Gathers the handlers of the UiBindable components on `root`.
  void CollectHandlers(GameObject& root);
  UiHandlerTable& handlers() { return handlers_; }
  void RegisterComponent(std::string name, ComponentFactory factory);

  // Builds the file's tree as a child of `parent`; its top object, or null when the file
  // could not be read at all.
  GameObject* Load(std::string_view file, GameObject& parent);
  // The same from text, reported under `fileName`.
  GameObject* LoadText(std::string_view json, std::string_view fileName, GameObject& parent);
  // Hands the built tree to the UiBindable components on `root` (BindUi).
  void Bind(GameObject& root);
  // Widgets of the built tree for code that is not a UiBindable; its faults land here too.
  UiRefs Refs(GameObject& root) { return UiRefs(root, faults_, root.name()); }

  const std::vector<UiFault>& faults() const { return faults_; }

 private:
  class Builder;
  // The file's tree, or nullopt and a fault (given at the include that named it, if any).
  std::optional<nlohmann::json> read(const std::string& file, const std::string* includedAt, const std::string& includer);
  std::optional<nlohmann::json> parse(std::string_view text, const std::string& file);
  GameObject* build(const nlohmann::json& tree, const std::string& file, GameObject& parent);

  std::filesystem::path directory_;
  UiHandlerTable handlers_;
  std::map<std::string, ComponentFactory, std::less<>> factories_;
  std::vector<UiFault> faults_;
  std::vector<std::string> including_;  // the include chain, to refuse cycles
};

}  // namespace engine
