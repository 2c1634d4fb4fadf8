#pragma once
// Encoding and decoding of the relay protocol's messages (byte layout in docs/protocol.md).
// Both directions hold every message to the bounds in Limits.h; decoding checks each field,
// refuses trailing bytes, and never reads past the packet.

#include "net/Messages.h"
#include "net/Wire.h"

#include <string_view>

namespace net {

struct DecodeResult {
  bool ok = false;
  std::string_view error;  // why a packet was refused, for the log
  explicit operator bool() const { return ok; }
};

// 1 to limits::kMaxNameBytes printable ASCII characters: call names, template names,
// application versions.
bool isValidName(std::string_view name);

// Writes one message into `out` (cleared first). False, with `out` empty, when the message
// breaks a bound: a name too long or not printable, too many arguments, a packet too big.
template <class Message>
bool encode(const Message& message, Buffer& out);
bool encode(const ClientMessage& message, Buffer& out);
bool encode(const RelayMessage& message, Buffer& out);

// The head of a RoomSealed built in place (type, count, receivers) as the whole of `out`;
// the ciphertext and then the receivers' tags follow it. Returns its size; the receivers
// byte is its last, for a caller that knows the number only once the tags are written.
std::size_t writeRoomSealedHead(std::uint64_t count, std::uint8_t receivers, Buffer& out);

// What a RoomSealed's ciphertext holds: one or more deliveries (each one encoded relay
// message, a delivered call), each after its length as a varint, in the relay's order.
// Appends one delivery to such a batch.
void appendDelivery(Bytes message, Buffer& batch);
// The bytes appendDelivery adds for `message`.
std::size_t deliveryBytes(Bytes message);

// Walks a batch's deliveries. A batch with no delivery, an empty one or a length past the
// end is malformed: `next` then returns false and `ok` tells it from the end.
class DeliveryReader {
 public:
  explicit DeliveryReader(Bytes batch) : rest_(batch) {}
  bool next(Bytes& delivery);
  bool ok() const { return ok_; }

 private:
  Bytes rest_;
  bool any_ = false;
  bool ok_ = true;
};

// Reads one whole packet. Views in `out` point into `packet`.
DecodeResult decode(Bytes packet, ClientMessage& out);
DecodeResult decode(Bytes packet, RelayMessage& out);

// The message type byte of a packet, if it has one.
inline bool peekType(Bytes packet, MessageType& type) {
  if (packet.empty()) return false;
  type = static_cast<MessageType>(packet[0]);
  return true;
}

}  // namespace net
