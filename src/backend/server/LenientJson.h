#pragma once
// Documents are stored as the text the game sent. The game writes its display-name
// document with a comma before the closing brace, so reading one forgives commas that
// stand before a closing brace or bracket; anything else must be JSON.
#include <nlohmann/json.hpp>
#include <string_view>

namespace backend {

// A discarded value (is_discarded()) when the text is not JSON even so.
nlohmann::json parseLenientJson(std::string_view text);

}  // namespace backend
