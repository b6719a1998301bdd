// The language a page declares: one given on the command line, checked, or
// the one the user's locale names.
#ifndef LUMENFOLD_CLI_LANGUAGE_TAG_H_
#define LUMENFOLD_CLI_LANGUAGE_TAG_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumenfold::cli {

// The language a page declares when neither the user nor the locale names
// one.
inline constexpr std::string_view kFallbackLanguageTag = "en";

// Whether `tag` may stand as the page's language, in its lang attribute: a
// BCP 47 tag of a language of 2 or 3 (or 5 to 8) letters, then subtags of
// 1 to 8 letters and digits, each after a '-', at most 35 characters in
// all. Nothing else may go into the attribute: the caller refuses it.
bool IsLanguageTag(std::string_view tag);

// The BCP 47 tag of `locale`, as LANG and the LC_ variables write one
// (language[_territory][.codeset][@modifier]): "ja-JP" for "ja_JP.UTF-8",
// "de-DE" for "de_DE@euro", "sr-Latn-RS" for "sr_RS@latin". Nothing for
// "C", "POSIX" and their kind, "", and what does not read as a locale.
std::optional<std::string> LanguageTagFromLocale(std::string_view locale);

// The locale of messages as the C library chooses it: of LC_ALL,
// LC_MESSAGES and LANG, the first set to something other than ""; ""
// when none is. `get_env` looks up a variable, as std::getenv does.
std::string MessagesLocale(const std::function<const char*(const char*)>& get_env);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_LANGUAGE_TAG_H_
