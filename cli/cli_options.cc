#include "cli_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "cli_messages.h"
#include "help_text.h"
#include "language_tag.h"
#include "option_suggestion.h"
#include "standard_output.h"
#include "translation.h"

namespace lumenfold::cli {
namespace {

const std::map<std::string, int> kFilters = {
    {"jpeg-gif", 1}, {"jpeg", 2}, {"gif", 3}, {"all", 4}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4},
};

const std::map<std::string, int> kColours = {
    {"white", 0}, {"cyan", 1}, {"magenta", 2}, {"yellow", 3}, {"red", 4}, {"green", 5},
    {"blue", 6},  {"grey", 7}, {"0", 0},       {"1", 1},      {"2", 2},   {"3", 3},
    {"4", 4},     {"5", 5},    {"6", 6},       {"7", 7},
};

const std::map<std::string, int> kSizes = {{"full", 0}, {"2", 1}, {"3", 2}, {"4", 3}};

const std::map<std::string, int> kOrders = {{"name", 0}, {"date", 1}};

// A choice among fixed words, given as text and turned into its number.
CLI::Option* AddChoice(CLI::App& app, const std::string& name,
                       const std::map<std::string, int>& words, int* value,
                       const std::string& help) {
  return app
      .add_option_function<std::string>(
          name, [&words, value](const std::string& word) { *value = words.at(word); }, help)
      ->check(CLI::IsMember(words));
}

// The first of the arguments CLI11 did not expect that was typed as an
// option, or "" when all are stray words. Whatever follows "--" is a word.
std::string UnknownOption(const CLI::App& app, const std::vector<std::string>& args) {
  const auto options_end = std::find(args.begin(), args.end(), "--");
  for (const std::string& extra : app.remaining()) {
    if (extra.size() < 2 || extra[0] != '-' || extra == "--") continue;
    const bool typed_as_option = std::find(args.begin(), options_end, extra) != options_end ||
                                 std::find(options_end, args.end(), extra) == args.end();
    if (typed_as_option) return extra;
  }
  return {};
}

std::vector<std::string> LongOptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return names;
}

// The parts of `text` when it has the shape of `english` ("%s requires
// %s"): each "%s" but the last ends where the words after it are first
// found, the last where the words after it end the text.
std::optional<std::vector<std::string_view>> PartsOf(std::string_view text,
                                                     std::string_view english) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t hole = english.find("%s");
    if (hole == std::string_view::npos)
      return text == english ? std::optional(parts) : std::nullopt;
    if (text.substr(0, hole) != english.substr(0, hole)) return std::nullopt;
    text.remove_prefix(hole);
    english.remove_prefix(hole + 2);
    const std::size_t next = english.find("%s");
    const std::string_view literal = english.substr(0, next);
    std::size_t end = std::string_view::npos;
    if (next == std::string_view::npos) {
      if (text.size() >= literal.size() && text.substr(text.size() - literal.size()) == literal)
        end = text.size() - literal.size();
    } else if (!literal.empty()) {
      end = text.find(literal);
    }
    if (end == std::string_view::npos) return std::nullopt;
    parts.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// CLI11's own texts in the user's language. Each is taken apart by the
// shape of CLI11's English and put together in the translation's; a text of
// another shape (a CLI11 that words it otherwise) is shown as it is.
std::string CliErrorText(const CLI::Error& error) {
  const std::string what = error.what();
  // With no plural, the text has no count in it.
  const PluralText shapes[] = {
      // TRANSLATORS: the argument is FOLDER, which stays as it is.
      {N_("%s is required"), nullptr},
      // TRANSLATORS: an option given no value: the option, how many values
      // it takes, and what they are (TEXT, or the words it takes).
      {N_("%s: %s required %s missing"), nullptr},
      // TRANSLATORS: the option, the word given, and the words it takes.
      {N_("%s: %s not in {%s}"), nullptr},
      // TRANSLATORS: an option that makes sense only with the other.
      {N_("%s requires %s"), nullptr},
      NN_("The following argument was not expected: %s",
          "The following arguments were not expected: %s"),
  };
  for (const PluralText& shape : shapes) {
    for (const char* english : {shape.one, shape.many}) {
      if (english == nullptr) continue;
      const auto parts = PartsOf(what, english);
      if (!parts) continue;
      const std::string format = shape.many == nullptr
                                     ? Tr(english)
                                     : TrN(shape.one, shape.many, english == shape.many ? 2 : 1);
      return Fill(format, *parts);
    }
  }
  return what;
}

// "unknown option --colr; did you mean --colour?": the option is what went
// wrong, more than the words it left over (CLI11 lists those, backwards).
std::string ExtrasText(const CLI::App& app, const CLI::Error& error,
                       const std::vector<std::string>& args) {
  const std::string option = UnknownOption(app, args);
  if (option.empty()) return CliErrorText(error);
  const std::string unknown = option.substr(0, option.find('='));
  const std::string meant = ClosestOption(option, LongOptionNames(app));
  if (meant.empty()) return Fill(Tr("unknown option %s"), {unknown});
  return Fill(Tr("unknown option %s; did you mean %s?"), {unknown, meant});
}

// CLI11 quotes arguments in its errors as they were typed: shown like the
// program's other messages, no argument can steer the terminal. A missing
// FOLDER is most often a first try, so the usage line follows.
std::string FailureMessage(const CLI::App& app, const CLI::Error& error,
                           const std::vector<std::string>& args) {
  const std::string more = Tr("Run with --help for more information.") + "\n";
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr)
    return MessageLine(ExtrasText(app, error, args)) + more;
  const std::string usage =
      dynamic_cast<const CLI::RequiredError*>(&error) != nullptr ? UsageLine() + "\n" : "";
  return MessageLine(CliErrorText(error)) + usage + more;
}

// Help (one screen of our own, in the user's language) and the version go
// to standard output, checked; errors to standard error. Returns the exit
// code.
int ExitWith(const CLI::App& app, const CLI::ParseError& error) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = app.exit(error, out, err) == 0 ? 0 : 2;
  std::fputs(err.str().c_str(), stderr);
  if (code != 0) return code;
  CheckedOutput output(stdout);
  const bool version = dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr;
  output.Write(version ? out.str() : HelpText());
  return output.Finish(version ? Tr("cannot write the version to standard output: %s")
                               : Tr("cannot write the help to standard output: %s"));
}

// "" or "dir/" would give a page called ".htm" in some folder, and "." or
// "dir/.." a hidden ".htm" or "..htm": they name folders, not a page.
bool NamesNoFile(std::string_view output) {
  const std::string_view bare = BareName(output);
  return bare.empty() || bare == "." || bare == "..";
}

}  // namespace

std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int* exit_code) {
  CliOptions options;
  PageRequest& page = options.page;
  CLI::App app("Writes an HTML album page for a folder of pictures.", kProgramName);
  const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
  app.failure_message([&args](const CLI::App* parsed, const CLI::Error& error) {
    return FailureMessage(*parsed, error, args);
  });
  app.set_version_flag("-V,--version", "lumenfold-cli " LUMENFOLD_VERSION);
  app.add_option("FOLDER", options.folder, "The folder of pictures")->required();
  app.add_option("-o,--output", options.output,
                 "The page file (default: " + std::string(kDefaultPageName) +
                     " in FOLDER); its extension is forced");
  app.add_flag("--html", options.html, "Force .html instead of .htm");
  AddChoice(app, "-f,--filter", kFilters, &options.filter_index,
            "jpeg-gif (default), jpeg, gif or all; or 1 to 4");
  app.add_option("-t,--title", page.Title, "The page title");
  app.add_option("-u,--upper-comment", page.UpperComment, "The comment under the title");
  app.add_option("-l,--lower-comment", page.LowerComment, "The comment at the foot");
  app.add_option("-w,--wallpaper", page.Wallpaper, "The background picture, as typed");
  AddChoice(app, "-c,--colour", kColours, &page.ColourIndex,
            "white, cyan, magenta, yellow (default), red, green, blue, grey; or 0 to 7");
  AddChoice(app, "-s,--size", kSizes, &page.SizeIndex,
            "full (own size), or 2, 3, 4 (default) thumbnails a row");
  app.add_flag("--always-rule", page.AlwaysRule, "Always draw the rules");
  app.add_flag("--spacious", page.Spacious, "Leave a line between name and next picture");
  app.add_flag("--hide-names", page.HideNames, "Hide the names of pictures");
  app.add_flag("--stamp-date", page.StampDate, "Put the date at the foot");
  app.add_flag("-y,--yes", options.yes, "Overwrite an existing page without asking");
  CLI::Option* list =
      app.add_flag("--list", options.list, "Only print the names found, one a line, byte for byte");
  app.add_flag("-0,--null", options.null, "With --list: end each name with a NUL byte, not a line feed")
      ->needs(list);
  app.add_flag("-q,--quiet", options.quiet, "Print nothing on success");
  app.add_flag("--thumbnails", options.thumbnails,
               "Make small thumbnail files in a folder beside the page, for --size 2, 3 or 4");
  app.add_flag("--photos", options.photos,
               "Also show PNG, WebP, AVIF, HEIC, JPEG XL and TIFF pictures, and videos (implies "
               "--thumbnails)");
  CLI::Option* recursive = app.add_flag(
      "--recursive", options.recursive,
      "With --photos: an album in every folder below FOLDER that holds pictures, each showing its "
      "subfolders' albums and linking up to FOLDER's");
  app.add_option("--wait", options.wait,
                 "With --thumbnails: the most SECONDS to wait for another run on the same "
                 "thumbnails (default 60; 0 gives up at once)")
      ->type_name("SECONDS")
      ->check(CLI::Range(0, 86400).description(""));
  std::optional<std::string> language;
  CLI::Option* lang_option =
      app.add_option("--lang", language,
                     "With --photos: the page's language, as a BCP 47 tag (default: the locale's)")
          ->check([](const std::string& tag) {
            return IsLanguageTag(tag)
                       ? std::string()
                       : Fill(Tr("\"%s\" is no language tag such as en or ja-JP"), {tag});
          });
  int order = 0;
  CLI::Option* order_option =
      AddChoice(app, "--order", kOrders, &order,
                "With --photos: name (default) or date, the date each photo was taken");
  app.add_option("--decode-cpu", options.decode_cpu,
                 "Processor seconds one picture's decoding may take (default 30)")
      ->check(CLI::Range(1, 86400));
  app.add_option("--decode-time", options.decode_time,
                 "Seconds one picture's decoding may take (default 60)")
      ->check(CLI::Range(1, 86400));
  try {
    app.parse(argc, argv);
    if (order_option->count() > 0 && !options.photos)
      throw CLI::ValidationError("--order", Tr("needs --photos"));
    if (lang_option->count() > 0 && !options.photos)
      throw CLI::ValidationError("--lang", Tr("needs --photos"));
    if (recursive->count() > 0 && !options.photos)
      throw CLI::ValidationError("--recursive", Tr("needs --photos"));
    if (recursive->count() > 0 && options.list)
      throw CLI::ValidationError("--recursive", Tr("cannot be used with --list"));
    if (options.photos) options.thumbnails = true;
    if (options.thumbnails && ColumnsFor(page.SizeIndex) == 1)
      throw CLI::ValidationError(options.photos ? "--photos" : "--thumbnails",
                                 Tr("needs --size 2, 3 or 4, not full"));
  } catch (const CLI::ParseError& e) {
    *exit_code = ExitWith(app, e);
    return std::nullopt;
  }
  if (options.output && NamesNoFile(*options.output)) {
    PrintMessage(stderr, Fill(Tr("--output \"%s\" names no file"), {*options.output}));
    *exit_code = 2;
    return std::nullopt;
  }
  page.LazyThumbnails = options.thumbnails;
  if (options.photos) {
    page.Pictures = PictureSet::kPhotos;
    page.PhotoAlbum = true;
    page.OrderByDate = order == 1;
    page.Language = language.value_or(LanguageTagFromLocale(MessagesLocale(std::getenv))
                                          .value_or(std::string(kFallbackLanguageTag)));
  }
  return options;
}

}  // namespace lumenfold::cli
