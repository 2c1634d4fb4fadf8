#pragma once
// How the menu writes numbers: integers in decimal, floats in their shortest general
// decimal form (20, 5.5, 0.1, 6.5).
#include <optional>
#include <string>
#include <string_view>

namespace game {

std::string generalText(float value);
// The whole integer a text holds (surrounding spaces allowed), or nothing.
std::optional<int> integerIn(std::string_view text);

}  // namespace game
