/*
 * Turns the text of a ships file into a list of ship classes, or into a single error that refuses
 * the file. A reader wraps one JSON object at a time, checks fields for type and range, and keeps
 * its first complaint. Readers of nested objects pass that complaint to their parent, so one check
 * at the end of a ship covers its whole tree. The file's defaults have to be read before the
 * ships, because hull and battery figures fall back on them. Loading from disk adds only the
 * file's name to the message.
 */
#include "game/battle/ship/ShipClass.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/math/Mathf.h"

namespace game {
namespace {

using nlohmann::json;

// Reads the fields of one JSON object, remembering the first thing that was wrong.
class Reader {
 public:
  // Keeps a reference to the object, not a copy, so the parsed document must outlive the reader.
  // The second argument is the prefix of its messages.
  Reader(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

  // The fallback serves only an absent key and is not range-checked here; a present value of the
  // wrong type is still a failure. After a failure the caller gets lo or the out-of-range value
  // itself, so results count only once ok() has been checked.
  float number(const char* key, float lo, float hi, const float* fallback = nullptr) {
    const json* v = find(key);
    if (!v) {
      if (fallback) return *fallback;
      fail(fmt::format("{}: \"{}\" is missing", where_, key));
      return lo;
    }
    if (!v->is_number()) {
      fail(fmt::format("{}: \"{}\" is not a number", where_, key));
      return lo;
    }
    float f = v->get<float>();
    // Written as a negated in-range test because a NaN makes both comparisons false and so fails
    // as well.
    if (!(f >= lo && f <= hi)) fail(fmt::format("{}: \"{}\" = {} is outside {}..{}", where_, key, f, lo, hi));
    return f;
  }
  // A number written as 5.0 is refused too, since the JSON library stores it as floating point.
  // There is no fallback: absent and wrongly typed keys share one message.
  int integer(const char* key, int lo, int hi) {
    const json* v = find(key);
    if (!v || !v->is_number_integer()) {
      fail(fmt::format("{}: \"{}\" must be a whole number", where_, key));
      return lo;
    }
    // Compared in 64 bits, so 3000000000 is reported as out of range instead of wrapping first.
    // The clamp then keeps the narrowing cast within int.
    long long n = v->get<long long>();
    if (n < lo || n > hi) fail(fmt::format("{}: \"{}\" = {} is outside {}..{}", where_, key, n, lo, hi));
    return static_cast<int>(std::clamp<long long>(n, lo, hi));
  }
  std::string text(const char* key) {
    const json* v = find(key);
    if (!v || !v->is_string()) {
      fail(fmt::format("{}: \"{}\" must be a text", where_, key));
      return {};
    }
    return v->get<std::string>();
  }
  engine::Color color(const char* key) {
    std::string s = text(key);
    engine::Color c;
    // Any earlier failure in this reader, not just one on this key, ends here with the default
    // colour; the first message stands anyway.
    if (!ok()) return c;
    unsigned rgb = 0;
    if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%6x", &rgb) != 1) {
      fail(fmt::format("{}: \"{}\" = \"{}\" is not a colour #RRGGBB", where_, key, s));
      return c;
    }
    // "#FF8000" gives red 255/255 = 1, green 128/255 = about 0.5 and blue 0; alpha is fixed at 1.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, 1.0f};
  }
  // A nested object; an empty one when absent and optional.
  const json* object(const char* key, bool optional = false) {
    const json* v = find(key);
    if (!v) {
      // The result is null in both cases, but only a required object also records a failure.
      // Callers can therefore skip their block on null and leave the error to the reader.
      if (!optional) fail(fmt::format("{}: \"{}\" is missing", where_, key));
      return nullptr;
    }
    if (!v->is_object()) {
      fail(fmt::format("{}: \"{}\" must be an object", where_, key));
      return nullptr;
    }
    return v;
  }
  // A figure that must lie on an upgrade scale: base + a whole number of steps.
  void onScale(const char* key, float value, float base, float step) {
    // With base 5 and step 0.5, 7.5 is 5 steps and passes, while 7.3 is 4.6 steps and fails. The
    // tolerance of a thousandth of a step absorbs float rounding.
    float steps = (value - base) / step;
    if (std::fabs(steps - std::nearbyint(steps)) > 1e-3f)
      fail(fmt::format("{}: \"{}\" = {} is not {} plus a whole number of {} steps", where_, key, value, base, step));
  }
  void fail(std::string message) {
    // Reading goes on with placeholder values after a failure, so later messages may be mere
    // consequences and are dropped.
    if (error_.empty()) error_ = std::move(message);
  }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& where() const { return where_; }
  // Call it after the inner reader's last check: it copies the failure known at that moment, and
  // later ones would be lost. The message already carries the inner prefix.
  void adopt(const Reader& inner) {
    if (!inner.ok()) fail(inner.error());
  }

 private:
  const json* find(const char* key) const {
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
  }
  const json& object_;
  std::string where_;
  std::string error_;
};

// With a base, figures left out of the object are taken from it; with null, all four are required.
// The limits are returned even on failure, which the caller learns from its own reader.
BatteryLimits readLimits(Reader& parent, const json& o, const std::string& where, const BatteryLimits* base) {
  Reader r(o, where);
  BatteryLimits l;
  l.MinRange = r.number("MinRange", 0, 1000, base ? &base->MinRange : nullptr);
  l.MaxRotY = r.number("MaxRotY", 0, 180, base ? &base->MaxRotY : nullptr);
  l.MaxPosRotX = r.number("MaxPosRotX", -89, 89, base ? &base->MaxPosRotX : nullptr);
  l.MaxNegRotX = r.number("MaxNegRotX", -89, 0, base ? &base->MaxNegRotX : nullptr);
  // The broadside muzzle speed divides by sin(2 x |MaxNegRotX|): it must not be 0.
  if (r.ok() && std::fabs(l.MaxNegRotX) < 1.0f) r.fail(where + ": \"MaxNegRotX\" must raise the barrels by at least 1 degree");
  parent.adopt(r);
  return l;
}

}  // namespace

// The division is done in float so that the half survives to be rounded: 5 guns give 2.5 and so 2
// barrels a side, 7 give 3.5 and so 4.
int ShipClass::sideBarrels() const { return engine::Mathf::RoundToInt(static_cast<float>(MaxNumbShortRangeGuns) / 2.0f); }

std::string_view styleName(ShipStyle style) {
  switch (style) {
    case ShipStyle::Galley: return "galley";
    case ShipStyle::Junk: return "junk";
    case ShipStyle::Frigate: return "frigate";
    case ShipStyle::Galleon: return "galleon";
    case ShipStyle::Ironclad: return "ironclad";
  }
  // Reached only by a value outside the enumerators, for instance one made by a cast.
  return "frigate";
}

// Compares against styleName, so the spellings exist once; a new style must also join the list
// below or it cannot be parsed. The match is case-sensitive, and out is left untouched when
// nothing matches.
bool parseStyle(std::string_view text, ShipStyle& out) {
  for (ShipStyle s : {ShipStyle::Galley, ShipStyle::Junk, ShipStyle::Frigate, ShipStyle::Galleon, ShipStyle::Ironclad})
    if (styleName(s) == text) {
      out = s;
      return true;
    }
  return false;
}

engine::Result<std::vector<ShipClass>> parseShipClasses(std::string_view text) {
  // The last argument turns exceptions off: malformed text yields a discarded value, tested next,
  // instead of a throw.
  json doc = json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return engine::Error{"ships file: not a JSON object"};

  Reader top(doc, "ships file");
  BatteryLimits deckDefaults, broadsideDefaults;
  float bowDefault = 60.0f;
  if (const json* d = top.object("defaults", true)) {
    Reader r(*d, "defaults");
    // The variable is its own fallback, so an absent key leaves the 60 in place.
    bowDefault = r.number("bowPointDistance", 5, 1000, &bowDefault);
    if (const json* b = r.object("batteries", true)) {
      Reader rb(*b, "defaults.batteries");
      if (const json* o = rb.object("deck", true)) deckDefaults = readLimits(rb, *o, "defaults.batteries.deck", nullptr);
      if (const json* o = rb.object("broadside", true))
        broadsideDefaults = readLimits(rb, *o, "defaults.batteries.broadside", nullptr);
      r.adopt(rb);
    }
    top.adopt(r);
  }
  auto list = doc.find("ships");
  if (list == doc.end() || !list->is_array() || list->empty()) top.fail("ships file: \"ships\" must be a list of ships");
  // Stops before the ships, so none is measured against defaults that failed to read.
  if (!top.ok()) return engine::Error{top.error()};

  std::vector<ShipClass> classes;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& s = (*list)[i];
    if (!s.is_object()) return engine::Error{fmt::format("ship {}: not an object", i)};
    auto idIt = s.find("id");
    // Messages name the ship by its id when that is a text, otherwise by its position counted from
    // 0: a second ship without an id is "ship 1".
    std::string where = idIt != s.end() && idIt->is_string() ? "ship " + idIt->get<std::string>() : fmt::format("ship {}", i);
    Reader r(s, where);
    ShipClass c;
    c.id = r.text("id");
    if (r.ok() && c.id.empty()) r.fail(where + ": \"id\" is empty");
    c.price = r.integer("price", 0, 100000000);
    // The battle clamps and the upgrade scales: a figure outside them could never be reached.
    c.MaxSpeed = r.number("MaxSpeed", 35, 65);
    r.onScale("MaxSpeed", c.MaxSpeed, 20, 1);
    c.MaxRotSpeed = r.number("MaxRotSpeed", 7, 15.5f);
    r.onScale("MaxRotSpeed", c.MaxRotSpeed, 5, 0.5f);
    c.MaxHealth = r.number("MaxHealth", 100, 400);
    // 120 is one step above the base and passes; 130 lies in range but is one and a half steps up
    // and is refused.
    r.onScale("MaxHealth", c.MaxHealth, 100, 20);
    // The gun shop shows ten marks per row.
    c.MaxNumbLongRangeGuns = r.integer("MaxNumbLongRangeGuns", 1, 10);
    c.MaxNumbShortRangeGuns = r.integer("MaxNumbShortRangeGuns", 2, 20);
    c.MyDamegaReward = r.integer("MyDamegaReward", 0, 10000);
    c.bowPointDistance = bowDefault;
    if (const json* h = r.object("hull")) {
      Reader rh(*h, where + ".hull");
      c.length = rh.number("length", 4, 200);
      c.beam = rh.number("beam", 1, 60);
      c.height = rh.number("height", 0.5f, 30);
      c.draft = rh.number("draft", 0.2f, 20);
      c.bowPointDistance = rh.number("bowPointDistance", 5, 1000, &bowDefault);
      // The inherited default is tested here too: with a bow point at 60, a hull 120 long is
      // refused because 60 does not exceed its half length.
      if (rh.ok() && c.bowPointDistance <= c.length / 2) rh.fail(where + ": the bow point must lie ahead of the bow");
      r.adopt(rh);
    }
    if (const json* l = r.object("look")) {
      Reader rl(*l, where + ".look");
      if (!parseStyle(rl.text("style"), c.look.style) && rl.ok())
        rl.fail(where + ".look: \"style\" must be galley, junk, frigate, galleon or ironclad");
      c.look.masts = rl.integer("masts", 0, 6);
      c.look.hull = rl.color("hull");
      c.look.deck = rl.color("deck");
      c.look.sail = rl.color("sail");
      c.look.trim = rl.color("trim");
      r.adopt(rl);
    }
    c.deck = deckDefaults;
    c.broadside = broadsideDefaults;
    if (const json* b = r.object("batteries", true)) {
      Reader rb(*b, where + ".batteries");
      // Overrides work per figure: a deck block holding only MaxRotY keeps the other three default
      // limits.
      if (const json* o = rb.object("deck", true)) c.deck = readLimits(rb, *o, where + ".batteries.deck", &deckDefaults);
      if (const json* o = rb.object("broadside", true))
        c.broadside = readLimits(rb, *o, where + ".batteries.broadside", &broadsideDefaults);
      r.adopt(rb);
    }
    if (const json* cap = r.object("captain")) {
      Reader rc(*cap, where + ".captain");
      c.captain.choseDirectionSpeed = rc.number("choseDirectionSpeed", 0.5f, 60);
      c.captain.accuracy = rc.number("accuracy", 0, 100);
      c.captain.collisionDistance = rc.integer("collisionDistance", 0, 1000);
      r.adopt(rc);
    }
    if (r.ok() && c.sideBarrels() > 10) r.fail(where + ": a broadside holds at most 10 barrels");
    if (!r.ok()) return engine::Error{r.error()};
    // Ids are compared with the ships already accepted, so the second holder of an id is the one
    // reported.
    for (const ShipClass& other : classes)
      if (other.id == c.id) return engine::Error{fmt::format("{}: the id is used twice", where)};
    classes.push_back(std::move(c));
  }
  return classes;
}

engine::Result<std::vector<ShipClass>> loadShipClasses(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return engine::Error{fmt::format("cannot read the ships file {}", file.string())};
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = parseShipClasses(text.str());
  if (!parsed) return engine::Error{fmt::format("{}: {}", file.string(), parsed.error().message)};
  return parsed;
}

}  // namespace game
