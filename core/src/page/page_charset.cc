#include "lumenfold/page_charset.h"

#include <algorithm>

#include "names/utf8_text.h"

namespace lumenfold {
namespace {

enum class TextKind { kAscii, kUtf8, kOther };

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What `text` is, noted in `charset` as far as it holds for the whole page.
TextKind Inspect(PageCharset& charset, std::string_view what, std::string_view text) {
  if (IsAscii(text)) return TextKind::kAscii;
  charset.ascii_only = false;
  if (IsUtf8(text)) return TextKind::kUtf8;
  if (!charset.first_not_utf8) charset.first_not_utf8 = PageText{what, text};
  return TextKind::kOther;
}

void InspectTypedText(PageCharset& charset, std::string_view what, std::string_view text) {
  if (Inspect(charset, what, text) == TextKind::kOther) charset.texts_utf8 = false;
}

void InspectName(PageCharset& charset, std::string_view name) {
  switch (Inspect(charset, "name", name)) {
    case TextKind::kAscii:
      break;
    case TextKind::kUtf8:
      ++charset.utf8_names;
      break;
    case TextKind::kOther:
      ++charset.other_names;
      break;
  }
}

}  // namespace

// Every inserted text stands between ASCII literals, so the page is UTF-8
// exactly when each of its texts is. Skipped names are not on the page.
PageCharset InspectPageCharset(const PageRequest& request, std::string_view date_text) {
  return InspectPageCharset(request, ListEntries(request), date_text);
}

PageCharset InspectPageCharset(const PageRequest& request, const PageEntries& entries,
                               std::string_view date_text) {
  PageCharset charset;
  InspectTypedText(charset, "title", request.Title);
  InspectTypedText(charset, "wallpaper", request.Wallpaper);
  InspectTypedText(charset, "upper comment", request.UpperComment);
  for (const PageEntry& entry : entries) {
    if (entry.kind != EntryKind::SkippedEntry) InspectName(charset, entry.name);
  }
  InspectTypedText(charset, "lower comment", request.LowerComment);
  InspectTypedText(charset, "date", date_text);
  return charset;
}

}  // namespace lumenfold
