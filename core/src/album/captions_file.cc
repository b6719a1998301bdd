/*
 * Parses a captions text into picture captions, one optional cover name and a list of per-line
 * problems. `is_picture` is the only judge of what counts as a picture's name, for both the cover
 * line and caption lines. Lines are counted from 1, blank ones included, so a problem's number is
 * the line an editor shows.
 */
#include "lumenfold/captions_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "lumenfold/caption_text.h"
#include "names/utf8_text.h"

namespace lumenfold {
namespace {

using Kind = CaptionLineProblem::Kind;

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// The line without its CR and the blanks at its end.
std::string_view TrimEnd(std::string_view line) {
  // Stripping '\r' here lets files with CRLF line endings parse the same as LF files.
  while (!line.empty() && (IsLineBlank(line.back()) || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

bool IsComment(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  return first != std::string_view::npos && line[first] == '#';
}

// Where the name ends in `line`: the ':' of the rightmost ": " (or final
// ':') whose part before names a picture, so the longest such name.
std::optional<std::size_t> NameEnd(std::string_view line,
                                   const std::function<bool(std::string_view)>& is_picture) {
  // Colons are tried right to left, so the first that passes gives the longest name. For "a:
  // b.jpg: nice", where "a: b.jpg" is a picture, the name is "a: b.jpg". A colon at 0 is never
  // tried, so a name is never empty.
  for (std::size_t colon = line.rfind(':'); colon != std::string_view::npos && colon > 0;
       colon = line.rfind(':', colon - 1)) {
    const bool separates = colon + 1 == line.size() || IsLineBlank(line[colon + 1]);
    if (separates && is_picture(line.substr(0, colon))) return colon;
  }
  return std::nullopt;
}

CaptionLineProblem Problem(std::size_t line, Kind kind, std::string reason) {
  return {line, kind, std::move(reason)};
}

}  // namespace

CaptionsFile ParseCaptionsFile(std::string_view text,
                               const std::function<bool(std::string_view)>& is_picture) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());

  CaptionsFile file;
  std::map<std::string, std::size_t, std::less<>> captioned_on;  // Name -> its first line.
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    // A last line without '\n' makes find() return npos, which min() turns into the text's end.
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = TrimEnd(text.substr(at, end - at));
    at = end + 1;
    ++number;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;

    // Only the first cover line that names a picture is taken. Any other falls through and is
    // parsed as a caption line.
    if (line.starts_with(kCoverLineStart) && file.cover.empty()) {
      const std::string_view cover = line.substr(kCoverLineStart.size());
      if (is_picture(cover)) {
        file.cover = std::string(cover);
        continue;
      }
    }
    const bool comment = IsComment(line);
    if (!IsUtf8(line)) {
      // A '#' line that fails here or below is dropped without a problem being reported.
      if (!comment) file.problems.push_back(Problem(number, Kind::kNotUtf8, "not UTF-8"));
      continue;
    }
    const std::optional<std::size_t> name_end = NameEnd(line, is_picture);
    if (!name_end) {
      if (!comment) {
        file.problems.push_back(
            Problem(number, Kind::kNoPictureName, "no picture's name followed by \": \""));
      }
      continue;
    }
    const std::string_view name = line.substr(0, *name_end);
    // try_emplace keeps the first line's number. A repeat is reported against it, and the first
    // caption stands.
    const auto [first, is_new] = captioned_on.try_emplace(std::string(name), number);
    if (!is_new) {
      CaptionLineProblem twice = Problem(
          number, Kind::kCaptionedTwice,
          "the picture has a caption on line " + std::to_string(first->second) + " already");
      twice.first_line = first->second;
      file.problems.push_back(std::move(twice));
      continue;
    }
    // CleanCaption drops the blank after the colon. A caption that cleans to nothing is not
    // stored, though its name still counts as captioned.
    std::string caption = CleanCaption(line.substr(*name_end + 1));
    if (!caption.empty()) file.captions.emplace(name, std::move(caption));
  }
  return file;
}

}  // namespace lumenfold
