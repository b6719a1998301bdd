// lumenfold-decoder: decodes the pictures lumenfold-cli hands it, one at a
// time, and answers with the encoded thumbnails. It is started with its
// socket as descriptor 3 and nothing else open but standard error; once
// libvips and every loader are loaded it confines itself (see
// worker_sandbox.h), so that a decoder a picture takes over can open no
// file, socket or process, and write nowhere but to its socket, standard
// error and descriptor 4, which holds nothing writable but while it writes
// a video's web copy. The run bounds its memory and time from outside.
#include <fcntl.h>
#include <glib.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "decode_wire.h"
#include "thumbnail_module.h"
#include "worker_sandbox.h"

namespace lumenfold::thumbs {
namespace {

constexpr int kSocket = 3;
// Where a web copy is written: the copy's descriptor while it is made, else
// /dev/null read-only, so that no descriptor the worker is given later
// takes the one number it may write to besides its socket.
constexpr int kOutput = 4;
// /dev/null read-only, put back on kOutput once a copy is made.
constexpr int kNothing = 5;

// The copy the run opened, written at the output number.
class PassedCopy final : public NewFile {
 public:
  Status Append(std::string_view) override {
    return Status::FromErrno(Status::Op::kWrite, "copy", EBADF);
  }
  int descriptor() const override { return kOutput; }
  Status Commit() override { return Status::Ok(); }
};

// The picture as the run opened it: read where its descriptor stands.
class PassedFile final : public InputFile {
 public:
  explicit PassedFile(int fd) : fd_(fd) {}
  ~PassedFile() override { ::close(fd_); }
  PassedFile(const PassedFile&) = delete;
  PassedFile& operator=(const PassedFile&) = delete;

  Status Read(void* buffer, std::size_t size, std::size_t* got) override {
    for (;;) {
      const ssize_t read = ::read(fd_, buffer, size);
      if (read >= 0) {
        *got = static_cast<std::size_t>(read);
        return Status::Ok();
      }
      if (errno != EINTR) return Status::FromErrno(Status::Op::kRead, "picture", errno);
    }
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    return ::lseek(fd_, offset, whence);
  }
  const FileStamp& stamp() const override { return stamp_; }

 private:
  int fd_;
  FileStamp stamp_;
};

[[noreturn]] void Lost() { std::_Exit(1); }

// Asks the run for `bytes` of the decode budget, and waits until they are
// this picture's.
void AskForMemory(std::uint64_t bytes) {
  wire::Writer ask(wire::Kind::kNeedMemory);
  ask.U64(bytes);
  wire::Kind kind{};
  std::string fields;
  if (!wire::SendFrame(kSocket, ask.Frame()) ||
      wire::ReceiveFrame(kSocket, -1, &kind, &fields) != wire::Received::kFrame ||
      kind != wire::Kind::kGo)
    Lost();
}

// An allocation failed: the run is told why this worker is about to end.
void OutOfMemory() {
  static const std::string frame = wire::Writer(wire::Kind::kOutOfMemory).Frame();
  (void)wire::SendFrame(kSocket, frame);
  std::abort();
}

// The address space the process holds, in bytes.
std::uint64_t Mappings() {
  std::FILE* file = std::fopen("/proc/self/statm", "re");
  unsigned long pages = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%lu", &pages) != 1) pages = 0;
    std::fclose(file);
  }
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Whether the image library's words on a failure say that memory ran out:
// within the bounds the run set, that is the picture's needs, told as the
// run tells them.
bool OutOfMemoryWords(const std::string& detail) {
  for (const char* words : {"Insufficient memory", "out of memory", "Out of memory",
                            "failed to allocate", "Memory allocation error"})
    if (detail.find(words) != std::string::npos) return true;
  return false;
}

wire::Answer Answer(ThumbnailMaker& maker, wire::Kind kind, wire::Reader& in, InputFile& picture,
                    bool* sound) {
  wire::Answer answer;
  *sound = false;
  if (kind == wire::Kind::kInspect) {
    std::uint8_t photos = 0;
    if (!in.U8(&photos) || !in.AtEnd()) return answer;
    *sound = true;
    answer.ok = maker.Inspect(picture, photos != 0 ? PictureSet::kPhotos : PictureSet::kJpegGif,
                              &answer.note, &answer.problem);
    return answer;
  }
  if (kind == wire::Kind::kWebCopy) {
    std::uint64_t duration = 0;
    if (!in.U64(&duration) || !in.AtEnd()) return answer;
    *sound = true;
    PictureNote note;
    note.duration_ms = static_cast<std::int64_t>(duration);
    PassedCopy copy;
    answer.ok = maker.MakeWebCopy(picture, note, copy, &answer.problem);
    return answer;
  }
  std::uint32_t count = 0;
  if (!in.U32(&count) || count == 0 || count > 16) return answer;
  std::vector<ThumbnailStyle> styles(count);
  for (ThumbnailStyle& style : styles)
    if (!wire::ReadStyle(in, &style)) return answer;
  if (!in.AtEnd()) return answer;
  *sound = true;
  answer.ok = count == 1
                  ? maker.Make(picture, styles[0], &answer.files.emplace_back(), &answer.problem)
                  : maker.MakeSeveral(picture, styles, &answer.files, &answer.problem);
  if (!answer.ok) answer.files.clear();
  if (!answer.ok && answer.problem.kind == PictureProblem::Kind::kCannotDecode &&
      OutOfMemoryWords(answer.problem.detail)) {
    answer.problem.kind = PictureProblem::Kind::kNeededTooMuchMemory;
    answer.problem.detail.clear();
  }
  return answer;
}

int Serve(const char* program) {
  std::string reason;
  const ThumbnailModule* module = LoadThumbnailModule(&reason);
  ThumbnailMaker* maker = module == nullptr ? nullptr : module->start(program, &reason);
  if (maker == nullptr) {
    std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
    return 1;
  }
  module->set_memory_gate(AskForMemory);
  // One picture at a time: one malloc arena, rather than the module's two,
  // keeps the address space the run bounds close to what is used.
  mallopt(M_ARENA_MAX, 1);
  std::set_new_handler(OutOfMemory);
  // GLib ends the process when an allocation fails, after saying so.
  g_log_set_handler(
      "GLib", static_cast<GLogLevelFlags>(G_LOG_LEVEL_ERROR | G_LOG_FLAG_FATAL),
      [](const char*, GLogLevelFlags, const char* message, gpointer) {
        if (message != nullptr && std::strstr(message, "failed to allocate") != nullptr)
          OutOfMemory();
        std::abort();
      },
      nullptr);
  // What it holds when ready is what each picture's memory adds to.
  const std::uint64_t mappings = Mappings();
  for (const int fd : {kOutput, kNothing}) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0 || (null != fd && (::dup3(null, fd, O_CLOEXEC) != fd || ::close(null) != 0))) {
      std::fprintf(stderr, "%s: cannot open /dev/null: %s\n", program, std::strerror(errno));
      return 1;
    }
  }
  if (!LoadEverything(&reason) || !Confine(kSocket, kOutput, &reason)) {
    std::fprintf(stderr, "%s: %s\n", program, reason.c_str());
    return 1;
  }
  wire::Writer ready(wire::Kind::kReady);
  ready.U64(mappings);
  if (!wire::SendFrame(kSocket, ready.Frame())) return 0;
  for (;;) {
    wire::Kind kind{};
    std::string fields;
    int fd = -1;
    int output = -1;
    if (wire::ReceiveFrame(kSocket, -1, &kind, &fields, &fd, &output) != wire::Received::kFrame)
      return 0;
    const bool copies = kind == wire::Kind::kWebCopy;
    if (fd < 0 || copies != (output >= 0) ||
        (kind != wire::Kind::kInspect && kind != wire::Kind::kMake && !copies))
      return 1;
    if (copies && (::dup3(output, kOutput, O_CLOEXEC) != kOutput || ::close(output) != 0)) return 1;
    bool sound = false;
    wire::Answer answer;
    {
      PassedFile picture(fd);
      wire::Reader in(fields);
      answer = Answer(*maker, kind, in, picture, &sound);
    }
    if (copies && ::dup3(kNothing, kOutput, O_CLOEXEC) != kOutput) return 1;
    if (!sound) return 1;
    wire::Writer out(wire::Kind::kAnswer);
    wire::WriteAnswer(out, answer);
    if (!wire::SendFrame(kSocket, out.Frame())) return 0;
  }
}

}  // namespace
}  // namespace lumenfold::thumbs

int main() {
  // Ends without the exit handlers of libvips and GLib, which may reach
  // for what the sandbox forbids; nothing is left to write.
  std::_Exit(lumenfold::thumbs::Serve(lumenfold::thumbs::kDecoderName));
}
