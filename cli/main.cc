// lumenfold-cli: the album page of a folder, without the window.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

#include "cli_messages.h"
#include "cli_options.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/page_charset.h"
#include "lumenfold/posix_file_system.h"
#include "lumenfold/system_date.h"
#include "standard_output.h"
#include "terminal_ui.h"
#include "lumenfold/thumbnail_room.h"
#include "owner_identity.h"
#include "run_summary.h"
#include "same_folder.h"
#include "thumbnails/terminal_thumbnail_reporter.h"
#include "thumbnail_module.h"

namespace lumenfold::cli {
namespace {

// The scan takes a folder text that ends in its separator.
std::string FolderText(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
}

// A folder that was read only in part would give a page, or a list, of a
// fraction of its pictures that looks whole: nothing is written then.
int ReportScanFailure(const Status& status, const std::string& folder) {
  if (status.op() == Status::Op::kReadFolder) {
    PrintMessage(stderr,
                 "reading " + folder + " failed part way: " + status.reason() + "; nothing was written");
  } else {
    PrintMessage(stderr, "cannot read " + folder + ": " + status.reason());
  }
  return 1;
}

// The names as they are, for programs: each ended by `end` (a line feed, or
// a NUL byte so that names holding line feeds can be told apart).
int PrintList(const ScanResult& scan, char end) {
  CheckedOutput out(stdout);
  for (const std::string& name : scan.names) {
    out.Write(name);
    out.Write(std::string_view(&end, 1));
  }
  return out.Finish("the list");
}

// What a text that is not UTF-8 does to the page: on a page read as UTF-8,
// where only names can be such, it shows U+FFFD; on any other, browsers
// guess the encoding.
void WarnAboutCharset(const PageRequest& page, std::string_view date_text) {
  const PageCharset charset = InspectPageCharset(page, date_text);
  const auto text = charset.first_not_utf8;
  if (!text) return;
  if (charset.NeedsByteOrderMark()) {
    PrintWarning(stderr, "the page is UTF-8, so browsers show \"\xEF\xBF\xBD\" in names that are not: "
                         "the name \"" + std::string(text->text) + "\" is not UTF-8");
  } else {
    PrintWarning(stderr, "the page is not UTF-8, so browsers may show it wrongly: the " +
                             std::string(text->what) + " \"" + std::string(text->text) +
                             "\" is not UTF-8");
  }
}

// The page's date, taken once so that the warnings judge the very date the
// page holds. Nothing, after saying why, when SOURCE_DATE_EPOCH holds a
// date nobody can mean.
std::optional<FixedDate> PageDate(const PageRequest& page) {
  if (!page.StampDate) return FixedDate(std::string());
  const std::optional<SystemDate> date = DateFromEnvironment();
  if (date) return FixedDate(date->ShortDate());
  PrintMessage(stderr, std::string("--stamp-date: ") + kSourceDateEpoch + " \"" +
                           std::getenv(kSourceDateEpoch) +
                           "\" is not a whole number of seconds giving a year from 1970 to 9999");
  return std::nullopt;
}

// The page names every file by its bare name, so its links reach the files
// of its own folder: written elsewhere, they miss the pictures. Said before
// anything is written, and before any question, so that the answer knows.
void WarnAboutPageElsewhere(const std::string& path, const std::string& folder) {
  if (!AreOtherFolders(std::string(FolderPart(path)), folder)) return;
  PrintWarning(stderr, "the page " + path + " is outside " + folder +
                           ": its links name files of the page's own folder, so they miss the "
                           "pictures of " + folder);
}

// Whether the page command would ask before replacing what is at `path`.
bool PageExists(FileSystem& fs, const std::string& path) {
  PathInfo info;
  return fs.Look(path, &info).ok() && AsksBeforeReplacing(info);
}

int Run(CliOptions options) {
  const std::string folder = FolderText(options.folder);
  const int save_filter = options.html ? kHtmlSaveFilter : kHtmSaveFilter;
  const std::string path =
      OutputPathFor(options.output.value_or(folder + std::string(kDefaultPageName)), save_filter);
  if (std::string reason; !ActAsOwnerOf(std::string(FolderPart(path)), folder, &reason)) {
    PrintMessage(stderr, "cannot act as the owner of the album: " + reason);
    return 1;
  }
  PosixFileSystem fs;
  // With photos, the first filter takes every picture the page then shows.
  const ScanFilterRow& filter = options.photos && options.filter_index == 1
                                    ? PhotoScanFilter()
                                    : ScanFilterFor(options.filter_index);
  ScanResult scan = ScanFolder(folder, filter, fs);
  if (!scan.status.ok()) return ReportScanFailure(scan.status, options.folder);
  if (options.list) return PrintList(scan, options.null ? '\0' : '\n');

  PageRequest& page = options.page;
  page.Names = std::move(scan.names);
  page.FileCount = scan.file_count;
  page.OutputName = std::string(BareName(path));
  const std::optional<FixedDate> date = PageDate(page);
  if (!date) return 2;
  if (!options.quiet && page.FileCount > 0) WarnAboutPageElsewhere(path, options.folder);

  bool yes = options.yes;
  thumbs::ThumbnailLibrary library;
  thumbs::TerminalThumbnailReporter reporter(stderr, options.quiet);
  std::optional<ThumbnailRoom> thumbnails;
  if (options.thumbnails && page.FileCount > 0) {
    // Asked before the long part of the job rather than after it.
    if (!yes && PageExists(fs, path)) {
      if (!TerminalUi(false, options.quiet, options.folder, path).ConfirmOverwrite(path)) return 1;
      yes = true;
    }
    thumbnails.emplace(
        fs, folder, path, reporter,
        [&library](std::string* reason) { return library.Start(reason); },
        std::thread::hardware_concurrency());
    bool finished = false;
    {
      const thumbs::StopOnSignal stop;
      finished = thumbnails->Prepare(page);
    }
    if (!finished) thumbs::StopOnSignal::EndAsSignalled();
  }
  TerminalUi ui(yes, options.quiet, options.folder, path);
  const GenerateResult result = GeneratePage(path, page, ui, *date, fs);
  if (result.outcome != GenerateOutcome::kDone) return 1;
  if (thumbnails) thumbnails->RemoveStale();
  if (options.quiet) return 0;
  WarnAboutCharset(page, date->ShortDate());
  PrintMessage(stderr, SummaryText(path, page, thumbnails ? &thumbnails->counts() : nullptr));
  return 0;
}

}  // namespace
}  // namespace lumenfold::cli

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  int exit_code = 0;
  auto options = lumenfold::cli::ParseCommandLine(argc, argv, &exit_code);
  if (!options) return exit_code;
  return lumenfold::cli::Run(std::move(*options));
}
