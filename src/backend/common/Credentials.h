#pragma once
// The application's key pair: every request to the backend names the key and is signed with
// the secret. Both are settings; their defaults are this build's own pair.
#include <string>

namespace backend {

struct Credentials {
  std::string apiKey;
  std::string secretKey;
};

// The build's pair: two 64-digit lower-case hexadecimal strings.
Credentials defaultCredentials();

}  // namespace backend
