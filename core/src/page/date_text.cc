#include "page/date_text.h"

#include <clocale>
#include <cstring>

#include "names/ascii.h"

namespace lumenfold {
namespace {

// "C", "POSIX" and the C locale with another character set, such as
// "C.UTF-8": none of them has a short date of its own.
bool IsPlainLocale(const char* name) {
  return name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0 ||
         std::strncmp(name, "C.", 2) == 0;
}

}  // namespace

std::string ShortDateText(const std::tm& when) {
  if (IsPlainLocale(std::setlocale(LC_TIME, nullptr))) {
    // strftime's "%x" would pad with zeros here; the short date has none.
    return std::to_string(when.tm_mon + 1) + "/" + std::to_string(when.tm_mday) + "/" +
           std::to_string((when.tm_year + 1900) % 100 / 10) +
           std::to_string((when.tm_year + 1900) % 10);
  }
  char text[256];
  const std::size_t size = std::strftime(text, sizeof text, "%x", &when);
  return std::string(text, size);
}

std::optional<std::time_t> SourceDateEpoch(std::string_view value) {
  constexpr std::time_t kEndOf9999 = 253402300799;  // 9999-12-31 23:59:59 UTC
  if (value.empty()) return std::nullopt;
  std::time_t seconds = 0;
  for (const char c : value) {
    if (!IsAsciiDigit(c)) return std::nullopt;
    seconds = seconds * 10 + (c - '0');
    if (seconds > kEndOf9999) return std::nullopt;
  }
  return seconds;
}

}  // namespace lumenfold
