// lumenfold-cli: the album page of a folder, without the window.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "cli_messages.h"
#include "cli_options.h"
#include "lumenfold/album_run.h"
#include "lumenfold/album_tree.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/posix_file_system.h"
#include "lumenfold/stop_signals.h"
#include "owner_identity.h"
#include "standard_output.h"
#include "terminal_reporter.h"
#include "thumbnail_module.h"
#include "translation.h"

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
  return out.Finish(Tr("cannot write the list to standard output: %s"));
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
    case AlbumOutcome::kBusy:
    case AlbumOutcome::kDeclined:
    case AlbumOutcome::kPageFailed:
      break;
  }
  return 1;
}

// Whether two folder texts name one folder, by device and inode.
bool SameFolder(const std::string& a, const std::string& b) {
  struct stat a_stat;
  struct stat b_stat;
  return ::stat(a.empty() ? "." : a.c_str(), &a_stat) == 0 &&
         ::stat(b.empty() ? "." : b.c_str(), &b_stat) == 0 && a_stat.st_dev == b_stat.st_dev &&
         a_stat.st_ino == b_stat.st_ino;
}

// "acting as alice, the album's owner": root became the user whose album it
// is, so that a later "Permission denied" has its explanation.
std::string ActingAs() {
  return Fill(Tr("acting as %s, the album's owner"), {UserName(geteuid())});
}

// A folder as people write it in messages: "photos", not "photos/".
std::string Unslashed(std::string path) {
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Run by root: pins the folders the run works in, as they are now, and
// acts as the user they belong to; a run that stays root in folders that
// other users may write reads only what everyone may read there. False
// once it has said why the run cannot go on.
bool TakeRootsPart(const AlbumRequest& request, bool list, bool quiet, PosixFileSystem* fs) {
  const std::string page_folder(FolderPart(request.page_path));
  std::vector<std::vector<WayPart>> ways(2);
  const Status pictures = fs->Pin(request.folder, &ways[1]);
  if (!pictures.ok()) {
    PrintMessage(stderr,
                 Fill(Tr("cannot read %s: %s"), {Unslashed(pictures.path()), pictures.reason()}));
    return false;
  }
  if (!list && page_folder != request.folder) {
    const Status page = fs->Pin(page_folder, &ways[0]);
    if (!page.ok()) {
      PrintMessage(stderr, Fill(Tr("cannot write %s: %s"), {request.page_path, page.reason()}));
      return false;
    }
  }
  const RootRun run = DecideRootRun(ways);
  std::string reason;
  switch (run.kind) {
    case RootRun::Kind::kRefused:
      PrintMessage(stderr, run.refusal);
      return false;
    case RootRun::Kind::kAsUser:
      if (!BecomeUser(run.user, &reason)) {
        PrintMessage(stderr, Fill(Tr("cannot act as the owner of the album: %s"), {reason}));
        return false;
      }
      if (!quiet) PrintMessage(stderr, ActingAs());
      if (run.public_only) fs->ReadOnlyWhatAllMayRead();
      break;
    case RootRun::Kind::kPublicOnly:
      fs->ReadOnlyWhatAllMayRead();
      break;
    case RootRun::Kind::kRoot:
      break;
  }
  fs->WriteOnlyIntoOwnFolders();
  // What the run now reaches by the paths, as the user it is, must be
  // what was decided on: else the way changed meanwhile, or the user may
  // not pass it.
  const std::string moved = Tr("it cannot be reached as it was when the run began");
  if (!list && !fs->StillPinned(page_folder)) {
    PrintMessage(stderr, Fill(Tr("cannot write %s: %s"), {request.page_path, moved}));
    return false;
  }
  if (!fs->StillPinned(request.folder)) {
    PrintMessage(stderr, Fill(Tr("cannot read %s: %s"),
                              {request.folder.empty() ? "./" : request.folder, moved}));
    return false;
  }
  return true;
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
    PrintMessage(stderr, Fill(options.html ? Tr("the page is %s: its name ends in .html")
                                           : Tr("the page is %s: its name ends in .htm (.html "
                                                "with --html)"),
                              {request.page_path}));
  if (options.recursive) {
    // Each folder's page goes into that folder, under the name given.
    const std::string_view folder_part = FolderPart(request.page_path);
    if (!options.output || folder_part.empty()) {
      request.page_path = request.folder + std::string(BareName(request.page_path));
    } else if (!SameFolder(std::string(folder_part), request.folder)) {
      PrintMessage(stderr, Fill(Tr("--recursive writes each folder's page into that folder: "
                                   "--output must name a page in %s, or be a bare name"),
                                {Unslashed(options.folder)}));
      return 2;
    } else {
      request.page_path = request.folder + std::string(BareName(request.page_path));
    }
  }
  PosixFileSystem fs;
  if (geteuid() == 0 && !TakeRootsPart(request, options.list, options.quiet, &fs)) return 1;

  // With photos, the first filter takes every picture the page then shows.
  request.scan = options.photos && options.filter_index == 1 ? &PhotoScanFilter()
                                                             : &ScanFilterFor(options.filter_index);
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
  request.lock_wait = std::chrono::seconds(options.wait);
  thumbs::ThumbnailLibrary library({options.decode_cpu, options.decode_time});
  request.maker = [&library](std::string* reason) { return library.Start(reason); };
  if (options.recursive) return ExitCode(BuildAlbumTree(std::move(request), fs, reporter));
  return ExitCode(BuildAlbum(std::move(request), fs, reporter));
}

}  // namespace
}  // namespace lumenfold::cli

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  lumenfold::cli::StartTranslation();
  int exit_code = 0;
  auto options = lumenfold::cli::ParseCommandLine(argc, argv, &exit_code);
  if (!options) return exit_code;
  return lumenfold::cli::Run(std::move(*options));
}
