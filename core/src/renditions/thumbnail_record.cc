#include "renditions/thumbnail_record.h"

#include <algorithm>

#include "names/percent_escape.h"

namespace lumenfold {
namespace {

constexpr std::string_view kHeader = "lumenfold thumbnails 1";

bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '%' || byte == 0x7F; }

// The next line of `text` from `*at` on, without its line feed.
std::string_view NextLine(std::string_view text, std::size_t* at) {
  const std::size_t end = std::min(text.find('\n', *at), text.size());
  const std::string_view line = text.substr(*at, end - *at);
  *at = end + 1;
  return line;
}

}  // namespace

std::string EscapeField(std::string_view field) {
  std::string out;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (!NeedsEscape(byte)) {
      out += c;
      continue;
    }
    const std::array<char, 3> escaped = PercentEscape(byte);
    out.append(escaped.data(), escaped.size());
  }
  return out;
}

std::string UnescapeField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A '%' that starts no escape was written by hand; it stands for itself.
    if (const auto byte = PercentEscapedByte(field, i, HexCase::kAnyCase)) {
      out += static_cast<char>(*byte);
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

ThumbnailRecord ParseThumbnailRecord(std::string_view bytes, std::size_t* ignored) {
  ThumbnailRecord record;
  *ignored = 0;
  std::size_t at = 0;
  if (NextLine(bytes, &at) != kHeader) return record;
  while (at < bytes.size()) {
    const std::string_view line = NextLine(bytes, &at);
    const std::size_t tab = line.find('\t');
    std::string file = UnescapeField(line.substr(0, std::min(tab, line.size())));
    if (tab == std::string_view::npos || !IsThumbnailFileName(file)) {
      ++*ignored;
      continue;
    }
    record[std::move(file)] = UnescapeField(line.substr(tab + 1));
  }
  return record;
}

std::string ThumbnailRecordText(const ThumbnailRecord& record) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [file, stamp] : record) {
    text += EscapeField(file);
    text += '\t';
    text += EscapeField(stamp);
    text += '\n';
  }
  return text;
}

std::string ThumbnailStamp(std::string_view recipe, const FileStamp& picture) {
  return std::string(recipe) + " " + std::to_string(picture.size) + " " +
         std::to_string(picture.inode) + " " + std::to_string(picture.modified_ns) + " " +
         std::to_string(picture.changed_ns);
}

}  // namespace lumenfold
