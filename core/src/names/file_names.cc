#include "lumenfold/file_names.h"

#include <cassert>
#include <climits>
#include <cstdio>

#include "lumenfold/name_rules.h"
#include "names/ascii.h"
#include "names/fnv1a.h"
#include "names/percent_escape.h"

namespace lumenfold {
namespace {

constexpr std::string_view kPrefix = ".lumenfold-";
constexpr std::string_view kSuffix = ".tmp";

// Whatever else a machine's name holds ('/', controls, blanks, bytes of
// another encoding) is escaped, so that the name is a file name anywhere.
bool KeptInName(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '_' || c == '-';
}

std::string EscapedHost(std::string_view host) {
  std::string out;
  for (const char c : host) {
    if (KeptInName(c)) {
      out += c;
    } else {
      const std::array<char, 3> escaped = PercentEscape(static_cast<unsigned char>(c));
      out.append(escaped.data(), escaped.size());
    }
  }
  return out;
}

// The host back from EscapedHost(); nothing for a text it would not have
// written, so that one machine has one spelling.
std::optional<std::string> UnescapedHost(std::string_view text) {
  std::string host;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (KeptInName(text[i])) {
      host += text[i];
      continue;
    }
    const std::optional<unsigned char> escaped = PercentEscapedByte(text, i, HexCase::kUpperOnly);
    if (!escaped) return std::nullopt;
    const char byte = static_cast<char>(*escaped);
    if (KeptInName(byte)) return std::nullopt;
    host += byte;
    i += 2;
  }
  return host;
}

bool AllDigits(std::string_view text) {
  for (const char c : text) {
    if (!IsAsciiDigit(c)) return false;
  }
  return !text.empty();
}

// A process id as TempFileName() writes it: no sign, no leading zero, above 0.
std::optional<pid_t> ParsedPid(std::string_view text) {
  if (!AllDigits(text) || text[0] == '0' || text.size() > 10) return std::nullopt;
  long long value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  if (value > INT_MAX) return std::nullopt;
  return static_cast<pid_t>(value);
}

// The longest name a file may have on the file systems we know.
constexpr std::size_t kLongestFileName = 255;

// Leaves room for the suffix within the 255 bytes a file name may hold.
constexpr std::size_t kLongestKeptName = 240;

}  // namespace

std::string OutputPathFor(std::string_view chosen, int filter_index) {
  const std::string_view extension = filter_index == kHtmlSaveFilter ? ".html" : ".htm";
  return std::string(WithoutExtension(chosen)) + std::string(extension);
}

std::string ThumbnailFolderName(std::string_view page_path) {
  const std::string_view page = BareName(page_path);
  const bool html = Extension(page) == ".html";
  return std::string(WithoutExtension(page)) + (html ? "_thumbs_html" : "_thumbs");
}

std::string RenditionFileName(std::string_view picture, std::string_view suffix) {
  if (!picture.empty() && picture[0] != '.' && picture.size() <= kLongestKeptName)
    return std::string(picture) + std::string(suffix);
  char hashed[32];
  std::snprintf(hashed, sizeof hashed, "~%016llx", static_cast<unsigned long long>(Fnv1a(picture)));
  return hashed + std::string(suffix);
}

RenditionKind RenditionKindOf(std::string_view file) {
  struct Ending {
    std::string_view suffix;
    RenditionKind kind;
  };
  static constexpr Ending kEndings[] = {
      {kViewCopySuffix, RenditionKind::kViewCopy},
      {kSmallJpegThumbnailSuffix, RenditionKind::kSmallThumbnail},
      {kSmallWebpThumbnailSuffix, RenditionKind::kSmallThumbnail},
      {kScreenSuffix, RenditionKind::kScreen},
      {kLargeScreenSuffix, RenditionKind::kLargeScreen},
      {kViewPageSuffix, RenditionKind::kViewPage},
      {kWebCopySuffix, RenditionKind::kWebCopy},
  };
  for (const Ending& ending : kEndings)
    if (file.ends_with(ending.suffix)) return ending.kind;
  return RenditionKind::kThumbnail;
}

bool IsThumbnailFileName(std::string_view name) {
  return !name.empty() && name[0] != '.' && name.size() <= kLongestFileName &&
         name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string TempFileName(const TempFileOwner& owner, std::uint64_t unique) {
  assert(owner.pid > 0);
  return std::string(kPrefix) + EscapedHost(owner.host) + "-" + std::to_string(owner.pid) + "-" +
         std::to_string(unique) + std::string(kSuffix);
}

std::optional<TempFileOwner> ParseTempFileName(std::string_view name) {
  if (name.size() < kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) ||
      !name.ends_with(kSuffix)) {
    return std::nullopt;
  }
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  // The host may hold '-' itself: the two numbers are found from the end.
  const std::size_t unique_at = name.rfind('-');
  if (unique_at == std::string_view::npos || unique_at == 0) return std::nullopt;
  const std::size_t pid_at = name.rfind('-', unique_at - 1);
  if (pid_at == std::string_view::npos || !AllDigits(name.substr(unique_at + 1)) ||
      name.size() - unique_at - 1 > 20) {
    return std::nullopt;
  }
  const std::optional<pid_t> pid = ParsedPid(name.substr(pid_at + 1, unique_at - pid_at - 1));
  std::optional<std::string> host = UnescapedHost(name.substr(0, pid_at));
  if (!pid || !host) return std::nullopt;
  return TempFileOwner{std::move(*host), *pid};
}

}  // namespace lumenfold
