/*
 * Builds the help screen: the usage line, the translated summary, then groups of option entries
 * whose meanings all start in one shared column and wrap within kHelpColumns. Wrapped measures in
 * display columns rather than bytes, so translations in wide scripts keep the alignment. The
 * option spellings are never translated, and only they set the column.
 */
#include "help_text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "translation.h"

namespace lumenfold::cli {
namespace {

struct Entry {
  const char* options;  // As typed: never translated.
  const char* meaning;
};

struct Group {
  const char* heading;
  std::vector<Entry> entries;
};

// `text` in lines of at most `width` columns, each after `indent` but the
// first: broken at a blank, or, where a run of text has none that fits (as
// Japanese writes no blanks), between two wide characters.
std::string Wrapped(std::string_view text, std::size_t width, const std::string& indent) {
  std::string out;
  while (Columns(text) > width) {
    const std::string_view fits = FirstColumns(text, width);
    std::size_t cut = fits.size();
    const std::size_t blank = fits.rfind(' ');
    // Cut at the last blank that fits, unless the character just past the fitting part is itself a
    // blank; a blank at the very start would leave an empty line, so it is ignored.
    if (blank != std::string_view::npos && blank > 0 && text[fits.size()] != ' ') cut = blank;
    // When not even the first character fits, nothing can be cut, and without this stop the loop
    // would never end; the rest is left unbroken.
    if (cut == 0) break;
    out.append(text.substr(0, cut));
    out += "\n" + indent;
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  out.append(text);
  return out;
}

}  // namespace

std::string UsageLine() { return Tr("Usage: lumenfold-cli [OPTIONS] FOLDER"); }

std::string HelpText() {
  const Group groups[] = {
      {N_("What to make:"),
       {{"--photos", N_("a photo album: view pages, dates, HEIC, videos and more")},
        {"--recursive", N_("with --photos: an album in every folder below, linked")},
        {"--thumbnails", N_("real thumbnail files, not the pictures shrunk")},
        {"-o, --output PATH", N_("the page file (default: DSC.htm in FOLDER)")},
        {"--list", N_("only list the names found, one a line")}}},
      {N_("The page:"),
       {{"-t, --title TEXT", N_("the page title")},
        {"-s, --size S", N_("full, or 2, 3, 4 (default) thumbnails a row")},
        {"-c, --colour C", N_("the background: yellow (default), white, grey...")},
        {"--html", N_("name the page .html, not .htm")}}},
      {N_("Running:"),
       {{"-y, --yes", N_("replace an existing page without asking")},
        {"-q, --quiet", N_("print nothing on success")},
        {"-h, --help", N_("show this help")},
        {"-V, --version", N_("show the version")}}},
  };
  std::size_t widest = 0;
  for (const Group& group : groups)
    for (const Entry& entry : group.entries) widest = std::max(widest, Columns(entry.options));
  // Options are indented two columns, and meanings start two columns after the widest one: "-o,
  // --output PATH" is 17 columns wide, so column is 2 + 17 + 2 = 21.
  const std::size_t column = 2 + widest + 2;
  const std::string indent(column, ' ');

  std::string text =
      UsageLine() + "\n" +
      Wrapped(Tr("Writes an HTML album page for a folder of pictures."), kHelpColumns, "") + "\n";
  for (const Group& group : groups) {
    text += "\n" + Tr(group.heading) + "\n";
    for (const Entry& entry : group.entries) {
      const std::string options = std::string("  ") + entry.options;
      // The padding is counted in columns, not bytes, and a meaning's continuation lines start
      // under its first line because of the indent.
      text += options + std::string(column - Columns(options), ' ') +
              Wrapped(Tr(entry.meaning), kHelpColumns - column, indent) + "\n";
    }
  }
  text +=
      "\n" + Wrapped(Tr("Every option, with examples: man lumenfold-cli"), kHelpColumns, "") + "\n";
  return text;
}

}  // namespace lumenfold::cli
