/*
 * Reads and writes the thumbnail record as text: a header line, then one tab-separated line per
 * made file (its name and stamp), then one per picture note, which starts with a tab. Fields are
 * percent-escaped, so no raw tab or line feed ever sits inside one. Parsing skips lines it cannot
 * use and counts the skipped file lines. FittedRecordText drops the least worthy lines until the
 * text fits a size limit. Stamps join a recipe with a file's size, inode and times.
 */
#include "renditions/thumbnail_record.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "names/percent_escape.h"

namespace lumenfold {
namespace {

constexpr std::string_view kHeader = "lumenfold thumbnails 1";

// Control bytes (tab and line feed among them), DEL and '%' itself are escaped, so a field sits
// safely between tabs on one line and unescapes back exactly.
bool NeedsEscape(unsigned char byte) { return byte < 0x20 || byte == '%' || byte == 0x7F; }

// The next line of `text` from `*at` on, without its line feed.
std::string_view NextLine(std::string_view text, std::size_t* at) {
  // When no line feed is left, find gives npos, so min runs the last line to the text's end. For
  // example, "ab\ncd" from 3 gives "cd" and sets *at to 6, which ends the caller's loop.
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
      // Skips the two hex digits; with the loop's ++i, "a%09b" gives a, tab, b.
      i += 2;
    } else {
      out += field[i];
    }
  }
  return out;
}

namespace {

// The fields of a line, split at its tabs.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    // With no tab left, substr takes the rest. k tabs give k+1 fields, empty ones included, so
    // "\tx" gives "" and "x".
    fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

std::optional<int> Dimension(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: empty or trailing text fails, as do a minus sign and values
  // beyond int.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// A note's line: a tab (where a file's line has its file), then the
// picture, its stamp, width, height, date and caption; a video's goes on
// with its length in milliseconds and "1" or "0", whether it needs a web
// copy. Older programs read it as a line that names no file, and leave it
// alone; a picture's line is as they wrote it.
constexpr std::size_t kNoteFields = 7;
constexpr std::size_t kVideoNoteFields = 9;

std::optional<std::int64_t> Duration(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Only a video note gets the two extra fields, so a video with length 0 and no web-copy need is
// written as a seven-field picture note.
bool IsVideoNote(const PictureNote& note) { return note.duration_ms != 0 || note.needs_web_copy; }

bool ParseNote(std::string_view line, RecordedNotes* notes) {
  const std::vector<std::string_view> fields = Fields(line);
  // A note line starts with a tab, so field 0 must be empty; a false result leaves the line to be
  // read as a file line.
  if ((fields.size() != kNoteFields && fields.size() != kVideoNoteFields) || !fields[0].empty())
    return false;
  const std::optional<int> width = Dimension(fields[3]);
  const std::optional<int> height = Dimension(fields[4]);
  std::string picture = UnescapeField(fields[1]);
  if (!width || !height || picture.empty()) return false;
  PictureNote note{*width, *height, UnescapeField(fields[6]), UnescapeField(fields[5])};
  if (fields.size() == kVideoNoteFields) {
    const std::optional<std::int64_t> duration = Duration(fields[7]);
    if (!duration || (fields[8] != "0" && fields[8] != "1")) return false;
    note.duration_ms = *duration;
    note.needs_web_copy = fields[8] == "1";
  }
  // With no map the line is only checked. A later note for the same picture replaces the earlier
  // one.
  if (notes != nullptr) {
    RecordedNote& recorded = (*notes)[std::move(picture)];
    recorded.stamp = UnescapeField(fields[2]);
    recorded.note = std::move(note);
  }
  return true;
}

}  // namespace

ThumbnailRecord ParseThumbnailRecord(std::string_view bytes, std::size_t* ignored,
                                     RecordedNotes* notes) {
  ThumbnailRecord record;
  *ignored = 0;
  std::size_t at = 0;
  // Without the exact header, the result is empty and nothing counts as ignored.
  if (NextLine(bytes, &at) != kHeader) return record;
  while (at < bytes.size()) {
    const std::string_view line = NextLine(bytes, &at);
    if (line.starts_with('\t') && ParseNote(line, notes)) continue;
    const std::size_t tab = line.find('\t');
    std::string file = UnescapeField(line.substr(0, std::min(tab, line.size())));
    if (tab == std::string_view::npos || !IsThumbnailFileName(file)) {
      ++*ignored;
      continue;
    }
    // A repeated file keeps its last line's stamp; everything after the first tab is the stamp.
    record[std::move(file)] = UnescapeField(line.substr(tab + 1));
  }
  return record;
}

namespace {

void AppendEntry(const std::string& file, const std::string& stamp, std::string* text) {
  *text += EscapeField(file);
  *text += '\t';
  *text += EscapeField(stamp);
  *text += '\n';
}

void AppendNote(const std::string& picture, const RecordedNote& recorded, std::string* text) {
  const PictureNote& note = recorded.note;
  *text += '\t' + EscapeField(picture) + '\t' + EscapeField(recorded.stamp) + '\t' +
           std::to_string(note.width) + '\t' + std::to_string(note.height) + '\t' +
           EscapeField(note.date_taken) + '\t' + EscapeField(note.caption);
  if (IsVideoNote(note))
    *text += '\t' + std::to_string(note.duration_ms) + (note.needs_web_copy ? "\t1" : "\t0");
  *text += '\n';
}

}  // namespace

std::string ThumbnailRecordText(const ThumbnailRecord& record, const RecordedNotes& notes) {
  std::string text(kHeader);
  text += '\n';
  for (const auto& [file, stamp] : record) AppendEntry(file, stamp, &text);
  for (const auto& [picture, recorded] : notes) AppendNote(picture, recorded, &text);
  return text;
}

std::string FittedRecordText(const ThumbnailRecord& record, const RecordedNotes& notes,
                             std::size_t limit,
                             const std::function<RecordWorth(const std::string& file)>& worth,
                             std::size_t* left_out) {
  *left_out = 0;
  std::string whole = ThumbnailRecordText(record, notes);
  if (whole.size() <= limit) return whole;
  // Each line by its worth and size; the entries first, then the notes.
  struct Line {
    RecordWorth worth;
    std::size_t size;
    std::size_t index;
  };
  std::vector<Line> lines;
  std::string line;
  for (const auto& [file, stamp] : record) {
    line.clear();
    AppendEntry(file, stamp, &line);
    lines.push_back({worth(file), line.size(), lines.size()});
  }
  for (const auto& [picture, recorded] : notes) {
    line.clear();
    AppendNote(picture, recorded, &line);
    lines.push_back({RecordWorth::kNote, line.size(), lines.size()});
  }
  // Lower worth is dropped first. The sort is stable, so lines of equal worth keep their text
  // order, with entries before notes.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.worth < b.worth; });
  std::vector<bool> dropped(lines.size(), false);
  std::size_t size = whole.size();
  // Each dropped line takes its own size off the total. For example, a 1000-byte text with a limit
  // of 900 and lowest lines of 60 and 50 bytes drops both, ending at 890.
  for (const Line& each : lines) {
    if (size <= limit) break;
    dropped[each.index] = true;
    size -= each.size;
    ++*left_out;
  }
  std::string text(kHeader);
  text += '\n';
  // Both loops walk the containers in the same order as when the lines were built, so dropped[]
  // lines up with each entry and note.
  std::size_t index = 0;
  for (const auto& [file, stamp] : record)
    if (!dropped[index++]) AppendEntry(file, stamp, &text);
  for (const auto& [picture, recorded] : notes)
    if (!dropped[index++]) AppendNote(picture, recorded, &text);
  return text;
}

std::string PageFileStamp(const FileStamp& page) { return ThumbnailStamp("page", page); }

std::string NoteStamp(const FileStamp& picture) { return ThumbnailStamp("n1", picture); }

// Space-separated decimals; for example, recipe "n1" with size 10, inode 5 and times 7 and 8 gives
// "n1 10 5 7 8". A change in any of these changes the stamp, so a recorded stamp stops matching.
std::string ThumbnailStamp(std::string_view recipe, const FileStamp& picture) {
  return std::string(recipe) + " " + std::to_string(picture.size) + " " +
         std::to_string(picture.inode) + " " + std::to_string(picture.modified_ns) + " " +
         std::to_string(picture.changed_ns);
}

}  // namespace lumenfold
