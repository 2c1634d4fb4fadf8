#pragma once
// The GL textures materials name, made on first use from the procedural ones; plain white
// for no name, and for a name nobody makes (said once in the log).
#include <string>
#include <string_view>
#include <vector>

#include "client/Gl.h"
#include "client/Image.h"

namespace spdlog {
class logger;
}

namespace client {

enum class TextureWrap { Repeat, Clamp };

// A texture from an image (rows top down; the bottom row becomes v = 0), with mipmaps.
GlObject uploadTexture(const Image& image, TextureWrap wrap);

class TextureLibrary {
 public:
  TextureLibrary();

  GLuint get(std::string_view name, spdlog::logger& log);
  GLuint white() const { return white_.id(); }

 private:
  struct Entry {
    std::string name;
    GlObject texture;
  };

  GlObject white_;
  std::vector<Entry> entries_;
  std::vector<std::string> unknown_;
};

}  // namespace client
