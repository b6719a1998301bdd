/*
 * Helpers shared by the album pages: the opening of the head, text written so it shows as written,
 * titles, and the taken date and video length in a form fit to show.
 */
#include "page/photo_markup.h"

#include <utf8.h>

#include <algorithm>
#include <iterator>

namespace lumenfold {

void WriteHeadStart(PageStream& out, const PageRequest& request) {
  out.Write("<!DOCTYPE html>\n<html lang=\"");
  out.WriteName(request.Language);
  out.Write(
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<link rel=\"icon\" href=\"data:,\">\n<title>");
}

void WriteShown(PageStream& out, std::string_view text) {
  // Valid text goes straight to the escaper; otherwise a copy is made with each invalid sequence
  // replaced by U+FFFD.
  if (utf8::is_valid(text.begin(), text.end())) return out.WriteName(text);
  std::string valid;
  utf8::replace_invalid(text.begin(), text.end(), std::back_inserter(valid));
  out.WriteName(valid);
}

// in_tag is set before the test and cleared after it, so the angle brackets are dropped as well;
// "a<b>c\nd" gives "ac d".
std::string TextOfMarkup(std::string_view markup) {
  std::string text;
  bool in_tag = false;
  for (const char c : markup) {
    if (c == '<') in_tag = true;
    if (!in_tag) text += c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    if (c == '>') in_tag = false;
  }
  return text;
}

void WriteTextOfMarkup(PageStream& out, std::string_view markup) {
  WriteShown(out, TextOfMarkup(markup));
}

void WriteAlbumTitle(PageStream& out, const PageRequest& request) {
  // A typed title is written raw, since it may hold markup on purpose; only the folder name is
  // escaped.
  if (!request.Title.empty()) return out.Write(request.Title);
  WriteShown(out, request.AlbumName);
}

std::string ShownDate(std::string_view date_taken) {
  // Anything shorter than 16 characters, which is too short to hold both date and time, is
  // returned unchanged.
  if (date_taken.size() < 16) return std::string(date_taken);
  // The date is characters 0 to 9 and the time 11 to 15, skipping the separator between them.
  return std::string(date_taken.substr(0, 10)) + " " + std::string(date_taken.substr(11, 5));
}

std::string DurationText(std::int64_t duration_ms) {
  if (duration_ms <= 0) return "";
  // The length is rounded to the nearest second: 1499 ms gives 1 s, and 400 ms rounds to 0 but is
  // raised to 1.
  const std::int64_t seconds = std::max<std::int64_t>(1, (duration_ms + 500) / 1000);
  const auto two = [](std::int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  const std::string minutes_seconds = two(seconds / 60 % 60) + ":" + two(seconds % 60);
  // Under an hour the minutes are not padded, so 725 s gives "12:05".
  if (seconds < 3600) return std::to_string(seconds / 60) + ":" + two(seconds % 60);
  // From an hour up the minutes are padded, so 3909 s gives "1:05:09".
  return std::to_string(seconds / 3600) + ":" + minutes_seconds;
}

}  // namespace lumenfold
