// Every packet the relay may send, as a client decodes it. A packet that decodes must
// encode back to the very same bytes: the wire format has one spelling per message. A
// room-sealed packet's ciphertext is also read as the batch of deliveries it opens to: one
// that reads must be written back the same way.

#include "net/Codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net::Bytes packet(data, size);
  net::RelayMessage message;
  if (!net::decode(packet, message)) return 0;
  net::Buffer again;
  if (!net::encode(message, again)) std::abort();
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  if (const auto* sealed = std::get_if<net::msg::RoomSealed>(&message)) {
    net::DeliveryReader deliveries(sealed->sealed);
    net::Buffer batch;
    for (net::Bytes delivery; deliveries.next(delivery);) {
      if (delivery.empty()) std::abort();
      net::appendDelivery(delivery, batch);
    }
    if (deliveries.ok() && !std::equal(batch.begin(), batch.end(), sealed->sealed.begin(), sealed->sealed.end())) {
      std::abort();
    }
  }
  return 0;
}
