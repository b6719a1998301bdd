// Users made for a test of root's runs on other users' folders (CI runs as
// root), and removed after it.
#ifndef LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_
#define LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace lumenfold::test {

// A user of its own for each test, removed after it whether it passed or
// not; `role` tells apart the users of one test.
class ThrowawayUser {
 public:
  explicit ThrowawayUser(const std::string& role = "hostile")
      : name_("lf" + role + std::to_string(getpid())) {
    Command("userdel " + name_ + " 2>/dev/null");  // Left by a crashed test of this pid.
    Command("useradd --no-create-home --user-group --shell /usr/sbin/nologin " + name_);
    if (const passwd* entry = getpwnam(name_.c_str())) {
      uid_ = entry->pw_uid;
      gid_ = entry->pw_gid;
    }
  }
  ~ThrowawayUser() {
    if (uid_ != 0) Command("userdel " + name_);
  }
  ThrowawayUser(const ThrowawayUser&) = delete;
  ThrowawayUser& operator=(const ThrowawayUser&) = delete;

  bool exists() const { return uid_ != 0; }
  uid_t uid() const { return uid_; }
  const std::string& name() const { return name_; }
  gid_t gid() const { return gid_; }

  // Does `act` in a child process that is this user and no one else.
  bool Does(const std::function<bool()>& act) const {
    const pid_t pid = fork();
    if (pid == 0) {
      if (setgroups(1, &gid_) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(2);
      _exit(act() ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // A process of this user's that holds flock() on `path` until the result
  // ends it; none (-1) when the user cannot open the path or lock it.
  class Holder {
   public:
    explicit Holder(pid_t pid) : pid_(pid) {}
    ~Holder() {
      if (pid_ <= 0) return;
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holds() const { return pid_ > 0; }

   private:
    pid_t pid_;
  };
  std::unique_ptr<Holder> Holds(const std::string& path) const {
    int ready[2];
    if (pipe(ready) != 0) return std::make_unique<Holder>(-1);
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      if (setgroups(1, &gid_) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0) _exit(2);
      const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW);
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    const bool held = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (held) return std::make_unique<Holder>(pid);
    waitpid(pid, nullptr, 0);
    return std::make_unique<Holder>(-1);
  }

 private:
  static void Command(const std::string& command) { (void)std::system(command.c_str()); }

  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_
