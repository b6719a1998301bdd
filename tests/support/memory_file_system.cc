/*
 * An in-memory file system for tests. nodes_ maps full paths to files, links and special entries,
 * and folders_ holds folder keys. faults injects errors, either as fixed errno values per
 * operation or per call through the step callback. MemoryPage and MemoryNewFile buffer their
 * appended bytes and reach nodes_ through PutFile only on Commit, so a failed or dropped write
 * leaves the old entry untouched. open_pages_, open_files_ and locked_folders_ count live objects,
 * so a test can check that nothing is left open or locked.
 */
#include "support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lumenfold/name_rules.h"

namespace lumenfold {

// Holds the page's bytes until Commit() puts them at the page path.
class MemoryFileSystem::MemoryPage final : public NewPage {
 public:
  // The constructor raises open_pages_ and the destructor lowers it, so the count follows the
  // page's lifetime.
  MemoryPage(MemoryFileSystem& fs, std::string path, std::uint32_t mode, bool owner_kept)
      : fs_(fs), path_(std::move(path)), mode_(mode), owner_kept_(owner_kept) {
    ++fs_.open_pages_;
  }
  ~MemoryPage() override { --fs_.open_pages_; }

  Status Append(std::string_view bytes) override {
    // A negative write_fails_at turns the fault off. Otherwise the page keeps exactly
    // write_fails_at bytes. For example, with 10, 6 bytes held and 8 appended, 14 > 10, so the
    // first 4 are kept and ENOSPC is returned.
    const long fails_at = fs_.faults.write_fails_at;
    if (fails_at >= 0 && bytes_.size() + bytes.size() > static_cast<std::size_t>(fails_at)) {
      bytes_.append(bytes.substr(0, static_cast<std::size_t>(fails_at) - bytes_.size()));
      return Status::FromErrno(Status::Op::kWrite, path_, ENOSPC);
    }
    bytes_.append(bytes);
    return Status::Ok();
  }

  // The faults are tested in the order sync, close, rename, and the first nonzero one is returned.
  // On any failure nothing is placed at path_.
  Status Commit() override {
    const Faults& injected = fs_.faults;
    if (injected.sync != 0) return Status::FromErrno(Status::Op::kSync, path_, injected.sync);
    if (injected.close != 0) return Status::FromErrno(Status::Op::kClose, path_, injected.close);
    if (injected.rename != 0) return Status::FromErrno(Status::Op::kRename, path_, injected.rename);
    fs_.PutFile(path_, std::move(bytes_), mode_);
    // owner_ is still kSelf unless CreatePage called set_owner for a kept owner of a replaced
    // file.
    if (owner_kept_) fs_.nodes_[path_].info.owner = fs_.nodes_[path_].info.group = owner_;
    return Status::Ok();
  }

  Status SyncFolder() override {
    const int error = fs_.faults.sync_folder;
    return error == 0 ? Status::Ok() : Status::FromErrno(Status::Op::kSyncFolder, path_, error);
  }

  bool owner_kept() const override { return owner_kept_; }
  void set_owner(std::uint32_t owner) { owner_ = owner; }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::uint32_t mode_;
  bool owner_kept_;
  std::uint32_t owner_ = kSelf;
  std::string bytes_;
};

// "" becomes ".", "a/b/" becomes "a/b", and "/" stays "/" because of the size check, so each
// spelling of a folder shares one key.
std::string MemoryFileSystem::FolderKey(const std::string& folder) {
  if (folder.empty()) return ".";
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

void MemoryFileSystem::AddFolder(const std::string& folder) { folders_.insert(FolderKey(folder)); }

// PutFile writes kSelf and one link, so the given owner and link count are set afterwards.
void MemoryFileSystem::AddFile(const std::string& path, std::string bytes, std::uint32_t mode,
                               std::uint32_t owner, std::uint64_t links) {
  AddFolder(std::string(FolderPart(path)));
  PutFile(path, std::move(bytes), mode);
  nodes_[path].info.owner = nodes_[path].info.group = owner;
  nodes_[path].info.links = links;
}

// The new node replaces whatever was at path, even a link or special entry. generation_ goes into
// the last three stamp fields, so each write gets a different stamp even when the size stays the
// same.
void MemoryFileSystem::PutFile(const std::string& path, std::string bytes, std::uint32_t mode) {
  Node node;
  ++generation_;
  node.info = PathInfo{FileKind::kFile, mode, kSelf, kSelf, 1, {}};
  node.info.stamp = FileStamp{bytes.size(), generation_, static_cast<std::int64_t>(generation_),
                              static_cast<std::int64_t>(generation_)};
  node.bytes = std::move(bytes);
  nodes_[path] = std::move(node);
}

void MemoryFileSystem::AddLink(const std::string& path, std::string target) {
  AddFolder(std::string(FolderPart(path)));
  Node node;
  node.info = PathInfo{FileKind::kLink, 0777, kSelf, kSelf, 1, {}};
  node.target = std::move(target);
  nodes_[path] = std::move(node);
}

void MemoryFileSystem::AddSpecial(const std::string& path) {
  AddFolder(std::string(FolderPart(path)));
  Node node;
  node.info = PathInfo{FileKind::kOther, 0644, kSelf, kSelf, 1, {}};
  nodes_[path] = std::move(node);
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  const auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.info.kind != FileKind::kFile) return std::nullopt;
  return it->second.bytes;
}

// Folders are checked first, so a path that is both a folder and a node reports as a directory. An
// unknown path gives a default PathInfo.
PathInfo MemoryFileSystem::Info(const std::string& path) const {
  if (folders_.count(FolderKey(path)) != 0) {
    return PathInfo{FileKind::kDirectory, 0755, kSelf, kSelf, 2, {}};
  }
  const auto it = nodes_.find(path);
  return it == nodes_.end() ? PathInfo{} : it->second.info;
}

// An entry is listed when its keyed folder part equals key, so the folder itself is skipped. Files
// and folders are merged and sorted by name.
std::vector<std::string> MemoryFileSystem::Names(const std::string& folder) const {
  const std::string key = FolderKey(folder);
  std::vector<std::string> names;
  const auto add_children = [&](const std::string& path) {
    if (path != key && FolderKey(std::string(FolderPart(path))) == key) {
      names.emplace_back(BareName(path));
    }
  };
  for (const auto& [path, node] : nodes_) add_children(path);
  for (const std::string& path : folders_) add_children(path);
  std::sort(names.begin(), names.end());
  return names;
}

// A link counts as what it leads to, one step at most: enough for tests.
std::string MemoryFileSystem::Resolved(const std::string& path) const {
  // nodes_.at cannot miss here, because Info reported a link and only nodes_ hold links. A
  // relative target is joined to the link's folder part.
  if (Info(path).kind != FileKind::kLink) return path;
  const std::string& target = nodes_.at(path).target;
  return !target.empty() && target.front() == '/' ? target
                                                  : std::string(FolderPart(path)) + target;
}

FileKind MemoryFileSystem::KindOfEntry(const std::string& path) const {
  PathInfo info = Info(path);
  if (info.kind != FileKind::kLink) return info.kind;
  info = Info(Resolved(path));
  // A link that leads to nothing, or to another link, reports as kOther.
  return info.kind == FileKind::kMissing || info.kind == FileKind::kLink ? FileKind::kOther
                                                                         : info.kind;
}

// The errors are checked in this order: a fixed open_folder fault, then ENOENT for an unknown
// folder, then the step fault.
Status MemoryFileSystem::ListFolder(const std::string& folder, const EntryVisitor& visit) {
  const int open_error = faults.open_folder != 0 ? faults.open_folder
                                                 : (folders_.count(FolderKey(folder)) ? 0 : ENOENT);
  if (open_error != 0) return Status::FromErrno(Status::Op::kOpenFolder, folder, open_error);
  if (const int error = StepFault(Status::Op::kOpenFolder, folder))
    return Status::FromErrno(Status::Op::kOpenFolder, folder, error);
  // For the empty folder, names stay bare rather than gaining a "./" prefix.
  const std::string prefix = folder.empty() ? "" : FolderKey(folder) + "/";
  long visited = 0;
  for (const std::string& name : Names(folder)) {
    // visited is compared before it is raised. With list_fails_after = 2, two names are visited
    // and the third turn returns EIO. 0 fails before any name, and a negative value never matches.
    if (visited++ == faults.list_fails_after) {
      return Status::FromErrno(Status::Op::kReadFolder, folder, EIO);
    }
    visit(name, KindOfEntry(prefix + name));
  }
  return Status::Ok();
}

Status MemoryFileSystem::Look(const std::string& path, PathInfo* info) {
  if (faults.look != 0) return Status::FromErrno(Status::Op::kLook, path, faults.look);
  *info = Info(path);
  return Status::Ok();
}

// Creation fails, in this order: on a create fault, on a missing folder (ENOENT), or when the file
// being replaced lacks the owner write bit (EACCES).
Status MemoryFileSystem::CreatePage(const std::string& path, const PathInfo& replaced,
                                    std::unique_ptr<NewPage>* page) {
  if (faults.create != 0) return Status::FromErrno(Status::Op::kCreate, path, faults.create);
  if (folders_.count(FolderKey(std::string(FolderPart(path)))) == 0) {
    return Status::FromErrno(Status::Op::kCreate, path, ENOENT);
  }
  const bool replaces_file = replaced.kind == FileKind::kFile;
  if (replaces_file && (replaced.mode & 0200) == 0) {
    return Status::FromErrno(Status::Op::kCreate, path, EACCES);
  }
  // The owner is lost only when a file owned by someone else is replaced while faults.owner is
  // set. A replaced file passes on its mode, and a new file gets 0644.
  const bool owner_kept = !replaces_file || replaced.owner == kSelf || !faults.owner;
  auto made =
      std::make_unique<MemoryPage>(*this, path, replaces_file ? replaced.mode : 0644, owner_kept);
  if (replaces_file && owner_kept) made->set_owner(replaced.owner);
  *page = std::move(made);
  return Status::Ok();
}

}  // namespace lumenfold

namespace lumenfold {

// Without a step callback, every step succeeds.
int MemoryFileSystem::StepFault(Status::Op op, const std::string& path) const {
  return faults.step ? faults.step(op, path) : 0;
}

class MemoryFileSystem::MemoryInputFile final : public InputFile {
 public:
  MemoryInputFile(std::string bytes, const FileStamp& stamp)
      : bytes_(std::move(bytes)), stamp_(stamp) {}
  Status Read(void* buffer, std::size_t size, std::size_t* got) override {
    *got = std::min(size, bytes_.size() - std::min(offset_, bytes_.size()));
    if (*got > 0) std::memcpy(buffer, bytes_.data() + offset_, *got);
    offset_ += *got;
    return Status::Ok();
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    // Any whence other than SEEK_SET or SEEK_CUR counts from the end. A negative result returns -1
    // and leaves offset_ unchanged, while a position past the end is accepted.
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(offset_)
                                                   : static_cast<std::int64_t>(bytes_.size());
    if (base + offset < 0) return -1;
    offset_ = static_cast<std::size_t>(base + offset);
    return base + offset;
  }
  const FileStamp& stamp() const override { return stamp_; }

 private:
  std::string bytes_;
  FileStamp stamp_;
  std::size_t offset_ = 0;
};

// Holds a new file's bytes until Commit() puts them at its name.
class MemoryFileSystem::MemoryNewFile final : public NewFile {
 public:
  MemoryNewFile(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {
    ++fs_.open_files_;
  }
  ~MemoryNewFile() override { --fs_.open_files_; }
  Status Append(std::string_view bytes) override {
    if (const int error = fs_.StepFault(Status::Op::kWrite, path_))
      return Status::FromErrno(Status::Op::kWrite, path_, error);
    bytes_.append(bytes);
    return Status::Ok();
  }
  // The step fault runs under kRename because placing the file counts as the rename. A folder at
  // the same path refuses it with EISDIR.
  Status Commit() override {
    if (const int error = fs_.StepFault(Status::Op::kRename, path_))
      return Status::FromErrno(Status::Op::kRename, path_, error);
    if (fs_.folders_.count(FolderKey(path_)) != 0)
      return Status::FromErrno(Status::Op::kRename, path_, EISDIR);
    fs_.PutFile(path_, std::move(bytes_), 0644);
    return Status::Ok();
  }

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  std::string bytes_;
};

class MemoryFileSystem::MemoryFolder final : public Folder {
 public:
  MemoryFolder(MemoryFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  ~MemoryFolder() override {
    if (locked_) --fs_.locked_folders_;
  }
  const std::string& path() const override { return path_; }
  // No fault applies, and links are not followed.
  Status Look(const std::string& name, PathInfo* info) override {
    *info = fs_.Info(path_ + name);
    return Status::Ok();
  }
  // Errors come in this order: the step fault, ENOENT reported as kOpen, anything but a plain file
  // (links included), then a size above limit.
  Status ReadSmallFile(const std::string& name, std::size_t limit, std::string* bytes) override {
    const std::string path = path_ + name;
    if (const int error = fs_.StepFault(Status::Op::kRead, path))
      return Status::FromErrno(Status::Op::kRead, path, error);
    const PathInfo info = fs_.Info(path);
    if (info.kind == FileKind::kMissing) return Status::FromErrno(Status::Op::kOpen, path, ENOENT);
    if (info.kind != FileKind::kFile) return Status::Failed(Status::Op::kNotAFile, path, "");
    if (info.stamp.size > limit) return Status::Failed(Status::Op::kTooLarge, path, "");
    *bytes = fs_.nodes_.at(path).bytes;
    return Status::Ok();
  }
  Status CreateFile(const std::string& name, std::unique_ptr<NewFile>* file) override {
    const std::string path = path_ + name;
    if (const int error = fs_.StepFault(Status::Op::kCreate, path))
      return Status::FromErrno(Status::Op::kCreate, path, error);
    *file = std::make_unique<MemoryNewFile>(fs_, path);
    return Status::Ok();
  }
  // Removing a name that does not exist succeeds. Only a folder at that name is refused.
  Status Remove(const std::string& name) override {
    const std::string path = path_ + name;
    if (const int error = fs_.StepFault(Status::Op::kRemove, path))
      return Status::FromErrno(Status::Op::kRemove, path, error);
    if (fs_.folders_.count(FolderKey(path)) != 0)
      return Status::FromErrno(Status::Op::kRemove, path, EISDIR);
    fs_.nodes_.erase(path);
    return Status::Ok();
  }
  // A missing name succeeds, and a non-folder entry gives ENOTDIR. Any file or folder whose path
  // starts with key + "/" makes the folder not empty.
  Status RemoveEmptyFolder(const std::string& name) override {
    const std::string path = path_ + name;
    if (const int error = fs_.StepFault(Status::Op::kRemove, path))
      return Status::FromErrno(Status::Op::kRemove, path, error);
    const std::string key = FolderKey(path);
    if (fs_.folders_.count(key) == 0) {
      if (fs_.nodes_.count(path) != 0) return Status::FromErrno(Status::Op::kRemove, path, ENOTDIR);
      return Status::Ok();
    }
    const std::string inside = key + "/";
    for (const auto& [node, unused] : fs_.nodes_)
      if (node.starts_with(inside)) return Status::FromErrno(Status::Op::kRemove, path, ENOTEMPTY);
    for (const std::string& folder : fs_.folders_)
      if (folder.starts_with(inside))
        return Status::FromErrno(Status::Op::kRemove, path, ENOTEMPTY);
    fs_.folders_.erase(key);
    return Status::Ok();
  }
  // A fault of EWOULDBLOCK stands for another run that holds the lock past
  // the wait, which is told of as a real wait would be.
  Status Lock(const LockWait& wait) override {
    if (const int error = fs_.StepFault(Status::Op::kLock, path_)) {
      if (error == EWOULDBLOCK && wait.longest.count() > 0 && wait.waiting) wait.waiting();
      return Status::FromErrno(Status::Op::kLock, path_, error);
    }
    // A second Lock on the same folder does not count twice, and the destructor lowers
    // locked_folders_ only once.
    if (!locked_) ++fs_.locked_folders_;
    locked_ = true;
    return Status::Ok();
  }
  void RemoveLeftovers() override {}

 private:
  MemoryFileSystem& fs_;
  std::string path_;
  bool locked_ = false;
};

// Resolution goes only one step, so a chain of two links reports as a default PathInfo.
Status MemoryFileSystem::LookThrough(const std::string& path, PathInfo* info) {
  if (faults.look != 0) return Status::FromErrno(Status::Op::kLook, path, faults.look);
  *info = Info(Resolved(path));
  if (info->kind == FileKind::kLink) *info = PathInfo{};  // Leads to a link: too far for tests.
  return Status::Ok();
}

// Links are followed one step. The input file gets its own copy of the bytes and the stamp from
// when it was opened, so later writes do not change what it reads.
Status MemoryFileSystem::OpenForReading(const std::string& path,
                                        std::unique_ptr<InputFile>* file) {
  if (const int error = StepFault(Status::Op::kOpen, path))
    return Status::FromErrno(Status::Op::kOpen, path, error);
  const std::string resolved = Resolved(path);
  const PathInfo info = Info(resolved);
  if (info.kind == FileKind::kMissing) return Status::FromErrno(Status::Op::kOpen, path, ENOENT);
  if (info.kind != FileKind::kFile) return Status::Failed(Status::Op::kNotAFile, path, "");
  *file = std::make_unique<MemoryInputFile>(nodes_.at(resolved).bytes, info.stamp);
  return Status::Ok();
}

// An entry of another kind fails as kNotAFile. A missing folder with make set runs the kMakeFolder
// step fault, then is added before the kOpenFolder fault is tested, so a failed open can still
// leave the new folder behind.
Status MemoryFileSystem::OpenFolder(const std::string& path, bool make,
                                    std::unique_ptr<Folder>* folder) {
  const std::string key = FolderKey(path);
  const PathInfo there = Info(key);
  if (there.kind != FileKind::kMissing && there.kind != FileKind::kDirectory)
    return Status::Failed(Status::Op::kNotAFile, path, "");
  if (there.kind == FileKind::kMissing) {
    if (!make) return Status::FromErrno(Status::Op::kOpenFolder, path, ENOENT);
    if (const int error = StepFault(Status::Op::kMakeFolder, path))
      return Status::FromErrno(Status::Op::kMakeFolder, path, error);
    AddFolder(key);
  }
  if (const int error = StepFault(Status::Op::kOpenFolder, path))
    return Status::FromErrno(Status::Op::kOpenFolder, path, error);
  *folder = std::make_unique<MemoryFolder>(*this, key + "/");
  return Status::Ok();
}

}  // namespace lumenfold
