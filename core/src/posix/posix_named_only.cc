/*
 * Presents the host file system with unnamed files turned off: listing, looking, looking through
 * and opening for reading all pass unchanged to a PosixFileSystem member, while pages and folders
 * are made by the same PosixNewPage and PosixFolder calls with unnamed_where_allowed false. New
 * files therefore take a hidden name from the start. Each call to NewPosixFileSystemNamedOnly
 * returns a fresh wrapper with its own host.
 */
#include "posix/posix_named_only.h"

#include "lumenfold/posix_file_system.h"
#include "posix/posix_folder.h"
#include "posix/posix_new_page.h"

namespace lumenfold {
namespace {

// Reads as the host's file system does, and writes as one without unnamed
// files would.
class PosixFileSystemNamedOnly final : public FileSystem {
 public:
  Status ListFolder(const std::string& folder, const EntryVisitor& visit) override {
    return host_.ListFolder(folder, visit);
  }
  Status Look(const std::string& path, PathInfo* info) override { return host_.Look(path, info); }
  Status LookThrough(const std::string& path, PathInfo* info) override {
    return host_.LookThrough(path, info);
  }
  Status OpenForReading(const std::string& path, std::unique_ptr<InputFile>* file) override {
    return host_.OpenForReading(path, file);
  }
  Status CreatePage(const std::string& path, const PathInfo& replaced,
                    std::unique_ptr<NewPage>* page) override {
    // Only this flag differs from the host's way of writing.
    return PosixNewPage::Create(path, replaced, /*unnamed_where_allowed=*/false, page);
  }
  Status OpenFolder(const std::string& path, bool make, std::unique_ptr<Folder>* folder) override {
    return PosixFolder::Open(path, make, /*unnamed_where_allowed=*/false, folder);
  }

 private:
  PosixFileSystem host_;
};

}  // namespace

std::unique_ptr<FileSystem> NewPosixFileSystemNamedOnly() {
  return std::make_unique<PosixFileSystemNamedOnly>();
}

}  // namespace lumenfold
