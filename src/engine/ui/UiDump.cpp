/*
 * Writes the UI objects of a device's scene into JSON. DumpUi starts collect at each scene root;
 * collect goes down until it meets an object under a canvas, and dump then records that whole
 * subtree, parents before children.
 */
#include "engine/ui/UiDump.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

void dump(const Transform& t, nlohmann::json& out) {
  const GameObject& o = t.gameObject();
  // An object waiting to be destroyed is left out together with everything below it.
  if (o.destroyPending()) return;
  nlohmann::json entry{{"path", PathOf(o)}, {"name", o.name()}, {"active", o.activeInHierarchy()}};
  const Selectable* widget = o.GetComponent<Selectable>();
  entry["interactable"] = widget ? nlohmann::json(widget->IsInteractable()) : nlohmann::json(nullptr);
  // The field is asked first, so an object with both components reports the field's text.
  if (const auto* field = o.GetComponent<InputField>())
    entry["text"] = field->shownText();
  else if (const auto* text = o.GetComponent<Text>())
    entry["text"] = text->shownText();
  if (auto* rect = o.GetComponent<RectTransform>()) {
    Rect r = rect->screenRect();
    entry["rect"] = {r.x, r.y, r.width, r.height};
  }
  out.push_back(std::move(entry));
  for (const Transform* c : t.children()) dump(*c, out);
}

// The search starts at the object itself, so a canvas counts as being under a canvas and gets its
// own entry.
bool underCanvas(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return true;
  return false;
}

void collect(const Transform& t, nlohmann::json& out) {
  if (underCanvas(t.gameObject())) {
    dump(t, out);
    // dump has already covered the children; going on would list them twice.
    return;
  }
  for (const Transform* c : t.children()) collect(*c, out);
}

}  // namespace

// Siblings may share a name, so a path need not be unique.
std::string PathOf(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  return parent ? PathOf(parent->gameObject()) + "/" + object.name() : object.name();
}

nlohmann::json DumpUi(Device& device) {
  // Stays open for the whole walk and for the Screen calls, which are given no device.
  Device::Scope scope(device);
  nlohmann::json objects = nlohmann::json::array();
  for (const Transform* root : device.scene().rootTransforms()) collect(*root, objects);
  return {{"scene", device.scenes().activeSceneName()}, {"screen", {Screen::width(), Screen::height()}}, {"objects", objects}};
}

}  // namespace engine
