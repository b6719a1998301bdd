/*
 * Keeps one page's thumbnails in a folder beside it, with a manifest mapping each thumbnail file
 * to a stamp of what made it. Prepare reads the manifest and Plan sorts each picture into reuse,
 * skip or make. The pending claim is written before Make runs the tasks in parallel, then the
 * manifest is saved with real stamps. named_ gathers the files the page uses, so RemoveStale, run
 * after the page is written, deletes only manifest entries no longer named.
 */
#include "album_thumbnails.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "lumenfold/name_rules.h"
#include "lumenfold/page_writer.h"
#include "parallel_run.h"
#include "progress_line.h"
#include "terminal_text.h"
#include "thumbnail_maker.h"

namespace lumenfold::thumbs {
namespace {

// What the thumbnail was made from: the recipe and the picture's size and
// time of change, so that replacing or touching the picture makes it anew.
std::string StampOf(const struct stat& picture, const ThumbnailStyle& style) {
  // Example: recipe R and a 2048-byte picture changed at 12 s and 5 ns give "R 2048 12.5"; a
  // change to any part makes the stamps differ.
  return style.Recipe() + " " + std::to_string(picture.st_size) + " " +
         std::to_string(picture.st_mtim.tv_sec) + "." + std::to_string(picture.st_mtim.tv_nsec);
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat, so a dangling link in the way still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace

AlbumThumbnails::AlbumThumbnails(std::string picture_folder, const std::string& page_path,
                                 bool quiet, std::FILE* err)
    : pictures_(std::move(picture_folder)),
      address_(ThumbnailFolderName(page_path) + "/"),
      quiet_(quiet),
      err_(err) {
  folder_ = std::string(FolderPart(page_path)) + address_;
}

AlbumThumbnails::~AlbumThumbnails() {
  // maker_ is set only after start succeeded, so this stop always pairs with that start.
  if (maker_ != nullptr) maker_->stop();
}

// Every warning holds a name or a path, and the decoder's reasons may quote
// one too: the whole line is shown safely.
void AlbumThumbnails::Warn(const std::string& text) const {
  if (!quiet_) std::fprintf(err_, "lumenfold-cli: warning: %s\n", cli::Shown(text).c_str());
}

// An existing folder is used as it is; a missing one is made only once there
// is something to put in it.
bool AlbumThumbnails::OpenFolder(bool make) {
  // Drops the trailing '/' that folder_ always ends with.
  const std::string path = folder_.substr(0, folder_.size() - 1);
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    Warn("no thumbnails: a file is in the way of the folder " + path);
    return false;
  }
  if (make && mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    Warn("no thumbnails: cannot make the folder " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

std::vector<AlbumThumbnails::Task> AlbumThumbnails::Plan(PageRequest& page) {
  std::vector<Task> tasks;
  // One slot per entry; a slot left empty means the cell gets no thumbnail address.
  page.ThumbnailSources.assign(page.Names.size(), std::string());
  for (const std::size_t i : PictureEntries(page)) {
    const std::string& name = page.Names[i];
    const std::string file = ThumbnailFileName(name, style_);
    if (named_.count(file) != 0) continue;  // Listed twice: made once.
    struct stat picture;
    if (stat((pictures_ + name).c_str(), &picture) != 0) {
      Warn("no thumbnail for \"" + name + "\": " + std::strerror(errno));
      continue;
    }
    const std::string stamp = StampOf(picture, style_);
    const auto made = manifest_.find(file);
    // A file the manifest does not list was not made by this program and is never overwritten.
    if (made == manifest_.end() && Exists(folder_ + file)) {
      Warn("no thumbnail for \"" + name + "\": " + address_ + file +
           " is not one this program made; it is left alone");
      continue;
    }
    named_.insert(file);
    // Reused only when the stamp matches and the file is still there; otherwise it is made again.
    if (made != manifest_.end() && made->second == stamp && Exists(folder_ + file)) {
      page.ThumbnailSources[i] = address_ + file;
      continue;
    }
    // Marked pending before making, so the claim written in Prepare covers it.
    manifest_.insert_or_assign(file, std::string(kPendingStamp));
    tasks.push_back({i, file, stamp});
  }
  return tasks;
}

void AlbumThumbnails::Make(std::vector<Task>& tasks, PageRequest& page) {
  std::vector<std::string> failures(tasks.size());
  ProgressLine progress(err_, !quiet_ && isatty(fileno(err_)));
  progress.Start(tasks.size());
  const auto work = [&](std::size_t t) {
    std::string reason;
    if (!maker_->make(pictures_ + page.Names[tasks[t].entry], folder_ + tasks[t].file, style_,
                      &reason))
      failures[t] = reason.empty() ? "cannot be decoded" : reason;
  };
  RunInParallel(
      tasks.size(), std::thread::hardware_concurrency(), work,
      [&](std::size_t done) { progress.Show(done); }, 200, maker_->end_thread);
  progress.Clear();
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    const Task& task = tasks[t];
    if (failures[t].empty()) {
      manifest_[task.file] = task.stamp;
      page.ThumbnailSources[task.entry] = address_ + task.file;
    } else {
      Warn("no thumbnail for \"" + page.Names[task.entry] + "\": " + failures[t] +
           "; its cell shows the picture itself");
      // Dropped from named_, so RemoveStale deletes any partial file and its pending entry.
      named_.erase(task.file);
    }
  }
}

void AlbumThumbnails::SaveManifest() {
  std::string reason;
  if (!WriteManifest(folder_, manifest_, &reason))
    Warn("cannot record the thumbnails in " + folder_ + kManifestName + ": " + reason);
}

void AlbumThumbnails::Prepare(PageRequest& page) {
  style_ = StyleFor(page);
  if (!OpenFolder(false)) return;
  // open_ lets RemoveStale run even when nothing needs making.
  manifest_ = ReadManifest(folder_);
  open_ = true;
  std::vector<Task> tasks = Plan(page);
  // With nothing to make, no maker is loaded and the manifest is left as read.
  if (tasks.empty()) return;
  std::string reason;
  const ThumbnailMaker* maker = LoadThumbnailMaker(&reason);
  if (maker == nullptr || !maker->start("lumenfold-cli", &reason)) {
    Warn("no thumbnails: " + reason);
    return;
  }
  maker_ = maker;
  // The claim comes first, so that a run cut short leaves files that the
  // next run knows as its own and makes again.
  if (!OpenFolder(true) || !WriteManifest(folder_, manifest_, &reason)) {
    if (!reason.empty())
      Warn("no thumbnails: cannot write " + folder_ + kManifestName + ": " + reason);
    // Clearing the sources drops every thumbnail address, and open_ false keeps RemoveStale from
    // deleting anything.
    page.ThumbnailSources.clear();
    open_ = false;
    return;
  }
  Make(tasks, page);
  SaveManifest();
}

void AlbumThumbnails::RemoveStale() {
  if (!open_) return;
  bool removed = false;
  for (auto it = manifest_.begin(); it != manifest_.end();) {
    if (named_.count(it->first) != 0) {
      ++it;
      continue;
    }
    // A file already gone still leaves the manifest; any other failure keeps the entry for the
    // next run.
    if (unlink((folder_ + it->first).c_str()) != 0 && errno != ENOENT) {
      Warn("cannot remove " + folder_ + it->first + ": " + std::strerror(errno));
      ++it;
      continue;
    }
    it = manifest_.erase(it);
    removed = true;
  }
  // The manifest is rewritten only when an entry left it.
  if (removed) SaveManifest();
}

}  // namespace lumenfold::thumbs
