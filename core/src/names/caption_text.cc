#include "lumenfold/caption_text.h"

#include <utf8.h>

#include <iterator>

namespace lumenfold {
namespace {

// What becomes a blank: the blank itself, and what would break the line
// or the paragraph, or show as nothing at all.
bool IsBlank(char32_t c) {
  return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string CleanCaption(std::string_view bytes) {
  std::string valid;
  utf8::replace_invalid(bytes.begin(), bytes.end(), std::back_inserter(valid));

  std::string caption;
  bool blank_before = false;  // A blank waits for the next character, so none ends the text.
  for (auto it = valid.cbegin(); it != valid.cend();) {
    const auto start = it;
    if (IsBlank(utf8::unchecked::next(it))) {
      blank_before = !caption.empty();
      continue;
    }
    const auto length = static_cast<std::size_t>(it - start) + (blank_before ? 1 : 0);
    if (caption.size() + length > kCaptionMaxBytes) break;
    if (blank_before) caption += ' ';
    blank_before = false;
    caption.append(start, it);
  }
  return caption;
}

}  // namespace lumenfold
