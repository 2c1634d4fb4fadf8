#pragma once
// The small values of a screen file, read from their text: anchor presets, text
// alignments, "#rrggbb(aa)" colours and handler calls ("ClickBonusVideo(true)").
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlers.h"

namespace engine {

struct AnchorPreset {
  std::string_view name;
  Vector2 min, max;
};
// "center", "top-left", "stretch", ...; nullopt for another name.
std::optional<AnchorPreset> findAnchorPreset(std::string_view name);

// "upper-left", "center", "lower-right", ...; nullopt for another name.
std::optional<TextAnchor> findTextAlignment(std::string_view name);

// "#rrggbb" or "#rrggbbaa"; nullopt for anything else.
std::optional<Color> parseHexColor(std::string_view text);

// A handler's name and the argument written beside it: "Name" or "Name(argument)", the
// argument true/false, an int, a float or a quoted string. Nullopt when it does not read so.
struct UiCall {
  std::string name;
  UiArg arg;
};
std::optional<UiCall> parseUiCall(std::string_view text);

UiArgKind kindOf(const UiArg& arg);

}  // namespace engine
