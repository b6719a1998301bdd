#include "lumenfold/album_tree.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "album/album_steps.h"
#include "lumenfold/file_names.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/generate.h"
#include "lumenfold/name_rules.h"
#include "lumenfold/page_writer.h"
#include "lumenfold/stop_signals.h"
#include "lumenfold/thumbnail_room.h"
#include "names/natural_sort.h"
#include "page/photo_markup.h"
#include "renditions/rendition_kinds.h"

namespace lumenfold {
namespace {

// A folder of the tree as the walk found it: its album's list, and the
// subfolders it goes on into.
struct TreeFolder {
  std::string path;  // As the program reaches it: the top's text, then "a/b/".
  std::string name;  // Its own name; the album's name for the top.
  std::vector<std::string> names;
  std::int32_t file_count = 0;
  std::vector<TreeFolder> children;
};

// What a folder's album shows of itself to its parent: nothing when it
// has no page.
struct Figures {
  bool shown = false;
  std::int64_t pictures = 0;
  std::int64_t videos = 0;
  std::string cover;  // Relative to the folder's own page.
  std::string small_cover;
  std::string first_taken;
  std::string last_taken;
};

// The earlier and the later of two dates as notes give them; an empty one
// is no date.
void Widen(std::string_view first, std::string_view last, Figures* figures) {
  const auto day_time = [](std::string_view date) { return date.substr(0, 19); };
  if (!first.empty() &&
      (figures->first_taken.empty() || day_time(first) < day_time(figures->first_taken)))
    figures->first_taken = std::string(first);
  if (!last.empty() &&
      (figures->last_taken.empty() || day_time(last) > day_time(figures->last_taken)))
    figures->last_taken = std::string(last);
}

// Whether the file at `path`, where Look() found `there`, holds exactly
// `bytes`: read through the seam, never more than one byte past them.
bool HoldsBytes(FileSystem& fs, const std::string& path, const PathInfo& there,
                std::string_view bytes) {
  if (there.kind != FileKind::kFile || there.stamp.size != bytes.size()) return false;
  std::unique_ptr<InputFile> file;
  if (!fs.OpenForReading(path, &file).ok()) return false;
  std::array<char, 64 * 1024> chunk;
  std::size_t at = 0;
  for (;;) {
    std::size_t got = 0;
    if (!file->Read(chunk.data(), chunk.size(), &got).ok()) return false;
    if (got == 0) return at == bytes.size();
    if (got > bytes.size() - at || std::memcmp(chunk.data(), bytes.data() + at, got) != 0)
      return false;
    at += got;
  }
}

class TreeRun {
 public:
  TreeRun(AlbumRequest request, FileSystem& fs, AlbumReporter& reporter)
      : request_(std::move(request)),
        fs_(fs),
        reporter_(reporter),
        page_name_(BareName(request_.page_path)),
        thumbs_name_(ThumbnailFolderName(page_name_)) {}

  AlbumOutcome Run();

 private:
  // Tells what follows of the tree's progress as one line over all of it.
  class ProgressOverTree;

  bool Walk(TreeFolder& folder, int depth);
  bool IsOwnFolder(const std::string& path, const std::string& name);
  Figures Make(const TreeFolder& folder, std::vector<std::string>& way);
  Figures Write(const TreeFolder& folder, PageRequest& page, Folder* opened);
  std::string PagePath(const TreeFolder& folder) const { return folder.path + page_name_; }
  bool IsTop(const TreeFolder& folder) const { return folder.path == request_.folder; }

  AlbumRequest request_;
  FileSystem& fs_;
  AlbumReporter& reporter_;
  std::string page_name_;
  std::string thumbs_name_;
  std::optional<FixedDate> date_;
  bool told_too_deep_ = false;
  std::optional<AlbumOutcome> ended_;  // Set once the run must end early.
  TreeSummary summary_;
  std::size_t tree_pictures_ = 0;  // For the progress line over the tree.
  std::size_t pictures_before_ = 0;
  std::size_t folder_pictures_ = 0;
};

class TreeRun::ProgressOverTree final : public AlbumReporter {
 public:
  explicit ProgressOverTree(TreeRun& run) : run_(run), to_(run.reporter_) {}
  void ScanFailed(const Status& status) override { to_.ScanFailed(status); }
  void CaptionsUnread(const Status& status) override { to_.CaptionsUnread(status); }
  void CaptionProblems(const std::string& path,
                       const std::vector<CaptionLineProblem>& problems) override {
    to_.CaptionProblems(path, problems);
  }
  void Report(const GenerateResult& result) override { to_.Report(result); }
  bool ConfirmOverwrite(const std::string& path) override { return to_.ConfirmOverwrite(path); }
  void Notice(const RenditionNotice& notice) override { to_.Notice(notice); }
  // The folder's share of its renditions, as a share of its pictures.
  void Progress(std::size_t done, std::size_t total) override {
    const std::size_t share = total == 0 ? 0 : run_.folder_pictures_ * done / total;
    to_.Progress(std::min(run_.pictures_before_ + share, run_.tree_pictures_), run_.tree_pictures_);
  }
  void ProgressEnd() override { to_.ProgressEnd(); }
  bool StopRequested() override { return to_.StopRequested(); }
  void WaitingForOtherRun(const std::string& folder, std::chrono::milliseconds longest) override {
    to_.WaitingForOtherRun(folder, longest);
  }
  void GaveUpWaiting(const Status& status) override { to_.GaveUpWaiting(status); }

 private:
  TreeRun& run_;
  AlbumReporter& to_;
};

// A folder the program made for a page's renditions: this page's, or any
// that holds a record of them.
bool TreeRun::IsOwnFolder(const std::string& path, const std::string& name) {
  if (name == thumbs_name_) return true;
  PathInfo record;
  return fs_.Look(path + name + "/" + kRecordName, &record).ok() &&
         record.kind != FileKind::kMissing;
}

// Scans `folder` and, below it, every subfolder the albums take in. False
// when `folder` cannot be read; it has been told.
bool TreeRun::Walk(TreeFolder& folder, int depth) {
  ScanResult scan = ScanFolder(folder.path, *request_.scan, fs_);
  if (!scan.status.ok()) {
    reporter_.AlbumBegins(folder.path, PagePath(folder));
    reporter_.ScanFailed(scan.status);
    return false;
  }
  folder.names = std::move(scan.names);
  folder.file_count = scan.file_count;
  tree_pictures_ += static_cast<std::size_t>(folder.file_count);
  SortNaturally(scan.folders);
  for (std::string& name : scan.folders) {
    // A link to a folder is listed as what it leads to: looked at itself,
    // it is passed over, as are the folders the program made.
    PathInfo info;
    if (!fs_.Look(folder.path + name, &info).ok() || info.kind != FileKind::kDirectory ||
        IsOwnFolder(folder.path, name))
      continue;
    if (depth >= kTreeDepthLimit) {
      if (!told_too_deep_) {
        reporter_.AlbumBegins(folder.path, PagePath(folder));
        reporter_.TreeTooDeep(folder.path);
      }
      told_too_deep_ = true;
      break;
    }
    TreeFolder child;
    child.path = folder.path + name + "/";
    child.name = std::move(name);
    if (Walk(child, depth + 1)) folder.children.push_back(std::move(child));
    if (reporter_.StopRequested()) break;
  }
  return true;
}

// Writes the page of `folder` unless the one there already holds the very
// bytes, and makes its renditions; or removes what the program made there
// once it shows nothing.
Figures TreeRun::Make(const TreeFolder& folder, std::vector<std::string>& way) {
  Figures figures;
  if (reporter_.StopRequested()) {
    reporter_.Stopped(summary_.renditions);
    ended_ = AlbumOutcome::kStopped;
    return figures;
  }
  // A folder below the top is written into only where the run may write:
  // opening it says so, by the rules the file system was given. One the
  // run may not write into is left out with all it holds.
  std::unique_ptr<Folder> opened;
  if (!IsTop(folder)) {
    if (const Status status = fs_.OpenFolder(folder.path, false, &opened); !status.ok()) {
      reporter_.AlbumBegins(folder.path, PagePath(folder));
      reporter_.AlbumLeftOut(status);
      return figures;
    }
  }
  PageRequest page = request_.page;
  // The way down from the top, each page one folder further up than the next.
  for (std::size_t i = 0; i < way.size(); ++i) {
    std::string up;
    for (std::size_t step = i; step < way.size(); ++step) up += "../";
    page.Breadcrumb.push_back({way[i], up + page_name_});
  }
  // The top album is named on the way down as its own page titles it.
  const std::string& top_title = request_.page.Title;
  way.push_back(!IsTop(folder)      ? folder.name
                : top_title.empty() ? request_.page.AlbumName
                                    : TextOfMarkup(top_title));
  for (const TreeFolder& child : folder.children) {
    const Figures shown = Make(child, way);
    if (ended_) return figures;
    if (!shown.shown) continue;
    SubalbumCell cell;
    cell.name = child.name;
    cell.page = child.name + "/" + page_name_;
    if (!shown.cover.empty()) cell.cover = child.name + "/" + shown.cover;
    if (!shown.small_cover.empty()) cell.small_cover = child.name + "/" + shown.small_cover;
    cell.pictures = shown.pictures;
    cell.videos = shown.videos;
    cell.first_taken = shown.first_taken;
    cell.last_taken = shown.last_taken;
    page.Subalbums.push_back(std::move(cell));
  }
  way.pop_back();
  if (reporter_.StopRequested()) {
    reporter_.Stopped(summary_.renditions);
    ended_ = AlbumOutcome::kStopped;
    return figures;
  }
  reporter_.AlbumBegins(folder.path, PagePath(folder));
  page.Names = folder.names;
  page.FileCount = folder.file_count;
  page.AlbumName = IsTop(folder) ? request_.page.AlbumName : folder.name;
  // The title typed is the whole library's: a page below the top is titled
  // after its own folder, which the way down then leads to.
  if (!IsTop(folder)) page.Title.clear();
  page.OutputName = page_name_;
  return Write(folder, page, opened.get());
}

Figures TreeRun::Write(const TreeFolder& folder, PageRequest& page, Folder* opened) {
  Figures figures;
  const std::string page_path = PagePath(folder);
  PageEntries entries = ListEntries(page);
  const bool shows = page.FileCount > 0 || !page.Subalbums.empty();
  std::string cover_name;
  if (shows) ReadCaptions(fs_, folder.path, entries, reporter_, page, &cover_name);
  folder_pictures_ = static_cast<std::size_t>(folder.file_count);
  ProgressOverTree progress(*this);
  ThumbnailRoom room(fs_, folder.path, page_path, progress, request_.maker, request_.threads,
                     request_.lock_wait);
  const auto add_counts = [this, &room] {
    for (std::size_t i = 0; i < kRenditionKindCount; ++i) {
      summary_.renditions.of[i].made += room.counts().of[i].made;
      summary_.renditions.of[i].kept += room.counts().of[i].kept;
      summary_.renditions.of[i].removed += room.counts().of[i].removed;
    }
  };
  const bool prepared = room.Prepare(page, entries);
  pictures_before_ += folder_pictures_;
  if (!prepared) {
    if (room.busy()) {
      ended_ = AlbumOutcome::kBusy;
    } else {
      add_counts();
      reporter_.Stopped(summary_.renditions);
      ended_ = AlbumOutcome::kStopped;
    }
    return figures;
  }
  PathInfo there;
  const bool looked = fs_.Look(page_path, &there).ok();
  if (!shows && opened != nullptr) {
    const bool ours = looked && there.kind == FileKind::kFile && room.IsRecordedPage(there.stamp);
    if (room.RemoveAll()) (void)opened->RemoveEmptyFolder(thumbs_name_);
    if (ours) {
      if (const Status status = opened->Remove(page_name_); status.ok()) {
        ++summary_.removed;
      } else {
        RenditionNotice notice;
        notice.kind = RenditionNotice::Kind::kCannotRemove;
        notice.status = status;
        reporter_.Notice(notice);
      }
    }
    add_counts();
    return figures;
  }

  std::string bytes;
  {
    StringSink sink(&bytes);
    PageStream out(sink);
    WritePage(out, page, entries, *date_);
    out.Flush();
  }
  if (looked && HoldsBytes(fs_, page_path, there, bytes)) {
    // The very bytes this run would write are the program's page, even
    // where its record lost it.
    room.RecordPage(there.stamp);
    ++summary_.kept;
  } else {
    // A page the program wrote here is its own to replace; anything else
    // there is asked about, as a single album's page is.
    const bool ask = request_.ask &&
                     !(looked && there.kind == FileKind::kFile && room.IsRecordedPage(there.stamp));
    const GenerateResult written =
        GeneratePage(page_path, page, entries, reporter_, *date_, fs_, ask);
    if (written.outcome != GenerateOutcome::kDone) {
      room.RemoveStale();
      add_counts();
      if (written.outcome == GenerateOutcome::kDeclined) return figures;
      if (IsTop(folder)) ended_ = AlbumOutcome::kPageFailed;
      return figures;
    }
    ++summary_.made;
    PathInfo made;
    if (fs_.Look(page_path, &made).ok() && made.kind == FileKind::kFile)
      room.RecordPage(made.stamp);
  }
  room.RemoveStale();
  add_counts();

  figures.shown = true;
  // The picture the captions name, else the first in the page's order,
  // that has a thumbnail to show.
  const PageEntry* cover = nullptr;
  const PageEntry* named = nullptr;
  for (const PageEntry& entry : entries) {
    const bool video = entry.kind == EntryKind::VideoEntry;
    if (entry.kind != EntryKind::ImageEntry && !video) {
      if (entry.kind != EntryKind::SkippedEntry) ++summary_.other_entries;
      continue;
    }
    ++(video ? summary_.videos : summary_.pictures);
    ++(video ? figures.videos : figures.pictures);
    Widen(entry.note.date_taken, entry.note.date_taken, &figures);
    const bool has_thumbnail = !entry.renditions[IndexOf(RenditionKind::kThumbnail)].empty();
    if (has_thumbnail && cover == nullptr) cover = &entry;
    if (has_thumbnail && !cover_name.empty() && entry.name == cover_name) named = &entry;
  }
  if (named != nullptr) cover = named;
  if (cover != nullptr) {
    figures.cover = cover->renditions[IndexOf(RenditionKind::kThumbnail)];
    figures.small_cover = cover->renditions[IndexOf(RenditionKind::kSmallThumbnail)];
  }
  for (const SubalbumCell& cell : page.Subalbums) {
    figures.pictures += cell.pictures;
    figures.videos += cell.videos;
    Widen(cell.first_taken, cell.last_taken, &figures);
    if (figures.cover.empty()) {
      figures.cover = cell.cover;
      figures.small_cover = cell.small_cover;
    }
  }
  return figures;
}

AlbumOutcome TreeRun::Run() {
  date_ = PageDate(request_.page);
  if (!date_) {
    reporter_.DateRefused();
    return AlbumOutcome::kDateRefused;
  }
  std::optional<StopOnSignal> stop;
  if (request_.stop_on_signal) stop.emplace();
  TreeFolder top;
  top.path = request_.folder;
  if (!Walk(top, 0)) return AlbumOutcome::kScanFailed;
  std::vector<std::string> way;
  Make(top, way);
  if (ended_) return *ended_;
  reporter_.TreeFinished(summary_);
  return AlbumOutcome::kDone;
}

}  // namespace

AlbumOutcome BuildAlbumTree(AlbumRequest request, FileSystem& fs, AlbumReporter& reporter) {
  assert(request.folder.empty() || request.folder.back() == '/');
  assert(request.scan != nullptr && request.page.PhotoAlbum);
  assert(FolderPart(request.page_path) == request.folder);
  assert(!request.renditions || request.maker);
  return TreeRun(std::move(request), fs, reporter).Run();
}

}  // namespace lumenfold
