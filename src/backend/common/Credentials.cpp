/*
 * Supplies the default key pair by filling the struct's two strings in declaration order.
 */
#include "backend/common/Credentials.h"

namespace backend {

Credentials defaultCredentials() {
  return {"3f9c2a7d41e86b05c9d2e7a1f0b4c3d8e6a5b2c1d0f9e8a7b6c5d4e3f2a1b0c9",
          "a8d1e4b7c2f5098e3d6a1b4c7f2e5d8a0b3c6f9e2d5a8b1c4f7e0d3a6b9c2e5f"};
}

}  // namespace backend
