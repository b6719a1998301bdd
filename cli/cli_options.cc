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
#include "language_tag.h"
#include "option_suggestion.h"
#include "standard_output.h"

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

// "unknown option --colr; did you mean --colour?": the option is what went
// wrong, more than the words it left over (CLI11 lists those, backwards).
std::string ExtrasText(const CLI::App& app, const CLI::Error& error,
                       const std::vector<std::string>& args) {
  const std::string option = UnknownOption(app, args);
  if (option.empty()) return error.what();
  std::string text = "unknown option " + option.substr(0, option.find('='));
  const std::string meant = ClosestOption(option, LongOptionNames(app));
  if (!meant.empty()) text += "; did you mean " + meant + "?";
  return text;
}

std::string UsageLine(const CLI::App& app) {
  const std::string help = app.help();
  const std::size_t start = help.find("Usage: ");
  if (start == std::string::npos) return {};
  return help.substr(start, help.find('\n', start) + 1 - start);
}

// CLI11 quotes arguments in its errors as they were typed: shown like the
// program's other messages, no argument can steer the terminal. A missing
// FOLDER is most often a first try, so the usage line follows.
std::string FailureMessage(const CLI::App& app, const CLI::Error& error,
                           const std::vector<std::string>& args) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return MessageLine(ExtrasText(app, error, args)) + "Run with --help for more information.\n";
  }
  const std::string usage =
      dynamic_cast<const CLI::RequiredError*>(&error) != nullptr ? UsageLine(app) : "";
  return MessageLine(error.what()) + usage + "Run with --help for more information.\n";
}

// Help and the version go to standard output, checked; errors to standard
// error. Returns the exit code.
int ExitWith(const CLI::App& app, const CLI::ParseError& error) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = app.exit(error, out, err) == 0 ? 0 : 2;
  std::fputs(err.str().c_str(), stderr);
  if (code != 0) return code;
  CheckedOutput output(stdout);
  output.Write(out.str());
  const bool version = dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr;
  return output.Finish(version ? "the version" : "the help");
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
               "Also show PNG, WebP, AVIF, HEIC, JPEG XL and TIFF pictures (implies --thumbnails)");
  std::optional<std::string> language;
  CLI::Option* lang_option =
      app.add_option("--lang", language,
                     "With --photos: the page's language, as a BCP 47 tag (default: the locale's)")
          ->check([](const std::string& tag) {
            return IsLanguageTag(tag) ? std::string()
                                      : "\"" + tag + "\" is no language tag such as en or ja-JP";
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
      throw CLI::ValidationError("--order", "needs --photos");
    if (lang_option->count() > 0 && !options.photos)
      throw CLI::ValidationError("--lang", "needs --photos");
    if (options.photos) options.thumbnails = true;
    if (options.thumbnails && ColumnsFor(page.SizeIndex) == 1)
      throw CLI::ValidationError(options.photos ? "--photos" : "--thumbnails",
                                 "needs --size 2, 3 or 4, not full");
  } catch (const CLI::ParseError& e) {
    *exit_code = ExitWith(app, e);
    return std::nullopt;
  }
  if (options.output && NamesNoFile(*options.output)) {
    PrintMessage(stderr, "--output \"" + *options.output + "\" names no file");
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
