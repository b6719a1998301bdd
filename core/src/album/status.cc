/*
 * Builds failure statuses and formats them as text such as "read folder photos/: Permission
 * denied". An errno status takes its reason from strerror; Failed() takes a given reason with code
 * 0.
 */
#include "lumenfold/status.h"

#include <cstring>

namespace lumenfold {
namespace {

// The step's name as ToString() writes it: "read folder", "rename", ...
std::string_view OpName(Status::Op op) {
  // The switch has no default, so each Op must be listed here.
  switch (op) {
    case Status::Op::kNone:
      return "ok";
    case Status::Op::kOpenFolder:
      return "open folder";
    case Status::Op::kReadFolder:
      return "read folder";
    case Status::Op::kLook:
      return "look at";
    case Status::Op::kCreate:
      return "create";
    case Status::Op::kWrite:
      return "write";
    case Status::Op::kSync:
      return "sync";
    case Status::Op::kClose:
      return "close";
    case Status::Op::kRename:
      return "rename";
    case Status::Op::kSyncFolder:
      return "sync folder";
    case Status::Op::kMakeFolder:
      return "make folder";
    case Status::Op::kOpen:
      return "open";
    case Status::Op::kRead:
      return "read";
    case Status::Op::kNotAFile:
      return "not a file";
    case Status::Op::kTooLarge:
      return "too large";
    case Status::Op::kRemove:
      return "remove";
    case Status::Op::kLock:
      return "lock";
  }
  // This is reached only for a value outside the listed enumerators.
  return "?";
}

}  // namespace

Status Status::FromErrno(Op op, std::string path, int error) {
  return Status(op, std::move(path), std::strerror(error), error);
}

Status Status::Failed(Op op, std::string path, std::string reason) {
  return Status(op, std::move(path), std::move(reason), 0);
}

std::string Status::ToString() const {
  if (ok()) return "OK";
  // The text is the step's name, then the path, then the reason.
  return std::string(OpName(op_)) + " " + path_ + ": " + reason_;
}

}  // namespace lumenfold
