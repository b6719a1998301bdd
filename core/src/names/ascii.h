// ASCII byte classes, the same whatever the locale: how the core ignores
// letter case ('A' to 'Z' become 'a' to 'z', every other byte stays as it
// is) and what it takes for a digit.
#ifndef LUMENFOLD_CORE_ASCII_H_
#define LUMENFOLD_CORE_ASCII_H_

namespace lumenfold {

inline unsigned char AsciiFolded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_ASCII_H_
