// The thumbnails of lumenfold-cli, each picture decoded in a worker process
// (lumenfold-decoder) that holds nothing but its socket and the picture's
// descriptor, and may open nothing more. The workers stay up for the run,
// one for each thread that makes thumbnails; one that fails is ended and the
// next picture starts a new one. Here the run bounds each picture: its
// memory (the workers share the decode budget through a gate on this side,
// and each is held to what it was granted by RLIMIT_AS), its processor time
// (RLIMIT_CPU) and its time on the clock (SIGKILL past the deadline).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "decode_wire.h"
#include "memory_gate.h"
#include "thumbnail_module.h"

extern char** environ;

namespace lumenfold::thumbs {
namespace {

// What a worker may map for a picture besides what it holds when it gets
// it and the memory it was granted: libvips' own buffers, the encoder's,
// the stacks and malloc arenas of the threads a decoder starts.
constexpr std::uint64_t kWorkerHeadroom = 192ull << 20;
// A worker that kept this much more than it held when it started (threads'
// stacks and arenas that stay, and whatever a decoder never gave back) is
// ended, and the next picture starts a new one.
constexpr std::uint64_t kMostKept = 256ull << 20;

// The socket's number in the worker.
constexpr int kWorkerSocket = 3;

// The environment of a worker: none of the run's, but what keeps its memory
// within bounds (one malloc arena, as it decodes one picture at a time;
// libvips never spills a large picture to a file on disc) and what a test
// or a sanitizer run sets for it.
std::vector<std::string> WorkerEnvironment() {
  std::vector<std::string> environment = {"MALLOC_ARENA_MAX=1", "VIPS_DISC_THRESHOLD=1000000m"};
  for (const char* name : {"LD_PRELOAD", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name); value != nullptr)
      environment.push_back(std::string(name) + "=" + value);
  return environment;
}

// One worker process and its end of the socket.
struct Worker {
  pid_t pid = -1;
  int socket = -1;
  std::uint64_t start_mappings = 0;  // Its address space when it was ready,
  std::uint64_t mappings = 0;        // and when it was given its picture.
  long cpu_limit = -1;               // The processor seconds it may have used.
  bool killed = false;               // By the run.
  rusage usage{};                    // Once it ended.

  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // Ends it: a sound worker ends when its socket closes; one that does
  // not soon is killed.
  ~Worker() {
    if (socket >= 0) ::close(socket);
    if (pid > 0) Reap(false);
  }

  // Waits for the process to end, and kills it first with `kill`, or when
  // it has not ended within a second (it may be a decoder taken over that
  // closed its socket and lives on). Its wait status.
  int Reap(bool kill) {
    int status = 0;
    if (!kill) {
      for (int waited = 0; waited < 1000; waited += 5) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid || (ended < 0 && errno != EINTR)) {
          pid = -1;
          return status;
        }
        ::usleep(5000);
      }
    }
    killed = ::kill(pid, SIGKILL) == 0;
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    pid = -1;
    return status;
  }
};

// The processor time the process has used, in seconds rounded up, from
// /proc; -1 when unknown.
long CpuSecondsUsed(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return -1;
  char line[1024];
  const std::size_t size = std::fread(line, 1, sizeof line - 1, file);
  std::fclose(file);
  line[size] = '\0';
  // After the name in parentheses: state, then fields 4 to 13, then utime
  // and stime in clock ticks.
  const char* after = std::strrchr(line, ')');
  if (after == nullptr) return -1;
  unsigned long utime = 0;
  unsigned long stime = 0;
  if (std::sscanf(after + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime,
                  &stime) != 2)
    return -1;
  const long ticks = ::sysconf(_SC_CLK_TCK);
  return static_cast<long>((utime + stime + static_cast<unsigned long>(ticks) - 1) /
                           static_cast<unsigned long>(ticks));
}

// The address space the process holds, in bytes, from /proc; 0 when unknown.
std::uint64_t MappingsOf(pid_t pid) {
  const std::string path = "/proc/" + std::to_string(pid) + "/statm";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return 0;
  unsigned long pages = 0;
  if (std::fscanf(file, "%lu", &pages) != 1) pages = 0;
  std::fclose(file);
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Sets the soft limit of `resource`, within the hard one: only a process
// with CAP_SYS_RESOURCE may raise a hard limit, so that is set once, when
// the worker starts, to the most it may ever be given. The worker itself
// cannot change either (its sandbox refuses it).
void Limit(pid_t pid, int resource, rlim_t soft, rlim_t hard = 0) {
  rlimit limit{};
  if (hard == 0 && ::prlimit(pid, static_cast<__rlimit_resource>(resource), nullptr, &limit) != 0)
    return;
  limit.rlim_cur = soft;
  if (hard != 0) limit.rlim_max = hard;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
    limit.rlim_cur = limit.rlim_max;
  (void)::prlimit(pid, static_cast<__rlimit_resource>(resource), &limit, nullptr);
}

// A copy of the picture in memory, sealed, for a file that has no
// descriptor to hand over. -1 when it cannot be made.
int MemoryCopy(InputFile& picture) {
  const int fd = ::memfd_create("picture", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  char buffer[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (!picture.Read(buffer, sizeof buffer, &got).ok()) break;
    if (got == 0) {
      if (::fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0 ||
          ::lseek(fd, 0, SEEK_SET) != 0)
        break;
      return fd;
    }
    if (::write(fd, buffer, got) != static_cast<ssize_t>(got)) break;
  }
  ::close(fd);
  return -1;
}

class SandboxedMaker final : public ThumbnailMaker {
 public:
  SandboxedMaker(std::string decoder, DecodeLimits limits)
      : decoder_(std::move(decoder)), limits_(limits), environment_(WorkerEnvironment()) {}

  // Starts the first worker, so that one that cannot start is told once.
  bool Start(std::string* reason) {
    std::unique_ptr<Worker> worker = Spawn(reason);
    if (worker == nullptr) return false;
    idle_.push_back(std::move(worker));
    return true;
  }

  bool Inspect(InputFile& picture, PictureSet reads, PictureNote* note,
               PictureProblem* problem) override {
    wire::Writer request(wire::Kind::kInspect);
    request.U8(reads == PictureSet::kPhotos ? 1 : 0);
    wire::Answer answer;
    if (!Ask(picture, request.Frame(), 0, &answer, problem, PictureBounds())) return false;
    *note = answer.note;
    return true;
  }

  bool Make(InputFile& picture, const ThumbnailStyle& style, std::string* bytes,
            PictureProblem* problem) override {
    std::vector<std::string> files;
    if (!MakeSeveral(picture, {style}, &files, problem)) return false;
    *bytes = std::move(files.front());
    return true;
  }

  bool MakeSeveral(InputFile& picture, const std::vector<ThumbnailStyle>& styles,
                   std::vector<std::string>* bytes, PictureProblem* problem) override {
    if (styles.empty()) {
      bytes->clear();
      return true;
    }
    wire::Writer request(wire::Kind::kMake);
    request.U32(static_cast<std::uint32_t>(styles.size()));
    for (const ThumbnailStyle& style : styles) wire::WriteStyle(request, style);
    wire::Answer answer;
    if (!Ask(picture, request.Frame(), styles.size(), &answer, problem, PictureBounds()))
      return false;
    *bytes = std::move(answer.files);
    return true;
  }

  // The copy is written by the worker straight into the copy's file (or a
  // memory file, read back here, for a file system that has no
  // descriptors). The worker that made it is ended after it, so that no
  // descriptor of the copy outlives the copy.
  bool MakeWebCopy(InputFile& video, const PictureNote& note, NewFile& copy,
                   PictureProblem* problem) override {
    int memory = -1;
    int output = copy.descriptor();
    if (output < 0 && (output = memory = ::memfd_create("copy", MFD_CLOEXEC)) < 0) {
      problem->kind = PictureProblem::Kind::kCannotDecode;
      problem->detail = std::string("cannot make its copy: ") + std::strerror(errno);
      return false;
    }
    const std::uint64_t duration = std::min<std::uint64_t>(
        static_cast<std::uint64_t>(std::max<std::int64_t>(note.duration_ms, 0)),
        wire::kLongestVideoMs);
    wire::Writer request(wire::Kind::kWebCopy);
    request.U64(duration);
    // Encoding is given time in proportion to the clip's length, on top
    // of what any picture gets; its file grows no larger than a copy of
    // that length could. A header may claim any length: no real clip holds
    // less than a kilobyte a second, so its bytes bound the length counted.
    std::uint64_t seconds = duration / 1000 + 1;
    if (const std::uint64_t bytes = video.stamp().size; bytes != 0)
      seconds = std::min(seconds, bytes / 1000 + 60);
    Bounds bounds;
    bounds.cpu_seconds = limits_.cpu_seconds + kCopyCpuPerSecond * static_cast<long>(seconds);
    bounds.wall_seconds = limits_.wall_seconds + kCopyWallPerSecond * static_cast<long>(seconds);
    bounds.file_bytes = kCopyFixedBytes + kCopyBytesPerSecond * seconds;
    bounds.output = output;
    wire::Answer answer;
    bool ok = Ask(video, request.Frame(), 0, &answer, problem, bounds);
    if (ok && memory >= 0) ok = AppendMemoryFile(memory, copy, problem);
    if (memory >= 0) ::close(memory);
    return ok;
  }

  void EndThread() override {}

 private:
  // What one request may take besides its memory, and where it writes.
  struct Bounds {
    long cpu_seconds = 0;
    long wall_seconds = 0;
    std::uint64_t file_bytes = 0;  // 0: no file is written.
    int output = -1;
  };
  Bounds PictureBounds() const { return {limits_.cpu_seconds, limits_.wall_seconds, 0, -1}; }

  // A web copy may take, per second of the clip: processor seconds (of
  // all the encoder's threads together), seconds on the clock, and bytes
  // (H.264 at CRF 23 takes a fraction of this at 1080p).
  static constexpr long kCopyCpuPerSecond = 20;
  static constexpr long kCopyWallPerSecond = 10;
  static constexpr std::uint64_t kCopyBytesPerSecond = 4ull << 20;
  static constexpr std::uint64_t kCopyFixedBytes = 16ull << 20;

  static bool AppendMemoryFile(int memory, NewFile& copy, PictureProblem* problem) {
    char buffer[1 << 16];
    for (off_t at = 0;;) {
      const ssize_t got = ::pread(memory, buffer, sizeof buffer, at);
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) return true;
      const Status appended =
          got < 0 ? Status::FromErrno(Status::Op::kRead, "copy", errno)
                  : copy.Append(std::string_view(buffer, static_cast<std::size_t>(got)));
      if (!appended.ok()) {
        problem->kind = PictureProblem::Kind::kCannotDecode;
        problem->detail = "cannot keep its copy";
        return false;
      }
      at += got;
    }
  }

  std::unique_ptr<Worker> Spawn(std::string* reason) {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      *reason = std::string("cannot start ") + kDecoderName + ": " + std::strerror(errno);
      return nullptr;
    }
    auto worker = std::make_unique<Worker>();
    worker->socket = pair[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], kWorkerSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerSocket + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Signals the run ignores or blocks are the worker's own to take.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // A group of its own: the terminal's Ctrl-C stops the run, which
    // finishes the pictures in hand, rather than the workers under them.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::vector<char*> argv = {const_cast<char*>(decoder_.c_str()), nullptr};
    std::vector<char*> envp;
    for (std::string& entry : environment_) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int failed = ::posix_spawn(&worker->pid, decoder_.c_str(), &actions, &attributes,
                                     argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (failed != 0) {
      worker->pid = -1;
      *reason = "cannot start " + decoder_ + ": " + std::strerror(failed);
      return nullptr;
    }
    wire::Kind kind{};
    std::string fields;
    std::uint64_t mappings = 0;
    const std::int64_t deadline = wire::NowMs() + 1000ll * limits_.wall_seconds;
    if (wire::ReceiveFrame(worker->socket, deadline, &kind, &fields) != wire::Received::kFrame ||
        kind != wire::Kind::kReady || !wire::Reader(fields).U64(&mappings)) {
      worker->Reap(true);
      *reason = decoder_ + " did not start";
      return nullptr;
    }
    worker->start_mappings = worker->mappings = mappings;
#if !LUMENFOLD_SANITIZED
    Limit(worker->pid, RLIMIT_AS, mappings + kWorkerHeadroom,
          mappings + kMostKept + kWorkerHeadroom + kDecodeBudget);
#endif
    return worker;
  }

  std::unique_ptr<Worker> Take(std::string* reason) {
    for (;;) {
      std::unique_ptr<Worker> worker;
      {
        const std::lock_guard lock(mutex_);
        if (idle_.empty()) break;
        worker = std::move(idle_.back());
        idle_.pop_back();
      }
      worker->mappings = MappingsOf(worker->pid);
      if (worker->mappings != 0 && worker->mappings <= worker->start_mappings + kMostKept)
        return worker;
    }
    return Spawn(reason);
  }

  void Give(std::unique_ptr<Worker> worker) {
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(worker));
  }

  // Has a worker answer `request` about the picture. False with the
  // problem when the picture got nothing, however the worker failed.
  bool Ask(InputFile& picture, const std::string& request, std::size_t files, wire::Answer* answer,
           PictureProblem* problem, const Bounds& bounds) {
    const auto failed = [problem](const std::string& why) {
      problem->kind = PictureProblem::Kind::kCannotDecode;
      problem->detail = why;
      return false;
    };
    const auto ended = [problem](PictureProblem::Kind why) {
      problem->kind = why;
      problem->detail.clear();
      return false;
    };
    int copy = -1;
    int fd = picture.descriptor();
    if (fd < 0 && (fd = copy = MemoryCopy(picture)) < 0)
      return failed(std::string("cannot be read: ") + std::strerror(errno));
    std::string reason;
    std::unique_ptr<Worker> worker = Take(&reason);
    if (worker == nullptr) {
      if (copy >= 0) ::close(copy);
      return failed(reason);
    }
    const Outcome outcome = Exchange(*worker, request, fd, files, answer, bounds);
    if (copy >= 0) ::close(copy);
    if (outcome == Outcome::kAnswered) {
      if (bounds.output < 0) Give(std::move(worker));
      if (answer->ok) return true;
      *problem = answer->problem;
      return false;
    }
    // Whatever it was doing, it is not trusted with another picture.
    const int status = worker->Reap(outcome != Outcome::kEnded);
    return ended(Why(outcome, status, *worker));
  }

  enum class Outcome { kAnswered, kEnded, kOutOfMemory, kTooLong, kBroken };

  Outcome Exchange(Worker& worker, const std::string& request, int fd, std::size_t files,
                   wire::Answer* answer, const Bounds& bounds) {
    // Each picture gets the processor time it may take from what the
    // worker has used so far, and the address space of a header's look.
    const long used = CpuSecondsUsed(worker.pid);
    if (used >= 0) {
      worker.cpu_limit = used + bounds.cpu_seconds;
      // SIGXCPU ends it; one that ignores the signal is killed at the
      // deadline.
      Limit(worker.pid, RLIMIT_CPU, static_cast<rlim_t>(worker.cpu_limit));
    }
#if !LUMENFOLD_SANITIZED
    // A sanitizer's shadow memory is terabytes of address space.
    Limit(worker.pid, RLIMIT_AS, worker.mappings + kWorkerHeadroom);
#endif
    // A worker that wrote a copy is not given another request, so the
    // size its files may grow to is set once.
    if (bounds.file_bytes != 0) Limit(worker.pid, RLIMIT_FSIZE, bounds.file_bytes);
    if (!wire::SendFrame(worker.socket, request, fd, bounds.output)) return Outcome::kEnded;
    std::int64_t deadline = wire::NowMs() + 1000ll * bounds.wall_seconds;
    std::uint64_t granted = 0;
    const auto outcome = [&] {
      for (bool out_of_memory = false;;) {
        wire::Kind kind{};
        std::string fields;
        const wire::Received got = wire::ReceiveFrame(worker.socket, deadline, &kind, &fields);
        if (got == wire::Received::kTimedOut) return Outcome::kTooLong;
        if (got == wire::Received::kBroken) return Outcome::kBroken;
        if (got == wire::Received::kEnd)
          return out_of_memory ? Outcome::kOutOfMemory : Outcome::kEnded;
        wire::Reader in(fields);
        switch (kind) {
          case wire::Kind::kNeedMemory: {
            std::uint64_t bytes = 0;
            if (!in.U64(&bytes) || !in.AtEnd() || bytes > kDecodeBudget) return Outcome::kBroken;
            // Waiting for others' pictures is no time of this one's. A
            // video asks again once probed: what it held is given back
            // first, so it never holds two shares.
            const std::int64_t left = deadline - wire::NowMs();
            gate_.Leave(granted);
            granted = 0;
            gate_.Enter(bytes);
            granted = bytes;
            deadline = wire::NowMs() + left;
#if !LUMENFOLD_SANITIZED
            const rlim_t most = worker.mappings + kWorkerHeadroom + bytes;
            Limit(worker.pid, RLIMIT_AS, most);
#endif
            if (!wire::SendFrame(worker.socket, wire::Writer(wire::Kind::kGo).Frame()))
              return Outcome::kEnded;
            break;
          }
          case wire::Kind::kOutOfMemory:
            out_of_memory = true;
            break;
          case wire::Kind::kAnswer:
            return wire::ReadAnswer(in, files, answer) ? Outcome::kAnswered : Outcome::kBroken;
          default:
            return Outcome::kBroken;
        }
      }
    }();
    gate_.Leave(granted);
    return outcome;
  }

  // Why a worker gave no answer, from how it ended.
  static PictureProblem::Kind Why(Outcome outcome, int status, const Worker& worker) {
    using Kind = PictureProblem::Kind;
    switch (outcome) {
      case Outcome::kTooLong:
        return Kind::kTookTooLong;
      case Outcome::kOutOfMemory:
        return Kind::kNeededTooMuchMemory;
      case Outcome::kBroken:
        return Kind::kBrokenAnswer;
      case Outcome::kAnswered:
      case Outcome::kEnded:
        break;
    }
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) return Kind::kTookTooLong;
    // Killed by none of ours: past the processor time's hard limit, or by
    // the kernel for want of memory.
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL && !worker.killed) {
      const long used = worker.usage.ru_utime.tv_sec + worker.usage.ru_stime.tv_sec;
      return worker.cpu_limit >= 0 && used >= worker.cpu_limit ? Kind::kTookTooLong
                                                               : Kind::kNeededTooMuchMemory;
    }
    return Kind::kDecoderCrashed;
  }

  const std::string decoder_;
  const DecodeLimits limits_;
  std::vector<std::string> environment_;
  MemoryGate gate_{kDecodeBudget};
  std::mutex mutex_;
  std::vector<std::unique_ptr<Worker>> idle_;
};

}  // namespace

std::unique_ptr<ThumbnailMaker> StartSandboxedMaker(DecodeLimits limits, std::string* reason) {
  std::string decoder = FindDecoder(reason);
  if (decoder.empty()) return nullptr;
  auto maker = std::make_unique<SandboxedMaker>(std::move(decoder), limits);
  if (!maker->Start(reason)) return nullptr;
  return maker;
}

}  // namespace lumenfold::thumbs
