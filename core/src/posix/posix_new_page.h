// The host's new page: a new file in the page's folder, which keeps what it
// replaces as far as it can, and leaves no hidden name behind on a stop.
#ifndef LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_
#define LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_

#include <memory>
#include <optional>
#include <string>

#include "lumenfold/file_system.h"
#include "posix/posix_write.h"
#include "posix/stop_signals.h"

namespace lumenfold {

class PosixNewPage final : public NewPage {
 public:
  // Starts the file that will become the page at `path`, as
  // FileSystem::CreatePage() does; `unnamed_where_allowed`: false to write
  // it named from the start, as where the file system has no unnamed files.
  static Status Create(const std::string& path, const PathInfo& replaced,
                       bool unnamed_where_allowed, std::unique_ptr<NewPage>* page);
  // The same, with the page's folder at `folder` relative to `folder_at`
  // (or AT_FDCWD).
  static Status Create(int folder_at, const std::string& folder, const std::string& path,
                       const PathInfo& replaced, bool unnamed_where_allowed,
                       std::unique_ptr<NewPage>* page);

  Status Append(std::string_view bytes) override { return file_.Append(bytes); }
  Status Commit() override;
  Status SyncFolder() override;
  bool owner_kept() const override { return owner_kept_; }

 private:
  // The page's folder, closed after everything that names things in it.
  struct FolderDescriptor {
    ~FolderDescriptor();
    int fd;
  };

  PosixNewPage(int folder_fd, const std::string& path);
  Status Start(bool unnamed_where_allowed);
  // Gives the page the mode, owner and group of the file it replaces.
  void KeepAttributes(const PathInfo& replaced);

  FolderDescriptor folder_;
  std::optional<RemovalOnSignal> removal_;  // While the file has a hidden name.
  PosixFileWriter file_;
  bool owner_kept_ = true;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_
