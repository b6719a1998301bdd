/*
 * Checks three functions from language_tag.h: LanguageTagFromLocale, which turns a locale name
 * into a language tag or nothing; IsLanguageTag, which judges whether a tag is well formed; and
 * MessagesLocale, which picks the messages locale through a name lookup. Every tag the first
 * function produces is also passed to the second, so the two must agree. The environment comes
 * from a map behind a lambda, so the process's real variables are never read.
 */
#include "language_tag.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lumenfold::cli {
namespace {

// The codeset and most modifiers are dropped, but @latin and @cyrillic become script subtags and
// @valencia a variant. Case is normalised, so EN_us gives en-US. A region must be two letters or
// three digits, so en_USA and en_U1 give nothing. The hyphenated en-US, quotes, paths and
// non-ASCII names also give nothing.
TEST(LanguageTag, FromTheLocale) {
  const struct {
    std::string_view locale;
    std::optional<std::string> tag;
  } cases[] = {
      {"ja_JP.UTF-8", "ja-JP"},
      {"de_DE@euro", "de-DE"},
      {"pt_BR", "pt-BR"},
      {"sr_RS@latin", "sr-Latn-RS"},
      {"sr_RS.UTF-8@latin", "sr-Latn-RS"},
      {"uz_UZ@cyrillic", "uz-Cyrl-UZ"},
      {"ca_ES.UTF-8@valencia", "ca-ES-valencia"},
      {"en", "en"},
      {"fil_PH", "fil-PH"},
      {"es_419.UTF-8", "es-419"},
      {"EN_us", "en-US"},
      {"en_US.ISO-8859-1", "en-US"},
      // No language named.
      {"C", std::nullopt},
      {"POSIX", std::nullopt},
      {"C.UTF-8", std::nullopt},
      {"", std::nullopt},
      {"english", std::nullopt},
      {"e", std::nullopt},
      {"en_", std::nullopt},
      {"en_USA", std::nullopt},
      {"en_U1", std::nullopt},
      {"en-US", std::nullopt},
      {"/usr/share/locale/ja", std::nullopt},
      {"ja\"_JP", std::nullopt},
      {"\xE6\x97\xA5\xE6\x9C\xAC", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> tag = LanguageTagFromLocale(c.locale);
    EXPECT_EQ(tag, c.tag) << c.locale;
    // Only a produced tag can be checked; the nullopt cases have nothing to pass on.
    if (tag) {
      EXPECT_TRUE(IsLanguageTag(*tag)) << *tag;
    }
  }
}

TEST(LanguageTag, TakesOnlyWellFormedTags) {
  // A first subtag of two, three or five to eight letters passes, and later subtags may run to
  // eight letters or digits; the four-letter and nine-letter cases below set the bounds.
  const std::string_view good[] = {
      "en",
      "ja-JP",
      "sr-Latn-RS",
      "zh-Hant-TW",
      "es-419",
      "de-CH-1996",
      "ca-ES-valencia",
      "fil",
      "EN-us",
      "en-a-bbb",
      "abcdefgh-12345678",
      "en-aaaaaaaa-bbbbbbbb-cccccccc-ddddd",  // 35 characters.
  };
  const std::string_view bad[] = {
      "",
      "e",
      "engl",  // Four letters is no language.
      "abcdefghi",
      "en-",
      "-en",
      "en--US",
      "en_US",
      "en US",
      "en-US-abcdefghi",
      "en-aaaaaaaa-bbbbbbbb-cccccccc-dddddd",  // 36 characters.
      "1en",
      "x-private",
      "en\"",
      "en\" onload=\"alert(1)",
      "ja-\xE6\x97\xA5",
  };
  for (const std::string_view tag : good) EXPECT_TRUE(IsLanguageTag(tag)) << tag;
  for (const std::string_view tag : bad) EXPECT_FALSE(IsLanguageTag(tag)) << tag;
  // The NUL is inside the view's three characters, so the check must look at the whole length and
  // not stop at a terminator.
  EXPECT_FALSE(IsLanguageTag(std::string_view("en\0", 3)));
}

TEST(LanguageTag, MessagesLocaleIsTheFirstSetOfLcAllLcMessagesAndLang) {
  using Environment = std::map<std::string, std::string>;
  const struct {
    Environment environment;
    std::string_view locale;
  } cases[] = {
      {{{"LC_ALL", "de_DE"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "ja_JP"}}, "de_DE"},
      {{{"LC_MESSAGES", "fr_FR"}, {"LANG", "ja_JP"}}, "fr_FR"},
      {{{"LANG", "ja_JP"}, {"LC_CTYPE", "ko_KR"}}, "ja_JP"},
      // Set but empty counts as not set.
      {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "ja_JP"}}, "ja_JP"},
      // "C" is set: it wins, and names no language.
      {{{"LC_ALL", "C"}, {"LANG", "ja_JP"}}, "C"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // Returns nullptr for an absent name, as getenv does. The pointer stays valid because the map
    // in cases outlives the call.
    const auto get_env = [&](const char* name) -> const char* {
      const auto found = c.environment.find(name);
      return found == c.environment.end() ? nullptr : found->second.c_str();
    };
    // With every variable absent, the result is the empty string.
    EXPECT_EQ(MessagesLocale(get_env), c.locale);
  }
}

}  // namespace
}  // namespace lumenfold::cli
