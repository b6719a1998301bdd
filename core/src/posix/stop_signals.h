// The signals that stop a run, and what the program does when one arrives
// while it writes: hold them off, or remove a half-made file first.
#ifndef LUMENFOLD_CORE_SRC_POSIX_STOP_SIGNALS_H_
#define LUMENFOLD_CORE_SRC_POSIX_STOP_SIGNALS_H_

#include <csignal>
#include <string>

namespace lumenfold {

// Blocks SIGINT, SIGTERM and SIGHUP for its lifetime, so that a name can be
// made and its removal arranged with nothing in between.
class BlockedStopSignals {
 public:
  BlockedStopSignals();
  ~BlockedStopSignals();
  BlockedStopSignals(const BlockedStopSignals&) = delete;
  BlockedStopSignals& operator=(const BlockedStopSignals&) = delete;

 private:
  sigset_t previous_;
};

// While it lives, SIGINT, SIGTERM and SIGHUP remove `name` from the folder
// open as `folder_fd` and then end the process as the signal would have.
// Signals the program ignores or handles itself are left to it.
// REQUIRES: `folder_fd` stays open while it lives; no other one lives (the
// process writes one page at once).
class RemovalOnSignal {
 public:
  RemovalOnSignal(int folder_fd, const std::string& name);
  ~RemovalOnSignal();
  RemovalOnSignal(const RemovalOnSignal&) = delete;
  RemovalOnSignal& operator=(const RemovalOnSignal&) = delete;

 private:
  bool installed_[3] = {};
};

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_STOP_SIGNALS_H_
