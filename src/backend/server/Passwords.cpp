/*
 * Wraps libsodium's password hashing; the hash string carries its own random salt and cost, which
 * is why checking a password takes no cost setting.
 */
#include "backend/server/Passwords.h"

#include <sodium.h>

namespace backend {

std::string hashPassword(const std::string& password, const PasswordHashSettings& cost) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.opsLimit, cost.memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

bool passwordMatches(const std::string& hash, const std::string& password) {
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace backend
