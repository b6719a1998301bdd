// Runs lumenfold-cli as a user would, and collects what it says.
#ifndef LUMENFOLD_TESTS_CLI_RUN_CLI_H_
#define LUMENFOLD_TESTS_CLI_RUN_CLI_H_

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace lumenfold::test {

// Built with AddressSanitizer: every allocation holds about twice its size,
// and the program runs some times slower, so bounds of memory mean nothing
// and bounds of time need room.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// The most a run may hold, whatever the album holds.
inline constexpr long kMostMemoryKb = 512 * 1024;
// A run of the hostile albums' tests that takes longer hangs.
inline constexpr std::chrono::seconds kHang{kSanitized ? 60 : 20};

struct CliRun {
  int status = -1;         // The exit status; -1 when it did not exit.
  int signal = 0;          // The signal that ended it, if one did.
  bool timed_out = false;  // It ran past CliSetup::timeout and was killed.
  long max_rss_kb = 0;     // The most memory it held at once.
  std::string out;
  std::string err;
};

struct CliSetup {
  std::string cwd;                       // Where it runs; empty: here.
  std::vector<std::string> environment;  // Added to LC_ALL=C and a fixed date.
  long file_size_limit = -1;             // Bytes any file may reach; -1: no limit.
  bool as_nobody = false;                // Drop root's privileges first.
  uid_t as_user = 0;                     // Not root: become this user first,
  gid_t as_group = 0;                    // of this group only.
  std::string program;                   // Another copy to run; empty: the one built.
  std::chrono::seconds timeout{0};       // Killed after this long, as hung; 0: never.
  std::string stdout_path;               // Standard output goes there; empty: captured.
  bool own_group = false;                // In a process group of its own, as a shell's job.
};

namespace detail {

[[noreturn]] inline void ExecCli(const std::vector<std::string>& args, const CliSetup& setup) {
  if (!setup.cwd.empty() && chdir(setup.cwd.c_str()) != 0) _exit(97);
  if (setup.own_group) setpgid(0, 0);
  if (setup.file_size_limit >= 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(setup.file_size_limit),
                       static_cast<rlim_t>(setup.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (setup.as_nobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(95);
  if (setup.as_user != 0 && (setgroups(1, &setup.as_group) != 0 || setgid(setup.as_group) != 0 ||
                             setuid(setup.as_user) != 0))
    _exit(95);
  setenv("LC_ALL", "C", 1);
  setenv("SOURCE_DATE_EPOCH", "1796947200", 1);  // 2026-12-11
  for (const std::string& variable : setup.environment) putenv(strdup(variable.c_str()));
  std::vector<char*> argv;
  std::string program = setup.program.empty() ? LUMENFOLD_CLI_PATH : setup.program;
  argv.push_back(program.data());
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(96);
}

inline int WaitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace detail

// Waits until process `pid` holds a file in `folder` (which ends in '/')
// open: the page it writes, named or not. False if it ended first.
inline bool WaitUntilWriting(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd/";
  const std::string stat_path = "/proc/" + std::to_string(pid) + "/stat";
  for (;;) {
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(fds, ignored)) {
      const std::string target = std::filesystem::read_symlink(fd.path(), ignored).string();
      if (target.rfind(folder, 0) == 0) return true;
    }
    const std::string stat = ReadFile(stat_path);
    const std::size_t state = stat.rfind(')') + 2;
    if (stat.empty() || state >= stat.size() || stat[state] == 'Z') return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A run in the background, to be signalled while it works, then waited for.
// Standard input is /dev/null, so the program sees no terminal.
class CliProcess {
 public:
  CliProcess(const std::vector<std::string>& args, const CliSetup& setup = {})
      : timeout_(setup.timeout) {
    const std::string out_path = capture_ / "out";
    const std::string err_path = capture_ / "err";
    pid_ = fork();
    if (pid_ == 0) {
      const int in = open("/dev/null", O_RDONLY);
      const std::string& out_to = setup.stdout_path.empty() ? out_path : setup.stdout_path;
      const int out = open(out_to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      detail::ExecCli(args, setup);
    }
  }
  CliProcess(const CliProcess&) = delete;
  CliProcess& operator=(const CliProcess&) = delete;
  ~CliProcess() {
    if (pid_ > 0) Wait();
  }

  pid_t pid() const { return pid_; }

  CliRun Wait() {
    CliRun run;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    for (;;) {
      const pid_t ended = wait4(pid_, &status, timeout_.count() > 0 ? WNOHANG : 0, &usage);
      if (ended == pid_ || (ended < 0 && errno != EINTR)) break;
      if (ended == 0 && std::chrono::steady_clock::now() >= deadline) {
        run.timed_out = true;
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, &usage);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.max_rss_kb = usage.ru_maxrss;
    run.out = ReadFile(capture_ / "out");
    run.err = ReadFile(capture_ / "err");
    return run;
  }

 private:
  TempDir capture_;
  std::chrono::seconds timeout_;
  pid_t pid_ = -1;
};

inline CliRun RunCli(const std::vector<std::string>& args, const CliSetup& setup = {}) {
  return CliProcess(args, setup).Wait();
}

// Runs on a pseudo-terminal `columns` wide (0: one that tells no width) and
// types `answer` and Enter at the question; `out` is everything the
// terminal showed. Of `setup`, only the environment counts.
inline CliRun RunCliOnTerminal(const std::vector<std::string>& args, const std::string& answer,
                               unsigned short columns = 0, const CliSetup& setup = {}) {
  int master = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  const pid_t pid = forkpty(&master, nullptr, nullptr, columns > 0 ? &size : nullptr);
  if (pid == 0) {
    CliSetup environment_only;
    environment_only.environment = setup.environment;
    detail::ExecCli(args, environment_only);
  }
  CliRun run;
  std::string typed = answer + "\n";
  bool answered = false;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    run.out.append(buffer, static_cast<std::size_t>(n));
    if (!answered && run.out.find("[y/N]") != std::string::npos) {
      answered = write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
    }
  }
  close(master);
  run.status = detail::WaitFor(pid);
  return run;
}

// The warnings in `err` that mention `about` ("" for every warning).
inline std::size_t WarningsAbout(const std::string& err, const std::string& about) {
  std::size_t count = 0;
  std::size_t at = 0;
  while (at < err.size()) {
    const std::size_t end = std::min(err.find('\n', at), err.size());
    const std::string line = err.substr(at, end - at);
    if (line.find("warning:") != std::string::npos && line.find(about) != std::string::npos)
      ++count;
    at = end + 1;
  }
  return count;
}

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_RUN_CLI_H_
