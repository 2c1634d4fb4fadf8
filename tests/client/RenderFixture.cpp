/*
 * Draws a test's scene to a PNG through a hidden window and reads the file back, so that checks
 * see the pixels that were written. SetUp opens the window before it creates the renderer, and
 * shoot needs both. Each shoot in a test overwrites the same file, but pictures already loaded
 * keep their own pixels.
 */
#include "RenderFixture.h"

#include <stb_image.h>

#include <algorithm>

#include "engine/render/Screen.h"

namespace clienttest {

Picture Picture::load(const std::filesystem::path& path) {
  Picture p;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
  // A missing file leaves the width at 0, which tests check before they sample.
  if (!data) return p;
  p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
  stbi_image_free(data);
  return p;
}

engine::Color Picture::at(int x, int y) const {
  // Coordinates outside read the nearest edge pixel, so an overhanging box counts edge pixels
  // repeatedly. The picture must not be empty.
  x = std::clamp(x, 0, width - 1);
  y = std::clamp(y, 0, height - 1);
  const unsigned char* c = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

engine::Color Picture::average(int x0, int y0, int x1, int y1) const {
  float r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      engine::Color c = at(x, y);
      r += c.r, g += c.g, b += c.b;
      ++n;
    }
  return n ? engine::Color{r / n, g / n, b / n, 1} : engine::Color{};
}

void RenderFixture::SetUp() {
  auto w = client::Window::open({.width = kWidth, .height = kHeight, .hidden = true, .vsync = false});
  ASSERT_TRUE(w) << w.error().message;
  window = std::move(w.value());
  auto r = client::Renderer::create();
  ASSERT_TRUE(r) << r.error().message;
  renderer = std::move(r.value());
  engine::Screen::SetResolution(kWidth, kHeight);
}

std::filesystem::path RenderFixture::picturePath() const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".png";
  // Parameterised tests have slashes in their names, which would otherwise be taken for
  // directories.
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::path(::testing::TempDir()) / name;
}

Picture RenderFixture::shoot(int frames, int width, int height) {
  engine::Screen::SetResolution(width, height);
  for (int i = 0; i < frames; ++i) {
    device.step();
    renderer->update(device);
  }
  auto written = client::renderToPng(*renderer, device, picturePath(), width, height);
  EXPECT_TRUE(written) << written.error().message;
  return Picture::load(picturePath());
}

}  // namespace clienttest
