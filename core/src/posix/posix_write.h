// Writing a new file on the host: the steps the page and the thumbnails share.
#ifndef LUMENFOLD_CORE_SRC_POSIX_WRITE_H_
#define LUMENFOLD_CORE_SRC_POSIX_WRITE_H_

#include <sys/types.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>

#include "lumenfold/status.h"

namespace lumenfold {

// A new file in a folder open as a descriptor, that takes its name there
// only when it is whole, in one step that replaces whatever had the name.
// It is written unnamed (O_TMPFILE) where the file system allows it, else
// under a hidden name (TempFileName) from the start; an unnamed file gets
// a hidden name only at the end, to be renamed over its own. Destroying it
// before then closes it and removes its hidden name. Every failure names
// `shown`.
// The most a rendition, the folder of renditions or a new page may allow,
// whatever the umask: those files are made in folders that other users may
// control, often by root, so nobody but their owner may change them.
inline constexpr mode_t kRenditionFileMode = 0644;
inline constexpr mode_t kRenditionFolderMode = 0755;

class PosixFileWriter {
 public:
  // Called with the hidden name as soon as the file has it, with SIGINT,
  // SIGTERM and SIGHUP blocked since before the name existed.
  using NamedHook = std::function<void(const std::string& hidden_name)>;

  // The file is made with `mode` (less the umask), as open() makes files.
  // REQUIRES: `folder_fd` stays open for as long as the writer lives.
  PosixFileWriter(int folder_fd, std::string name, std::string shown, NamedHook on_named = {},
                  mode_t mode = 0666);
  ~PosixFileWriter();
  PosixFileWriter(const PosixFileWriter&) = delete;
  PosixFileWriter& operator=(const PosixFileWriter&) = delete;

  // Opens the file unnamed; false where the file system cannot.
  bool StartUnnamed();
  // Opens the file under a fresh hidden name. Fails with kCreate.
  Status StartNamed();

  // Appends all of `bytes`, or fails with kWrite.
  Status Append(std::string_view bytes);
  // Syncs the file's data. Fails with kSync.
  Status Sync();
  // Gives an unnamed file a hidden name (kRename), closes the file
  // (kClose), and renames the hidden name over its own (kRename). A file is
  // closed before it takes its name, so that no error of the close can
  // follow a replaced file. On failure its name keeps what it had.
  Status Replace();

  // The open file, read and write (so that another process handed it may
  // fill it and read back what it wrote), from a start until Replace().
  int fd() const { return fd_; }
  const std::string& shown() const { return shown_; }

 private:
  // Gives a fresh hidden name to `make`, which makes it and returns 0 or an
  // error number; tries another while the name is taken.
  Status TakeHiddenName(Status::Op op, const std::function<int(const std::string&)>& make);

  int folder_fd_;
  std::string name_;
  std::string shown_;
  NamedHook on_named_;
  mode_t mode_;
  int fd_ = -1;
  std::string hidden_name_;  // Once the file has one, until it is renamed.
  std::mt19937_64 draw_{std::random_device{}()};
};

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_WRITE_H_
