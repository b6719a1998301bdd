/*
 * Checks language tags given on the command line by their shape alone, and turns POSIX locale
 * strings into BCP 47 tags. MessagesLocale picks the locale string, and LanguageTagFromLocale then
 * converts it. IsLanguageTag splits the tag at each '-' and checks the first piece as a language
 * and the rest as subtags. LanguageTagFromLocale cuts the locale into language, territory and
 * modifier. It sets their case and inserts any script or variant that kModifiers gives.
 */
#include "language_tag.h"

#include <algorithm>

namespace lumenfold::cli {
namespace {

constexpr std::size_t kMaxTagLength = 35;

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool AllOf(std::string_view text, bool (*is)(char)) {
  return std::all_of(text.begin(), text.end(), is);
}

bool IsSubtag(std::string_view subtag) {
  return !subtag.empty() && subtag.size() <= 8 &&
         AllOf(subtag, [](char c) { return IsAsciiLetter(c) || IsAsciiDigit(c); });
}

bool IsLanguage(std::string_view language) {
  const std::size_t size = language.size();
  return ((size >= 2 && size <= 3) || (size >= 5 && size <= 8)) && AllOf(language, IsAsciiLetter);
}

// What a locale's @modifier adds to its tag: a script, or a variant; the
// others ("euro") say nothing of the language.
struct Modifier {
  std::string_view modifier;
  std::string_view script;   // Before the territory.
  std::string_view variant;  // After it.
};
constexpr Modifier kModifiers[] = {
    {"latin", "Latn", ""},
    {"cyrillic", "Cyrl", ""},
    {"devanagari", "Deva", ""},
    {"valencia", "", "valencia"},
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  // Only ASCII letters reach the bit operation, so setting 0x20 lowercases them and leaves digits
  // and '-' untouched.
  for (char& c : lower) c = IsAsciiLetter(c) ? static_cast<char>(c | 0x20) : c;
  return lower;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = IsAsciiLetter(c) ? static_cast<char>(c & ~0x20) : c;
  return upper;
}

// A territory as locales write one: two letters, or the three digits of a
// region ("es_419").
bool IsTerritory(std::string_view territory) {
  return (territory.size() == 2 && AllOf(territory, IsAsciiLetter)) ||
         (territory.size() == 3 && AllOf(territory, IsAsciiDigit));
}

}  // namespace

bool IsLanguageTag(std::string_view tag) {
  if (tag.size() > kMaxTagLength) return false;
  // npos is clamped to the size, so a tag with no '-' is checked whole as a language.
  const std::size_t dash = std::min(tag.find('-'), tag.size());
  if (!IsLanguage(tag.substr(0, dash))) return false;
  for (std::size_t at = dash; at < tag.size();) {
    // Each subtag runs from just after one '-' to the next, or to the end. "en-US" gives dash 2,
    // end 5 and "US". "en--US" or a trailing '-' yields an empty subtag, which IsSubtag rejects.
    const std::size_t end = std::min(tag.find('-', at + 1), tag.size());
    if (!IsSubtag(tag.substr(at + 1, end - at - 1))) return false;
    at = end;
  }
  return true;
}

std::optional<std::string> LanguageTagFromLocale(std::string_view locale) {
  const std::size_t at = std::min(locale.find('@'), locale.size());
  const std::string_view modifier = locale.substr(std::min(at + 1, locale.size()));
  // The name stops at '.' or '@', whichever comes first. For "sr_RS@latin": at is 5, the modifier
  // is "latin", the name is "sr_RS", the language "sr" and the territory "RS", which gives
  // "sr-Latn-RS".
  const std::string_view name = locale.substr(0, std::min(locale.find('.'), at));
  const std::size_t underscore = std::min(name.find('_'), name.size());
  const std::string_view language = name.substr(0, underscore);
  const std::string_view territory = name.substr(std::min(underscore + 1, name.size()));
  // "C" and "POSIX" are one letter and more than three: no language.
  if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsAsciiLetter)) {
    return std::nullopt;
  }
  // A territory is checked only after an '_'. "en_" leaves it empty and fails, while "en" passes
  // with no territory.
  if (underscore < name.size() && !IsTerritory(territory)) return std::nullopt;

  const auto known = std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                  [&](const Modifier& m) { return m.modifier == modifier; });
  // An unknown or missing modifier, such as "euro", becomes an empty Modifier that adds nothing.
  const Modifier added = known == std::end(kModifiers) ? Modifier{} : *known;
  std::string tag = Lower(language);
  if (!added.script.empty()) tag += "-" + std::string(added.script);
  if (!territory.empty()) tag += "-" + Upper(territory);
  if (!added.variant.empty()) tag += "-" + std::string(added.variant);
  return tag;
}

std::string MessagesLocale(const std::function<const char*(const char*)>& get_env) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = get_env(variable);
    // A variable set to "" is skipped as if unset.
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

}  // namespace lumenfold::cli
