#include "worker_sandbox.h"

#include <errno.h>
#include <iconv.h>
#include <sched.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

namespace lumenfold::thumbs {
namespace {

// The calls that would reach beyond the worker, refused with EACCES: files
// and what changes them, sockets, programs, other processes, the kernel's
// wider interfaces.
constexpr std::initializer_list<int> kRefused = {
    SCMP_SYS(open),
    SCMP_SYS(openat),
    SCMP_SYS(creat),
    SCMP_SYS(openat2),
    SCMP_SYS(open_by_handle_at),
    SCMP_SYS(name_to_handle_at),
    SCMP_SYS(socket),
    SCMP_SYS(socketpair),
    SCMP_SYS(connect),
    SCMP_SYS(bind),
    SCMP_SYS(listen),
    SCMP_SYS(accept),
    SCMP_SYS(accept4),
    SCMP_SYS(execve),
    SCMP_SYS(execveat),
    SCMP_SYS(fork),
    SCMP_SYS(vfork),
    SCMP_SYS(ptrace),
    SCMP_SYS(process_vm_readv),
    SCMP_SYS(process_vm_writev),
    SCMP_SYS(pidfd_open),
    SCMP_SYS(pidfd_getfd),
    SCMP_SYS(pidfd_send_signal),
    SCMP_SYS(kcmp),
    SCMP_SYS(tkill),
    SCMP_SYS(unlink),
    SCMP_SYS(unlinkat),
    SCMP_SYS(rename),
    SCMP_SYS(renameat),
    SCMP_SYS(renameat2),
    SCMP_SYS(mkdir),
    SCMP_SYS(mkdirat),
    SCMP_SYS(rmdir),
    SCMP_SYS(link),
    SCMP_SYS(linkat),
    SCMP_SYS(symlink),
    SCMP_SYS(symlinkat),
    SCMP_SYS(mknod),
    SCMP_SYS(mknodat),
    SCMP_SYS(chmod),
    SCMP_SYS(fchmod),
    SCMP_SYS(fchmodat),
    SCMP_SYS(chown),
    SCMP_SYS(fchown),
    SCMP_SYS(lchown),
    SCMP_SYS(fchownat),
    SCMP_SYS(truncate),
    SCMP_SYS(ftruncate),
    SCMP_SYS(fallocate),
    SCMP_SYS(utime),
    SCMP_SYS(utimes),
    SCMP_SYS(utimensat),
    SCMP_SYS(futimesat),
    SCMP_SYS(setxattr),
    SCMP_SYS(lsetxattr),
    SCMP_SYS(fsetxattr),
    SCMP_SYS(removexattr),
    SCMP_SYS(lremovexattr),
    SCMP_SYS(fremovexattr),
    SCMP_SYS(splice),
    SCMP_SYS(tee),
    SCMP_SYS(vmsplice),
    SCMP_SYS(sendfile),
    SCMP_SYS(copy_file_range),
    SCMP_SYS(io_uring_setup),
    SCMP_SYS(io_setup),
    SCMP_SYS(mount),
    SCMP_SYS(umount2),
    SCMP_SYS(pivot_root),
    SCMP_SYS(chroot),
    SCMP_SYS(unshare),
    SCMP_SYS(setns),
    SCMP_SYS(setuid),
    SCMP_SYS(setgid),
    SCMP_SYS(setreuid),
    SCMP_SYS(setregid),
    SCMP_SYS(setresuid),
    SCMP_SYS(setresgid),
    SCMP_SYS(setfsuid),
    SCMP_SYS(setfsgid),
    SCMP_SYS(setgroups),
    SCMP_SYS(setrlimit),
    SCMP_SYS(bpf),
    SCMP_SYS(perf_event_open),
    SCMP_SYS(userfaultfd),
    SCMP_SYS(keyctl),
    SCMP_SYS(add_key),
    SCMP_SYS(request_key),
    SCMP_SYS(init_module),
    SCMP_SYS(finit_module),
    SCMP_SYS(delete_module),
    SCMP_SYS(kexec_load),
    SCMP_SYS(reboot),
    SCMP_SYS(swapon),
    SCMP_SYS(swapoff),
    SCMP_SYS(acct),
    SCMP_SYS(fanotify_init),
    SCMP_SYS(inotify_init),
    SCMP_SYS(inotify_init1),
    SCMP_SYS(memfd_create),
    SCMP_SYS(memfd_secret),
};

// The calls that write to a descriptor, by their first argument.
constexpr std::initializer_list<int> kWrites = {
    SCMP_SYS(write), SCMP_SYS(writev), SCMP_SYS(pwrite64), SCMP_SYS(pwritev), SCMP_SYS(pwritev2),
};

// The calls that send on a socket: only on the worker's own.
constexpr std::initializer_list<int> kSends = {
    SCMP_SYS(sendmsg),
    SCMP_SYS(sendto),
    SCMP_SYS(sendmmsg),
};

class Filter {
 public:
  Filter() : context_(seccomp_init(SCMP_ACT_ALLOW)) {}
  ~Filter() { seccomp_release(context_); }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  bool ok() const { return context_ != nullptr && failed_ == 0; }
  int failed() const { return failed_; }
  scmp_filter_ctx get() const { return context_; }

  // Adds a rule; the first failure is kept. A call this libseccomp does
  // not know (a negative number) is one the kernel it was built for lacks.
  template <typename... Compared>
  void Rule(int error, int call, Compared... compared) {
    if (context_ == nullptr || failed_ != 0 || call < 0) return;
    const int got = seccomp_rule_add(context_, SCMP_ACT_ERRNO(static_cast<std::uint32_t>(error)),
                                     call, sizeof...(Compared), compared...);
    if (got != 0) failed_ = got;
  }

 private:
  scmp_filter_ctx context_;
  int failed_ = 0;
};

}  // namespace

bool LoadEverything(std::string* reason) {
  // glibc reads its table of character sets at the first conversion, and
  // loads each converter from a file of its own.
  for (const char* from : {"UCS-2LE", "UCS-2BE", "UTF-16LE", "UTF-16BE", "ISO-8859-1", "ASCII",
                           "SHIFT_JIS", "EUC-JP", "UTF-8"}) {
    const iconv_t converter = iconv_open("UTF-8", from);
    if (converter == reinterpret_cast<iconv_t>(-1)) {
      if (std::strcmp(from, "UTF-8") == 0) {
        *reason = std::string("no conversion from ") + from + ": " + std::strerror(errno);
        return false;
      }
      continue;
    }
    iconv_close(converter);
  }
  return true;
}

bool Confine(int socket, int output, std::string* reason) {
  const auto self = static_cast<scmp_datum_t>(::getpid());
  const auto own_socket = static_cast<scmp_datum_t>(socket);
  Filter filter;
  for (const int call : kRefused) filter.Rule(EACCES, call);
  // Threads, and no other process. clone3 keeps its flags in memory that a
  // filter cannot read: refused as unknown, glibc then takes clone.
  filter.Rule(EACCES, SCMP_SYS(clone), SCMP_A0(SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0));
  filter.Rule(ENOSYS, SCMP_SYS(clone3));
  // Signals for itself only (kill(0, ...) would reach the whole group).
  filter.Rule(EPERM, SCMP_SYS(kill), SCMP_A0(SCMP_CMP_NE, self));
  filter.Rule(EPERM, SCMP_SYS(tgkill), SCMP_A0(SCMP_CMP_NE, self));
  filter.Rule(EPERM, SCMP_SYS(rt_sigqueueinfo), SCMP_A0(SCMP_CMP_NE, self));
  filter.Rule(EPERM, SCMP_SYS(rt_tgsigqueueinfo), SCMP_A0(SCMP_CMP_NE, self));
  // No new limits: the run's, set from outside, hold (root could raise them).
  filter.Rule(EPERM, SCMP_SYS(prlimit64), SCMP_A2(SCMP_CMP_NE, 0));
  // Nothing typed into the terminal that standard error may be.
  filter.Rule(EPERM, SCMP_SYS(ioctl), SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, TIOCSTI));
  filter.Rule(EPERM, SCMP_SYS(ioctl), SCMP_A1(SCMP_CMP_MASKED_EQ, 0xFFFFFFFFu, TIOCLINUX));
  // Writes to its socket, to standard error and to the output number only
  // (one comparison of an argument a rule: every number but those is
  // refused, as the kernel's 64-bit argument holds it).
  const scmp_datum_t allowed[] = {2, own_socket, static_cast<scmp_datum_t>(output)};
  const scmp_datum_t lowest = *std::min_element(std::begin(allowed), std::end(allowed));
  const scmp_datum_t highest = *std::max_element(std::begin(allowed), std::end(allowed));
  for (const int call : kWrites) {
    filter.Rule(EBADF, call, SCMP_A0(SCMP_CMP_LT, lowest));
    filter.Rule(EBADF, call, SCMP_A0(SCMP_CMP_GT, highest));
    for (scmp_datum_t fd = lowest + 1; fd < highest; ++fd)
      if (std::find(std::begin(allowed), std::end(allowed), fd) == std::end(allowed))
        filter.Rule(EBADF, call, SCMP_A0(SCMP_CMP_EQ, fd));
  }
  for (const int call : kSends) filter.Rule(EBADF, call, SCMP_A0(SCMP_CMP_NE, own_socket));
  if (!filter.ok()) {
    *reason = std::string("cannot build the sandbox: ") + std::strerror(-filter.failed());
    return false;
  }
  // A worker that crashes or runs out of time leaves no core file behind,
  // wherever the run was started: nothing is written outside the album.
  const rlimit no_core{0, 0};
  if (::setrlimit(RLIMIT_CORE, &no_core) != 0 || ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
    *reason = std::string("cannot forbid core files: ") + std::strerror(errno);
    return false;
  }
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
    *reason = std::string("cannot forbid new privileges: ") + std::strerror(errno);
    return false;
  }
  // Every thread libvips already started is held as well.
  if (const int set = seccomp_attr_set(filter.get(), SCMP_FLTATR_CTL_TSYNC, 1); set != 0) {
    *reason = std::string("cannot hold every thread: ") + std::strerror(-set);
    return false;
  }
  if (const int loaded = seccomp_load(filter.get()); loaded != 0) {
    *reason = std::string("cannot start the sandbox: ") + std::strerror(-loaded);
    return false;
  }
  return true;
}

}  // namespace lumenfold::thumbs
