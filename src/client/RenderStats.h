#pragma once
// What the last frame took, for the benchmark and the tests.
#include <cstddef>

namespace client {

struct RenderStats {
  int meshesDrawn = 0;
  int meshesCulled = 0;  // outside the camera's view
  int drawCalls = 0;
  std::size_t particles = 0;
  int uiQuads = 0;
};

}  // namespace client
