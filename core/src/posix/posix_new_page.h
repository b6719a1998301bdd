// The host's new page: an open file beside the page, named or not yet.
#ifndef LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_
#define LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lumenfold/file_system.h"
#include "posix/stop_signals.h"

namespace lumenfold {

class PosixNewPage final : public NewPage {
 public:
  // Creates the file that will become the page at `path`.
  static Status Create(const std::string& path, bool unnamed_where_allowed,
                       std::unique_ptr<PosixNewPage>* page);
  ~PosixNewPage() override;

  // Gives the page the mode, owner and group of the file it replaces.
  void KeepAttributes(const PathInfo& replaced);

  Status Append(std::string_view bytes) override;
  Status Commit() override;
  Status SyncFolder() override;
  bool owner_kept() const override { return owner_kept_; }

 private:
  PosixNewPage(std::string path, std::string folder)
      : path_(std::move(path)), folder_(std::move(folder)) {}
  Status CreateNamed();
  Status LinkUnnamed();
  // Gives a fresh hidden name beside the page to `make`, which makes it
  // and returns 0 or an error number, and arranges its removal on a stop
  // signal with nothing in between.
  Status MakeHiddenName(Status::Op op, const std::function<int(const std::string&)>& make);

  std::string path_;
  std::string folder_;  // The page's folder part; empty for the current folder.
  int fd_ = -1;
  std::string temp_path_;  // The hidden name, once the file has one.
  std::optional<RemovalOnSignal> removal_;
  bool committed_ = false;
  bool owner_kept_ = true;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_NEW_PAGE_H_
