/*
 * Checks text for valid UTF-8 with the utf8 library's validator.
 */
#include "names/utf8_text.h"

#include <utf8.h>

namespace lumenfold {

bool IsUtf8(std::string_view text) { return utf8::is_valid(text.begin(), text.end()); }

}  // namespace lumenfold
