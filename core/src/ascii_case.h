// ASCII case folding, the one way the core ignores letter case: 'A' to 'Z'
// become 'a' to 'z' and every other byte stays as it is, whatever the locale.
#ifndef LUMENFOLD_CORE_ASCII_CASE_H_
#define LUMENFOLD_CORE_ASCII_CASE_H_

namespace lumenfold {

inline unsigned char AsciiFolded(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_ASCII_CASE_H_
