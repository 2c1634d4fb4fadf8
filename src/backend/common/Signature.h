#pragma once
// Request signing. A request carries the application key, the time it was made (Unix
// seconds) and an HMAC-SHA256, keyed with the secret, over
//   METHOD "\n" TARGET "\n" TIME "\n" BODY
// where TARGET is the path with its query string exactly as sent. The server refuses a
// request whose time lies further than a few minutes from its own clock, so a captured
// request cannot be replayed later.
#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

inline constexpr const char* kKeyHeader = "X-Salvo-Key";
inline constexpr const char* kTimeHeader = "X-Salvo-Time";
inline constexpr const char* kSignatureHeader = "X-Salvo-Signature";
inline constexpr const char* kSessionHeader = "X-Salvo-Session";

// 64 lower-case hex digits.
std::string signRequest(std::string_view secret, std::string_view method, std::string_view target,
                        std::int64_t unixSeconds, std::string_view body);

// True when `signature` is the signature of the request; compared in constant time.
bool signatureMatches(std::string_view secret, std::string_view method, std::string_view target,
                      std::int64_t unixSeconds, std::string_view body, std::string_view signature);

}  // namespace backend
