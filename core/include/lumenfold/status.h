// The outcome of asking the file system for something: success, or what
// failed, on which path, and the system's reason.
#ifndef LUMENFOLD_STATUS_H_
#define LUMENFOLD_STATUS_H_

#include <string>
#include <string_view>

namespace lumenfold {

class Status {
 public:
  // The step that failed; kNone for success.
  enum class Op {
    kNone,
    kOpenFolder,  // The folder could not be opened for listing.
    kReadFolder,  // Listing the folder broke off part way.
    kLook,        // What is at a path could not be found out.
    kCreate,      // The new page could not be started.
    kWrite,
    kSync,
    kClose,
    kRename,      // The new page could not be put in place.
    kSyncFolder,  // The folder could not be synced after the page was put in place.
    kMakeFolder,  // A folder could not be made.
    kOpen,        // A file could not be opened for reading.
    kRead,
    kNotAFile,    // Something else than a regular file or a folder is where one was wanted.
    kTooLarge,    // A file is larger than the reader takes.
    kRemove,
    kLock,
  };

  // Success.
  Status() = default;
  static Status Ok() { return Status(); }

  // A failure of `op` on `path` for the system's error number `error`.
  static Status FromErrno(Op op, std::string path, int error);
  // A failure for a reason the system gives no number for.
  static Status Failed(Op op, std::string path, std::string reason);

  bool ok() const { return op_ == Op::kNone; }
  Op op() const { return op_; }
  const std::string& path() const { return path_; }
  // The system's word on the failure ("Input/output error"); empty on success.
  const std::string& reason() const { return reason_; }
  // The error number behind the failure; 0 when there is none.
  int error_number() const { return error_number_; }

  // "OK", or the step, the path and the reason: "write /p/DSC.htm: No space left on device".
  std::string ToString() const;

 private:
  Status(Op op, std::string path, std::string reason, int error_number)
      : op_(op), path_(std::move(path)), reason_(std::move(reason)), error_number_(error_number) {}

  Op op_ = Op::kNone;
  std::string path_;
  std::string reason_;
  int error_number_ = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_STATUS_H_
