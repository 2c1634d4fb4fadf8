// Every packet the relay may send, as a client decodes it. A packet that decodes must
// encode back to the very same bytes: the wire format has one spelling per message.

#include "net/Codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net::Bytes packet(data, size);
  net::RelayMessage message;
  if (!net::decode(packet, message)) return 0;
  net::Buffer again;
  if (!net::encode(message, again)) std::abort();
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
