/*
 * Builds and takes apart packets one byte at a time, with shifts, so the layout does not depend on
 * the machine's byte order. Floats travel as their bit patterns through the integer methods, and
 * vectors and quaternions as runs of floats. There are no field tags, so a decoder must read
 * fields in the order they were written.
 */
#include "net/Wire.h"

#include <bit>
#include <cmath>

namespace net {

void Writer::u16(std::uint16_t v) {
  out_.push_back(static_cast<std::uint8_t>(v));
  out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Writer::u32(std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Writer::u64(std::uint64_t v) {
  for (int shift = 0; shift < 64; shift += 8) out_.push_back(static_cast<std::uint8_t>(v >> shift));
}

void Writer::f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
void Writer::f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }

void Writer::vec3(const Vec3& v) {
  f32(v.x);
  f32(v.y);
  f32(v.z);
}

void Writer::quat(const Quat& q) {
  f32(q.x);
  f32(q.y);
  f32(q.z);
  f32(q.w);
}

void Writer::name(std::string_view s) {
  // The length has one byte, so s must be at most 255 bytes long, and Reader::name refuses an
  // empty one.
  u8(static_cast<std::uint8_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::text(std::string_view s) {
  u16(static_cast<std::uint16_t>(s.size()));
  out_.insert(out_.end(), s.begin(), s.end());
}

void Writer::bytes(Bytes b) { out_.insert(out_.end(), b.begin(), b.end()); }

bool Reader::need(std::size_t n) {
  // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
  // n. With 10 bytes and pos_ at 8, need(3) fails; after that even need(0) does.
  if (!ok_ || in_.size() - pos_ < n) {
    ok_ = false;
    return false;
  }
  return true;
}

std::uint8_t Reader::u8() {
  if (!need(1)) return 0;
  return in_[pos_++];
}

std::uint16_t Reader::u16() {
  if (!need(2)) return 0;
  auto v = static_cast<std::uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

std::uint32_t Reader::u32() {
  if (!need(4)) return 0;
  std::uint32_t v = 0;
  // Starts from the byte written last: 44 33 22 11 grows from 0x11 through 0x1122 to 0x11223344.
  for (int i = 3; i >= 0; --i) v = (v << 8) | in_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 4;
  return v;
}

std::uint64_t Reader::u64() {
  if (!need(8)) return 0;
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | in_[pos_ + static_cast<std::size_t>(i)];
  pos_ += 8;
  return v;
}

float Reader::f32() {
  float v = std::bit_cast<float>(u32());
  if (!std::isfinite(v)) {
    ok_ = false;
    return 0.0F;
  }
  return v;
}

double Reader::f64() {
  double v = std::bit_cast<double>(u64());
  if (!std::isfinite(v)) {
    ok_ = false;
    return 0.0;
  }
  return v;
}

bool Reader::boolean() {
  std::uint8_t v = u8();
  if (v > 1) ok_ = false;
  return v == 1;
}

Vec3 Reader::vec3() {
  Vec3 v;
  v.x = f32();
  v.y = f32();
  v.z = f32();
  return v;
}

Quat Reader::quat() {
  Quat q;
  q.x = f32();
  q.y = f32();
  q.z = f32();
  q.w = f32();
  return q;
}

std::string_view Reader::name(std::size_t maxBytes) {
  std::size_t n = u8();
  if (n == 0 || n > maxBytes || !need(n)) {
    ok_ = false;
    return {};
  }
  auto* first = reinterpret_cast<const char*>(in_.data() + pos_);
  std::string_view s(first, n);
  for (char c : s) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, the second.
    if (c < 0x20 || c > 0x7E) {
      ok_ = false;
      return {};
    }
  }
  pos_ += n;
  return s;
}

std::string_view Reader::text(std::size_t maxBytes) {
  std::size_t n = u16();
  // A missing length reads as 0, but need(0) still fails then, because ok_ is already false.
  if (n > maxBytes || !need(n)) {
    ok_ = false;
    return {};
  }
  std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), n);
  pos_ += n;
  return s;
}

Bytes Reader::bytes(std::size_t n) {
  if (!need(n)) return {};
  Bytes b = in_.subspan(pos_, n);
  pos_ += n;
  return b;
}

Bytes Reader::rest() {
  if (!ok_) return {};
  Bytes b = in_.subspan(pos_);
  pos_ = in_.size();
  return b;
}

}  // namespace net
