// A picture's caption as the page may show it, whoever wrote it: a camera,
// a photo program or a person in the folder's captions file.
#ifndef LUMENFOLD_CAPTION_TEXT_H_
#define LUMENFOLD_CAPTION_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace lumenfold {

// The longest caption kept, in bytes of UTF-8.
inline constexpr std::size_t kCaptionMaxBytes = 2000;

// `bytes` as one paragraph of plain text: valid UTF-8, each invalid
// sequence replaced by U+FFFD; every control character (C0, DEL, C1) and
// the line and paragraph separators U+2028 and U+2029 turned into a blank;
// runs of blanks made one; no blank at either end; cut to at most
// kCaptionMaxBytes at a character's boundary. Nothing is escaped: the text
// stays text, and whoever writes it into a page escapes it there. "" when
// nothing but blanks is left.
std::string CleanCaption(std::string_view bytes);

}  // namespace lumenfold

#endif  // LUMENFOLD_CAPTION_TEXT_H_
