/*
 * Turns a ship class's length, beam, height, draft and look into at most five coloured meshes.
 * HullShape maps a station, from 0 at the stern to 1 at the bow, to points in the ship's frame,
 * where the water is y = 0 and the bow lies towards +Z. The hull, castle and rigging steps take
 * their positions from it and append to MeshBuilders, which buildShipModel then turns into named
 * parts. shipModelOf keeps the finished model per device under the class's id, so the building
 * happens on first use.
 */
#include "game/battle/ship/ShipModel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game/scenes/MeshShapes.h"

namespace game {
namespace {

using engine::Vector3;
using shapes::MeshBuilder;

constexpr int kStations = 9;  // cross-sections from stern to bow
constexpr float kBulwark = 0.4f;

// Keeps a reference to the class, so it must not outlive it. The argument s of its methods is the
// station along the ship.
struct HullShape {
  const ShipClass& ship;

  float z(float s) const { return -ship.length * 0.5f + s * ship.length; }
  // Half the width at the deck: a square-ish stern, widest just aft of the middle, a fine bow.
  float halfWidth(float s) const {
    // The stern branch grows from 0.78 to 1 at s = 0.45, where the bow branch also starts at 1, so
    // the outline has no step there. A beam of 10 gives a half width of 3.9 at the stern and 5 at
    // the widest point.
    float f = s <= 0.45f ? 0.78f + 0.22f * std::sin(s / 0.45f * engine::Mathf::PI * 0.5f)
                         : std::pow(std::cos((s - 0.45f) / 0.55f * engine::Mathf::PI * 0.5f), 0.8f);
    return ship.beam * 0.5f * std::max(f, 0.06f);
  }
  // The deck rises towards bow and stern.
  float deckY(float s) const {
    // d runs from -1 to 1, so both ends rise by 12%: a height of 5 gives 5 amidships and 5.6 at
    // stern and bow.
    float d = 2.0f * s - 1.0f;
    return ship.height * (1.0f + 0.12f * d * d);
  }
  // The cross-section of one side from the deck edge down to the keel (x > 0 side).
  std::array<Vector3, 4> section(float s) const {
    float w = halfWidth(s), y = deckY(s), zz = z(s);
    // The order matters: buildHull joins neighbouring points into strips and takes point 0 as the
    // deck edge. The keel point has x = 0, so it meets its own mirror image and the two sides
    // close without a gap.
    return {Vector3(w, y, zz), Vector3(w * 0.98f, y * 0.35f, zz), Vector3(w * 0.72f, -ship.draft * 0.55f, zz),
            Vector3(0.0f, -ship.draft, zz)};
  }
};

Vector3 mirror(Vector3 v) { return {-v.x, v.y, v.z}; }

void buildHull(const HullShape& h, MeshBuilder& hull, MeshBuilder& deck, MeshBuilder& trim) {
  const float centreY = (h.ship.height - h.ship.draft) * 0.5f;
  for (int i = 0; i + 1 < kStations; ++i) {
    // Nine stations bound eight segments, so s moves by 1/8 and neighbouring segments share a
    // section.
    float s0 = static_cast<float>(i) / (kStations - 1), s1 = static_cast<float>(i + 1) / (kStations - 1);
    auto a = h.section(s0), b = h.section(s1);
    for (std::size_t k = 0; k + 1 < a.size(); ++k) {
      // The middle of the quad, measured from the hull's mid height, gives a rough outward
      // direction. Mirroring reverses the order of the corners as seen from outside, so the other
      // side passes a mirrored direction too.
      Vector3 mid = (a[k] + a[k + 1] + b[k] + b[k + 1]) * 0.25f;
      Vector3 out(mid.x, mid.y - centreY, 0.0f);
      hull.quad(a[k], b[k], b[k + 1], a[k + 1], out);
      hull.quad(mirror(a[k]), mirror(b[k]), mirror(b[k + 1]), mirror(a[k + 1]), mirror(out));
    }
    // The deck, just below the deck edge, and the bulwark above it in the trim colour.
    Vector3 down(0, -0.05f, 0), up(0, kBulwark, 0);
    deck.quad(mirror(a[0]) + down, a[0] + down, b[0] + down, mirror(b[0]) + down, Vector3::up());
    trim.doubleQuad(a[0], b[0], b[0] + up, a[0] + up);
    trim.doubleQuad(mirror(a[0]), mirror(b[0]), mirror(b[0]) + up, mirror(a[0]) + up);
  }
  // Transom at the stern and the stem at the bow close the hull.
  auto stern = h.section(0.0f), bow = h.section(1.0f);
  // Each strip spans from one side to its mirror image; the lowest shrinks to a triangle at the
  // keel.
  for (std::size_t k = 0; k + 1 < stern.size(); ++k) {
    hull.quad(stern[k], stern[k + 1], mirror(stern[k + 1]), mirror(stern[k]), Vector3::back());
    hull.quad(bow[k], bow[k + 1], mirror(bow[k + 1]), mirror(bow[k]), Vector3::forward());
  }
}

// Raised decks at the stern (and the bow of a galleon).
void buildCastles(const HullShape& h, MeshBuilder& hull) {
  const ShipClass& c = h.ship;
  // The box takes its width and deck height from the middle of its range. With a length of 40,
  // stations 0 to 0.22 give a box 8.8 long centred at z = -15.6.
  auto castle = [&](float s0, float s1, float widthFactor, float tall) {
    float s = (s0 + s1) * 0.5f;
    float w = 2.0f * h.halfWidth(s) * widthFactor;
    float y = h.deckY(s);
    hull.box({0.0f, y + tall * 0.5f, h.z(s)}, {w, tall, (s1 - s0) * c.length});
  };
  // There is no default, so a new style gets no castle until it is listed here.
  switch (c.look.style) {
    case ShipStyle::Galleon:
      castle(0.0f, 0.22f, 0.9f, c.height * 0.7f);
      castle(0.82f, 0.94f, 0.6f, c.height * 0.4f);
      break;
    case ShipStyle::Frigate: castle(0.0f, 0.18f, 0.9f, c.height * 0.4f); break;
    case ShipStyle::Junk: castle(0.0f, 0.2f, 0.85f, c.height * 0.6f); break;
    case ShipStyle::Ironclad: castle(0.38f, 0.62f, 0.6f, c.height * 0.6f); break;
    case ShipStyle::Galley: break;
  }
}

// Masts are counted from the stern. Three masts on a length of 40 stand at -11.2, 0.8 and 12.8; a
// single mast is handled first because n - 1 would be zero.
float mastZ(const ShipClass& c, int m) {
  int n = c.look.masts;
  if (n <= 1) return c.length * 0.05f;
  return c.length * (-0.28f + 0.6f * static_cast<float>(m) / static_cast<float>(n - 1));
}

float buildRigging(const HullShape& h, MeshBuilder& rigging, MeshBuilder& sails) {
  const ShipClass& c = h.ship;
  const int n = c.look.masts;
  // Starting from the rail gives a ship without masts a usable height as well.
  float top = h.deckY(0.5f) + kBulwark;
  for (int m = 0; m < n; ++m) {
    float z = mastZ(c, m);
    // Undoes HullShape::z to find the station under the mast, so its foot follows the rise of the
    // deck.
    float base = h.deckY(0.5f + z / c.length);
    if (c.look.style == ShipStyle::Ironclad) {
      // Funnels instead of masts.
      float r = c.beam * 0.12f, tall = c.length * 0.22f;
      rigging.cylinder({0.0f, base, z}, Vector3::up(), tall, r, 8);
      top = std::max(top, base + tall);
      // Skipping the sail code leaves the sail builder empty for this style.
      continue;
    }
    // The middle mast is the taller: with three masts and a length of 40, m = 1 reaches 31.2 and
    // the others 26.4. With two masts it is the forward one.
    bool main = n == 1 || m == n / 2;
    float tall = c.length * (main ? 0.78f : 0.66f);
    float radius = 0.12f + c.length * 0.004f;
    rigging.cylinder({0.0f, base, z}, Vector3::up(), tall, radius, 6, radius * 0.6f);
    top = std::max(top, base + tall);
    float sailWidth = c.beam * 0.9f;
    switch (c.look.style) {
      case ShipStyle::Galley: {
        // One lateen sail on a slanted yard.
        Vector3 head(0.0f, base + tall * 0.95f, z - c.length * 0.12f);
        Vector3 tack(0.0f, base + tall * 0.2f, z + c.length * 0.22f);
        Vector3 clew(0.0f, base + tall * 0.25f, z - c.length * 0.2f);
        // The box is long along its own Z, which the rotation lays along the line from head to
        // tack.
        rigging.box((head + tack) * 0.5f, {0.12f, 0.12f, Vector3::Distance(head, tack)},
                    engine::Quaternion::LookRotation(tack - head));
        sails.doubleTriangle(head + Vector3(0.05f, 0, 0), tack + Vector3(0.05f, 0, 0), clew + Vector3(0.05f, 0, 0));
        break;
      }
      case ShipStyle::Junk: {
        // A tall battened sail aft of the mast.
        float width = c.length * 0.5f / static_cast<float>(n);
        for (int p = 0; p < 4; ++p) {
          // Panels start every 0.19 of the mast and are 0.18 tall, which leaves a narrow gap
          // between them; the fourth ends at 0.9 of the mast.
          float y0 = base + tall * (0.15f + 0.19f * static_cast<float>(p)), y1 = y0 + tall * 0.18f;
          sails.doubleQuad({0.05f, y0, z}, {0.05f, y0, z - width}, {0.05f, y1, z - width}, {0.05f, y1, z});
          rigging.box({0.0f, y1, z - width * 0.5f}, {0.08f, 0.08f, width});
        }
        break;
      }
      default: {
        // Square sails on yards, bellied forward.
        for (auto [lo, hi] : {std::pair{0.22f, 0.48f}, std::pair{0.52f, 0.8f}}) {
          float y0 = base + tall * lo, y1 = base + tall * hi;
          // The upper sail is 80% as wide as the lower. For a beam of 10 the half widths are 4.5
          // and 3.6.
          float w = sailWidth * (lo > 0.5f ? 0.8f : 1.0f) * 0.5f;
          float belly = w * 0.12f;
          rigging.box({0.0f, y1, z}, {2.0f * w + 0.4f, 0.12f, 0.12f});
          Vector3 l0(-w, y0, z + 0.2f), r0(w, y0, z + 0.2f), l1(-w, y1, z + 0.2f), r1(w, y1, z + 0.2f);
          Vector3 m0(0.0f, y0, z + 0.2f + belly), m1(0.0f, y1, z + 0.2f + belly);
          sails.doubleQuad(l0, m0, m1, l1);
          sails.doubleQuad(m0, r0, r1, m1);
        }
        break;
      }
    }
  }
  return top;
}

std::shared_ptr<engine::Material> lit(std::string name, engine::Color color) {
  return engine::Material::Make(std::move(name), engine::ShaderKind::Lit, color);
}

}  // namespace

int ShipModel::triangleCount() const {
  int n = 0;
  for (const Part& p : parts) n += static_cast<int>(p.mesh->triangles().size() / 3);
  return n;
}

ShipModel buildShipModel(const ShipClass& ship) {
  HullShape shape{ship};
  MeshBuilder hull, deck, rigging, sails, trim;
  buildHull(shape, hull, deck, trim);
  buildCastles(shape, hull);
  ShipModel model;
  model.mastHeight = buildRigging(shape, rigging, sails);

  const engine::Color wood{0.30f, 0.20f, 0.12f};
  auto add = [&](const char* part, const MeshBuilder& b, engine::Color color) {
    // A builder without triangles yields no part, as with an ironclad's sails, so users must not
    // count on all five names being there.
    if (b.triangleCount() == 0) return;
    model.parts.push_back({part, b.build(ship.id + "/" + part), lit(ship.id + "/" + part, color)});
  };
  add("Hull", hull, ship.look.hull);
  add("Deck", deck, ship.look.deck);
  add("Rigging", rigging, ship.look.style == ShipStyle::Ironclad ? ship.look.sail : wood);
  add("Sails", sails, ship.look.sail);
  add("Trim", trim, ship.look.trim);
  return model;
}

const ShipModel& shipModelOf(engine::Device& device, const ShipClass& ship) {
  struct Models {
    std::unordered_map<std::string, ShipModel> byId;
  };
  auto& models = device.local<Models>().byId;
  // The id alone is the key: a class with the same id but other numbers still gets the first
  // model. Later insertions leave returned references valid, as unordered_map does not move its
  // elements.
  auto it = models.find(ship.id);
  if (it == models.end()) it = models.emplace(ship.id, buildShipModel(ship)).first;
  return it->second;
}

}  // namespace game
