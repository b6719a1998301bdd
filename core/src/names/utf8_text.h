// UTF-8 as the page needs it: the test for a text and the byte order mark.
#ifndef LUMENFOLD_CORE_UTF8_TEXT_H_
#define LUMENFOLD_CORE_UTF8_TEXT_H_

#include <string_view>

namespace lumenfold {

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// True when `text` is UTF-8 in the strict sense: no overlong form, no
// surrogate, nothing above U+10FFFF, no sequence cut short.
bool IsUtf8(std::string_view text);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_UTF8_TEXT_H_
