#pragma once
// Password hashes: argon2id in libsodium's self-describing string form, so a change of the
// cost setting leaves older hashes readable.
#include <string>

#include "backend/server/BackendSettings.h"

namespace backend {

// Empty when hashing failed (out of memory).
std::string hashPassword(const std::string& password, const PasswordHashSettings& cost);
bool passwordMatches(const std::string& hash, const std::string& password);

}  // namespace backend
