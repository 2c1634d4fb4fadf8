// Writes a starting corpus for every fuzz target: well-formed messages and short scripts
// that reach a room, so the fuzzers begin deep in the protocol. Run by scripts/fuzz.
//
// Usage: fuzz_seeds DIR   (writes DIR/<target>/seed-N)

#include "net/Codec.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

using net::Buffer;
namespace msg = net::msg;

// Shared by the client's Call seeds and the relay's CallDelivered ones, so both corpora hold the
// same four arguments in the same order.
net::Args shipArgs() { return net::Args{net::Vec3{1, 2, 3}, net::Quat{}, net::Vec3{4, 5, 6}, net::Vec3{7, 8, 9}}; }

// Each call starts from an empty buffer, and the template takes client and relay messages alike.
Buffer encoded(const auto& message) {
  Buffer out;
  net::encode(message, out);
  return out;
}

// A scripted packet: kind, peer, then the 2-byte length and the bytes.
void packet(Buffer& script, std::uint8_t kind, std::uint8_t peer, const Buffer& bytes) {
  script.push_back(kind);
  // The relay target reads this byte as peer % 8 + 1, so 0 here is its connection 1 and 1 is
  // connection 2.
  script.push_back(peer);
  // Low byte first, as Script::bytes() reads it: a length of 300 goes out as 44, 1 and comes back
  // as 44 + 1 * 256. Two bytes hold lengths up to 65535.
  script.push_back(static_cast<std::uint8_t>(bytes.size()));
  script.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
  script.insert(script.end(), bytes.begin(), bytes.end());
}
// Nothing marks where a step ends in a script. A caller must give each kind exactly the operands
// its target reads, or the next kind byte is taken for an operand.
void step(Buffer& script, std::initializer_list<std::uint8_t> bytes) { script.insert(script.end(), bytes); }

// These are bare packets with no step bytes around them. They vary the optional ticket of a hello,
// the target of a call and the types of its arguments.
std::vector<Buffer> clientMessages() {
  return {encoded(msg::Hello{net::kProtocolVersion, "FreeForAll2.2", net::PublicKey{}, 1.0}),
          encoded(msg::Hello{net::kProtocolVersion, "FreeForAll2.2", net::PublicKey{}, 1.0, net::Ticket{7}}),
          encoded(msg::Ping{2.0}),
          encoded(msg::CreateRoom{net::RoomOptions{10}}),
          encoded(msg::Instantiate{1001, "AI_nina", net::Vec3{}, net::Quat{}, true}),
          encoded(msg::Call{1001, "startShipRotation", net::Target::all(), shipArgs()}),
          encoded(msg::Call{7, "sincTeams", net::Target::one(2), net::Args{std::vector<std::int32_t>{1, 2}, std::vector<std::int32_t>{3}}}),
          encoded(msg::Call{8, "sendChatMsg", net::Target::others(), net::Args{std::string("Bob"), std::string("hi"), true, 1.5F}})};
}

// The deliveries of one relay turn as a room-sealed packet's ciphertext holds them (here in
// the clear, for the reader of batches).
Buffer batchOfThree() {
  // Built with the same appendDelivery that the relay_messages target uses to write a batch back,
  // so reading it and writing it again can give equal bytes.
  Buffer batch;
  net::appendDelivery(encoded(msg::CallDelivered{1001, "startShipRotation", 1, 3.5, shipArgs()}), batch);
  net::appendDelivery(encoded(msg::CallDelivered{1001, "ShootSR", 1, 3.6, net::Args{net::Vec3{}, net::Quat{}, 1.0F, 2.0F, 10}}), batch);
  net::appendDelivery(encoded(msg::CallDelivered{1001, "sincPoints", 1, 3.7, net::Args{std::int32_t{25}}}), batch);
  return batch;
}

std::vector<Buffer> relayMessages() {
  Buffer tampered = encoded(msg::RoomSealed{4, Buffer(4 * net::kRoomTagBytes, 0x5A), batchOfThree()});
  // Flipping one bit in place keeps the packet's length and leaves the rest of it well-formed.
  tampered[tampered.size() / 2] ^= 0x40;
  return {encoded(msg::RoomSealed{3, Buffer(4 * net::kRoomTagBytes, 0x5A), batchOfThree()}),
          tampered,
          encoded(msg::Welcome{net::PublicKey{}, 1.0, 2.0}),
          encoded(msg::JoinedRoom{1, 10, true, 2, 1, {1, 2}}),
          encoded(msg::ObjectCreated{1001, "AI_nina", 0, 1, net::Vec3{}, net::Quat{}}),
          encoded(msg::CallDelivered{1001, "startShipRotation", 1, 3.5, shipArgs()}),
          encoded(msg::MasterChanged{2}),
          encoded(msg::Pong{1.0, 5.0}),
          encoded(msg::Redirect{7351, net::Ticket{7}}),
          encoded(msg::RoomSealed{300, Buffer(2 * net::kRoomTagBytes, 0x5A), Buffer{1, 2, 3, 4, 5, 6, 7, 8}})};
}

std::vector<Buffer> relayScripts() {
  // Used twice below: as a plain packet (kind 2) from connection 1 and as the content of a sealed
  // one (kind 7) from connection 2.
  Buffer call = encoded(msg::Call{7, "mapEnd", net::Target::allViaServer(), net::Args{std::int32_t{10}}});
  Buffer instantiate = encoded(msg::Instantiate{1001, "AI_nina", net::Vec3{}, net::Quat{}, true});
  Buffer destroy = encoded(msg::Destroy{1001});
  Buffer master = encoded(msg::RequestMaster{2});
  Buffer leave = encoded(msg::LeaveRoom{});
  Buffer room;
  // Read as 0,0 connect; 4,0 hello; 5,0,10 create a room with 10 % 4 + 1 = 3; then 0,1 connect,
  // 4,1 hello and 6,1 join for the second connection.
  step(room, {0, 0, 4, 0, 5, 0, 10, 0, 1, 4, 1, 6, 1});  // two connections, a room, a join
  packet(room, 2, 0, instantiate);
  packet(room, 2, 0, call);
  // The script holds the plain message. The target seals it during the run, with keys that exist
  // only after this connection's hello and the relay's welcome.
  packet(room, 7, 1, call);
  packet(room, 2, 0, master);
  packet(room, 2, 1, destroy);
  packet(room, 2, 0, leave);
  // Advances the clock by 200 / 1000 * 50 = 10, then disconnects connection 2. The 0 after the 3
  // is the peer byte, which the target reads for every kind even where it has no use for it.
  step(room, {3, 0, 200, 1, 1});
  Buffer full;
  // Fills all eight connections the target can address: each one connects, says hello and asks for
  // a random room, with no room created beforehand.
  for (std::uint8_t p = 0; p < 8; ++p) step(full, {0, p, 4, p, 6, p});
  // A secure call to a room whose member's connection id came back without a new hello:
  // the relay once tagged the delivery with that connection's missing key and aborted.
  Buffer reused = {
      0x00, 0x00, 0x04, 0x00, 0x05, 0x00, 0x0a, 0x00, 0x01, 0x04, 0x01, 0x06, 0x01, 0x02, 0x00, 0x2a,
      0x00, 0x08, 0xe9, 0x03, 0x00, 0x00, 0x07, 0x41, 0x49, 0x5f, 0x6e, 0x69, 0x6e, 0x61, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x0a, 0x00, 0x00, 0x00, 0x07, 0x01, 0x1b,
      0x00, 0x0a, 0x07, 0x00, 0x00, 0x00, 0x06, 0x6d, 0x61, 0x70, 0x45, 0x6e, 0x64, 0x03, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0x00,
      0x07, 0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0x05, 0x00, 0x09, 0xe9, 0x03, 0x00, 0x00, 0x02, 0x00,
      0x01, 0x00, 0x05, 0x03, 0x00, 0xc8, 0x01, 0x01
  };
  return {room, full, reused};
}

std::vector<Buffer> clientScripts() {
  Buffer script;
  step(script, {0});
  // Client steps carry no peer byte, so packet() does not fit here: kind 2 is followed directly by
  // the length.
  auto relayPacket = [&script](const Buffer& bytes) {
    script.push_back(2);
    script.push_back(static_cast<std::uint8_t>(bytes.size()));
    script.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    script.insert(script.end(), bytes.begin(), bytes.end());
  };
  // Step 13 signs for the key of the last hello the target saw, so the connection has to come up
  // first. Then 5, 10 creates a room with 10 % 12 = 10.
  step(script, {13, 5, 10});
  relayPacket(encoded(msg::JoinedRoom{1, 10, true, 1, 1, {1}}));
  // 7, 1 instantiates with a false flag (1 % 2 is not 0). The call of step 9 reads three operands
  // within one argument list; as all are 1, the order they are evaluated in makes no difference.
  step(script, {7, 1, 9, 1, 1, 1});
  relayPacket(encoded(msg::PlayerEntered{2}));
  // The plain calls that follow name view 2001, so its creation is sent before them.
  relayPacket(encoded(msg::ObjectCreated{2001, "nina", 2, 2, net::Vec3{}, net::Quat{}}));
  relayPacket(encoded(msg::CallDelivered{2001, "ShootSR", 2, 101.0, net::Args{net::Vec3{}, net::Quat{}, 1.0F, 2.0F, 10}}));
  // A turn's secure calls in one packet around a plain one, as the relay sends them.
  relayPacket(encoded(msg::RoomSealed{0, Buffer(2 * net::kRoomTagBytes, 0x5A), batchOfThree()}));
  relayPacket(encoded(msg::CallDelivered{2001, "sincPoints", 2, 101.5, net::Args{std::int32_t{5}}}));
  relayPacket(encoded(msg::RoomSealed{1, Buffer(2 * net::kRoomTagBytes, 0x5A), batchOfThree()}));
  relayPacket(encoded(msg::MasterChanged{2}));
  // With a view present, 8, 0 destroys the first one; with none, the target leaves the 0 unread
  // and it becomes a connect step. Then the client leaves, loses its connection and connects
  // again.
  step(script, {8, 0, 6, 1, 12});
  return {script};
}

// Files are numbered by position in the list. A run overwrites those of the same number and leaves
// others in the directory alone.
bool write(const std::filesystem::path& dir, const std::vector<Buffer>& seeds) {
  std::filesystem::create_directories(dir);
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(dir / ("seed-" + std::to_string(i)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
    // Also catches a file that could not be opened, since writing to a failed stream does nothing
    // and keeps it failed.
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fuzz_seeds DIR\n";
    return 2;
  }
  std::filesystem::path root = argv[1];
  // Each directory is named after the target it feeds. The chain stops at the first set that
  // cannot be written, and the exit code is then 1; 2 is kept for wrong usage.
  bool ok = write(root / "client_messages", clientMessages()) && write(root / "relay_messages", relayMessages()) &&
            write(root / "relay", relayScripts()) && write(root / "client", clientScripts());
  if (!ok) std::cerr << "cannot write the seeds under " << root << "\n";
  return ok ? 0 : 1;
}
