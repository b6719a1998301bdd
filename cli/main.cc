// lumenfold-cli: the album page of a folder, without the window.
#include <pwd.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli_messages.h"
#include "cli_options.h"
#include "lumenfold/album_run.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/posix_file_system.h"
#include "lumenfold/stop_signals.h"
#include "owner_identity.h"
#include "standard_output.h"
#include "terminal_reporter.h"
#include "thumbnail_module.h"

namespace lumenfold::cli {
namespace {

// The scan takes a folder text that ends in its separator.
std::string FolderText(const std::string& folder) {
  if (folder.empty() || folder.back() == '/') return folder;
  return folder + "/";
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

int ExitCode(AlbumOutcome outcome) {
  switch (outcome) {
    case AlbumOutcome::kDone:
      return 0;
    case AlbumOutcome::kDateRefused:
      return 2;
    case AlbumOutcome::kStopped:
      StopOnSignal::EndAsSignalled();
    case AlbumOutcome::kScanFailed:
    case AlbumOutcome::kDeclined:
    case AlbumOutcome::kPageFailed:
      break;
  }
  return 1;
}

// "acting as alice, the album's owner": root became the user whose album it
// is, so that a later "Permission denied" has its explanation.
std::string ActingAs() {
  const uid_t user = geteuid();
  const passwd* entry = getpwuid(user);
  const std::string name =
      entry != nullptr ? std::string(entry->pw_name) : "user " + std::to_string(user);
  return "acting as " + name + ", the album's owner";
}

// The folder's own name, as a photo album's title when none is typed:
// "." names the folder it is run in.
std::string AlbumNameOf(const std::string& folder) {
  char* resolved = realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return std::string(BareName(folder));
  std::string path(resolved);
  std::free(resolved);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string_view bare = BareName(path);
  return bare.empty() ? path : std::string(bare);
}

int Run(CliOptions options) {
  AlbumRequest request;
  request.folder = FolderText(options.folder);
  request.page_path =
      OutputPathFor(options.output.value_or(request.folder + std::string(kDefaultPageName)),
                    options.html ? kHtmlSaveFilter : kHtmSaveFilter);
  // A page's name always ends in .htm or .html: said when that changed the
  // name given, so that nobody looks for a file that was never written.
  if (options.output && request.page_path != *options.output && !options.quiet)
    PrintMessage(stderr, "the page is " + request.page_path + ": its name ends in " +
                             (options.html ? ".html" : ".htm (.html with --html)"));
  const uid_t was = getuid();
  if (std::string reason;
      !ActAsOwnerOf(std::string(FolderPart(request.page_path)), request.folder, &reason)) {
    PrintMessage(stderr, "cannot act as the owner of the album: " + reason);
    return 1;
  }
  if (getuid() != was && !options.quiet) PrintMessage(stderr, ActingAs());

  // With photos, the first filter takes every picture the page then shows.
  request.scan = options.photos && options.filter_index == 1 ? &PhotoScanFilter()
                                                             : &ScanFilterFor(options.filter_index);
  PosixFileSystem fs;
  TerminalReporter reporter(options.quiet, options.folder, request.page_path);
  if (options.list) {
    const ScanResult scan = ScanFolder(request.folder, *request.scan, fs);
    if (!scan.status.ok()) {
      reporter.ScanFailed(scan.status);
      return 1;
    }
    return PrintList(scan, options.null ? '\0' : '\n');
  }
  request.page = std::move(options.page);
  if (request.page.PhotoAlbum) request.page.AlbumName = AlbumNameOf(options.folder);
  // Hints for what the run leaves out: the photos that only --photos shows
  // (which keeps the meaning of every other filter), and the pictures in
  // subfolders of a folder that holds nothing to process.
  request.count_photos_left_out = !options.photos && options.filter_index == 1;
  request.look_in_subfolders = true;
  request.renditions = options.thumbnails;
  request.ask = !options.yes;
  request.stop_on_signal = true;
  request.threads = std::thread::hardware_concurrency();
  thumbs::ThumbnailLibrary library;
  request.maker = [&library](std::string* reason) { return library.Start(reason); };
  return ExitCode(BuildAlbum(std::move(request), fs, reporter));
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
