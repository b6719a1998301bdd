#include "lumenfold/thumbnail_room.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

#include "lumenfold/name_rules.h"
#include "names/fnv1a.h"
#include "page/entry_order.h"
#include "page/view_page.h"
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

// What became of one rendition being made, written by its worker and read
// by the calling thread once its picture's task is done.
struct Outcome {
  bool begun = false;  // Not when the user asked to stop first.
  bool made = false;
  std::string stamp;
  RenditionNotice notice;
};

// The renditions of one picture, made from one reading of it.
struct Task {
  std::vector<const ThumbnailStep*> steps;
  std::vector<Outcome> outcomes;  // By step.
  std::atomic<bool> done{false};
};

// What a view page of `text` was made from: the text itself.
std::string PageStamp(std::string_view text) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "page %016llx %zu",
                static_cast<unsigned long long>(Fnv1a(text)), text.size());
  return stamp;
}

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
       AlbumReporter& reporter, MakerSource maker, unsigned threads,
       std::chrono::milliseconds lock_wait)
      : fs_(fs),
        pictures_(std::move(picture_folder)),
        address_(ThumbnailFolderName(page_path) + "/"),
        folder_path_(std::string(FolderPart(page_path)) + address_),
        reporter_(reporter),
        maker_source_(std::move(maker)),
        threads_(threads),
        lock_wait_(lock_wait) {
    assert(pictures_.empty() || pictures_.back() == '/');
  }

  bool Prepare(const PageRequest& page, PageEntries& entries);
  void RemoveStale();
  void RecordPage(const FileStamp& stamp);
  bool IsRecordedPage(const FileStamp& stamp) const {
    return !page_stamp_.empty() && page_stamp_ == PageFileStamp(stamp);
  }
  bool RemoveAll();
  const RenditionCounts& counts() const { return counts_; }
  bool busy() const { return busy_; }

 private:
  // Whether the entry gets renditions: a picture, or a video of the photo
  // album.
  bool Shown(const PageEntry& entry) const {
    return entry.kind == EntryKind::ImageEntry ||
           (entry.kind == EntryKind::VideoEntry && photo_album_);
  }
  // Whether Prepare() should go on once OpenFolder() failed.
  bool GoesOn() const { return !stopped_ && !busy_; }
  bool OpenFolder(bool make);
  void ReadRecord();
  ThumbnailMaker* Maker();
  void LookAtPictures(const PageEntries& entries);
  bool Note(PageEntries& entries);
  std::vector<ThumbnailStep> Plan(const PageRequest& page, const PageEntries& entries);
  PictureFacts FactsOf(std::size_t entry, const std::string& name, RenditionKind kind,
                       const PathInfo& picture);
  const ThumbnailStyle& StyleOf(const ThumbnailStep& step) const;
  void Point(const ThumbnailStep& step, PageEntries& entries) const;
  static Status PictureStatus(const std::string& path, const PathInfo& info, const Status& looked);
  void Use(const std::vector<ThumbnailStep>& steps, PageEntries& entries);
  bool MakeAll(const std::vector<const ThumbnailStep*>& steps, PageEntries& entries);
  void MakeOne(const PageEntries& entries, Task& task);
  void MakeWebCopy(const PageEntry& entry, const ThumbnailStep& step,
                   std::unique_ptr<InputFile>& video, Outcome& outcome);
  void Record(const ThumbnailStep& step, const Outcome& outcome, PageEntries& entries);
  void WriteViewPages(const PageRequest& page, PageEntries& entries);
  Status SaveRecord();

  FileSystem& fs_;
  std::string pictures_;
  std::string address_;      // The thumbnail folder as the page names it, ending in '/'.
  std::string folder_path_;  // The same, as the program reaches it.
  AlbumReporter& reporter_;
  MakerSource maker_source_;
  ThumbnailMaker* maker_ = nullptr;
  bool maker_asked_ = false;
  unsigned threads_;
  std::chrono::milliseconds lock_wait_;
  std::array<ThumbnailStyle, kRenditionKindCount> styles_;  // By kind.
  std::array<std::string, kRenditionKindCount> recipes_;
  std::unique_ptr<Folder> folder_;  // Open, and locked, while it is used.
  ThumbnailRecord record_;
  RecordedNotes notes_;                  // What was read of the pictures.
  std::string page_stamp_;               // The page as the program last wrote it.
  std::vector<PathInfo> pictures_info_;  // By entry: what each picture's name leads to.
  std::vector<Status> picture_looks_;    // By entry: why it leads to no file, if so.
  std::set<std::string_view> refused_;   // Pictures whose header was refused: no renditions.
  std::vector<Status> looks_;      // Per planned file: why its picture leads to no file, if so.
  std::set<std::string> named_;    // Thumbnails the page names.
  std::set<std::string> claimed_;  // Files this run claimed to make.
  bool stopped_ = false;           // Asked to stop while waiting for the folder.
  bool busy_ = false;              // Another run kept the folder past the wait.
  bool photo_album_ = false;       // The page being prepared is a photo album.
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
  if (status.ok()) {
    LockWait wait;
    wait.longest = lock_wait_;
    wait.waiting = [this] { reporter_.WaitingForOtherRun(folder_path_, lock_wait_); };
    wait.stop = [this] { return reporter_.StopRequested(); };
    status = folder->Lock(wait);
  }
  if (!status.ok() && reporter_.StopRequested()) {
    stopped_ = true;
    return false;
  }
  // Going on without the folder would give a page without its thumbnails:
  // the page is left as it is for a later run.
  if (!status.ok() && status.op() == Status::Op::kLock && status.error_number() == EWOULDBLOCK) {
    busy_ = true;
    reporter_.GaveUpWaiting(status);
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
  notes_.clear();
  page_stamp_.clear();
  std::string bytes;
  const Status read = folder_->ReadSmallFile(kRecordName, kRecordLimit, &bytes);
  if (!read.ok()) {
    if (read.op() != Status::Op::kOpen || read.error_number() != ENOENT)
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kRecordUnread, {}, read));
    return;
  }
  std::size_t ignored = 0;
  record_ = ParseThumbnailRecord(bytes, &ignored, &notes_);
  if (const auto page = notes_.find(kPageNoteName); page != notes_.end()) {
    page_stamp_ = page->second.stamp;
    notes_.erase(page);
  }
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
    if (!Shown(entries[entry]) || refused_.count(entries[entry].name) != 0) continue;
    const std::string name(entries[entry].name);
    for (const RenditionKindRow& row : RenditionKinds()) {
      // The program writes view pages itself, once the pictures' are made.
      if (row.style_for == nullptr || !row.wanted(page, entries[entry])) continue;
      files.push_back(FactsOf(entry, name, row.kind, pictures_info_[entry]));
      looks_.push_back(picture_looks_[entry]);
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
  entry.renditions[IndexOf(step.kind)] = address_ + step.file;
  if (std::string PageEntry::*address = RenditionKinds()[IndexOf(step.kind)].address)
    entry.*address = address_ + step.file;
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
        if (maker_ != nullptr) {
          record_.insert_or_assign(step.file, std::string(kPendingStamp));
          claimed_.insert(step.file);
        }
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

// The image library, started when first needed; said once when it cannot be.
ThumbnailMaker* ThumbnailRoom::Impl::Maker() {
  if (maker_asked_) return maker_;
  maker_asked_ = true;
  std::string reason;
  maker_ = maker_source_(&reason);
  if (maker_ == nullptr) {
    RenditionNotice notice = NoticeOf(RenditionNotice::Kind::kNoMaker, {});
    notice.problem.detail = reason;
    reporter_.Notice(notice);
  }
  return maker_;
}

// What every picture's name leads to, looked at once per plan.
void ThumbnailRoom::Impl::LookAtPictures(const PageEntries& entries) {
  pictures_info_.assign(entries.size(), PathInfo());
  picture_looks_.assign(entries.size(), Status::Ok());
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    if (!Shown(entries[entry])) continue;
    const std::string path = pictures_ + std::string(entries[entry].name);
    PathInfo& picture = pictures_info_[entry];
    const Status looked = fs_.LookThrough(path, &picture);
    if (!looked.ok()) picture.kind = FileKind::kMissing;
    picture_looks_[entry] = PictureStatus(path, picture, looked);
  }
}

// Gives every picture of the photo album its note: kept from the record
// while the picture is as it was, read from its header and metadata
// otherwise. A picture whose header is refused is told of once and gets no
// rendition. False when the user asked to stop.
bool ThumbnailRoom::Impl::Note(PageEntries& entries) {
  std::vector<std::size_t> unread;
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    if (!Shown(entries[entry])) continue;
    if (pictures_info_[entry].kind != FileKind::kFile) continue;
    const auto recorded = notes_.find(std::string(entries[entry].name));
    if (recorded != notes_.end() &&
        recorded->second.stamp == NoteStamp(pictures_info_[entry].stamp)) {
      entries[entry].note = recorded->second.note;
    } else {
      unread.push_back(entry);
    }
  }
  // Notes of pictures the page no longer shows go with the next save.
  std::set<std::string_view> shown;
  for (const PageEntry& entry : entries)
    if (Shown(entry)) shown.insert(entry.name);
  std::erase_if(notes_, [&shown](const auto& note) { return shown.count(note.first) == 0; });
  if (unread.empty() || Maker() == nullptr) return true;
  if (!folder_) {
    if (!OpenFolder(true)) return GoesOn();
    LookAtPictures(entries);
  }
  struct Reading {
    std::atomic<bool> done{false};
    bool read = false;
    std::string stamp;
    RenditionNotice notice;
  };
  const std::unique_ptr<Reading[]> readings(new Reading[unread.size()]);
  const auto work = [&](std::size_t i) {
    const std::size_t entry = unread[i];
    const std::string name(entries[entry].name);
    Reading& reading = readings[i];
    std::unique_ptr<InputFile> picture;
    const Status opened = fs_.OpenForReading(pictures_ + name, &picture);
    if (!opened.ok()) {
      reading.notice = NoticeOf(RenditionNotice::Kind::kNoPicture, name, opened);
    } else if (PictureProblem problem;
               !maker_->Inspect(*picture, styles_[IndexOf(RenditionKind::kThumbnail)].reads,
                                &entries[entry].note, &problem)) {
      reading.notice = NoticeOf(RenditionNotice::Kind::kCannotDecode, name);
      reading.notice.problem = std::move(problem);
    } else {
      // A file is served as what its name says: one named as a container
      // browsers do not take plays from a copy, whatever its first bytes.
      const VideoFormat* named = VideoFormatOf(name);
      if (named != nullptr && !named->browsers_may_play) entries[entry].note.needs_web_copy = true;
      reading.read = true;
      reading.stamp = NoteStamp(picture->stamp());
    }
    reading.done.store(true, std::memory_order_release);
  };
  RunInParallel(
      unread.size(), threads_, work, [](std::size_t) {}, 200, [this] { maker_->EndThread(); });
  for (std::size_t i = 0; i < unread.size(); ++i) {
    const std::size_t entry = unread[i];
    if (readings[i].read) {
      notes_[std::string(entries[entry].name)] = {readings[i].stamp, entries[entry].note};
    } else {
      refused_.insert(entries[entry].name);
      reporter_.Notice(readings[i].notice);
    }
  }
  return !reporter_.StopRequested();
}

bool ThumbnailRoom::Impl::Prepare(const PageRequest& page, PageEntries& entries) {
  for (const RenditionKindRow& row : RenditionKinds()) {
    if (row.style_for == nullptr) continue;
    styles_[IndexOf(row.kind)] = row.style_for(page);
    recipes_[IndexOf(row.kind)] = styles_[IndexOf(row.kind)].Recipe();
  }
  for (PageEntry& entry : entries) {
    entry.image.clear();
    entry.link.clear();
    entry.renditions = {};
    entry.note = PictureNote();
  }
  refused_.clear();
  photo_album_ = page.PhotoAlbum;
  if (!OpenFolder(false)) return GoesOn();
  LookAtPictures(entries);
  if (page.PhotoAlbum && !Note(entries)) return false;
  // What a person wrote stands before what the camera did.
  for (PageEntry& entry : entries) {
    if (const auto caption = page.Captions.find(entry.name); caption != page.Captions.end())
      entry.note.caption = caption->second;
  }
  if (page.PhotoAlbum && page.OrderByDate) {
    OrderByDateTaken(entries);
    LookAtPictures(entries);
  }
  std::vector<ThumbnailStep> steps = Plan(page, entries);
  const auto to_make = [&steps] {
    std::vector<const ThumbnailStep*> tasks;
    for (const ThumbnailStep& step : steps)
      if (step.action == ThumbnailAction::kMake) tasks.push_back(&step);
    return tasks;
  };
  if (!to_make().empty() && Maker() != nullptr && !folder_) {
    // Made now; another run may have made it first, so look again.
    if (!OpenFolder(true)) return GoesOn();
    LookAtPictures(entries);
    steps = Plan(page, entries);
  }
  Use(steps, entries);
  const std::vector<const ThumbnailStep*> tasks = to_make();
  // Without the image library, what is kept is all there is.
  if (!tasks.empty() && maker_ != nullptr) {
    // The claim comes first, so that files of a run cut short are known as
    // this program's by the next.
    if (const Status saved = SaveRecord(); !saved.ok()) {
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
      return true;
    }
    if (!MakeAll(tasks, entries)) return false;
  }
  if (page.PhotoAlbum && folder_) WriteViewPages(page, entries);
  return true;
}

// Opens the picture once and makes all of its renditions from that reading;
// a video's poster is made so, and its web copy then from a reading of its own.
void ThumbnailRoom::Impl::MakeOne(const PageEntries& entries, Task& task) {
  const PageEntry& entry = entries[task.steps.front()->entry];
  const std::string name(entry.name);
  const bool video = entry.kind == EntryKind::VideoEntry;
  const auto fail = [&](RenditionNotice::Kind kind, const Status& status,
                        const PictureProblem* problem) {
    for (std::size_t i = 0; i < task.steps.size(); ++i) {
      task.outcomes[i].notice = NoticeOf(kind, name, *task.steps[i], status);
      if (problem != nullptr) task.outcomes[i].notice.problem = *problem;
    }
  };
  for (Outcome& outcome : task.outcomes) outcome.begun = true;
  std::unique_ptr<InputFile> picture;
  Status status = fs_.OpenForReading(pictures_ + name, &picture);
  if (!status.ok()) return fail(RenditionNotice::Kind::kNoPicture, status, nullptr);
  std::vector<std::size_t> shaped;  // The steps the image library makes from pixels.
  std::optional<std::size_t> web_copy;
  for (std::size_t i = 0; i < task.steps.size(); ++i) {
    if (task.steps[i]->kind == RenditionKind::kWebCopy) {
      web_copy = i;
    } else {
      shaped.push_back(i);
    }
  }
  if (!shaped.empty()) {
    std::vector<ThumbnailStyle> styles;
    for (const std::size_t i : shaped) styles.push_back(StyleOf(*task.steps[i]));
    std::vector<std::string> bytes;
    PictureProblem problem;
    // A video's poster comes from its frames, which only MakeSeveral reads.
    const bool made = styles.size() == 1 && !video
                          ? maker_->Make(*picture, styles[0], &bytes.emplace_back(), &problem)
                          : maker_->MakeSeveral(*picture, styles, &bytes, &problem);
    if (!made) return fail(RenditionNotice::Kind::kCannotDecode, Status::Ok(), &problem);
    for (std::size_t s = 0; s < shaped.size(); ++s) {
      const ThumbnailStep& step = *task.steps[shaped[s]];
      Outcome& outcome = task.outcomes[shaped[s]];
      // The stamp of what was read, should the picture have changed since.
      outcome.stamp = ThumbnailStamp(styles[s].Recipe(), picture->stamp());
      std::unique_ptr<NewFile> file;
      status = folder_->CreateFile(step.file, &file);
      if (status.ok()) status = file->Append(bytes[s]);
      if (status.ok()) status = file->Commit();
      if (!status.ok()) {
        outcome.notice = NoticeOf(RenditionNotice::Kind::kCannotWrite, name, step, status);
        continue;
      }
      outcome.made = true;
    }
  }
  if (web_copy) MakeWebCopy(entry, *task.steps[*web_copy], picture, task.outcomes[*web_copy]);
}

// The web copy of the video `entry`, written by the maker straight into its
// new file (by the file's descriptor where it has one), and committed.
void ThumbnailRoom::Impl::MakeWebCopy(const PageEntry& entry, const ThumbnailStep& step,
                                      std::unique_ptr<InputFile>& video, Outcome& outcome) {
  const std::string name(entry.name);
  // The poster's reading moved the offset: the copy reads from the start.
  if (video->Seek(0, SEEK_SET) != 0) {
    std::unique_ptr<InputFile> again;
    const Status reopened = fs_.OpenForReading(pictures_ + name, &again);
    if (!reopened.ok()) {
      outcome.notice = NoticeOf(RenditionNotice::Kind::kNoPicture, name, step, reopened);
      return;
    }
    video = std::move(again);
  }
  std::unique_ptr<NewFile> copy;
  Status status = folder_->CreateFile(step.file, &copy);
  if (!status.ok()) {
    outcome.notice = NoticeOf(RenditionNotice::Kind::kCannotWrite, name, step, status);
    return;
  }
  PictureProblem problem;
  if (!maker_->MakeWebCopy(*video, entry.note, *copy, &problem)) {
    outcome.notice = NoticeOf(RenditionNotice::Kind::kCannotDecode, name, step);
    outcome.notice.problem = std::move(problem);
    return;
  }
  outcome.stamp = ThumbnailStamp(StyleOf(step).Recipe(), video->stamp());
  status = copy->Commit();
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

bool ThumbnailRoom::Impl::MakeAll(const std::vector<const ThumbnailStep*>& steps,
                                  PageEntries& entries) {
  // One task a picture: its steps are planned side by side.
  std::vector<std::unique_ptr<Task>> tasks;
  for (const ThumbnailStep* step : steps) {
    if (tasks.empty() || tasks.back()->steps.front()->entry != step->entry)
      tasks.push_back(std::make_unique<Task>());
    tasks.back()->steps.push_back(step);
  }
  std::size_t renditions = 0;
  for (const auto& task : tasks) {
    task->outcomes.resize(task->steps.size());
    renditions += task->steps.size();
  }
  std::atomic<bool> stopped{false};
  // Whole photos first, so that the quick thumbnails fill the threads' last
  // moments rather than one photo keeping a single core busy.
  const auto whole = [](const Task& task) {
    return std::any_of(task.steps.begin(), task.steps.end(), [](const ThumbnailStep* step) {
      return RenditionKinds()[IndexOf(step->kind)].whole_picture;
    });
  };
  std::stable_partition(tasks.begin(), tasks.end(),
                        [&whole](const std::unique_ptr<Task>& task) { return whole(*task); });
  const auto work = [&](std::size_t t) {
    Task& task = *tasks[t];
    if (stopped.load() || reporter_.StopRequested()) {
      stopped.store(true);
    } else {
      MakeOne(entries, task);
    }
    task.done.store(true, std::memory_order_release);
  };
  const auto record_task = [&](const Task& task) {
    for (std::size_t i = 0; i < task.steps.size(); ++i)
      Record(*task.steps[i], task.outcomes[i], entries);
  };
  Clock::time_point saved = Clock::now();
  const auto watch = [&](std::size_t done) {
    std::size_t made = 0;
    for (std::size_t t = 0; t < tasks.size() && made < renditions; ++t)
      if (tasks[t]->done.load(std::memory_order_acquire)) made += tasks[t]->steps.size();
    reporter_.Progress(done == tasks.size() ? renditions : made, renditions);
    if (Clock::now() - saved < kRecordEvery) return;
    for (const auto& task : tasks)
      if (task->done.load(std::memory_order_acquire)) record_task(*task);
    (void)SaveRecord();  // Told at the end, should it keep failing.
    saved = Clock::now();
  };
  RunInParallel(tasks.size(), threads_, work, watch, 200, [this] { maker_->EndThread(); });
  reporter_.ProgressEnd();
  // A picture that cannot be read or decoded is told of once, though each
  // of its renditions failed.
  for (const auto& task : tasks) {
    record_task(*task);
    bool told = false;
    for (std::size_t i = 0; i < task->steps.size(); ++i) {
      const Outcome& outcome = task->outcomes[i];
      if (outcome.made) ++counts_[task->steps[i]->kind].made;
      if (!outcome.begun || outcome.made) continue;
      const bool unread = outcome.notice.kind != RenditionNotice::Kind::kCannotWrite;
      if (unread && told) continue;
      told = told || unread;
      reporter_.Notice(outcome.notice);
    }
  }
  if (const Status saved_at_end = SaveRecord(); !saved_at_end.ok())
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved_at_end));
  return !stopped.load();
}

// Writes the view page of every picture of the photo album whose text
// changed (its picture, caption or neighbours did), keeps the others, and
// points the entries at them: first all addresses, as each page names its
// neighbours'.
void ThumbnailRoom::Impl::WriteViewPages(const PageRequest& page, PageEntries& entries) {
  const std::size_t view = IndexOf(RenditionKind::kViewPage);
  std::vector<std::size_t> pictures;
  std::set<std::string> files;
  for (std::size_t entry = 0; entry < entries.size(); ++entry) {
    // A picture that got no thumbnail could not be decoded: its cell
    // offers the file itself; so does a video's.
    if (!Shown(entries[entry]) ||
        entries[entry].renditions[IndexOf(RenditionKind::kThumbnail)].empty())
      continue;
    std::string file = RenditionFileName(entries[entry].name, kViewPageSuffix);
    if (!files.insert(file).second) continue;  // The same name twice.
    PathInfo there;
    if (!folder_->Look(file, &there).ok()) there.kind = FileKind::kOther;
    const bool ours = record_.count(file) != 0 || there.kind == FileKind::kMissing;
    if (!ours) {
      RenditionNotice notice =
          NoticeOf(RenditionNotice::Kind::kNotOurs, std::string(entries[entry].name));
      notice.rendition = RenditionKind::kViewPage;
      notice.file = address_ + file;
      reporter_.Notice(notice);
      continue;
    }
    entries[entry].renditions[view] = address_ + file;
    pictures.push_back(entry);
  }
  struct Written {
    std::size_t entry;
    std::string file;
    std::string text;
  };
  std::vector<Written> to_write;
  for (const std::size_t entry : pictures) {
    std::string file(BareName(entries[entry].renditions[view]));
    std::string text = ViewPageText(page, entries, entry, address_);
    named_.insert(file);
    const auto made = record_.find(file);
    PathInfo there;
    if (made != record_.end() && made->second == PageStamp(text) &&
        folder_->Look(file, &there).ok() && there.kind == FileKind::kFile &&
        there.stamp.size == text.size()) {
      ++counts_[RenditionKind::kViewPage].kept;
      continue;
    }
    to_write.push_back({entry, std::move(file), std::move(text)});
  }
  if (to_write.empty()) return;
  // Claimed first, as every file the program makes.
  for (const Written& page_file : to_write) {
    record_[page_file.file] = kPendingStamp;
    claimed_.insert(page_file.file);
  }
  if (const Status saved = SaveRecord(); !saved.ok()) {
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
    return;
  }
  for (const Written& page_file : to_write) {
    std::unique_ptr<NewFile> out;
    Status status = folder_->CreateFile(page_file.file, &out);
    if (status.ok()) status = out->Append(page_file.text);
    if (status.ok()) status = out->Commit();
    if (!status.ok()) {
      RenditionNotice notice = NoticeOf(RenditionNotice::Kind::kCannotWrite,
                                        std::string(entries[page_file.entry].name), status);
      notice.rendition = RenditionKind::kViewPage;
      reporter_.Notice(notice);
      entries[page_file.entry].renditions[view].clear();
      continue;
    }
    record_[page_file.file] = PageStamp(page_file.text);
    ++counts_[RenditionKind::kViewPage].made;
  }
  if (const Status saved = SaveRecord(); !saved.ok())
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
}

// Never larger than a run reads: a record forged up to that size would
// otherwise grow past it with this run's entries, and every later run
// would disown the folder's files. What this run keeps and makes stays.
Status ThumbnailRoom::Impl::SaveRecord() {
  const auto worth = [this](const std::string& file) {
    if (named_.count(file) != 0 || claimed_.count(file) != 0) return RecordWorth::kOwn;
    PathInfo there;
    if (folder_->Look(file, &there).ok() && there.kind == FileKind::kMissing)
      return RecordWorth::kNothing;
    return RecordWorth::kLittle;
  };
  std::size_t left_out = 0;
  if (!page_stamp_.empty()) notes_[kPageNoteName] = {page_stamp_, {}};
  const std::string text = FittedRecordText(record_, notes_, kRecordLimit, worth, &left_out);
  notes_.erase(kPageNoteName);
  std::unique_ptr<NewFile> file;
  Status status = folder_->CreateFile(kRecordName, &file);
  if (status.ok()) status = file->Append(text);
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

// A page that shows no picture has no folder of renditions yet: it gets one,
// to hold the record that names the page.
void ThumbnailRoom::Impl::RecordPage(const FileStamp& stamp) {
  if (!folder_ && (busy_ || stopped_ || !OpenFolder(true))) return;
  const std::string text = PageFileStamp(stamp);
  if (text == page_stamp_) return;
  page_stamp_ = text;
  if (const Status saved = SaveRecord(); !saved.ok())
    reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
}

bool ThumbnailRoom::Impl::RemoveAll() {
  if (!folder_) return !busy_ && !stopped_;
  named_.clear();
  page_stamp_.clear();
  bool left = false;
  for (auto it = record_.begin(); it != record_.end();) {
    PathInfo there;
    const bool made = folder_->Look(it->first, &there).ok() && there.kind != FileKind::kMissing;
    if (const Status status = folder_->Remove(it->first); !status.ok()) {
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRemove, {}, status));
      left = true;
      ++it;
      continue;
    }
    if (made) ++counts_[RenditionKindOf(it->first)].removed;
    it = record_.erase(it);
  }
  if (left) {
    if (const Status saved = SaveRecord(); !saved.ok())
      reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRecord, {}, saved));
  } else {
    for (const char* own : {kRecordName, kLockName}) {
      if (const Status status = folder_->Remove(own); !status.ok()) {
        reporter_.Notice(NoticeOf(RenditionNotice::Kind::kCannotRemove, {}, status));
        left = true;
      }
    }
  }
  folder_.reset();
  return !left;
}

ThumbnailRoom::ThumbnailRoom(FileSystem& fs, std::string picture_folder,
                             const std::string& page_path, AlbumReporter& reporter,
                             MakerSource maker, unsigned threads,
                             std::chrono::milliseconds lock_wait)
    : impl_(std::make_unique<Impl>(fs, std::move(picture_folder), page_path, reporter,
                                   std::move(maker), threads, lock_wait)) {}

ThumbnailRoom::~ThumbnailRoom() = default;

bool ThumbnailRoom::Prepare(const PageRequest& page, PageEntries& entries) {
  return impl_->Prepare(page, entries);
}

void ThumbnailRoom::RemoveStale() { impl_->RemoveStale(); }

void ThumbnailRoom::RecordPage(const FileStamp& stamp) { impl_->RecordPage(stamp); }

bool ThumbnailRoom::IsRecordedPage(const FileStamp& stamp) const {
  return impl_->IsRecordedPage(stamp);
}

bool ThumbnailRoom::RemoveAll() { return impl_->RemoveAll(); }

bool ThumbnailRoom::busy() const { return impl_->busy(); }

const RenditionCounts& ThumbnailRoom::counts() const { return impl_->counts(); }

}  // namespace lumenfold
