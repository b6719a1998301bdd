#include "lumenfold/album_run.h"

#include <cassert>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "album/album_steps.h"
#include "lumenfold/captions_file.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/page_charset.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/stop_signals.h"
#include "lumenfold/system_date.h"

namespace lumenfold {
namespace {

// Both name folders, and not the same one: judged by device and inode, not
// by text, so "." and the folder's own path, or a link to it, are the same.
// Nothing is known, and so nothing said, when either cannot be looked at.
bool AreOtherFolders(FileSystem& fs, const std::string& a, const std::string& b) {
  PathInfo a_info;
  PathInfo b_info;
  if (!fs.LookThrough(a.empty() ? "." : a, &a_info).ok() ||
      !fs.LookThrough(b.empty() ? "." : b, &b_info).ok())
    return false;
  if (a_info.kind != FileKind::kDirectory || b_info.kind != FileKind::kDirectory) return false;
  return a_info.device != b_info.device || a_info.stamp.inode != b_info.stamp.inode;
}

// Whether writing the page would ask before replacing what is at `path`.
bool PageExists(FileSystem& fs, const std::string& path) {
  PathInfo info;
  return fs.Look(path, &info).ok() && AsksBeforeReplacing(info);
}

}  // namespace

std::optional<FixedDate> PageDate(const PageRequest& page) {
  if (!page.StampDate) return FixedDate(std::string());
  const std::optional<SystemDate> date = DateFromEnvironment();
  if (!date) return std::nullopt;
  return FixedDate(date->ShortDate());
}

namespace {

// Makes the renditions and points the page at them. False when the user
// asked to stop, or another run kept them past the wait.
bool MakeRenditions(const AlbumRequest& request, PageEntries& entries, ThumbnailRoom& room) {
  std::optional<StopOnSignal> stop;
  if (request.stop_on_signal) stop.emplace();
  return room.Prepare(request.page, entries);
}

// A captions file is read only up to this size: a line a picture is far less.
constexpr std::size_t kCaptionsLimit = 1 << 20;

// The bytes of the captions file at `path`, or why there are none to read;
// nothing at all when there is no such file.
std::optional<std::string> ReadCaptionsText(FileSystem& fs, const std::string& path,
                                            Status* status) {
  PathInfo info;
  *status = fs.LookThrough(path, &info);
  if (!status->ok() || info.kind == FileKind::kMissing) return std::nullopt;
  std::unique_ptr<InputFile> file;
  *status = fs.OpenForReading(path, &file);
  if (!status->ok()) return std::nullopt;
  std::string text(kCaptionsLimit + 1, '\0');
  std::size_t size = 0;
  while (size < text.size()) {
    std::size_t got = 0;
    *status = file->Read(text.data() + size, text.size() - size, &got);
    if (!status->ok()) return std::nullopt;
    if (got == 0) break;
    size += got;
  }
  if (size > kCaptionsLimit) {
    *status = Status::Failed(Status::Op::kTooLarge, path, "");
    return std::nullopt;
  }
  text.resize(size);
  return text;
}

}  // namespace

void ReadCaptions(FileSystem& fs, const std::string& folder, const PageEntries& entries,
                  AlbumReporter& reporter, PageRequest& page, std::string* cover) {
  const std::string path = folder + std::string(kCaptionsFileName);
  Status status;
  const std::optional<std::string> text = ReadCaptionsText(fs, path, &status);
  if (!status.ok()) reporter.CaptionsUnread(status);
  if (!text) return;
  std::set<std::string_view> pictures;
  for (const PageEntry& entry : entries)
    if (entry.kind == EntryKind::ImageEntry || entry.kind == EntryKind::VideoEntry)
      pictures.insert(entry.name);
  CaptionsFile captions = ParseCaptionsFile(
      *text, [&pictures](std::string_view name) { return pictures.count(name) != 0; });
  if (!captions.problems.empty()) reporter.CaptionProblems(path, captions.problems);
  page.Captions = std::move(captions.captions);
  if (cover != nullptr) *cover = std::move(captions.cover);
}

namespace {

AlbumSummary SummaryOf(const AlbumRequest& request, const PageEntries& entries,
                       std::string date_text) {
  AlbumSummary summary;
  summary.page_path = request.page_path;
  summary.pictures = CountEntries(entries, EntryKind::ImageEntry);
  summary.videos = CountEntries(entries, EntryKind::VideoEntry);
  summary.other_entries = CountEntries(entries, EntryKind::LinkedPageEntry) +
                          CountEntries(entries, EntryKind::DownloadEntry);
  summary.page = &request.page;
  summary.entries = &entries;
  summary.date_text = std::move(date_text);
  return summary;
}

}  // namespace

AlbumOutcome BuildAlbum(AlbumRequest request, FileSystem& fs, AlbumReporter& reporter) {
  assert(request.folder.empty() || request.folder.back() == '/');
  assert(!request.renditions || request.maker);
  PageRequest& page = request.page;
  if (request.scan != nullptr) {
    ScanResult scan = ScanFolder(
        request.folder, *request.scan, fs,
        request.count_photos_left_out ? ScanCount::kPhotosLeftOut : ScanCount::kListedOnly);
    if (!scan.status.ok()) {
      reporter.ScanFailed(scan.status);
      return AlbumOutcome::kScanFailed;
    }
    MissedPictures missed;
    missed.left_out = scan.left_out;
    if (request.look_in_subfolders && scan.file_count == 0)
      missed.subfolders = FindPictureFolders(request.folder, fs);
    if (missed.left_out.Total() > 0 || missed.subfolders.count > 0) reporter.Missed(missed);
    page.Names = std::move(scan.names);
    page.FileCount = scan.file_count;
  }
  if (page.OutputName.empty()) page.OutputName = std::string(BareName(request.page_path));
  const std::optional<FixedDate> date = PageDate(page);
  if (!date) {
    reporter.DateRefused();
    return AlbumOutcome::kDateRefused;
  }
  PageEntries entries = ListEntries(page);
  const bool listed = page.FileCount > 0;
  if (request.scan != nullptr && listed &&
      AreOtherFolders(fs, std::string(FolderPart(request.page_path)), request.folder))
    reporter.PageElsewhere();

  bool ask = request.ask;
  std::optional<ThumbnailRoom> room;
  if (request.renditions && listed) {
    // Asked before the long part of the job rather than after it.
    if (ask && PageExists(fs, request.page_path)) {
      if (!reporter.ConfirmOverwrite(request.page_path)) return AlbumOutcome::kDeclined;
      ask = false;
    }
    if (page.PhotoAlbum) ReadCaptions(fs, request.folder, entries, reporter, page);
    room.emplace(fs, request.folder, request.page_path, reporter, request.maker, request.threads,
                 request.lock_wait);
    if (!MakeRenditions(request, entries, *room)) {
      if (room->busy()) return AlbumOutcome::kBusy;
      reporter.Stopped(room->counts());
      return AlbumOutcome::kStopped;
    }
  }
  const GenerateResult written =
      GeneratePage(request.page_path, page, entries, reporter, *date, fs, ask);
  if (written.outcome == GenerateOutcome::kDeclined) return AlbumOutcome::kDeclined;
  if (written.outcome != GenerateOutcome::kDone) return AlbumOutcome::kPageFailed;
  AlbumSummary summary = SummaryOf(request, entries, date->ShortDate());
  if (room) {
    room->RemoveStale();
    summary.renditions = room->counts();
  }
  reporter.Finished(summary);
  return AlbumOutcome::kDone;
}

}  // namespace lumenfold
