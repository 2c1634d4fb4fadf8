/*
 * Turns messages into packets of one type byte and a body, and back. Encoding writes the byte from
 * typeOf, then the body through the write overload for that message; decoding uses the byte to
 * pick the variant's alternative and fills it through the matching read. Each pair must handle the
 * same fields in the same order, since nothing in the bytes names a field. Writers return false on
 * a broken bound, while readers mark the Reader as failed and decodeAny checks it once at the end.
 * The batch functions pack several encoded messages behind varint lengths, and DeliveryReader
 * walks them.
 */
#include "net/Codec.h"

#include "net/Limits.h"

#include <type_traits>

namespace net {
namespace {

// Bits of CreateRoom's flags byte. The reader refuses any other bit, so a new flag must be known
// to both sides before it is sent.
constexpr std::uint8_t kRoomOpen = 1;
constexpr std::uint8_t kRoomVisible = 2;
constexpr std::uint8_t kRoomCleanup = 4;

bool validName(std::string_view s) { return isValidName(s); }

// An unsigned LEB128 number: seven bits a byte, low bits first, in as few bytes as it
// takes. A longer form of the same number, or one past 64 bits, is malformed.
void writeVarint(Writer& w, std::uint64_t v) {
  // The cast keeps the low eight bits, with the top one set to say that more follow: 300 becomes
  // 0xAC, then 0x02.
  for (; v >= 0x80; v >>= 7) w.u8(static_cast<std::uint8_t>(v | 0x80));
  w.u8(static_cast<std::uint8_t>(v));
}
// Must count just what writeVarint writes: 127 takes one byte, 128 takes two.
std::size_t varintBytes(std::uint64_t v) {
  std::size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}
std::uint64_t readVarint(Reader& r) {
  std::uint64_t v = 0;
  // At most ten bytes, at shifts 0 to 63. The tenth has room for bit 63 alone, so a value above 1
  // there, a continuation bit included, is refused.
  for (unsigned shift = 0; shift < 64; shift += 7) {
    std::uint8_t b = r.u8();
    // The 0 returned on failure is also a valid number, so callers must look at the reader to tell
    // them apart.
    if (!r.ok()) return 0;
    if (shift == 63 && b > 1) break;                 // past 64 bits
    v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) {
      // 0x80 0x00 would be a second spelling of 0. A lone 0x00 is the proper one, hence the test
      // on shift.
      if (b == 0 && shift != 0) break;               // a needless last byte
      return v;
    }
  }
  r.fail();
  return 0;
}

// A kind read from a packet is a cast byte and can hold a value outside the enum, so each accepted
// kind is compared by name.
bool validTarget(const Target& t) {
  return t.kind == TargetKind::All || t.kind == TargetKind::Others || t.kind == TargetKind::One ||
         t.kind == TargetKind::AllViaServer;
}

// ---- arguments ----

bool writeArgs(Writer& w, const Args& args) {
  // A count byte, then for each argument a type byte and its value. On false the bytes written so
  // far stay in the buffer; encode clears them.
  w.u8(static_cast<std::uint8_t>(args.size()));
  for (const Arg& arg : args) {
    // The variant's index serves as the type byte, and readArgs switches on it as an ArgType. The
    // order of Arg's alternatives must therefore match ArgType's values, or arguments would be
    // read as another type.
    w.u8(static_cast<std::uint8_t>(arg.index()));
    bool fits = std::visit(
        [&w](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) {
            w.i32(v);
          } else if constexpr (std::is_same_v<T, float>) {
            w.f32(v);
          } else if constexpr (std::is_same_v<T, bool>) {
            w.boolean(v);
          } else if constexpr (std::is_same_v<T, std::string>) {
            // Checked before the text is written, against the same bound that readArgs gives to
            // the reader, so a string that is sent can also be read.
            if (v.size() > limits::kMaxStringArgBytes) return false;
            w.text(v);
          } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
            if (v.size() > limits::kMaxIntArrayArg) return false;
            w.u16(static_cast<std::uint16_t>(v.size()));
            for (std::int32_t x : v) w.i32(x);
          } else if constexpr (std::is_same_v<T, Vec3>) {
            w.vec3(v);
          } else {
            // Quaternion is what remains after the other tests. An alternative added to Arg needs
            // its own branch above this one.
            w.quat(v);
          }
          return true;
        },
        arg);
    if (!fits) return false;
  }
  return true;
}

void readArgs(Reader& r, Args& args) {
  // The message may be reused from an earlier decode, and its old arguments must not stay in front
  // of the new ones.
  args.clear();
  std::size_t n = r.u8();
  if (n > limits::kMaxArgs) {
    r.fail();
    return;
  }
  // Stops at the first failed read instead of pushing further values from a broken packet.
  for (std::size_t i = 0; i < n && r.ok(); ++i) {
    switch (static_cast<ArgType>(r.u8())) {
      case ArgType::Int: args.push(r.i32()); break;
      case ArgType::Float: args.push(r.f32()); break;
      case ArgType::Bool: args.push(r.boolean()); break;
      case ArgType::String: args.push(std::string(r.text(limits::kMaxStringArgBytes))); break;
      case ArgType::IntArray: {
        std::size_t count = r.u16();
        // Each value takes four bytes, so a count of 10 needs 40 bytes left. Testing this before
        // the vector is made keeps a short packet from causing a large allocation.
        if (count > limits::kMaxIntArrayArg || r.remaining() < count * 4) {
          r.fail();
          return;
        }
        std::vector<std::int32_t> values(count);
        for (auto& v : values) v = r.i32();
        args.push(std::move(values));
        break;
      }
      case ArgType::Vector3: args.push(r.vec3()); break;
      case ArgType::Quaternion: args.push(r.quat()); break;
      default: r.fail(); return;
    }
  }
}

// ---- bodies: one writer and one reader per message ----

MessageType typeOf(const msg::Hello*) { return MessageType::Hello; }
// These overloads choose by the pointer's type and do not read through it, which lets
// emplaceByType pass a null pointer. A new message needs an overload here as well as its body
// functions and an encode instantiation at the end.
MessageType typeOf(const msg::Ping*) { return MessageType::Ping; }
MessageType typeOf(const msg::JoinRandomRoom*) { return MessageType::JoinRandomRoom; }
MessageType typeOf(const msg::CreateRoom*) { return MessageType::CreateRoom; }
MessageType typeOf(const msg::LeaveRoom*) { return MessageType::LeaveRoom; }
MessageType typeOf(const msg::SetRoomOpen*) { return MessageType::SetRoomOpen; }
MessageType typeOf(const msg::RequestMaster*) { return MessageType::RequestMaster; }
MessageType typeOf(const msg::Instantiate*) { return MessageType::Instantiate; }
MessageType typeOf(const msg::Destroy*) { return MessageType::Destroy; }
MessageType typeOf(const msg::Call*) { return MessageType::Call; }
MessageType typeOf(const msg::StatsRequest*) { return MessageType::StatsRequest; }
MessageType typeOf(const msg::JoinRoom*) { return MessageType::JoinRoom; }
MessageType typeOf(const msg::Welcome*) { return MessageType::Welcome; }
MessageType typeOf(const msg::Refused*) { return MessageType::Refused; }
MessageType typeOf(const msg::ServerFull*) { return MessageType::ServerFull; }
MessageType typeOf(const msg::Pong*) { return MessageType::Pong; }
MessageType typeOf(const msg::JoinRandomFailed*) { return MessageType::JoinRandomFailed; }
MessageType typeOf(const msg::JoinedRoom*) { return MessageType::JoinedRoom; }
MessageType typeOf(const msg::LeftRoom*) { return MessageType::LeftRoom; }
MessageType typeOf(const msg::PlayerEntered*) { return MessageType::PlayerEntered; }
MessageType typeOf(const msg::PlayerLeft*) { return MessageType::PlayerLeft; }
MessageType typeOf(const msg::MasterChanged*) { return MessageType::MasterChanged; }
MessageType typeOf(const msg::MasterAnswer*) { return MessageType::MasterAnswer; }
MessageType typeOf(const msg::ObjectCreated*) { return MessageType::ObjectCreated; }
MessageType typeOf(const msg::ObjectDestroyed*) { return MessageType::ObjectDestroyed; }
MessageType typeOf(const msg::CallDelivered*) { return MessageType::CallDelivered; }
MessageType typeOf(const msg::StatsReply*) { return MessageType::StatsReply; }
MessageType typeOf(const msg::Sealed*) { return MessageType::Sealed; }
MessageType typeOf(const msg::RoomKey*) { return MessageType::RoomKey; }
MessageType typeOf(const msg::RoomSealed*) { return MessageType::RoomSealed; }
MessageType typeOf(const msg::Redirect*) { return MessageType::Redirect; }

// Keys go out without a length, because the array's size fixes it on both sides. Changing that
// size changes the layout of the messages that hold one.
template <std::size_t N>
void writeKey(Writer& w, const std::array<std::uint8_t, N>& key) {
  w.bytes(key);
}
template <std::size_t N>
void readKey(Reader& r, std::array<std::uint8_t, N>& key) {
  Bytes b = r.bytes(key.size());
  // On a short packet the key keeps its former content; the failed reader is what refuses the
  // message.
  if (r.ok()) std::copy(b.begin(), b.end(), key.begin());
}

void writeTarget(Writer& w, const Target& t) {
  w.u8(static_cast<std::uint8_t>(t.kind));
  // The actor number is present for TargetKind::One alone, and readTarget must make the same
  // choice, or the fields after it would shift by four bytes.
  if (t.kind == TargetKind::One) w.i32(t.actor);
}
Target readTarget(Reader& r) {
  Target t;
  t.kind = static_cast<TargetKind>(r.u8());
  if (!validTarget(t)) r.fail();
  if (t.kind == TargetKind::One) t.actor = r.i32();
  return t;
}

bool write(Writer& w, const msg::Hello& m) {
  if (!validName(m.appVersion)) return false;
  w.u16(m.protocol);
  w.name(m.appVersion);
  writeKey(w, m.publicKey);
  w.f64(m.clientTime);
  // One byte tells whether a ticket follows, so a Hello without one ends here.
  w.boolean(m.ticket.has_value());
  if (m.ticket) writeKey(w, *m.ticket);
  return true;
}
void read(Reader& r, msg::Hello& m) {
  m.protocol = r.u16();
  m.appVersion = r.name(limits::kMaxNameBytes);
  readKey(r, m.publicKey);
  m.clientTime = r.f64();
  // Drops a ticket left from an earlier decode into the same message.
  m.ticket.reset();
  if (r.boolean()) readKey(r, m.ticket.emplace());
}

// The comma yields true after the write: this body has no bound to break. The other one-line
// writers do the same.
bool write(Writer& w, const msg::Ping& m) { return w.f64(m.clientTime), true; }
void read(Reader& r, msg::Ping& m) { m.clientTime = r.f64(); }

bool write(Writer& w, const msg::CreateRoom& m) {
  // Checked before the cast to a byte, which would otherwise wrap a large number into one that
  // looks valid.
  if (m.options.maxPlayers < 1 || m.options.maxPlayers > limits::kMaxRoomPlayers) return false;
  w.u8(static_cast<std::uint8_t>(m.options.maxPlayers));
  // An open, visible room without cleanup gives 1 | 2 = 3.
  w.u8(static_cast<std::uint8_t>((m.options.isOpen ? kRoomOpen : 0) | (m.options.isVisible ? kRoomVisible : 0) |
                                 (m.options.cleanupCacheOnLeave ? kRoomCleanup : 0)));
  return true;
}
void read(Reader& r, msg::CreateRoom& m) {
  m.options.maxPlayers = r.u8();
  std::uint8_t flags = r.u8();
  if (m.options.maxPlayers < 1 || m.options.maxPlayers > limits::kMaxRoomPlayers) r.fail();
  // A byte of 8 or more has a bit with no meaning here and fails, rather than being quietly
  // ignored.
  if ((flags & ~(kRoomOpen | kRoomVisible | kRoomCleanup)) != 0) r.fail();
  m.options.isOpen = (flags & kRoomOpen) != 0;
  m.options.isVisible = (flags & kRoomVisible) != 0;
  m.options.cleanupCacheOnLeave = (flags & kRoomCleanup) != 0;
}

bool write(Writer& w, const msg::SetRoomOpen& m) { return w.boolean(m.open), true; }
void read(Reader& r, msg::SetRoomOpen& m) { m.open = r.boolean(); }

bool write(Writer& w, const msg::RequestMaster& m) { return w.i32(m.actor), true; }
void read(Reader& r, msg::RequestMaster& m) { m.actor = r.i32(); }

bool write(Writer& w, const msg::JoinRoom& m) { return w.u32(m.room), true; }
void read(Reader& r, msg::JoinRoom& m) { m.room = r.u32(); }

bool write(Writer& w, const msg::Instantiate& m) {
  if (!validName(m.templateName)) return false;
  w.i32(m.view);
  w.name(m.templateName);
  w.vec3(m.position);
  w.quat(m.rotation);
  w.boolean(m.roomOwned);
  return true;
}
void read(Reader& r, msg::Instantiate& m) {
  m.view = r.i32();
  m.templateName = r.name(limits::kMaxNameBytes);
  m.position = r.vec3();
  m.rotation = r.quat();
  m.roomOwned = r.boolean();
}

bool write(Writer& w, const msg::Destroy& m) { return w.i32(m.view), true; }
void read(Reader& r, msg::Destroy& m) { m.view = r.i32(); }

bool write(Writer& w, const msg::Call& m) {
  // The name and the target are checked before anything is written; the arguments are checked as
  // they go, so writeArgs gives the final answer.
  if (!validName(m.name) || !validTarget(m.target)) return false;
  w.i32(m.view);
  w.name(m.name);
  writeTarget(w, m.target);
  w.f64(m.sentAt);
  return writeArgs(w, m.args);
}
void read(Reader& r, msg::Call& m) {
  m.view = r.i32();
  m.name = r.name(limits::kMaxNameBytes);
  m.target = readTarget(r);
  m.sentAt = r.f64();
  readArgs(r, m.args);
}

bool write(Writer& w, const msg::Welcome& m) {
  writeKey(w, m.publicKey);
  w.f64(m.clientTime);
  w.f64(m.serverTime);
  writeKey(w, m.identity);
  // The signature comes last and, like the keys, has no length: the reader takes as many bytes as
  // its array holds.
  w.bytes(m.signature);
  return true;
}
void read(Reader& r, msg::Welcome& m) {
  readKey(r, m.publicKey);
  m.clientTime = r.f64();
  m.serverTime = r.f64();
  readKey(r, m.identity);
  Bytes b = r.bytes(m.signature.size());
  if (r.ok()) std::copy(b.begin(), b.end(), m.signature.begin());
}

bool write(Writer& w, const msg::Redirect& m) {
  // Port 0 is refused on both sides, so a decoded Redirect names a usable port number.
  if (m.port == 0) return false;
  w.u16(m.port);
  writeKey(w, m.ticket);
  return true;
}
void read(Reader& r, msg::Redirect& m) {
  m.port = r.u16();
  if (m.port == 0) r.fail();
  readKey(r, m.ticket);
}

bool write(Writer& w, const msg::Refused& m) {
  if (m.reason.size() > limits::kMaxReasonBytes) return false;
  for (char c : m.reason) {
    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, below 0x20,
    // or above 0x7E. An empty reason passes.
    if (c < 0x20 || c > 0x7E) return false;
  }
  w.text(m.reason);
  return true;
}
void read(Reader& r, msg::Refused& m) {
  m.reason = r.text(limits::kMaxReasonBytes);
  // The reason ends up in a log: printable characters only.
  for (char c : m.reason) {
    if (c < 0x20 || c > 0x7E) r.fail();
  }
}

bool write(Writer& w, const msg::Pong& m) {
  w.f64(m.clientTime);
  w.f64(m.serverTime);
  return true;
}
void read(Reader& r, msg::Pong& m) {
  m.clientTime = r.f64();
  m.serverTime = r.f64();
}

bool write(Writer& w, const msg::JoinedRoom& m) {
  // Both numbers are sent as single bytes, so they are bounded before the casts below.
  if (m.maxPlayers < 1 || m.maxPlayers > limits::kMaxRoomPlayers || m.players.size() > limits::kMaxPlayerList) {
    return false;
  }
  w.u32(m.room);
  w.u8(static_cast<std::uint8_t>(m.maxPlayers));
  w.boolean(m.isOpen);
  w.i32(m.localActor);
  w.i32(m.master);
  w.u8(static_cast<std::uint8_t>(m.players.size()));
  for (ActorId a : m.players) w.i32(a);
  return true;
}
void read(Reader& r, msg::JoinedRoom& m) {
  m.room = r.u32();
  m.maxPlayers = r.u8();
  if (m.maxPlayers < 1 || m.maxPlayers > limits::kMaxRoomPlayers) r.fail();
  m.isOpen = r.boolean();
  m.localActor = r.i32();
  m.master = r.i32();
  std::size_t n = r.u8();
  // Three players need 12 bytes. The test comes before the resize, so a count that the packet
  // cannot back does not size the list. Bytes beyond the list are left for decodeAny to refuse.
  if (r.remaining() < n * 4) {
    r.fail();
    return;
  }
  m.players.resize(n);
  for (auto& a : m.players) a = r.i32();
}

bool write(Writer& w, const msg::PlayerEntered& m) { return w.i32(m.actor), true; }
void read(Reader& r, msg::PlayerEntered& m) { m.actor = r.i32(); }
bool write(Writer& w, const msg::PlayerLeft& m) { return w.i32(m.actor), true; }
void read(Reader& r, msg::PlayerLeft& m) { m.actor = r.i32(); }
bool write(Writer& w, const msg::MasterChanged& m) { return w.i32(m.master), true; }
void read(Reader& r, msg::MasterChanged& m) { m.master = r.i32(); }
bool write(Writer& w, const msg::MasterAnswer& m) { return w.boolean(m.accepted), true; }
void read(Reader& r, msg::MasterAnswer& m) { m.accepted = r.boolean(); }

bool write(Writer& w, const msg::ObjectCreated& m) {
  if (!validName(m.templateName)) return false;
  w.i32(m.view);
  w.name(m.templateName);
  w.i32(m.owner);
  w.i32(m.creator);
  w.vec3(m.position);
  w.quat(m.rotation);
  return true;
}
void read(Reader& r, msg::ObjectCreated& m) {
  m.view = r.i32();
  m.templateName = r.name(limits::kMaxNameBytes);
  m.owner = r.i32();
  m.creator = r.i32();
  m.position = r.vec3();
  m.rotation = r.quat();
}

bool write(Writer& w, const msg::ObjectDestroyed& m) { return w.i32(m.view), true; }
void read(Reader& r, msg::ObjectDestroyed& m) { m.view = r.i32(); }

// Close to Call, but with the sender where Call has its target, and the server's time where Call
// has sentAt. The arguments use the same form in both.
bool write(Writer& w, const msg::CallDelivered& m) {
  if (!validName(m.name)) return false;
  w.i32(m.view);
  w.name(m.name);
  w.i32(m.sender);
  w.f64(m.serverTime);
  return writeArgs(w, m.args);
}
void read(Reader& r, msg::CallDelivered& m) {
  m.view = r.i32();
  m.name = r.name(limits::kMaxNameBytes);
  m.sender = r.i32();
  m.serverTime = r.f64();
  readArgs(r, m.args);
}

bool write(Writer& w, const msg::StatsReply& m) {
  w.u32(m.rooms);
  w.u32(m.players);
  w.u64(m.messages);
  w.f64(m.cpuSeconds);
  w.f64(m.uptime);
  return true;
}
void read(Reader& r, msg::StatsReply& m) {
  m.rooms = r.u32();
  m.players = r.u32();
  m.messages = r.u64();
  m.cpuSeconds = r.f64();
  m.uptime = r.f64();
}

bool write(Writer& w, const msg::Sealed& m) {
  // An empty payload is refused here because read refuses it too.
  if (m.sealed.empty()) return false;
  w.bytes(m.sealed);
  return true;
}
void read(Reader& r, msg::Sealed& m) {
  // Takes all that is left, without a length, so no field can be added after it. The view points
  // into the packet, which must outlive the message.
  m.sealed = r.rest();
  if (m.sealed.empty()) r.fail();
}

bool write(Writer& w, const msg::RoomKey& m) {
  w.bytes(m.key);
  return true;
}
void read(Reader& r, msg::RoomKey& m) {
  Bytes b = r.bytes(m.key.size());
  if (r.ok()) std::copy(b.begin(), b.end(), m.key.begin());
}

// count (varint), receivers n (1, at least one), the ciphertext (not empty), n tags at the end
bool write(Writer& w, const msg::RoomSealed& m) {
  // The number of receivers is not stored in the message but follows from the tags' total size. It
  // must be whole and fit the one byte written below, hence 1 to 255.
  std::size_t n = m.tags.size() / kRoomTagBytes;
  if (n == 0 || n > 255 || m.tags.size() % kRoomTagBytes != 0 || m.sealed.empty()) return false;
  writeVarint(w, m.count);
  w.u8(static_cast<std::uint8_t>(n));
  w.bytes(m.sealed);
  w.bytes(m.tags);
  return true;
}
void read(Reader& r, msg::RoomSealed& m) {
  m.count = readVarint(r);
  // The ciphertext has no length of its own. The tags' size is worked out from the receivers byte
  // and cut from the end, and what lies between is the ciphertext.
  std::size_t tagBytes = r.u8() * kRoomTagBytes;
  Bytes rest = r.rest();
  // Equal sizes would leave no ciphertext, so at least one byte more than the tags is required.
  // This also keeps the subtraction below from wrapping.
  if (tagBytes == 0 || rest.size() <= tagBytes) return r.fail();
  m.sealed = rest.first(rest.size() - tagBytes);
  m.tags = rest.last(tagBytes);
}

// Messages without a body.
template <class M>
  requires std::is_empty_v<M>
bool write(Writer&, const M&) {
  return true;
}
// Reads nothing, so bytes after the type are refused by decodeAny as trailing. The constraint
// keeps a message with fields from matching here when its own read is missing: that fails to
// compile instead of losing the fields.
template <class M>
  requires std::is_empty_v<M>
void read(Reader&, M&) {}

// Walks the variant's alternatives at compile time until one has the wanted type. A type byte that
// belongs to the other direction's variant finds no match and counts as unknown.
template <class Variant, std::size_t I = 0>
bool emplaceByType(MessageType type, Variant& out) {
  if constexpr (I == std::variant_size_v<Variant>) {
    return false;
  } else {
    using M = std::variant_alternative_t<I, Variant>;
    if (typeOf(static_cast<const M*>(nullptr)) == type) {
      // An alternative already in place is kept with its old contents, so its strings and vectors
      // can reuse their memory. Each read must therefore set or clear every field it is
      // responsible for.
      if (out.index() != I) out.template emplace<I>();
      return true;
    }
    return emplaceByType<Variant, I + 1>(type, out);
  }
}

template <class Variant>
DecodeResult decodeAny(Bytes packet, Variant& out) {
  if (packet.empty()) return {false, "empty packet"};
  if (packet.size() > limits::kMaxPacketBytes) return {false, "oversized packet"};
  Reader r(packet);
  auto type = static_cast<MessageType>(r.u8());
  // From here on `out` has been changed, so after a later refusal it may hold a partly filled
  // message that callers must not use.
  if (!emplaceByType(type, out)) return {false, "unknown message type"};
  std::visit([&r](auto& m) { read(r, m); }, out);
  // Tested before the trailing bytes, because a reader that failed early may also have bytes left,
  // and the malformed field is the real reason.
  if (!r.ok()) return {false, "malformed message"};
  if (!r.atEnd()) return {false, "trailing bytes"};
  return {true, {}};
}

}  // namespace

bool isValidName(std::string_view name) {
  if (name.empty() || name.size() > limits::kMaxNameBytes) return false;
  for (char c : name) {
    // Signed or unsigned char gives the same result here: bytes from 0x80 up fall outside the
    // range either way.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

template <class Message>
bool encode(const Message& message, Buffer& out) {
  out.clear();
  Writer w(out);
  w.u8(static_cast<std::uint8_t>(typeOf(&message)));
  // The packet's size is known only after the body is written, so this bound is checked last.
  // Either failure empties `out`, so that no half-written packet can be sent.
  if (!write(w, message) || out.size() > limits::kMaxPacketBytes) {
    out.clear();
    return false;
  }
  return true;
}

bool encode(const ClientMessage& message, Buffer& out) {
  // Inside the visit `m` is a concrete message, so the template above is the better match and this
  // overload does not call itself.
  return std::visit([&out](const auto& m) { return encode(m, out); }, message);
}

bool encode(const RelayMessage& message, Buffer& out) {
  return std::visit([&out](const auto& m) { return encode(m, out); }, message);
}

// Must give the same leading bytes as encoding a whole RoomSealed. A count of 300 gives four
// bytes: the type, two for the count and one for the receivers.
std::size_t writeRoomSealedHead(std::uint64_t count, std::uint8_t receivers, Buffer& out) {
  out.clear();
  Writer w(out);
  w.u8(static_cast<std::uint8_t>(MessageType::RoomSealed));
  writeVarint(w, count);
  w.u8(receivers);
  return out.size();
}

void appendDelivery(Bytes message, Buffer& batch) {
  // `batch` is not cleared, unlike the buffers of the functions above: deliveries pile up in call
  // order, and the caller empties it between batches.
  Writer w(batch);
  writeVarint(w, message.size());
  w.bytes(message);
}

// Lets a caller see whether a delivery still fits before adding it. A message of 200 bytes adds
// 202.
std::size_t deliveryBytes(Bytes message) { return varintBytes(message.size()) + message.size(); }

bool DeliveryReader::next(Bytes& delivery) {
  // A malformed batch stays malformed: further calls return false without reading again.
  if (!ok_) return false;
  if (rest_.empty()) {
    ok_ = any_;  // a batch holds at least one delivery
    return false;
  }
  Reader r(rest_);
  const std::uint64_t length = readVarint(r);
  // The length is compared as 64 bits before the cast below, so a huge one cannot be cut down to a
  // small number that fits. A length of 0 is refused, as an encoded message has at least its type
  // byte.
  if (!r.ok() || length == 0 || length > r.remaining()) {
    ok_ = false;
    return false;
  }
  delivery = r.bytes(static_cast<std::size_t>(length));
  // Drops the length and the message together. From 02 AA BB 01 CC the first call hands out AA BB
  // and leaves 01 CC.
  rest_ = rest_.last(r.remaining());
  any_ = true;
  return true;
}

// The variant passed in decides which direction's messages are accepted; the checks are the same
// for both.
DecodeResult decode(Bytes packet, ClientMessage& out) { return decodeAny(packet, out); }
DecodeResult decode(Bytes packet, RelayMessage& out) { return decodeAny(packet, out); }

// The template's body is in this source file, while the header only declares it. These lines
// create the versions that other files link against, so a message encoded directly elsewhere needs
// its own line.
template bool encode(const msg::Hello&, Buffer&);
template bool encode(const msg::Ping&, Buffer&);
template bool encode(const msg::JoinRandomRoom&, Buffer&);
template bool encode(const msg::CreateRoom&, Buffer&);
template bool encode(const msg::LeaveRoom&, Buffer&);
template bool encode(const msg::SetRoomOpen&, Buffer&);
template bool encode(const msg::RequestMaster&, Buffer&);
template bool encode(const msg::Instantiate&, Buffer&);
template bool encode(const msg::Destroy&, Buffer&);
template bool encode(const msg::Call&, Buffer&);
template bool encode(const msg::StatsRequest&, Buffer&);
template bool encode(const msg::JoinRoom&, Buffer&);
template bool encode(const msg::Welcome&, Buffer&);
template bool encode(const msg::Refused&, Buffer&);
template bool encode(const msg::ServerFull&, Buffer&);
template bool encode(const msg::Pong&, Buffer&);
template bool encode(const msg::JoinRandomFailed&, Buffer&);
template bool encode(const msg::JoinedRoom&, Buffer&);
template bool encode(const msg::LeftRoom&, Buffer&);
template bool encode(const msg::PlayerEntered&, Buffer&);
template bool encode(const msg::PlayerLeft&, Buffer&);
template bool encode(const msg::MasterChanged&, Buffer&);
template bool encode(const msg::MasterAnswer&, Buffer&);
template bool encode(const msg::ObjectCreated&, Buffer&);
template bool encode(const msg::ObjectDestroyed&, Buffer&);
template bool encode(const msg::CallDelivered&, Buffer&);
template bool encode(const msg::StatsReply&, Buffer&);
template bool encode(const msg::Sealed&, Buffer&);
template bool encode(const msg::RoomKey&, Buffer&);
template bool encode(const msg::RoomSealed&, Buffer&);
template bool encode(const msg::Redirect&, Buffer&);

}  // namespace net
