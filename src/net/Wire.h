#pragma once
// The primitives of the wire format: little-endian integers, IEEE floats, short strings.
// `Writer` appends to a caller-owned buffer (reused between packets, so steady traffic
// does not allocate); `Reader` walks a received packet and turns sticky-false on the first
// read past the end or value out of bounds, so a decoder checks once at the end.

#include "net/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace net {

using Bytes = std::span<const std::uint8_t>;
using Buffer = std::vector<std::uint8_t>;

class Writer {
 public:
  explicit Writer(Buffer& out) : out_(out) {}

  void u8(std::uint8_t v) { out_.push_back(v); }
  void u16(std::uint16_t v);
  void u32(std::uint32_t v);
  void u64(std::uint64_t v);
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(float v);
  void f64(double v);
  void boolean(bool v) { u8(v ? 1 : 0); }
  void vec3(const Vec3& v);
  void quat(const Quat& q);
  // A name: one length byte, then the bytes.
  void name(std::string_view s);
  // A longer text: two length bytes, then the bytes.
  void text(std::string_view s);
  void bytes(Bytes b);

  std::size_t size() const { return out_.size(); }

 private:
  Buffer& out_;
};

class Reader {
 public:
  explicit Reader(Bytes in) : in_(in) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::uint64_t u64();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // Non-finite floats are refused: nothing on the wire is ever NaN or infinite.
  float f32();
  double f64();
  bool boolean();
  Vec3 vec3();
  Quat quat();
  // A name of 1..maxBytes printable ASCII characters; a view into the packet.
  std::string_view name(std::size_t maxBytes);
  // A text of 0..maxBytes bytes; a view into the packet.
  std::string_view text(std::size_t maxBytes);
  // The next n bytes; a view into the packet.
  Bytes bytes(std::size_t n);
  Bytes rest();

  void fail() { ok_ = false; }
  bool ok() const { return ok_; }
  bool atEnd() const { return ok_ && pos_ == in_.size(); }
  std::size_t remaining() const { return ok_ ? in_.size() - pos_ : 0; }

 private:
  bool need(std::size_t n);

  Bytes in_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace net
