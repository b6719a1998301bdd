#include "posix/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cassert>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lumenfold/stop_signals.h"

namespace lumenfold {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = 3;

// A signal handler reaches nothing but static storage, and may only use it
// through async-signal-safe calls: hence the fixed buffer and the flags.
char g_removal_name[NAME_MAX + 1];
volatile std::sig_atomic_t g_removal_folder_fd = -1;
volatile std::sig_atomic_t g_removal_armed = 0;
volatile std::sig_atomic_t g_stop_signal = 0;  // The signal that asked to stop; 0 while none did.

extern "C" void RemoveAndStop(int signal_number) {
  if (g_removal_armed != 0) ::unlinkat(g_removal_folder_fd, g_removal_name, 0);
  // The signal is blocked while its handler runs: raised again with the
  // default action, it ends the process once the handler returns, with the
  // status the parent expects of it.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

extern "C" void AskToStop(int signal_number) { g_stop_signal = signal_number; }

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kStopSignals) sigaddset(&set, signal_number);
  return set;
}

// Whether a handler of ours may take the place of `previous`.
enum class Takes {
  kDefaultOnly,    // Only where the signal would end the process as it is.
  kAllButIgnored,  // Everywhere but where the program ignores it.
};

bool MayTake(const struct sigaction& previous, Takes takes) {
  if ((previous.sa_flags & SA_SIGINFO) != 0) return takes == Takes::kAllButIgnored;
  if (takes == Takes::kDefaultOnly) return previous.sa_handler == SIG_DFL;
  return previous.sa_handler != SIG_IGN;
}

// Installs `handler` for each stop signal it may take; `installed` says which.
void InstallForStopSignals(void (*handler)(int), Takes takes, bool (&installed)[kStopSignalCount]) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = StopSignalSet();
  for (int i = 0; i < kStopSignalCount; ++i) {
    struct sigaction previous {};
    if (sigaction(kStopSignals[i], nullptr, &previous) != 0) continue;
    installed[i] = MayTake(previous, takes) && sigaction(kStopSignals[i], &action, nullptr) == 0;
  }
}

void RestoreDefaults(const bool (&installed)[kStopSignalCount]) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  for (int i = 0; i < kStopSignalCount; ++i) {
    if (installed[i]) sigaction(kStopSignals[i], &default_action, nullptr);
  }
}

}  // namespace

BlockedStopSignals::BlockedStopSignals() {
  const sigset_t set = StopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

BlockedStopSignals::~BlockedStopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

RemovalOnSignal::RemovalOnSignal(int folder_fd, const std::string& name) {
  assert(folder_fd >= 0 && g_removal_armed == 0);
  if (name.size() >= sizeof g_removal_name) return;  // No file can have it.
  std::memcpy(g_removal_name, name.c_str(), name.size() + 1);
  g_removal_folder_fd = folder_fd;
  g_removal_armed = 1;
  InstallForStopSignals(RemoveAndStop, Takes::kDefaultOnly, installed_);
}

RemovalOnSignal::~RemovalOnSignal() {
  RestoreDefaults(installed_);
  g_removal_armed = 0;
}

StopOnSignal::StopOnSignal() {
  InstallForStopSignals(AskToStop, Takes::kAllButIgnored, installed_);
}

StopOnSignal::~StopOnSignal() { RestoreDefaults(installed_); }

bool StopOnSignal::Requested() { return g_stop_signal != 0; }

void StopOnSignal::EndAsSignalled() {
  const int signal_number = g_stop_signal != 0 ? g_stop_signal : SIGTERM;
  std::fflush(stderr);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);
}

}  // namespace lumenfold
