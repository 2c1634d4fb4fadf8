/*
 * Checks the packet codec from both sides: what encode writes, decode must give back, and what
 * breaks a bound or is cut, padded or malformed must be refused by one or the other. Two sample
 * lists, one for the client's message family and one for the relay's, feed shared template
 * helpers, so a message put in a list gets the round-trip and truncation checks together. The
 * later tests build packets by hand, because encode itself would not write them. The last one
 * covers the batch format, where appendDelivery writes and DeliveryReader reads back.
 */
#include "net/Codec.h"
#include "net/Limits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

namespace net {
namespace {

// Holds one value of each of seven argument types. The order matters:
// ACallKeepsEveryArgumentAndItsType expects the int at index 0 and the string at index 3.
Args sampleArgs() {
  return Args{std::int32_t{-7}, 2.5F, true, std::string("hello"), std::vector<std::int32_t>{1, -2, 3},
              Vec3{1.0F, 2.0F, 3.0F}, Quat{0.0F, 0.7F, 0.0F, 0.7F}};
}

std::vector<ClientMessage> clientSamples() {
  // Hello appears without and with a Ticket, so both forms are covered. Cutting the longer form at
  // any length must fail too, so a decoder may not take a missing ticket for the short form.
  return {msg::Hello{kProtocolVersion, "FreeForAll2.2", PublicKey{1, 2, 3}, 12.5},
          msg::Hello{kProtocolVersion, "FreeForAll2.2", PublicKey{1, 2, 3}, 12.5, Ticket{4, 5, 6}},
          msg::Ping{3.25},
          msg::JoinRandomRoom{},
          msg::CreateRoom{RoomOptions{10, true, false, true}},
          msg::LeaveRoom{},
          msg::SetRoomOpen{false},
          msg::RequestMaster{3},
          msg::Instantiate{2001, "AI_black_pearl", Vec3{100, -100, 0}, Quat{}, true},
          msg::Destroy{2001},
          msg::Call{1001, "startShipRotation", Target::one(4), sampleArgs()},
          msg::StatsRequest{},
          msg::Sealed{Bytes(reinterpret_cast<const std::uint8_t*>("0123456789abcdefXYZ"), 19)}};
}

std::vector<RelayMessage> relaySamples() {
  // The RoomSealed count is chosen to need several bytes: 2^40 + 3 has 41 bits, and at 7 bits a
  // byte that makes 6. The truncation helper below relies on that size and on the 16 tag bytes, so
  // changing this sample means changing its sum.
  return {msg::Welcome{PublicKey{9}, 1.0, 2.0, PublicKey{3}, Signature{7}},
          msg::Refused{"unsupported protocol version"},
          msg::ServerFull{},
          msg::Pong{1.5, 100.25},
          msg::JoinRandomFailed{},
          msg::JoinedRoom{7, 10, true, 3, 1, {1, 2, 3}},
          msg::LeftRoom{},
          msg::PlayerEntered{4},
          msg::PlayerLeft{2},
          msg::MasterChanged{3},
          msg::MasterAnswer{true},
          msg::ObjectCreated{3001, "Etruscan", 3, 3, Vec3{0, -300, 0}, Quat{}},
          msg::ObjectDestroyed{3001},
          msg::CallDelivered{1001, "ShootLR", 2, 55.5, sampleArgs()},
          msg::StatsReply{3, 30, 12000, 1.5, 60.0},
          msg::Sealed{Bytes(reinterpret_cast<const std::uint8_t*>("0123456789abcdefXYZ"), 19)},
          msg::RoomKey{RoomKey{9, 8, 7}},
          msg::Redirect{7351, Ticket{1, 2, 3}},
          msg::RoomSealed{(1ULL << 40) + 3, Bytes(reinterpret_cast<const std::uint8_t*>("tag-of-actor-two"), 16),
                          Bytes(reinterpret_cast<const std::uint8_t*>("ciphertext-and-its-tag"), 22)}};
}

// Encodes, decodes and encodes again, then compares the two byte strings, so the messages
// themselves need no equality operator. An ASSERT here leaves only this helper, so the caller
// still goes on to the other family.
template <class Family>
void expectRoundTrips(const std::vector<Family>& samples) {
  for (const Family& sample : samples) {
    Buffer first;
    ASSERT_TRUE(encode(sample, first)) << "type index " << sample.index();
    Family decoded;
    DecodeResult result = decode(first, decoded);
    ASSERT_TRUE(result.ok) << "type index " << sample.index() << ": " << result.error;
    // Checked apart from the bytes, so that a message decoded as another alternative is reported
    // as such.
    EXPECT_EQ(decoded.index(), sample.index());
    Buffer second;
    ASSERT_TRUE(encode(decoded, second));
    EXPECT_EQ(first, second) << "type index " << sample.index();
  }
}

TEST(Codec, EveryMessageSurvivesTheRoundTrip) {
  expectRoundTrips(clientSamples());
  expectRoundTrips(relaySamples());
}

// Equal bytes cannot reveal a field that encode leaves out, since both encodings would lack it.
// Here the fields are compared with the values that went in.
TEST(Codec, ACallKeepsEveryArgumentAndItsType) {
  Buffer bytes;
  ASSERT_TRUE(encode(msg::CallDelivered{1001, "ShootLR", 2, 55.5, sampleArgs()}, bytes));
  RelayMessage decoded;
  ASSERT_TRUE(decode(bytes, decoded));
  const auto& call = std::get<msg::CallDelivered>(decoded);
  EXPECT_EQ(call.view, 1001);
  EXPECT_EQ(call.name, "ShootLR");
  EXPECT_EQ(call.sender, 2);
  EXPECT_EQ(call.serverTime, 55.5);
  EXPECT_EQ(call.args, sampleArgs());
  EXPECT_EQ(*call.args.get<std::string>(3), "hello");
  EXPECT_EQ(call.args.get<float>(0), nullptr);  // an int is not a float
}

// For a message of fixed layout, every shorter prefix and one extra byte must fail: decode has to
// use up the packet exactly. Messages that end in ciphertext have no such exact end and are
// handled apart.
template <class Family>
void expectEveryTruncationRefused(const std::vector<Family>& samples) {
  for (const Family& sample : samples) {
    Buffer bytes;
    ASSERT_TRUE(encode(sample, bytes));
    Family decoded;
    if (std::holds_alternative<msg::Sealed>(sample)) {
      // A sealed message is the rest of the packet: only its empty form is short.
      EXPECT_FALSE(decode(Bytes(bytes.data(), 1), decoded));
      // The checks below would be wrong here: a longer cut, or one more byte, is still a
      // well-formed sealed message with different ciphertext.
      continue;
    }
    // Must be decided at compile time: std::holds_alternative does not compile for a type the
    // variant lacks, and this template is also built for ClientMessage.
    if constexpr (std::is_same_v<Family, RelayMessage>) {
      if (std::holds_alternative<msg::RoomSealed>(sample)) {
        // Its ciphertext is the rest of the packet too, and never empty.
        // the count 2^40 + 3 is a 6-byte varint; "tag-of-actor-two" is two tags
        std::size_t shortest = 1 + 6 + 1 + 2 * kRoomTagBytes + 1;
        // With 8-byte tags the sum is 1 + 6 + 1 + 16 + 1 = 25, so cuts to 0 through 24 bytes fail,
        // and 25, which leaves one byte of ciphertext, is the first that passes.
        for (std::size_t n = 0; n < shortest; ++n) EXPECT_FALSE(decode(Bytes(bytes.data(), n), decoded)) << n;
        EXPECT_TRUE(decode(Bytes(bytes.data(), shortest), decoded));
        continue;
      }
    }
    // Starts at 0, so the empty packet is among the cuts, and stops before the full size, which is
    // valid.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      EXPECT_FALSE(decode(Bytes(bytes.data(), n), decoded)) << "index " << sample.index() << " cut to " << n;
    }
    bytes.push_back(0);
    EXPECT_FALSE(decode(bytes, decoded)) << "index " << sample.index() << " with a trailing byte";
  }
}

TEST(Codec, TruncatedOrLongerPacketsAreRefused) {
  expectEveryTruncationRefused(clientSamples());
  expectEveryTruncationRefused(relaySamples());
}

// A client can only speak client messages: what the relay sends (a delivered call with its
// sender field among them) does not decode as anything a client may send.
TEST(Codec, RelayMessagesAreNotClientMessages) {
  for (const RelayMessage& sample : relaySamples()) {
    // Sealed belongs to both families, so it is the one sample here that may decode as a client
    // message.
    if (std::holds_alternative<msg::Sealed>(sample)) continue;
    Buffer bytes;
    ASSERT_TRUE(encode(sample, bytes));
    ClientMessage decoded;
    DecodeResult result = decode(bytes, decoded);
    EXPECT_FALSE(result);
    // The exact text matters: the refusal has to come from the type byte, not from a field that
    // happened not to fit, so the two families may not share type numbers for these messages.
    EXPECT_EQ(result.error, "unknown message type");
  }
}

TEST(Codec, EncodingRefusesWhatBreaksABound) {
  struct Case {
    const char* what;
    msg::Call call;
  };
  Args tooMany;
  // Fills the list to exactly kMaxArgs. The push further down must then fail, so the argument
  // bound is kept by Args itself, before encode is reached.
  for (std::size_t i = 0; i < limits::kMaxArgs; ++i) tooMany.push(std::int32_t(i));
  std::vector<Case> cases = {
      {"empty name", {1, "", Target::all(), {}}},
      {"name too long", {1, std::string_view("nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", 65), Target::all(), {}}},
      {"control character in name", {1, "bad\nname", Target::all(), {}}},
      {"string argument too long", {1, "chat", Target::all(), Args{std::string(limits::kMaxStringArgBytes + 1, 'x')}}},
      {"int array too long", {1, "teams", Target::all(), Args{std::vector<std::int32_t>(limits::kMaxIntArrayArg + 1)}}},
      {"packet too big", {1, "big", Target::all(), Args{std::string(1000, 'a'), std::string(1000, 'b'), std::string(1000, 'c'), std::string(1000, 'd'), std::string(1000, 'e')}}},
      {"unknown target", {1, "x", Target{static_cast<TargetKind>(9), 0}, {}}},
  };
  for (const Case& c : cases) {
    // Starts with bytes in it to show that a failed encode leaves the buffer empty, with neither
    // old content nor half a packet that could be sent by mistake.
    Buffer out{1, 2, 3};
    EXPECT_FALSE(encode(c.call, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
  EXPECT_FALSE(tooMany.push(std::int32_t{99})) << "one argument past the bound";
  Buffer out;
  // Tries both ends of the player range: 0 is one too few and kMaxRoomPlayers + 1 is one too many.
  EXPECT_FALSE(encode(msg::CreateRoom{RoomOptions{0}}, out)) << "a room for nobody";
  EXPECT_FALSE(encode(msg::CreateRoom{RoomOptions{limits::kMaxRoomPlayers + 1}}, out));
}

// Hand-made packets that a careless decoder would take.
TEST(Codec, DecodingRefusesHostileFields) {
  // Takes a valid call without arguments, whose last byte is the argument count 0, and puts the
  // given bytes in its place. All before them stays valid, so a refusal is due to the arguments.
  // This relies on the arguments being the last field.
  auto callWith = [](std::initializer_list<std::uint8_t> args) {
    Buffer bytes;
    encode(msg::Call{1001, "x", Target::all(), {}}, bytes);
    bytes.pop_back();  // the argument count
    bytes.insert(bytes.end(), args);
    return bytes;
  };
  std::uint32_t nan = std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN());
  // Picks byte i of v, lowest first, the order in which the float goes into the packet. The usual
  // quiet NaN 0x7FC00000 becomes 00 00 C0 7F.
  auto b = [](std::uint32_t v, int i) { return static_cast<std::uint8_t>(v >> (8 * i)); };
  struct Case {
    const char* what;
    Buffer bytes;
  };
  // In the argument cases the first byte is the count, the next the type, then the value. Lengths
  // are two bytes, low byte first: FF 00 claims 255 ints with none following, and 10 00 claims 16
  // characters where one follows. The last two cases are a type byte, the player count and the
  // flags.
  std::vector<Case> cases = {
      {"empty packet", {}},
      {"unknown type", {200}},
      {"unknown argument type", callWith({1, 42})},
      {"too many arguments", callWith({static_cast<std::uint8_t>(limits::kMaxArgs + 1)})},
      {"a bool that is neither", callWith({1, 2, 7})},
      {"a NaN float", callWith({1, 1, b(nan, 0), b(nan, 1), b(nan, 2), b(nan, 3)})},
      {"an int array longer than the packet", callWith({1, 4, 0xFF, 0x00})},
      {"a string longer than the packet", callWith({1, 3, 0x10, 0x00, 'a'})},
      {"an oversized packet", Buffer(limits::kMaxPacketBytes + 1, 10)},
      {"a room for nobody", {4, 0, 1}},
      {"unknown room flags", {4, 10, 0x80}},
  };
  for (const Case& c : cases) {
    ClientMessage decoded;
    EXPECT_FALSE(decode(c.bytes, decoded)) << c.what;
  }
}

// A room-sealed count takes as few bytes as it needs, from 1 (the first calls under a room
// key) to 10; no other form of the same number is taken.
TEST(Codec, ARoomSealedCountIsAShortestVarint) {
  // Parentheses give kRoomTagBytes copies of 0xAB, while the braces below list single bytes.
  const Buffer tag(kRoomTagBytes, 0xAB);
  const Buffer sealed{1, 2, 3};
  struct Case {
    std::uint64_t count;
    std::size_t bytes;
  };
  // The pairs sit on both sides of a 7-bit step: 127 is the last count in one byte and 16383 the
  // last in two. Nine bytes hold 63 bits, so 2^63 is the first count to need a tenth.
  for (Case c : std::vector<Case>{{0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}, {(1ULL << 63) - 1, 9},
                                  {1ULL << 63, 10}, {~0ULL, 10}}) {
    Buffer out;
    ASSERT_TRUE(encode(msg::RoomSealed{c.count, tag, sealed}, out)) << c.count;
    // Type, count, number of tags, one tag, ciphertext: for 128 that is 1 + 2 + 1 + 8 + 3 = 15
    // bytes.
    EXPECT_EQ(out.size(), 1 + c.bytes + 1 + kRoomTagBytes + sealed.size()) << c.count;
    RelayMessage decoded;
    ASSERT_TRUE(decode(out, decoded)) << c.count;
    EXPECT_EQ(std::get<msg::RoomSealed>(decoded).count, c.count);
  }

  // Writes the count bytes as given, around an otherwise valid packet with one tag, so that forms
  // encode would never produce can be tried.
  auto withCount = [&](std::initializer_list<std::uint8_t> count) {
    Buffer bytes{static_cast<std::uint8_t>(MessageType::RoomSealed)};
    bytes.insert(bytes.end(), count);
    bytes.push_back(1);
    bytes.insert(bytes.end(), tag.begin(), tag.end());
    bytes.insert(bytes.end(), sealed.begin(), sealed.end());
    return bytes;
  };
  struct Bad {
    const char* what;
    Buffer bytes;
  };
  // A set top bit means another byte follows, so a final 00 adds nothing and makes a second form
  // of the same number. Nine bytes carry 63 bits, which leaves the tenth room for one: 01 is the
  // most it may hold, and 02 would be bit 64.
  const std::vector<Bad> bad = {
      {"0 in two bytes", withCount({0x80, 0x00})},
      {"5 in three bytes", withCount({0x85, 0x80, 0x00})},
      {"past 64 bits", withCount({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02})},
      {"eleven bytes", withCount({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x81, 0x00})},
  };
  for (const Bad& b : bad) {
    RelayMessage decoded;
    EXPECT_FALSE(decode(b.bytes, decoded)) << b.what;
  }
  RelayMessage decoded;
  // Shows that withCount builds packets decode accepts, so the refusals above are due to the count
  // alone: 0x85 gives 5, 0x01 adds 1 * 128, together 133.
  EXPECT_TRUE(decode(withCount({0x85, 0x01}), decoded));
  EXPECT_EQ(std::get<msg::RoomSealed>(decoded).count, 133U);
}

// A batch's deliveries come back in order, each after a length that takes one byte below
// 128 bytes and two up to 16 KiB; a batch that is empty, holds an empty delivery, runs past
// its end or writes a length longer than it needs is malformed.
TEST(Codec, ABatchHoldsItsDeliveriesInOrderAndRefusesBadLengths) {
  // 127 and 128 bytes lie on either side of the step from a one-byte to a two-byte length.
  const std::vector<Buffer> deliveries = {Buffer(1, 0x11), Buffer(127, 0x22), Buffer(128, 0x33), Buffer(3000, 0x44)};
  Buffer batch;
  std::size_t expected = 0;
  for (const Buffer& d : deliveries) {
    appendDelivery(d, batch);
    expected += deliveryBytes(d);
  }
  EXPECT_EQ(batch.size(), expected);
  EXPECT_EQ(expected, (1 + 1) + (1 + 127) + (2 + 128) + (2 + 3000));
  DeliveryReader reader(batch);
  std::vector<Buffer> back;
  // next returns false both at a proper end and at a bad length, so ok has to be asked after the
  // loop to tell the two apart.
  for (Bytes d; reader.next(d);) back.emplace_back(d.begin(), d.end());
  EXPECT_TRUE(reader.ok());
  EXPECT_EQ(back, deliveries);

  struct Bad {
    const char* what;
    Buffer bytes;
  };
  const std::vector<Bad> bad = {
      {"no delivery", {}},
      {"an empty delivery", {0x00}},
      {"an empty one after a good one", {0x01, 0xAA, 0x00}},
      {"a length past the end", {0x03, 0xAA, 0xBB}},
      {"a length cut short", {0x01, 0xAA, 0x80}},
      {"1 in two bytes", {0x81, 0x00, 0xAA}},
  };
  for (const Bad& b : bad) {
    DeliveryReader r(b.bytes);
    // Reads to the end before asking ok, because a batch can begin well: in 01 AA 00 the first
    // delivery is fine and only the second is empty.
    for (Bytes d; r.next(d);) {
    }
    EXPECT_FALSE(r.ok()) << b.what;
  }
}

}  // namespace
}  // namespace net
