/*
 * Uploads images as mipmapped GL textures and keeps one for each texture name asked for. get()
 * looks first among the textures already made, then among the names known to fail, and only then
 * makes and uploads a new image. Both need a current GL context, and an upload leaves its texture
 * bound to the active unit.
 */
#include "client/TextureLibrary.h"

#include <spdlog/logger.h>

#include <algorithm>

#include "client/ProceduralTextures.h"

namespace client {

GlObject uploadTexture(const Image& image, TextureWrap wrap) {
  GlObject t = GlObject::make(GlKind::Texture);
  glBindTexture(GL_TEXTURE_2D, t.id());
  // GL's first row is the bottom one.
  std::vector<std::uint8_t> flipped(image.rgba.size());
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  for (int y = 0; y < image.height; ++y)
    std::copy_n(image.at(0, y), row, flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(image.height - 1 - y)));
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
  // This filter reads the mipmaps, so without the glGenerateMipmap above the texture would be
  // incomplete and could not be sampled properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return t;
}

TextureLibrary::TextureLibrary() {
  Image white(1, 1);
  std::fill(white.rgba.begin(), white.rgba.end(), std::uint8_t{255});
  white_ = uploadTexture(white, TextureWrap::Repeat);
}

GLuint TextureLibrary::get(std::string_view name, spdlog::logger& log) {
  if (name.empty()) return white_.id();
  for (const Entry& e : entries_)
    if (e.name == name) return e.texture.id();
  // Failed names are remembered too, so a material drawn each frame neither tries to make the
  // image again nor repeats the warning.
  if (std::find(unknown_.begin(), unknown_.end(), name) != unknown_.end()) return white_.id();
  Image image = makeProceduralTexture(name);
  if (image.empty()) {
    log.warn("the texture \"{}\" is not one the renderer makes: drawn plain", name);
    unknown_.emplace_back(name);
    return white_.id();
  }
  entries_.push_back({std::string(name), uploadTexture(image, TextureWrap::Repeat)});
  return entries_.back().texture.id();
}

}  // namespace client
