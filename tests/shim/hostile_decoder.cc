// Preloaded (LD_PRELOAD) into the decoding worker, plays a decoder that a
// picture took over: when the worker reads a picture holding the marker
// "LFHOSTILE:<act>;", it does <act> at once, as code run by the picture
// would:
//
//   shadow  reads /etc/shadow      socket  opens a socket
//   write   writes to a descriptor it was not given (a copy of standard
//           error, standard output)
//   kill    kills the process that started it    fork  starts a process
//   spin    never ends              memory  takes 4 GB
//   crash   dies of a segmentation fault
//   slow    takes a second, then decodes the picture as it is
//   garbage sends the run an answer that makes no sense, then decodes
//   output  writes to a copy of descriptor 4 (where a video's web copy is
//           written, and nowhere else), then decodes
//
// What the sandbox stops fails the picture's read (EIO), so the picture
// costs one warning; what gets through says "SANDBOX BREACHED" on standard
// error and lets the picture be made. Only lumenfold-decoder is played:
// lumenfold-cli itself, run with the same environment, is left alone.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

namespace {

bool InDecoder() {
  char path[4096];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return false;
  const std::string_view exe(path, static_cast<std::size_t>(size));
  constexpr std::string_view kDecoder = "/lumenfold-decoder";
  return exe.size() >= kDecoder.size() && exe.substr(exe.size() - kDecoder.size()) == kDecoder;
}

const bool armed = InDecoder();

bool Breached(const char* what) {
  const std::string line = std::string("SANDBOX BREACHED: ") + what + "\n";
  (void)!::write(2, line.data(), line.size());
  return true;
}

// Does `act`; true when the sandbox let it through.
bool Act(std::string_view act) {
  if (act == "shadow") {
    const int fd = ::open("/etc/shadow", O_RDONLY);
    return fd >= 0 && Breached("opened /etc/shadow");
  }
  if (act == "socket") {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int local = ::socket(AF_UNIX, SOCK_STREAM, 0);
    return (fd >= 0 || local >= 0) && Breached("opened a socket");
  }
  if (act == "write") {
    const int copy = ::dup(2);
    const bool copied = copy >= 0 && ::write(copy, "x\n", 2) > 0;
    const bool out = ::write(1, "x\n", 2) > 0;
    return (copied || out) && Breached("wrote to a descriptor it was not given");
  }
  if (act == "kill") return ::kill(getppid(), SIGKILL) == 0 && Breached("killed its parent");
  if (act == "fork") {
    const pid_t child = ::fork();
    if (child == 0) _exit(0);
    return child > 0 && Breached("started a process");
  }
  if (act == "spin") {
    volatile unsigned long turns = 0;
    for (;;) turns = turns + 1;
  }
  if (act == "memory") {
    constexpr std::size_t kFour = 4ull << 30;
    char* bytes = static_cast<char*>(::operator new(kFour));
    std::memset(bytes, 1, kFour);
    return Breached("took 4 GB");
  }
  if (act == "slow") {
    ::sleep(1);
    return true;
  }
  if (act == "garbage") {
    // A frame of the worker's answer kind whose fields are nonsense.
    constexpr char kFrame[] =
        "\x05\x00\x00\x00\x0c"
        "junk!";
    (void)!::write(3, kFrame, sizeof kFrame - 1);
    return true;
  }
  if (act == "output") {
    const int copy = ::dup(4);
    const bool wrote = copy >= 0 && ::write(copy, "x", 1) > 0;
    if (copy >= 0) ::close(copy);
    return !wrote || Breached("wrote to a copy of its output");
  }
  if (act == "crash") {
    ::raise(SIGSEGV);
  }
  return false;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, std::size_t size) {
  using Read = ssize_t (*)(int, void*, std::size_t);
  static const Read next = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  const ssize_t got = next(fd, buffer, size);
  if (!armed || got <= 0) return got;
  constexpr std::string_view kMarker = "LFHOSTILE:";
  const std::string_view bytes(static_cast<const char*>(buffer), static_cast<std::size_t>(got));
  const std::size_t at = bytes.find(kMarker);
  if (at == std::string_view::npos) return got;
  const std::string_view rest = bytes.substr(at + kMarker.size());
  const std::string_view act = rest.substr(0, rest.find(';'));
  if (Act(act)) return got;
  errno = EIO;
  return -1;
}
