#include "lumenfold/thumbnail_room.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <numeric>
#include <set>
#include <vector>

#include "lumenfold/name_rules.h"
#include "renditions/parallel_run.h"
#include "renditions/rendition_kinds.h"
#include "renditions/thumbnail_plan.h"
#include "renditions/thumbnail_record.h"

namespace lumenfold {
namespace {

using Clock = std::chrono::steady_clock;

// How often the record is saved while thumbnails are made, so that a run
// cut short by a kill still owns, and keeps, what it finished.
constexpr std::chrono::seconds kRecordEvery{1};

// What became of one thumbnail being made, written by its worker and read
// by the calling thread once `done` is set.
struct Outcome {
  std::atomic<bool> done{false};
  bool begun = false;  // Not when the user asked to stop first.
  bool made = false;
  std::string stamp;
  RenditionNotice notice;
};

RenditionNotice NoticeOf(RenditionNotice::Kind kind, std::string picture, Status status = {}) {
  RenditionNotice notice;
  notice.kind = kind;
  notice.picture = std::move(picture);
  notice.status = std::move(status);
  return notice;
}

RenditionNotice NoticeOf(RenditionNotice::Kind kind, std::string picture, const ThumbnailStep& step,
                         Status status = {}) {
  RenditionNotice notice = NoticeOf(kind, std::move(picture), std::move(status));
  notice.rendition = step.kind;
  return notice;
}

}  // namespace

class ThumbnailRoom::Impl {
 public:
  Impl(FileSystem& fs, std::string picture_folder, const std::string& page_path,
       AlbumReporter& reporter, MakerSource maker, unsigned threads)
      : fs_(fs),
        pictures_(std::move(picture_folder)),
        address_(ThumbnailFolderName(page_path) + "/"),
        folder_path_(std::string(FolderPart(page_path)) + address_),
        reporter_(reporter),
        maker_source_(std::move(maker)),
        threads_(threads) {
    assert(pictures_.empty() || pictures_.back() == '/');
  }

  bool Prepare(const PageRequest& page, PageEntries& entries);
  void RemoveStale();
  const RenditionCounts& counts() const { return counts_; }

 private:
  bool OpenFolder(bool make);
  void ReadRecord();
  std::vector<ThumbnailStep> Plan(const PageRequest& page, const PageEntries& entries);
  PictureFacts FactsOf(std::size_t entry, const std::string& name, RenditionKind kind,
                       const PathInfo& picture);
  const ThumbnailStyle& StyleOf(const ThumbnailStep& step) const;
  void Point(const ThumbnailStep& step, PageEntries& entries) const;
  static Status PictureStatus(const std::string& path, const PathInfo& info, const Status& looked);
  void Use(const std::vector<ThumbnailStep>& steps, PageEntries& entries);
  bool MakeAll(const std::vector<const ThumbnailStep*>& tasks, PageEntries& entries);
  void MakeOne(const ThumbnailStep& step, const PageEntries& entries, Outcome& outcome);
  void Record(const ThumbnailStep& step, const Outcome& outcome, PageEntries& entries);
  Status SaveRecord();

  FileSystem& fs_;
  std::string pictures_;
  std::string address_;      // The thumbnail folder as the page names it, ending in '/'.
  std::string folder_path_;  // The same, as the program reaches it.
  AlbumReporter& reporter_;
  MakerSource maker_source_;
  ThumbnailMaker* maker_ = nullptr;
  unsigned threads_;
  std::array<ThumbnailStyle, kRenditionKindCount> styles_;  // By kind.
  std::array<std::string, kRenditionKindCount> recipes_;
  std::unique_ptr<Folder> folder_;  // Open, and locked, while it is used.
  ThumbnailRecord record_;
  std::vector<Status> looks_;    // Per planned file: why its picture leads to no file, if so.
  std::set<std::string> named_;  // Thumbnails the page names.
  bool stopped_ = false;         // Asked to stop while waiting for the folder.
  RenditionCounts counts_;
};

// A missing folder is no failure: it is made once there is something to
// put in it.
bool ThumbnailRoom::Impl::OpenFolder(bool make) {
  std::unique_ptr<Folder> folder;
  Status status = fs_.OpenFolder(folder_path_, make, &folder);
  if (!status.ok() && !make && status.op() == Status::Op::kOpenFolder &&
      status.error_number() == ENOENT)
    return true;
  if (status.ok()) status = folder->Lock();
  if (!status.ok() && reporter_.StopRequested()) {
    stopped_ = true;
    return false;
  }
  if (!status.ok()) {
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kNoFolder, {}, status));
    return false;
  }
  folder->RemoveLeftovers();
  folder_ = std::move(folder);
  ReadRecord();
  return true;
}

void ThumbnailRoom::Impl::ReadRecord() {
  record_.clear();
  std::string bytes;
  const Status read = folder_->ReadSmallFile(kRecordName, kRecordLimit, &bytes);
  if (!read.ok()) {
    if (read.op() != Status::Op::kOpen || read.error_number() != ENOENT)
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kRecordUnread, {}, read));
    return;
  }
  std::size_t ignored = 0;
  record_ = ParseThumbnailRecord(bytes, &ignored);
  if (ignored > 0) {
    RenditionNotice notice = NoticeOf(RenditionNotice::Kind::kRecordEntries, {});
    notice.file = folder_path_ + kRecordName;
    notice.count = ignored;
    reporter_.Notice(notice);
  }
}

// Every rendition of every picture, a picture's renditions in the order of
// their kinds.
std::vector<ThumbnailStep> ThumbnailRoom::Impl::Plan(const PageRequest& page,
                                                     const PageEntries& entries) {
  std::vector<PictureFacts> files;
  looks_.clear();
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    if (entries[entry].kind != EntryKind::ImageEntry) continue;
    const std::string name(entries[entry].name);
    const std::string path = pictures_ + name;
    PathInfo picture;
    const Status looked = fs_.LookThrough(path, &picture);
    if (!looked.ok()) picture.kind = FileKind::kMissing;
    const Status look = PictureStatus(path, picture, looked);
    for (const RenditionKindRow& row : RenditionKinds()) {
      if (!row.wanted(page, name)) continue;
      files.push_back(FactsOf(entry, name, row.kind, picture));
      looks_.push_back(look);
    }
  }
  return PlanThumbnails(files, record_);
}

PictureFacts ThumbnailRoom::Impl::FactsOf(std::size_t entry, const std::string& name,
                                          RenditionKind kind, const PathInfo& picture) {
  PictureFacts facts;
  facts.entry = entry;
  facts.kind = kind;
  facts.file = RenditionFileName(name, styles_[IndexOf(kind)].Suffix());
  facts.recipe = recipes_[IndexOf(kind)];
  facts.picture = picture;
  // What cannot be looked at is no more ours than what is there.
  if (folder_ && !folder_->Look(facts.file, &facts.thumbnail).ok())
    facts.thumbnail.kind = FileKind::kOther;
  return facts;
}

const ThumbnailStyle& ThumbnailRoom::Impl::StyleOf(const ThumbnailStep& step) const {
  return styles_[IndexOf(step.kind)];
}

void ThumbnailRoom::Impl::Point(const ThumbnailStep& step, PageEntries& entries) const {
  PageEntry& entry = entries[step.entry];
  entry.*RenditionKinds()[IndexOf(step.kind)].address = address_ + step.file;
}

// Why a picture that leads to no regular file gets no thumbnail.
Status ThumbnailRoom::Impl::PictureStatus(const std::string& path, const PathInfo& info,
                                          const Status& looked) {
  if (!looked.ok() || info.kind == FileKind::kFile) return looked;
  if (info.kind == FileKind::kMissing) return Status::FromErrno(Status::Op::kOpen, path, ENOENT);
  return Status::Failed(Status::Op::kNotAFile, path, "");
}

// Points the cells at the thumbnails kept, says why a picture gets none,
// and claims those to be made in the record.
void ThumbnailRoom::Impl::Use(const std::vector<ThumbnailStep>& steps, PageEntries& entries) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const ThumbnailStep& step = steps[i];
    const std::string name(entries[step.entry].name);
    switch (step.action) {
      case ThumbnailAction::kKeep:
        ++counts_[step.kind].kept;
        named_.insert(step.file);
        Point(step, entries);
        break;
      case ThumbnailAction::kMake:
        if (maker_ != nullptr) record_.insert_or_assign(step.file, std::string(kPendingStamp));
        break;
      case ThumbnailAction::kNotOurs: {
        RenditionNotice notice = NoticeOf(RenditionNotice::Kind::kNotOurs, name, step);
        notice.file = address_ + step.file;
        reporter_.Notice(notice);
        break;
      }
      case ThumbnailAction::kNoPicture:
        // Said once, for the thumbnail every picture has: the others' picture is the same.
        if (step.kind == RenditionKind::kThumbnail)
          reporter_.Notice(NoticeOf(RenditionNotice::Kind::kNoPicture, name, looks_[i]));
        break;
      case ThumbnailAction::kTwice:
        break;
    }
  }
}

bool ThumbnailRoom::Impl::Prepare(const PageRequest& page, PageEntries& entries) {
  for (const RenditionKindRow& row : RenditionKinds()) {
    styles_[IndexOf(row.kind)] = row.style_for(page);
    recipes_[IndexOf(row.kind)] = styles_[IndexOf(row.kind)].Recipe();
  }
  for (PageEntry& entry : entries) {
    entry.image.clear();
    entry.link.clear();
  }
  if (!OpenFolder(false)) return !stopped_;
  std::vector<ThumbnailStep> steps = Plan(page, entries);
  const auto to_make = [&steps] {
    std::vector<const ThumbnailStep*> tasks;
    for (const ThumbnailStep& step : steps)
      if (step.action == ThumbnailAction::kMake) tasks.push_back(&step);
    return tasks;
  };
  if (!to_make().empty()) {
    std::string reason;
    maker_ = maker_source_(&reason);
    if (maker_ == nullptr) {
      RenditionNotice notice = NoticeOf(RenditionNotice::Kind::kNoMaker, {});
      notice.problem.detail = reason;
      reporter_.Notice(notice);
    } else if (!folder_) {
      // Made now; another run may have made it first, so look again.
      if (!OpenFolder(true)) return !stopped_;
      steps = Plan(page, entries);
    }
  }
  Use(steps, entries);
  const std::vector<const ThumbnailStep*> tasks = to_make();
  // Without the image library, what is kept is all there is.
  if (tasks.empty() || maker_ == nullptr) return true;
  // The claim comes first, so that files of a run cut short are known as
  // this program's by the next.
  if (const Status saved = SaveRecord(); !saved.ok()) {
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
    return true;
  }
  return MakeAll(tasks, entries);
}

void ThumbnailRoom::Impl::MakeOne(const ThumbnailStep& step, const PageEntries& entries,
                                  Outcome& outcome) {
  const std::string name(entries[step.entry].name);
  std::unique_ptr<InputFile> picture;
  Status status = fs_.OpenForReading(pictures_ + name, &picture);
  if (!status.ok()) {
    outcome.notice = NoticeOf(RenditionNotice::Kind::kNoPicture, name, step, status);
    return;
  }
  std::string bytes;
  PictureProblem problem;
  const ThumbnailStyle& style = StyleOf(step);
  if (!maker_->Make(*picture, style, &bytes, &problem)) {
    outcome.notice = NoticeOf(RenditionNotice::Kind::kCannotDecode, name, step);
    outcome.notice.problem = std::move(problem);
    return;
  }
  // The stamp of what was read, should the picture have changed since.
  outcome.stamp = ThumbnailStamp(style.Recipe(), picture->stamp());
  std::unique_ptr<NewFile> file;
  status = folder_->CreateFile(step.file, &file);
  if (status.ok()) status = file->Append(bytes);
  if (status.ok()) status = file->Commit();
  if (!status.ok()) {
    outcome.notice = NoticeOf(RenditionNotice::Kind::kCannotWrite, name, step, status);
    return;
  }
  outcome.made = true;
}

void ThumbnailRoom::Impl::Record(const ThumbnailStep& step, const Outcome& outcome,
                                 PageEntries& entries) {
  if (!outcome.made) return;
  record_[step.file] = outcome.stamp;
  named_.insert(step.file);
  Point(step, entries);
}

bool ThumbnailRoom::Impl::MakeAll(const std::vector<const ThumbnailStep*>& tasks,
                                  PageEntries& entries) {
  const std::unique_ptr<Outcome[]> outcomes(new Outcome[tasks.size()]);
  std::atomic<bool> stopped{false};
  // View copies (whole photos) first, so that the quick thumbnails fill the
  // threads' last moments rather than one photo keeping a single core busy.
  std::vector<std::size_t> order(tasks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_partition(order.begin(), order.end(), [&tasks](std::size_t t) {
    return RenditionKinds()[IndexOf(tasks[t]->kind)].whole_picture;
  });
  const auto work = [&](std::size_t i) {
    const std::size_t t = order[i];
    if (stopped.load() || reporter_.StopRequested()) {
      stopped.store(true);
    } else {
      outcomes[t].begun = true;
      MakeOne(*tasks[t], entries, outcomes[t]);
    }
    outcomes[t].done.store(true, std::memory_order_release);
  };
  Clock::time_point saved = Clock::now();
  const auto watch = [&](std::size_t done) {
    reporter_.Progress(done, tasks.size());
    if (Clock::now() - saved < kRecordEvery) return;
    for (std::size_t t = 0; t < tasks.size(); ++t)
      if (outcomes[t].done.load(std::memory_order_acquire)) Record(*tasks[t], outcomes[t], entries);
    (void)SaveRecord();  // Told at the end, should it keep failing.
    saved = Clock::now();
  };
  RunInParallel(tasks.size(), threads_, work, watch, 200, [this] { maker_->EndThread(); });
  reporter_.ProgressEnd();
  // A picture that cannot be read or decoded is told of once, though its
  // view copy failed as its thumbnail did.
  std::set<std::size_t> told;
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    const ThumbnailStep& step = *tasks[t];
    Record(step, outcomes[t], entries);
    if (outcomes[t].made) ++counts_[step.kind].made;
    if (!outcomes[t].begun || outcomes[t].made) continue;
    const bool unread = outcomes[t].notice.kind != RenditionNotice::Kind::kCannotWrite;
    if (unread && !told.insert(step.entry).second) continue;
    reporter_.Notice(outcomes[t].notice);
  }
  if (const Status saved_at_end = SaveRecord(); !saved_at_end.ok())
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved_at_end));
  return !stopped.load();
}

Status ThumbnailRoom::Impl::SaveRecord() {
  std::unique_ptr<NewFile> file;
  Status status = folder_->CreateFile(kRecordName, &file);
  if (status.ok()) status = file->Append(ThumbnailRecordText(record_));
  if (status.ok()) status = file->Commit();
  return status;
}

void ThumbnailRoom::Impl::RemoveStale() {
  if (!folder_) return;
  bool removed = false;
  for (auto it = record_.begin(); it != record_.end();) {
    if (named_.count(it->first) != 0) {
      ++it;
      continue;
    }
    // A claim on a file that was never made is dropped, but nothing was removed.
    PathInfo there;
    const bool made = folder_->Look(it->first, &there).ok() && there.kind != FileKind::kMissing;
    if (const Status status = folder_->Remove(it->first); !status.ok()) {
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRemove, {}, status));
      ++it;
      continue;
    }
    if (made) ++counts_[RenditionKindOf(it->first)].removed;
    it = record_.erase(it);
    removed = true;
  }
  if (removed) {
    if (const Status saved = SaveRecord(); !saved.ok())
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
  }
  folder_.reset();
}

ThumbnailRoom::ThumbnailRoom(FileSystem& fs, std::string picture_folder,
                             const std::string& page_path, AlbumReporter& reporter,
                             MakerSource maker, unsigned threads)
    : impl_(std::make_unique<Impl>(fs, std::move(picture_folder), page_path, reporter,
                                   std::move(maker), threads)) {}

ThumbnailRoom::~ThumbnailRoom() = default;

bool ThumbnailRoom::Prepare(const PageRequest& page, PageEntries& entries) {
  return impl_->Prepare(page, entries);
}

void ThumbnailRoom::RemoveStale() { impl_->RemoveStale(); }

const RenditionCounts& ThumbnailRoom::counts() const { return impl_->counts(); }

}  // namespace lumenfold
