// lumenfold-cli's words in the user's language, through gettext: the text
// domain, where its catalogues lie, and the few helpers that put names and
// numbers into translated sentences.
#ifndef LUMENFOLD_CLI_TRANSLATION_H_
#define LUMENFOLD_CLI_TRANSLATION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumenfold::cli {

inline constexpr char kTextDomain[] = "lumenfold-cli";

// Binds the text domain to the catalogues: the build tree's, beside the
// program, when it runs from there; else the installed ones, found from the
// program's folder so that any install prefix works. Call once, after
// setlocale(); until then, and in a locale that is not UTF-8, the messages
// stay English.
void StartTranslation();

// `english` in the language of LC_MESSAGES, or as it is without a catalogue.
std::string Tr(const char* english);

// The form of `one`/`many` that `n` takes in that language.
std::string TrN(const char* one, const char* many, unsigned long n);

// `format` with "%s" replaced by the arguments in turn, "%N$s" by the Nth
// and "%%" by "%": the ordering a translation may need, and nothing that a
// wrong catalogue could turn into a crash (what fits no argument stays).
std::string Fill(std::string_view format, const std::vector<std::string_view>& args);

// Marks `english` for translation where it is written; Tr() translates it
// where it is used.
constexpr const char* N_(const char* english) { return english; }

// The same for a text with a count, in its two English forms.
struct PluralText {
  const char* one;
  const char* many;  // nullptr for a text that has no count.
};
constexpr PluralText NN_(const char* one, const char* many) { return {one, many}; }

// `n` with the locale's thousands separators ("12,345" in en_US and ja_JP;
// "12345" in C).
std::string Number(std::size_t n);

// The columns `text` (UTF-8) takes on a terminal: East Asian wide and
// full-width characters take two, combining marks none, every other one.
std::size_t Columns(std::string_view text);

// The longest start of `text` that takes at most `columns`, never cutting a
// character in two.
std::string_view FirstColumns(std::string_view text, std::size_t columns);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_TRANSLATION_H_
