#pragma once
// Where the game's font lives on this machine: asked of fontconfig (`fc-match`), with
// fonts-dejavu-core's usual place when fontconfig cannot say.
#include <string>
#include <string_view>

namespace client {

inline constexpr std::string_view kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr std::string_view kDejaVuSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// The font file fontconfig picks for a pattern ("DejaVu Sans", "DejaVu Sans:bold"), or
// `fallback` when it picks none or a file that is not there.
std::string findFontFile(std::string_view pattern, std::string_view fallback);

}  // namespace client
