#include "posix/removal_on_signal.h"

#include <unistd.h>

#include <climits>
#include <cstring>

namespace lumenfold {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches nothing but static storage, and may only use it
// through async-signal-safe calls: hence the fixed buffer and the flag.
char g_removal_path[PATH_MAX];
volatile std::sig_atomic_t g_removal_armed = 0;

extern "C" void RemoveAndStop(int signal_number) {
  if (g_removal_armed != 0) ::unlink(g_removal_path);
  // The signal is blocked while its handler runs: raised again with the
  // default action, it ends the process once the handler returns, with the
  // status the parent expects of it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kStopSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

BlockedStopSignals::BlockedStopSignals() {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

BlockedStopSignals::~BlockedStopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovalOnSignal::RemovalOnSignal(const std::string& path) {
  if (path.size() >= sizeof g_removal_path) return;
  std::memcpy(g_removal_path, path.c_str(), path.size() + 1);
  g_removal_armed = 1;
  struct sigaction action {};
  action.sa_handler = RemoveAndStop;
  action.sa_mask = StopSignalSet();
  for (int i = 0; i < 3; ++i) {
    struct sigaction previous {};
    if (sigaction(kStopSignals[i], nullptr, &previous) != 0) continue;
    const bool default_action =
        (previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_DFL;
    installed_[i] = default_action && sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

RemovalOnSignal::~RemovalOnSignal() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int i = 0; i < 3; ++i) {
    if (installed_[i]) sigaction(kStopSignals[i], &default_action, nullptr);
  }
  g_removal_armed = 0;
}

}  // namespace lumenfold
