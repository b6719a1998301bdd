// FNV-1a, 64 bits: a short, stable fingerprint of a byte string, for names
// and stamps (not for anything an attacker must not forge).
#ifndef LUMENFOLD_CORE_SRC_NAMES_FNV1A_H_
#define LUMENFOLD_CORE_SRC_NAMES_FNV1A_H_

#include <cstdint>
#include <string_view>

namespace lumenfold {

inline std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_NAMES_FNV1A_H_
