// A user made for one test, as root, and removed after it.
#ifndef LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_
#define LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace lumenfold::test {

// A user of its own for each test, removed after it whether it passed or
// not, who owns the album under test.
class ThrowawayUser {
 public:
  ThrowawayUser() : name_("lfhostile" + std::to_string(getpid())) {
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

 private:
  static void Command(const std::string& command) { (void)std::system(command.c_str()); }

  std::string name_;
  uid_t uid_ = 0;
  gid_t gid_ = 0;
};

}  // namespace lumenfold::test

#endif  // LUMENFOLD_TESTS_CLI_THROWAWAY_USER_H_
