/*
 * Fakes FileSystem in memory for tests. Known folders sit in folders_, keyed without a trailing
 * slash, and files, links and special entries in nodes_ by full path; ListFolder, Look and
 * CreatePage check the matching Faults entry first and fail with that error number when it is set.
 * CreatePage hands out a MemoryPage that buffers what is appended and stores it in nodes_ only
 * when Commit succeeds, and open_pages_ rises and falls with the life of each MemoryPage.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <cerrno>

#include "lumenfold/name_rules.h"

namespace lumenfold {

// Holds the page's bytes until Commit() puts them at the page path.
class MemoryFileSystem::MemoryPage final : public NewPage {
 public:
  MemoryPage(MemoryFileSystem& fs, std::string path, std::uint32_t mode, bool owner_kept)
      : fs_(fs), path_(std::move(path)), mode_(mode), owner_kept_(owner_kept) {
    // open_pages_ rises here and falls only in the destructor.
    ++fs_.open_pages_;
  }
  ~MemoryPage() override { --fs_.open_pages_; }

  Status Append(std::string_view bytes) override {
    const long fails_at = fs_.faults.write_fails_at;
    // With write_fails_at 10, 8 bytes held and 5 more appended, only 2 are kept and ENOSPC
    // returned, so the buffer never passes the limit; -1 disables it.
    if (fails_at >= 0 && bytes_.size() + bytes.size() > static_cast<std::size_t>(fails_at)) {
      bytes_.append(bytes.substr(0, static_cast<std::size_t>(fails_at) - bytes_.size()));
      return Status::FromErrno(Status::Op::kWrite, path_, ENOSPC);
    }
    bytes_.append(bytes);
    return Status::Ok();
  }

  Status Commit() override {
    const Faults& injected = fs_.faults;
    // The first injected failure, in the order sync, close, rename, returns before nodes_ changes,
    // so an existing entry at path_ stays as it was.
    if (injected.sync != 0) return Status::FromErrno(Status::Op::kSync, path_, injected.sync);
    if (injected.close != 0) return Status::FromErrno(Status::Op::kClose, path_, injected.close);
    if (injected.rename != 0) return Status::FromErrno(Status::Op::kRename, path_, injected.rename);
    Node node;
    node.info = PathInfo{FileKind::kFile, mode_, kSelf, kSelf, 1};
    // A new page belongs to kSelf unless owner_kept, when owner and group both take owner_, which
    // CreatePage sets to the replaced file's owner.
    if (owner_kept_) node.info.owner = node.info.group = owner_;
    node.bytes = std::move(bytes_);
    fs_.nodes_[path_] = std::move(node);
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

// "" maps to ".", "/p/" to "/p", and "/" stays "/"; only one trailing slash goes.
std::string MemoryFileSystem::FolderKey(const std::string& folder) {
  if (folder.empty()) return ".";
  if (folder.size() > 1 && folder.back() == '/') return folder.substr(0, folder.size() - 1);
  return folder;
}

void MemoryFileSystem::AddFolder(const std::string& folder) { folders_.insert(FolderKey(folder)); }

void MemoryFileSystem::AddFile(const std::string& path, std::string bytes, std::uint32_t mode,
                               std::uint32_t owner, std::uint64_t links) {
  // A bare name has an empty folder part and so registers ".".
  AddFolder(std::string(FolderPart(path)));
  Node node;
  node.info = PathInfo{FileKind::kFile, mode, owner, owner, links};
  node.bytes = std::move(bytes);
  nodes_[path] = std::move(node);
}

void MemoryFileSystem::AddLink(const std::string& path, std::string target) {
  AddFolder(std::string(FolderPart(path)));
  Node node;
  node.info = PathInfo{FileKind::kLink, 0777, kSelf, kSelf, 1};
  node.target = std::move(target);
  nodes_[path] = std::move(node);
}

void MemoryFileSystem::AddSpecial(const std::string& path) {
  AddFolder(std::string(FolderPart(path)));
  Node node;
  node.info = PathInfo{FileKind::kOther, 0644, kSelf, kSelf, 1};
  nodes_[path] = std::move(node);
}

std::optional<std::string> MemoryFileSystem::Contents(const std::string& path) const {
  const auto it = nodes_.find(path);
  if (it == nodes_.end() || it->second.info.kind != FileKind::kFile) return std::nullopt;
  return it->second.bytes;
}

PathInfo MemoryFileSystem::Info(const std::string& path) const {
  // Folders are checked first; an unknown path gives a default PathInfo.
  if (folders_.count(FolderKey(path)) != 0) {
    return PathInfo{FileKind::kDirectory, 0755, kSelf, kSelf, 2};
  }
  const auto it = nodes_.find(path);
  return it == nodes_.end() ? PathInfo{} : it->second.info;
}

std::vector<std::string> MemoryFileSystem::Names(const std::string& folder) const {
  const std::string key = FolderKey(folder);
  std::vector<std::string> names;
  const auto add_children = [&](const std::string& path) {
    // For folder "/p/" the key is "/p", and "/p/a.jpg" counts as child a.jpg since its folder part
    // keys to the same; the folder itself is skipped. Sorting is bytewise.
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
FileKind MemoryFileSystem::KindOfEntry(const std::string& path) const {
  PathInfo info = Info(path);
  if (info.kind != FileKind::kLink) return info.kind;
  const std::string& target = nodes_.at(path).target;
  // A relative target is joined to the link's own folder; a target that is missing or itself a
  // link is reported as kOther, so such links never look like files.
  const std::string resolved =
      !target.empty() && target.front() == '/' ? target : std::string(FolderPart(path)) + target;
  info = Info(resolved);
  return info.kind == FileKind::kMissing || info.kind == FileKind::kLink ? FileKind::kOther
                                                                         : info.kind;
}

Status MemoryFileSystem::ListFolder(const std::string& folder, const EntryVisitor& visit) {
  const int open_error = faults.open_folder != 0 ? faults.open_folder
                                                 : (folders_.count(FolderKey(folder)) ? 0 : ENOENT);
  if (open_error != 0) return Status::FromErrno(Status::Op::kOpenFolder, folder, open_error);
  // An empty folder names entries bare, matching how AddFile stores names without a folder.
  const std::string prefix = folder.empty() ? "" : FolderKey(folder) + "/";
  long visited = 0;
  for (const std::string& name : Names(folder)) {
    // With list_fails_after 2, two entries are visited and the third fails with EIO; -1 never
    // matches because visited starts at 0.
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

Status MemoryFileSystem::CreatePage(const std::string& path, const PathInfo& replaced,
                                    std::unique_ptr<NewPage>* page) {
  if (faults.create != 0) return Status::FromErrno(Status::Op::kCreate, path, faults.create);
  if (folders_.count(FolderKey(std::string(FolderPart(path)))) == 0) {
    return Status::FromErrno(Status::Op::kCreate, path, ENOENT);
  }
  const bool replaces_file = replaced.kind == FileKind::kFile;
  // Replacing a file whose owner cannot write, such as mode 0444, fails with EACCES.
  if (replaces_file && (replaced.mode & 0200) == 0) {
    return Status::FromErrno(Status::Op::kCreate, path, EACCES);
  }
  // Anything but a file is replaced by a 0644 page owned as usual; a file passes on its mode, and
  // its owner too unless faults.owner is set and that owner is not kSelf.
  const bool owner_kept = !replaces_file || replaced.owner == kSelf || !faults.owner;
  auto made =
      std::make_unique<MemoryPage>(*this, path, replaces_file ? replaced.mode : 0644, owner_kept);
  if (replaces_file && owner_kept) made->set_owner(replaced.owner);
  *page = std::move(made);
  return Status::Ok();
}

}  // namespace lumenfold
