#include "translation.h"

#include <langinfo.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>

namespace lumenfold::cli {
namespace {

// The folder of the running program, with its trailing '/'.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(size));
  return program.substr(0, program.rfind('/') + 1);
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct Range {
  std::uint32_t first;
  std::uint32_t last;
};

// East Asian Wide and Fullwidth: CJK, kana, Hangul, full-width forms and
// the emoji blocks.
constexpr Range kWide[] = {
    {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x2E80, 0x303E},
    {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
    {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
    {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks and the invisible joiners and selectors.
constexpr Range kZeroWidth[] = {
    {0x0300, 0x036F},
    {0x200B, 0x200F},
    {0x3099, 0x309A},
    {0xFE00, 0xFE0F},
};

template <std::size_t N>
bool In(const Range (&ranges)[N], std::uint32_t code_point) {
  for (const Range& range : ranges)
    if (code_point >= range.first && code_point <= range.last) return true;
  return false;
}

std::size_t ColumnsOf(std::uint32_t code_point) {
  if (In(kZeroWidth, code_point)) return 0;
  return In(kWide, code_point) ? 2 : 1;
}

// Off until StartTranslation(), and in a locale whose terminal is not UTF-8:
// the messages are shown as UTF-8 (names' other bytes as \xHH), and English
// reads right in any encoding.
bool translating = false;

}  // namespace

void StartTranslation() {
  if (std::string_view(nl_langinfo(CODESET)) != "UTF-8") return;
  translating = true;
  const std::string here = ProgramFolder();
  const std::string built = here + "locale";
  const std::string folder = IsFolder(built) ? built : here + LUMENFOLD_LOCALE_FROM_BIN;
  bindtextdomain(kTextDomain, folder.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::string Tr(const char* english) {
  return translating ? dgettext(kTextDomain, english) : english;
}

std::string TrN(const char* one, const char* many, unsigned long n) {
  if (!translating) return n == 1 ? one : many;
  return dngettext(kTextDomain, one, many, n);
}

std::string Fill(std::string_view format, const std::vector<std::string_view>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format[at] != '%' || at + 1 == format.size()) {
      out += format[at];
      continue;
    }
    if (format[at + 1] == '%') {
      out += '%';
      ++at;
      continue;
    }
    std::size_t index = next;
    std::size_t end = at + 1;
    if (format[end] >= '1' && format[end] <= '9') {
      std::size_t number = 0;
      while (end < format.size() && format[end] >= '0' && format[end] <= '9')
        number = number * 10 + static_cast<std::size_t>(format[end++] - '0');
      if (end < format.size() && format[end] == '$') {
        index = number - 1;
        ++end;
      } else {
        end = format.size();  // Digits and no '$': no directive.
      }
    }
    if (end < format.size() && format[end] == 's' && index < args.size()) {
      out += args[index];
      next = index + 1;
      at = end;
    } else {
      out += '%';
    }
  }
  return out;
}

// The grouping of LC_NUMERIC, as printf's ' flag applies it: each byte of
// `grouping` the size of one more group from the right, the last repeated,
// CHAR_MAX (or none at all) ending the grouping.
std::string Number(std::size_t n) {
  const std::string digits = std::to_string(n);
  const lconv* conventions = std::localeconv();
  const std::string separator = conventions->thousands_sep;
  const char* grouping = conventions->grouping;
  if (separator.empty() || grouping == nullptr || *grouping <= 0 || *grouping == CHAR_MAX)
    return digits;
  std::vector<std::string_view> groups;  // From the right.
  std::string_view rest = digits;
  std::size_t size = static_cast<unsigned char>(*grouping);
  while (rest.size() > size && size > 0) {
    groups.push_back(rest.substr(rest.size() - size));
    rest.remove_suffix(size);
    if (grouping[1] == CHAR_MAX) break;
    if (grouping[1] > 0) size = static_cast<unsigned char>(*++grouping);
  }
  std::string text(rest);
  for (auto group = groups.rbegin(); group != groups.rend(); ++group)
    text += separator + std::string(*group);
  return text;
}

std::size_t Columns(std::string_view text) {
  std::size_t total = 0;
  for (auto it = text.begin(); it != text.end();) {
    const auto end = utf8::find_invalid(it, text.end());
    for (auto valid = it; valid != end;) total += ColumnsOf(utf8::unchecked::next(valid));
    if (end == text.end()) break;
    ++total;  // A byte that is not UTF-8.
    it = end + 1;
  }
  return total;
}

std::string_view FirstColumns(std::string_view text, std::size_t columns) {
  std::size_t used = 0;
  auto it = text.begin();
  while (it != text.end()) {
    const auto end = utf8::find_invalid(it, text.end());
    while (it != end) {
      auto next = it;
      const std::size_t width = ColumnsOf(utf8::unchecked::next(next));
      if (used + width > columns)
        return text.substr(0, static_cast<std::size_t>(it - text.begin()));
      used += width;
      it = next;
    }
    if (it == text.end()) break;
    if (used + 1 > columns) break;
    ++used;
    ++it;
  }
  return text.substr(0, static_cast<std::size_t>(it - text.begin()));
}

}  // namespace lumenfold::cli
