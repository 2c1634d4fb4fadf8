#pragma once
// A device drawn in a hidden window: the test builds a scene, steps it, and reads back the
// PNG the renderer wrote, pixel by pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/Renderer.h"
#include "client/Window.h"
#include "engine/core/Engine.h"

namespace clienttest {

// A picture read back from a PNG file; rows from the top, colours 0..1.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;

  static Picture load(const std::filesystem::path& path);
  engine::Color at(int x, int y) const;
  // The mean colour of the pixels x0 <= x < x1, y0 <= y < y1.
  engine::Color average(int x0, int y0, int x1, int y1) const;
  // How many pixels of the box pass the test.
  template <class Pred>
  int count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (pred(at(x, y))) ++n;
    return n;
  }
};

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  void SetUp() override;

  // Steps the device `frames` frames (the renderer following each), then draws it to a PNG
  // named after the test and reads that back.
  Picture shoot(int frames = 1, int width = kWidth, int height = kHeight);
  std::filesystem::path picturePath() const;

  engine::Device device{{.name = "client-test", .logLevel = "warn"}};
  engine::Device::Scope scope{device};
  std::unique_ptr<client::Window> window;
  std::unique_ptr<client::Renderer> renderer;
};

}  // namespace clienttest
