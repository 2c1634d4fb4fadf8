/*
 * Builds a tree of game objects with UI components from JSON, recording mistakes as faults and
 * carrying on where it can. CollectHandlers and RegisterComponent have to run before loading,
 * because names are looked up while the tree is built; Bind comes afterwards, when the widgets
 * exist. Loading reads and parses a file, and a Builder then creates objects depth first, adding
 * components by key. The handlers, factories, faults and the chain of open includes live in the
 * loader and are shared by the nested Builders of included files.
 */
#include "engine/ui/UiLoader.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PanelFade.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiValues.h"

namespace engine {

using Json = nlohmann::json;

// Empty parts are left out, so a full fault reads "menu.json: Main/Play: button.call: missing
// field" and one about a whole file just "menu.json: ..." with its message.
std::string UiFault::describe() const {
  std::string out = file;
  if (!path.empty()) out += ": " + path;
  if (!key.empty()) out += ": " + key;
  return out + ": " + message;
}

// ---------------------------------------------------------------------------------------
// UiRefs

UiRefs::UiRefs(GameObject& root, std::vector<UiFault>& faults, std::string who)
    : root_(root), faults_(faults), who_(std::move(who)) {}

// Depth first, starting with the object itself. Among duplicates the first in child order wins,
// even if it lies deeper than a later sibling of the same name.
GameObject* UiRefs::FindNamed(GameObject& from, std::string_view name) {
  if (from.name() == name) return &from;
  for (Transform* c : from.transform().children())
    if (GameObject* found = FindNamed(c->gameObject(), name)) return found;
  return nullptr;
}

// A plain name is searched at any depth and may match the root itself; a name with a slash is
// handed to Transform::Find as a path from the root.
GameObject* UiRefs::Lookup(GameObject& root, std::string_view nameOrPath) {
  if (nameOrPath.find('/') == std::string_view::npos) return FindNamed(root, nameOrPath);
  Transform* t = root.transform().Find(nameOrPath);
  return t ? &t->gameObject() : nullptr;
}

// Returns null without a fault, for objects a screen may do without; object() records one.
GameObject* UiRefs::optional(std::string_view name) const { return Lookup(root_, name); }

GameObject* UiRefs::object(std::string_view name) {
  GameObject* o = Lookup(root_, name);
  if (!o) fault(name, "no such object in the screen");
  return o;
}

// There is no file to blame while binding, so who_ takes the file's place and the root's name the
// path's.
void UiRefs::fault(std::string_view name, std::string message) {
  faults_.push_back({who_, root_.name(), std::string(name), std::move(message)});
}

// ---------------------------------------------------------------------------------------
// Building one file's tree

class UiLoader::Builder {
 public:
  // One Builder serves one file, so that its faults name the file they came from; an included file
  // gets a Builder of its own.
  Builder(UiLoader& loader, std::string file) : loader_(loader), file_(std::move(file)) {}

  // Returns null only when no object was made: the entry is not an object, or its include failed.
  // Other faults still leave a usable object, so one pass can report many mistakes.
  GameObject* build(const Json& node, GameObject& parent, const std::string& parentPath) {
    if (!node.is_object()) {
      fault(parentPath, "", "an object's entry must be a JSON object");
      return nullptr;
    }
    // Has to come before CreateChild, because the included tree makes the object itself; the other
    // keys of this entry are dealt with there.
    if (node.contains("include")) return include(node, parent, parentPath);

    std::string name = nodeName(node, parentPath);
    GameObject& o = parent.CreateChild(name);
    o.setLayer(loader_.layer);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    RectTransform& rect = RectTransform::Of(o);

    // An unknown key is reported but does not stop the build. This waits until the name is
    // settled, so that the fault can give the object's full path.
    for (const auto& [key, value] : node.items()) {
      if (!isKnownKey(key)) fault(path, key, "unknown key");
    }
    layout(node, rect, path);
    // operator[] on a const JSON object must not be asked for a missing key, which is why these
    // lines test contains first.
    if (const Json* v = node.contains("canvas") ? &node["canvas"] : nullptr) canvas(*v, o, path);
    if (auto* v = member(node, "tag", path, Json::value_t::string)) o.setTag(v->get<std::string>());
    if (const Json* v = node.contains("image") ? &node["image"] : nullptr) image(*v, o, path);
    if (const Json* v = node.contains("text") ? &node["text"] : nullptr) text(*v, o, path, "text");
    if (const Json* v = node.contains("label") ? &node["label"] : nullptr) label(*v, o, path);
    if (const Json* v = node.contains("button") ? &node["button"] : nullptr) button(*v, o, path);
    if (const Json* v = node.contains("slider") ? &node["slider"] : nullptr) slider(*v, o, path);
    if (const Json* v = node.contains("input") ? &node["input"] : nullptr) input(*v, o, path);
    if (const Json* v = node.contains("fade") ? &node["fade"] : nullptr) fade(*v, o, path);
    if (const Json* v = node.contains("animator") ? &node["animator"] : nullptr) animator(*v, o, path);

    // The children come after this object's own widgets, so a "Text" child made by label or input
    // stands before the listed ones. A child that fails is skipped and its siblings are still
    // built.
    if (node.contains("children")) {
      const Json& children = node["children"];
      if (!children.is_array())
        fault(path, "children", "must be a list of objects");
      else
        for (const Json& child : children) build(child, o, path);
    }
    // These look at the children.
    if (const Json* v = node.contains("scroll") ? &node["scroll"] : nullptr) scroll(*v, o, path);
    // The factories run late so that they receive an object whose widgets and children are already
    // there.
    if (const Json* v = node.contains("components") ? &node["components"] : nullptr) components(*v, o, path);
    // Comes last, so the object is not switched off or on while parts are still being added to it.
    if (auto* v = member(node, "active", path, Json::value_t::boolean)) o.SetActive(v->get<bool>());
    return &o;
  }

 private:
  // A new key needs an entry here as well as a line in build. "comment" is accepted and otherwise
  // ignored; "include" is absent because build turns to it before this check.
  static bool isKnownKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {"name",  "active", "anchor", "pivot", "pos",    "size",
                                                 "tag",   "image",  "text",   "label", "button", "slider",
                                                 "input", "scroll", "fade",   "animator", "components",
                                                 "children", "canvas", "comment"};
    return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
  }

  void fault(const std::string& path, std::string_view key, std::string message) {
    loader_.faults_.push_back({file_, path, std::string(key), std::move(message)});
  }

  // The value of `key` when it is there and of the type; a fault when it is of another.
  const Json* member(const Json& node, std::string_view key, const std::string& path, Json::value_t type,
                     std::string_view shownKey = {}) {
    // A missing key gives null without a fault, so callers that require it must report that
    // themselves. The pointer leads into `node` and is good only as long as that lives.
    auto it = node.find(key);
    if (it == node.end()) return nullptr;
    // number_float stands for any number here: 5 is stored as an integer and an exact type test
    // would refuse it. The other types must match exactly, so a JSON null is a fault.
    bool number = type == Json::value_t::number_float;
    if (number ? it->is_number() : it->type() == type) return &*it;
    static constexpr auto typeWord = [](Json::value_t t) {
      switch (t) {
        case Json::value_t::string: return "a string";
        case Json::value_t::boolean: return "true or false";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::array: return "a list";
        default: return "an object";
      }
    };
    // shownKey carries the dotted name of a nested value, such as "slider.min", where `key` is
    // only "min".
    fault(path, shownKey.empty() ? key : shownKey, std::string("must be ") + typeWord(type));
    return nullptr;
  }

  // Tries the given name, then the button's handler, then "Unnamed", so the build can always go
  // on. {"button": "ClickBonusVideo(true)"} without a name becomes "ClickBonusVideo".
  std::string nodeName(const Json& node, const std::string& parentPath) {
    if (auto* v = member(node, "name", parentPath, Json::value_t::string)) {
      std::string name = v->get<std::string>();
      // A slash separates names in paths, so Lookup could not find such an object by its plain
      // name.
      if (!name.empty() && name.find('/') == std::string::npos) return name;
      fault(parentPath, "name", "\"" + name + "\" is not a name (empty, or with a slash)");
    }
    // A button is named after the handler it calls.
    if (node.contains("button")) {
      const Json& b = node["button"];
      const Json* call = b.is_string() ? &b : (b.is_object() && b.contains("call") ? &b["call"] : nullptr);
      if (call && call->is_string())
        if (auto parsed = parseUiCall(call->get<std::string>())) return parsed->name;
    }
    // A name that is present but bad has been reported already; only its absence is new here.
    if (!node.contains("name")) fault(parentPath, "name", "missing field");
    return "Unnamed";
  }

  // An empty result means the fault has been recorded, so callers simply keep their default.
  std::optional<Vector2> vec2(const Json& v, const std::string& path, std::string_view key) {
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
      return Vector2{v[0].get<float>(), v[1].get<float>()};
    fault(path, key, "must be a pair of numbers [x, y]");
    return std::nullopt;
  }

  // Only three colour words are known here, fewer than in rich text, where "red" works too.
  // Numbers in a list are taken as they are, without clamping, and a list of three gets alpha 1.
  std::optional<Color> color(const Json& v, const std::string& path, std::string_view key) {
    if (v.is_string()) {
      std::string s = v.get<std::string>();
      if (s == "white") return Color::white();
      if (s == "black") return Color::black();
      if (s == "clear") return Color::clear();
      if (auto c = parseHexColor(s)) return c;
    } else if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
               std::all_of(v.begin(), v.end(), [](const Json& c) { return c.is_number(); })) {
      return Color{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f};
    }
    fault(path, key, "must be a colour: \"#rrggbb\", \"#rrggbbaa\", white, black, clear or [r, g, b(, a)] in 0..1");
    return std::nullopt;
  }

  // Sets anchors, pivot, size and position for every object, given or not. With no keys at all an
  // object is 100 by 100, centred on its parent; a faulty value falls back to the same defaults.
  void layout(const Json& node, RectTransform& rect, const std::string& path) {
    Vector2 min{0.5f, 0.5f}, max{0.5f, 0.5f};
    if (node.contains("anchor")) {
      const Json& a = node["anchor"];
      bool ok = false;
      if (a.is_string()) {
        if (auto preset = findAnchorPreset(a.get<std::string>())) {
          min = preset->min;
          max = preset->max;
          ok = true;
        }
      } else if (a.is_array() && a.size() == 2 && a[0].is_number()) {
        // ok is set even if vec2 fails, because vec2 has reported the pair already and the fault
        // below would be a second one for the same mistake.
        if (auto v = vec2(a, path, "anchor")) min = max = *v;
        ok = true;
      } else if (a.is_array() && a.size() == 2 && a[0].is_array()) {
        auto lo = vec2(a[0], path, "anchor");
        auto hi = vec2(a[1], path, "anchor");
        // Both corners must be good; with one bad the anchors stay at the centre instead of mixing
        // a given corner with a default one.
        if (lo && hi) min = *lo, max = *hi;
        ok = true;
      }
      if (!ok) fault(path, "anchor", "unknown anchor " + a.dump() + " (a preset such as \"top-left\", [x, y] or [[x0, y0], [x1, y1]])");
    }
    rect.setAnchors(min, max);
    // The pivot follows the middle of the anchors: both at [0, 1] give a pivot of [0, 1], while
    // [0, 0] to [1, 1] gives [0.5, 0.5].
    Vector2 pivot{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f};
    if (node.contains("pivot"))
      if (auto v = vec2(node["pivot"], path, "pivot")) pivot = *v;
    rect.setPivot(pivot);
    // The size is added to the span between the anchors, so 0 makes a stretched object fill it.
    // Anchors that differ on one axis alone also get 0 on the other, where "size" then has to
    // supply the extent.
    Vector2 size = min == max ? Vector2{100, 100} : Vector2{0, 0};
    if (node.contains("size"))
      if (auto v = vec2(node["size"], path, "size")) size = *v;
    rect.setSizeDelta(size);
    Vector2 pos;
    if (node.contains("pos"))
      if (auto v = vec2(node["pos"], path, "pos")) pos = *v;
    rect.setAnchoredPosition(pos);
  }

  // False means only that `v` is no object and nothing can be read from it. Unknown keys are
  // reported but still give true, so the caller goes on with the good ones.
  bool checkKeys(const Json& v, const std::string& path, std::string_view what, std::initializer_list<std::string_view> keys) {
    if (!v.is_object()) {
      fault(path, what, "must be an object");
      return false;
    }
    for (const auto& [key, value] : v.items())
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) fault(path, std::string(what) + "." + key, "unknown key");
    return true;
  }

  // A screen canvas: the root of what is drawn, scaled from its reference size to the screen.
  void canvas(const Json& v, GameObject& o, const std::string& path) {
    // Leaving before AddComponent means that a value of the wrong type creates no canvas at all.
    if (!checkKeys(v, path, "canvas", {"reference", "match", "sortingOrder"})) return;
    auto& c = o.AddComponent<Canvas>();
    // These values stand when a key is missing or faulty.
    c.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    c.referenceResolution = {1920, 1080};
    c.matchWidthOrHeight = 0.5f;
    if (v.contains("reference"))
      if (auto r = vec2(v["reference"], path, "canvas.reference")) c.referenceResolution = *r;
    if (auto* n = member(v, "match", path, Json::value_t::number_float, "canvas.match")) c.matchWidthOrHeight = n->get<float>();
    // member lets any number through and get<int> cuts off the fraction, so 2.7 becomes 2.
    if (auto* n = member(v, "sortingOrder", path, Json::value_t::number_float, "canvas.sortingOrder"))
      c.sortingOrder = n->get<int>();
  }

  void image(const Json& v, GameObject& o, const std::string& path) {
    if (v.is_string()) {  // just a colour
      auto& img = o.AddComponent<Image>();
      // With a bad colour the image still exists, in its default colour.
      if (auto c = color(v, path, "image")) img.setColor(*c);
      return;
    }
    if (!checkKeys(v, path, "image", {"color", "sprite", "type", "fillMethod", "fillOrigin", "fill", "raycast", "preserveAspect"})) return;
    auto& img = o.AddComponent<Image>();
    if (v.contains("color"))
      if (auto c = color(v["color"], path, "image.color")) img.setColor(*c);
    if (auto* s = member(v, "sprite", path, Json::value_t::string, "image.sprite")) img.sprite = s->get<std::string>();
    // An unknown word is reported and the image keeps its type; the fill method below works the
    // same way.
    if (auto* s = member(v, "type", path, Json::value_t::string, "image.type")) {
      std::string t = s->get<std::string>();
      if (t == "simple") img.type = ImageType::Simple;
      else if (t == "sliced") img.type = ImageType::Sliced;
      else if (t == "filled") img.type = ImageType::Filled;
      else fault(path, "image.type", "unknown image type \"" + t + "\" (simple, sliced, filled)");
    }
    if (auto* s = member(v, "fillMethod", path, Json::value_t::string, "image.fillMethod")) {
      std::string m = s->get<std::string>();
      if (m == "horizontal") img.fillMethod = FillMethod::Horizontal;
      else if (m == "vertical") img.fillMethod = FillMethod::Vertical;
      else if (m == "radial") img.fillMethod = FillMethod::Radial360;
      else fault(path, "image.fillMethod", "unknown fill method \"" + m + "\" (horizontal, vertical, radial)");
    }
    if (auto* n = member(v, "fillOrigin", path, Json::value_t::number_float, "image.fillOrigin")) img.fillOrigin = n->get<int>();
    if (auto* n = member(v, "fill", path, Json::value_t::number_float, "image.fill")) img.setFillAmount(n->get<float>());
    if (auto* b = member(v, "raycast", path, Json::value_t::boolean, "image.raycast")) img.setRaycastTarget(b->get<bool>());
    if (auto* b = member(v, "preserveAspect", path, Json::value_t::boolean, "image.preserveAspect"))
      img.preserveAspect = b->get<bool>();
  }

  // A text on `o` from a string or a style object; `what` names the key in faults.
  Text* text(const Json& v, GameObject& o, const std::string& path, std::string_view what) {
    // The component is added before `v` is checked, so the result is never null; label relies on
    // that when it sets the alignment.
    auto& t = o.AddComponent<Text>();
    if (v.is_string()) {
      t.setText(v.get<std::string>());
      return &t;
    }
    style(v, t, path, what);
    return &t;
  }

  // Shared by texts, labels and input fields. `what` becomes the prefix in faults, such as
  // "input.style.size". Only keys that are present and valid change `t`, so what the caller set
  // before stays as the default.
  void style(const Json& v, Text& t, const std::string& path, std::string_view what) {
    if (!checkKeys(v, path, what, {"value", "size", "align", "color", "bold", "rich", "lineSpacing", "raycast"})) return;
    std::string w(what);
    if (auto* s = member(v, "value", path, Json::value_t::string, w + ".value")) t.setText(s->get<std::string>());
    // A fraction is cut off: 14.5 becomes 14.
    if (auto* n = member(v, "size", path, Json::value_t::number_float, w + ".size")) t.fontSize = n->get<int>();
    if (auto* s = member(v, "align", path, Json::value_t::string, w + ".align")) {
      std::string a = s->get<std::string>();
      if (auto anchor = findTextAlignment(a))
        t.alignment = *anchor;
      else
        fault(path, w + ".align", "unknown alignment \"" + a + "\"");
    }
    if (v.contains("color"))
      if (auto c = color(v["color"], path, w + ".color")) t.setColor(*c);
    if (auto* b = member(v, "bold", path, Json::value_t::boolean, w + ".bold")) t.bold = b->get<bool>();
    if (auto* b = member(v, "rich", path, Json::value_t::boolean, w + ".rich")) t.supportRichText = b->get<bool>();
    if (auto* n = member(v, "lineSpacing", path, Json::value_t::number_float, w + ".lineSpacing")) t.lineSpacing = n->get<float>();
    if (auto* b = member(v, "raycast", path, Json::value_t::boolean, w + ".raycast")) t.setRaycastTarget(b->get<bool>());
  }

  // A child "Text" over the whole object: a button's caption.
  Text* label(const Json& v, GameObject& o, const std::string& path) {
    GameObject& child = o.CreateChild("Text");
    child.setLayer(loader_.layer);
    RectTransform& r = RectTransform::Of(child);
    // Anchors at the parent's corners with no extra size keep the caption as large as the object,
    // also when that is resized.
    r.setAnchors({0, 0}, {1, 1});
    r.setSizeDelta({0, 0});
    r.setAnchoredPosition({0, 0});
    Text* t = text(v, child, path + "/Text", "label");
    // Captions are centred, unlike other texts, which start at the upper left. This runs after
    // text(), so it must leave a given "align" alone or it would overwrite it.
    if (v.is_string()) t->alignment = TextAnchor::MiddleCenter;
    if (v.is_object() && !v.contains("align")) t->alignment = TextAnchor::MiddleCenter;
    return t;
  }

  // Looks the handler up; null (and a fault) when it is missing or takes another argument.
  const UiHandlerTable::Entry* handler(const std::string& name, const std::string& path, std::string_view key,
                                       std::initializer_list<UiArgKind> accepted) {
    // The entry leads into the handler table, so callers use it at once and copy what their
    // listeners need.
    const UiHandlerTable::Entry* e = loader_.handlers_.find(name);
    if (!e) {
      fault(path, key, "unknown handler \"" + name + "\"");
      return nullptr;
    }
    // The kinds are compared while building, so a wrong binding shows up as a fault and not as a
    // failing std::get when the player uses the widget.
    if (std::find(accepted.begin(), accepted.end(), e->kind) == accepted.end()) {
      fault(path, key, "handler \"" + name + "\" takes " + toString(e->kind) + " argument, which this widget cannot give");
      return nullptr;
    }
    return e;
  }

  // Copies the owner and the call out of the entry, because the listener outlives the lookup and
  // the table may grow or replace the entry. A widget bound earlier therefore keeps its handler
  // when another is registered under that name. The owner is tested at each call, since the
  // component may be gone by then.
  static std::function<void(const UiArg&)> guarded(const UiHandlerTable::Entry& e) {
    return [owner = e.owner, call = e.call](const UiArg& a) {
      if (owner) call(a);
    };
  }

  // The button is added before anything is checked, so a faulty call leaves a button that does
  // nothing instead of a hole in the screen.
  void button(const Json& v, GameObject& o, const std::string& path) {
    auto& b = o.AddComponent<Button>();
    const Json* call = nullptr;
    if (v.is_string()) {
      call = &v;
    } else {
      if (!checkKeys(v, path, "button", {"call", "interactable"})) return;
      if (auto* i = member(v, "interactable", path, Json::value_t::boolean, "button.interactable"))
        b.setInteractable(i->get<bool>());
      call = member(v, "call", path, Json::value_t::string, "button.call");
      if (!call) {
        // member has reported a "call" of the wrong type, so only a missing one is reported here.
        if (!v.contains("call")) fault(path, "button.call", "missing field");
        return;
      }
    }
    std::string key = v.is_string() ? "button" : "button.call";
    if (!call->is_string()) {
      fault(path, key, "must be a string");
      return;
    }
    auto parsed = parseUiCall(call->get<std::string>());
    if (!parsed) {
      fault(path, key, "\"" + call->get<std::string>() + "\" is not a handler call (Name or Name(argument))");
      return;
    }
    // Does not go through handler(), because the kind has to match the argument written in the
    // call and the fault names both.
    const UiHandlerTable::Entry* e = loader_.handlers_.find(parsed->name);
    if (!e) {
      fault(path, key, "unknown handler \"" + parsed->name + "\"");
      return;
    }
    UiArg arg = parsed->arg;
    UiArgKind given = kindOf(arg);
    // A whole number is good for a handler that takes a float: with "Set(1)" it receives 1.0f. The
    // reverse is a fault, as it would lose the fraction.
    if (given == UiArgKind::Int && e->kind == UiArgKind::Float) arg = static_cast<float>(std::get<int>(arg)), given = UiArgKind::Float;
    if (given != e->kind) {
      fault(path, key,
            "handler \"" + parsed->name + "\" takes " + toString(e->kind) + " argument, the call gives " + toString(given));
      return;
    }
    // The argument is copied into the listener, so every click passes the same one.
    b.onClick.AddListener([f = guarded(*e), arg] { f(arg); });
  }

  void slider(const Json& v, GameObject& o, const std::string& path) {
    if (!checkKeys(v, path, "slider", {"min", "max", "value", "whole", "direction", "interactable", "onValueChanged", "onRelease"}))
      return;
    auto& s = o.AddComponent<Slider>();
    float min = 0, max = 1;
    if (auto* n = member(v, "min", path, Json::value_t::number_float, "slider.min")) min = n->get<float>();
    if (auto* n = member(v, "max", path, Json::value_t::number_float, "slider.max")) max = n->get<float>();
    // Reported and then swapped, so the slider still gets a rising range and its direction keeps
    // its meaning.
    if (max < min) {
      fault(path, "slider.max", "is below slider.min");
      std::swap(min, max);
    }
    // The range has to be set before the value: with the default 0 to 1 still in place, a value of
    // 5 would be clamped to 1. Rounding is also settled before the value arrives.
    s.setRange(min, max);
    if (auto* b = member(v, "whole", path, Json::value_t::boolean, "slider.whole")) s.setWholeNumbers(b->get<bool>());
    if (auto* n = member(v, "value", path, Json::value_t::number_float, "slider.value")) s.SetValueWithoutNotify(n->get<float>());
    if (auto* b = member(v, "interactable", path, Json::value_t::boolean, "slider.interactable")) s.setInteractable(b->get<bool>());
    if (auto* d = member(v, "direction", path, Json::value_t::string, "slider.direction")) {
      std::string dir = d->get<std::string>();
      if (dir == "left-to-right") s.direction = SliderDirection::LeftToRight;
      else if (dir == "right-to-left") s.direction = SliderDirection::RightToLeft;
      else if (dir == "bottom-to-top") s.direction = SliderDirection::BottomToTop;
      else if (dir == "top-to-bottom") s.direction = SliderDirection::TopToBottom;
      else fault(path, "slider.direction", "unknown direction \"" + dir + "\"");
    }
    // The listeners are added last, so setting up the slider does not call the screen's handlers.
    if (auto* h = member(v, "onValueChanged", path, Json::value_t::string, "slider.onValueChanged"))
      if (auto* e = handler(h->get<std::string>(), path, "slider.onValueChanged", {UiArgKind::Float, UiArgKind::None})) {
        // Kept as a plain bool, so that the listener does not hold on to `e`, which may no longer
        // be valid when the slider moves.
        bool takesValue = e->kind == UiArgKind::Float;
        s.onValueChanged.AddListener([f = guarded(*e), takesValue](float value) {
          f(takesValue ? UiArg(value) : UiArg(std::monostate{}));
        });
      }
    if (auto* h = member(v, "onRelease", path, Json::value_t::string, "slider.onRelease"))
      if (auto* e = handler(h->get<std::string>(), path, "slider.onRelease", {UiArgKind::None}))
        s.onRelease.AddListener([f = guarded(*e)] { f(std::monostate{}); });
  }

  // Makes two parts: a child "Text" that shows the characters and an InputField on the object
  // itself, joined through textComponent.
  void input(const Json& v, GameObject& o, const std::string& path) {
    if (!checkKeys(v, path, "input", {"text", "style", "limit", "password", "interactable", "onEndEdit", "onSubmit", "onValueChanged"})) return;
    GameObject& child = o.CreateChild("Text");
    child.setLayer(loader_.layer);
    RectTransform& r = RectTransform::Of(child);
    r.setAnchors({0, 0}, {1, 1});
    // The size is relative to the stretched anchors, so a field 300 wide gets a text 280 wide.
    r.setSizeDelta({-20, 0});  // a margin inside the field
    r.setAnchoredPosition({0, 0});
    auto& shown = child.AddComponent<Text>();
    // Set ahead of style(), so the file can override the alignment and the rich text setting,
    // while a field without a style keeps these.
    shown.alignment = TextAnchor::MiddleCenter;
    shown.supportRichText = false;  // what a player types is shown as typed
    if (v.contains("style")) style(v["style"], shown, path, "input.style");
    auto& field = o.AddComponent<InputField>();
    field.textComponent = shown;
    // The limit and the masking come before the text, so the starting text meets a field that is
    // already set up.
    if (auto* n = member(v, "limit", path, Json::value_t::number_float, "input.limit")) field.setCharacterLimit(n->get<int>());
    if (auto* b = member(v, "password", path, Json::value_t::boolean, "input.password")) field.setMasked(b->get<bool>());
    if (auto* s = member(v, "text", path, Json::value_t::string, "input.text")) field.setText(s->get<std::string>());
    if (auto* b = member(v, "interactable", path, Json::value_t::boolean, "input.interactable")) field.setInteractable(b->get<bool>());
    // Binds one of the three text events. The handler may take the text or nothing; a missing key
    // binds nothing and is no fault.
    auto bindText = [&](const char* key, UiEvent<const std::string&>& event) {
      std::string full = std::string("input.") + key;
      if (auto* h = member(v, key, path, Json::value_t::string, full))
        if (auto* e = handler(h->get<std::string>(), path, full, {UiArgKind::String, UiArgKind::None})) {
          bool takesText = e->kind == UiArgKind::String;
          event.AddListener([f = guarded(*e), takesText](const std::string& text) {
            f(takesText ? UiArg(text) : UiArg(std::monostate{}));
          });
        }
    };
    // Bound after setText above, so the starting text does not reach the handlers.
    bindText("onEndEdit", field.onEndEdit);
    bindText("onSubmit", field.onSubmit);
    bindText("onValueChanged", field.onValueChanged);
  }

  void scroll(const Json& v, GameObject& o, const std::string& path) {
    if (!checkKeys(v, path, "scroll", {"content", "viewport", "vertical", "horizontal", "position"})) return;
    auto& s = o.AddComponent<ScrollRect>();
    if (auto* b = member(v, "vertical", path, Json::value_t::boolean, "scroll.vertical")) s.vertical = b->get<bool>();
    if (auto* b = member(v, "horizontal", path, Json::value_t::boolean, "scroll.horizontal")) s.horizontal = b->get<bool>();
    // Finds a child by its path below this object, which is why scroll runs after the children are
    // built. Null stands for a missing key, a wrong type or no such child; the last two are
    // reported.
    auto child = [&](const char* key) -> RectTransform* {
      std::string full = std::string("scroll.") + key;
      auto* n = member(v, key, path, Json::value_t::string, full);
      if (!n) return nullptr;
      Transform* t = o.transform().Find(n->get<std::string>());
      if (!t) {
        fault(path, full, "no child \"" + n->get<std::string>() + "\"");
        return nullptr;
      }
      return &RectTransform::Of(t->gameObject());
    };
    // Only the content is required. Without a viewport the scroll view looks through its own
    // rectangle.
    if (!v.contains("content")) fault(path, "scroll.content", "missing field");
    s.content = child("content");
    s.viewport = child("viewport");
    // Has to follow the content and viewport, from which the offset is worked out. Without this
    // key nothing is moved and the content stays where its own "pos" put it.
    if (auto* n = member(v, "position", path, Json::value_t::number_float, "scroll.position"))
      s.setVerticalNormalizedPosition(n->get<float>());
  }

  // Keys that are missing or faulty leave the group's own defaults in place.
  void fade(const Json& v, GameObject& o, const std::string& path) {
    if (!checkKeys(v, path, "fade", {"alpha", "interactable", "blocksRaycasts", "ignoreParentGroups"})) return;
    auto& g = o.AddComponent<CanvasGroup>();
    if (auto* n = member(v, "alpha", path, Json::value_t::number_float, "fade.alpha")) g.alpha = n->get<float>();
    if (auto* b = member(v, "interactable", path, Json::value_t::boolean, "fade.interactable")) g.interactable = b->get<bool>();
    if (auto* b = member(v, "blocksRaycasts", path, Json::value_t::boolean, "fade.blocksRaycasts"))
      g.blocksRaycasts = b->get<bool>();
    if (auto* b = member(v, "ignoreParentGroups", path, Json::value_t::boolean, "fade.ignoreParentGroups"))
      g.ignoreParentGroups = b->get<bool>();
  }

  // Takes either the name of a preset or an object that lists states and transitions. The animator
  // is added first, so it exists even when its description is faulty.
  void animator(const Json& v, GameObject& o, const std::string& path) {
    auto& a = o.AddComponent<Animator>();
    if (v.is_string()) {
      // An unknown preset is reported and then gets the panel's states all the same.
      if (v.get<std::string>() != "panel") fault(path, "animator", "unknown animator preset \"" + v.get<std::string>() + "\" (panel)");
      // A panel rests in "Idle"; "In" plays its entry and comes back to rest, "Out" its exit.
      a.AddState("Idle", 1.0f, {.loop = true});
      a.AddState("In", 0.5f, {.next = "Idle"});
      a.AddState("Out", 0.5f);
      // The first argument is the trigger and the second the state it leads to; they merely share
      // their names here.
      a.AddTransition("In", "In");
      a.AddTransition("Out", "Out");
      o.AddComponent<PanelFade>();
      return;
    }
    if (!checkKeys(v, path, "animator", {"states", "transitions", "default"})) return;
    auto* states = member(v, "states", path, Json::value_t::array, "animator.states");
    if (!states) {
      // Only a missing list is reported here, since member has reported one of the wrong type.
      if (!v.contains("states")) fault(path, "animator.states", "missing field");
      return;
    }
    for (const Json& s : *states) {
      // A state without a name is left out and the others are still added; transitions are treated
      // in the same way.
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
        fault(path, "animator.states", "every state needs a name");
        continue;
      }
      // The result can be ignored, because the test above has shown that `s` is an object; the
      // call is here to report unknown keys.
      checkKeys(s, path, "animator.states", {"name", "length", "loop", "next"});
      AnimatorStateOptions options;
      float length = 1.0f;
      if (auto* n = member(s, "length", path, Json::value_t::number_float, "animator.states.length")) length = n->get<float>();
      if (auto* b = member(s, "loop", path, Json::value_t::boolean, "animator.states.loop")) options.loop = b->get<bool>();
      if (auto* n = member(s, "next", path, Json::value_t::string, "animator.states.next")) options.next = n->get<std::string>();
      a.AddState(s["name"].get<std::string>(), length, options);
    }
    if (auto* t = member(v, "transitions", path, Json::value_t::array, "animator.transitions"))
      for (const Json& tr : *t) {
        if (!tr.is_object() || !tr.contains("trigger") || !tr["trigger"].is_string() || !tr.contains("to") ||
            !tr["to"].is_string()) {
          fault(path, "animator.transitions", "every transition needs a trigger and a state to go to");
          continue;
        }
        // A "from" that is missing or no string is passed on as an empty name, without a fault.
        std::string from = tr.contains("from") && tr["from"].is_string() ? tr["from"].get<std::string>() : "";
        a.AddTransition(tr["trigger"].get<std::string>(), tr["to"].get<std::string>(), from);
      }
    // Comes after the states, so it can name any of those just added.
    if (auto* d = member(v, "default", path, Json::value_t::string, "animator.default")) a.SetDefaultState(d->get<std::string>());
  }

  void components(const Json& v, GameObject& o, const std::string& path) {
    if (!v.is_array()) {
      fault(path, "components", "must be a list of component names");
      return;
    }
    for (const Json& c : v) {
      if (!c.is_string()) {
        fault(path, "components", "must be a list of component names");
        continue;
      }
      // The names are matched exactly and the factories run in the order of the list, so a later
      // component can find an earlier one on the object.
      auto it = loader_.factories_.find(c.get<std::string>());
      if (it == loader_.factories_.end())
        fault(path, "components", "unknown component \"" + c.get<std::string>() + "\"");
      else
        it->second(o);
    }
  }

  // {"include": "file.json", ...}: that file's tree, with the other keys of this entry laid
  // over its top object.
  GameObject* include(const Json& node, GameObject& parent, const std::string& parentPath) {
    const Json& name = node["include"];
    if (!name.is_string()) {
      fault(parentPath, "include", "must be a file name");
      return nullptr;
    }
    std::string file = name.get<std::string>();
    // including_ holds the files being built at this moment, from the outermost inwards, not every
    // file seen. The same file may thus be included twice side by side, but not from within
    // itself, which would never end.
    if (std::find(loader_.including_.begin(), loader_.including_.end(), file) != loader_.including_.end()) {
      fault(parentPath, "include", "\"" + file + "\" includes itself");
      return nullptr;
    }
    // A file that cannot be opened is blamed on this entry, while a syntax error is blamed on the
    // included file.
    std::optional<Json> tree = loader_.read(file, &parentPath, file_);
    if (!tree) return nullptr;
    if (!tree->is_object()) {
      loader_.faults_.push_back({file, "", "", "the file must hold one object"});
      return nullptr;
    }
    // Each key replaces the whole value in the included object and nothing is merged deeper: an
    // "image" holding only a colour drops the file's sprite, and "children" replaces its whole
    // list.
    for (const auto& [key, value] : node.items())
      if (key != "include") (*tree)[key] = value;
    loader_.including_.push_back(file);
    // The inner Builder gets the same parent and path, so the included top object takes this
    // entry's place. Faults in the keys laid over it name the included file.
    Builder inner(loader_, file);
    GameObject* top = inner.build(*tree, parent, parentPath);
    // Must match the push above, or a later include of the same file would be refused as a loop.
    loader_.including_.pop_back();
    return top;
  }

  UiLoader& loader_;
  std::string file_;
};

// ---------------------------------------------------------------------------------------
// UiLoader

namespace {
std::string pathOf(const GameObject& o) {
  const Transform* parent = o.transform().parent();
  return parent ? pathOf(parent->gameObject()) + "/" + o.name() : o.name();
}
}  // namespace

UiLoader::UiLoader(std::filesystem::path directory) : directory_(std::move(directory)) {}

// Asks only the components on the root itself, not those of its children. Of two handlers with the
// same name, the one registered later stays.
void UiLoader::CollectHandlers(GameObject& root) {
  for (const auto& c : root.components())
    if (auto* b = dynamic_cast<UiBindable*>(c.get())) b->RegisterUiHandlers(handlers_);
}

// A later factory under the same name replaces the earlier one.
void UiLoader::RegisterComponent(std::string name, ComponentFactory factory) {
  factories_[std::move(name)] = std::move(factory);
}

// includedAt is null for a file loaded directly; the fault then stands under the file's own name
// instead of at the include entry.
std::optional<Json> UiLoader::read(const std::string& file, const std::string* includedAt, const std::string& includer) {
  // A file name stays inside the UI folder.
  std::filesystem::path relative(file);
  bool inside = !file.empty() && relative.is_relative();
  // Each part of the path is compared, so "a/../b.json" is refused as well, though it would end up
  // inside, while a name such as "..a.json" passes.
  for (const auto& part : relative) inside = inside && part != "..";
  auto faultHere = [&](std::string message) {
    if (includedAt)
      faults_.push_back({includer, *includedAt, "include", std::move(message)});
    else
      faults_.push_back({file, "", "", std::move(message)});
  };
  if (!inside) {
    faultHere("\"" + file + "\" is not a file name inside the UI folder");
    return std::nullopt;
  }
  std::ifstream in(directory_ / relative, std::ios::binary);
  if (!in) {
    faultHere("cannot read " + (directory_ / relative).string());
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), file);
}

std::optional<Json> UiLoader::parse(std::string_view text, const std::string& file) {
  // The parser's error says where the file went wrong; it stays inside this function.
  try {
    // Comments in the JSON are skipped, so screen files may contain them. The exception is turned
    // into a fault, and callers see only an empty result.
    return Json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::exception& e) {
    faults_.push_back({file, "", "", e.what()});
    return std::nullopt;
  }
}

// The common end of Load and LoadText. It puts the file on the include chain, so that a file
// including itself is caught at the first step.
GameObject* UiLoader::build(const Json& tree, const std::string& file, GameObject& parent) {
  if (!tree.is_object()) {
    faults_.push_back({file, "", "", "the file must hold one object"});
    return nullptr;
  }
  including_.push_back(file);
  Builder builder(*this, file);
  // Starting from the parent's full path makes faults show where an object stands in the scene,
  // not just in its file.
  GameObject* top = builder.build(tree, parent, pathOf(parent));
  including_.pop_back();
  return top;
}

// Null means the file could not be read or parsed, or did not hold an object; the reason is in the
// faults. A tree with lesser faults is still returned.
GameObject* UiLoader::Load(std::string_view file, GameObject& parent) {
  std::string name(file);
  std::optional<Json> tree = read(name, nullptr, "");
  return tree ? build(*tree, name, parent) : nullptr;
}

// The name is not opened: it serves faults and the check for loops. Includes inside the text are
// still read from the loader's directory.
GameObject* UiLoader::LoadText(std::string_view json, std::string_view fileName, GameObject& parent) {
  std::string name(fileName);
  std::optional<Json> tree = parse(json, name);
  return tree ? build(*tree, name, parent) : nullptr;
}

// Like CollectHandlers, this reaches only the root's own components, but their lookups cover the
// whole tree below it. It must follow loading, or the widgets would be reported as missing.
void UiLoader::Bind(GameObject& root) {
  for (const auto& c : root.components())
    if (auto* b = dynamic_cast<UiBindable*>(c.get())) {
      UiRefs refs(root, faults_, root.name());
      b->BindUi(refs);
    }
}

}  // namespace engine
