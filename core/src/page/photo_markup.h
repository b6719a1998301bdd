// What the photo album's pages share: the head every one of them begins
// with, and text from files and pictures written so that it is only ever
// shown, never read as markup.
#ifndef LUMENFOLD_CORE_SRC_PAGE_PHOTO_MARKUP_H_
#define LUMENFOLD_CORE_SRC_PAGE_PHOTO_MARKUP_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// "<!DOCTYPE html>" up to the page's own title: the language, UTF-8, the
// viewport of a phone, and an icon of nothing so that no browser asks the
// server for one the album does not hold. The caller writes the title's
// text and the rest of the head.
void WriteHeadStart(PageStream& out, const PageRequest& request);

// A name or caption, shown as text (or as an attribute's value): markup
// characters escaped, and each byte that is not UTF-8 shown as U+FFFD.
void WriteShown(PageStream& out, std::string_view text);

// A typed text (which may hold markup on purpose) as the value of an
// attribute that says it in words: tags left out, the rest escaped.
void WriteTextOfMarkup(PageStream& out, std::string_view markup);

// The words of a typed text that may hold markup: tags left out, line
// breaks and tabs made blanks; to be shown as text.
std::string TextOfMarkup(std::string_view markup);

// The album's title as the pages show it: the typed one as typed, else its
// folder's name, shown as text.
void WriteAlbumTitle(PageStream& out, const PageRequest& request);

// "2024-05-01 10:00" for "2024-05-01T10:00:00+02:00".
std::string ShownDate(std::string_view date_taken);

// A video's length as players show it, to the nearest second (a clip of
// less than one shows "0:01"): "0:02", "12:05", "1:05:09"; "" when unknown.
std::string DurationText(std::int64_t duration_ms);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_PAGE_PHOTO_MARKUP_H_
