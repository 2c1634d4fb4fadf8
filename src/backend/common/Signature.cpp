/*
 * Computes and checks the HMAC-SHA256 of a request. Signing and checking share one mac function,
 * so both hash identical bytes; the check recomputes the signature and compares. How old the time
 * is gets no judgement here.
 */
#include "backend/common/Signature.h"

#include <sodium.h>

#include <array>

namespace backend {

namespace {

std::array<unsigned char, crypto_auth_hmacsha256_BYTES> mac(std::string_view secret, std::string_view method,
                                                            std::string_view target, std::int64_t unixSeconds,
                                                            std::string_view body) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret.data()), secret.size());
  auto feed = [&state](std::string_view part) {
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(part.data()), part.size());
  };
  const std::string time = std::to_string(unixSeconds);
  // The parts are hashed in turn without building a joined string: POST, /v1/scores, 1700000000
  // and {} are hashed as "POST\n/v1/scores\n1700000000\n{}".
  feed(method);
  feed("\n");
  feed(target);
  feed("\n");
  feed(time);
  feed("\n");
  feed(body);
  std::array<unsigned char, crypto_auth_hmacsha256_BYTES> out{};
  crypto_auth_hmacsha256_final(&state, out.data());
  return out;
}

}  // namespace

std::string signRequest(std::string_view secret, std::string_view method, std::string_view target,
                        std::int64_t unixSeconds, std::string_view body) {
  auto bytes = mac(secret, method, target, unixSeconds, body);
  // 32 MAC bytes make 64 digits; sodium_bin2hex also writes a terminating NUL, the 65th character
  // that pop_back removes.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
  hex.pop_back();
  return hex;
}

bool signatureMatches(std::string_view secret, std::string_view method, std::string_view target,
                      std::int64_t unixSeconds, std::string_view body, std::string_view signature) {
  const std::string expected = signRequest(secret, method, target, unixSeconds, body);
  // sodium_memcmp reads the same number of bytes from both sides, so another length must be turned
  // away first.
  if (signature.size() != expected.size()) return false;
  return sodium_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

}  // namespace backend
