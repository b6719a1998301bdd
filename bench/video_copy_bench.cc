// A video's poster and web copy through the decoding workers, as a photo
// album's run has them made: prints the wall time of each, for
// bench/video_copy_vs_ffmpeg.py. Built beside the worker and the module,
// where the run looks for them.
//
// Usage: video_copy_bench CLIP COPY
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "thumbnail_module.h"

namespace {

using lumenfold::InputFile;
using lumenfold::NewFile;
using lumenfold::Status;

class Input final : public InputFile {
 public:
  explicit Input(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
  ~Input() override { ::close(fd_); }
  Status Read(void* buffer, std::size_t size, std::size_t* got) override {
    const ssize_t read = ::read(fd_, buffer, size);
    if (read < 0) return Status::FromErrno(Status::Op::kRead, "clip", errno);
    *got = static_cast<std::size_t>(read);
    return Status::Ok();
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    return ::lseek(fd_, offset, whence);
  }
  int descriptor() const override { return fd_; }
  const lumenfold::FileStamp& stamp() const override { return stamp_; }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
  lumenfold::FileStamp stamp_;
};

class Copy final : public NewFile {
 public:
  explicit Copy(const char* path)
      : fd_(::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~Copy() override { ::close(fd_); }
  Status Append(std::string_view) override {
    return Status::FromErrno(Status::Op::kWrite, "copy", EBADF);
  }
  int descriptor() const override { return fd_; }
  Status Commit() override { return Status::Ok(); }

 private:
  int fd_;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s CLIP COPY\n", argv[0]);
    return 2;
  }
  std::string reason;
  auto maker = lumenfold::thumbs::StartSandboxedMaker({}, &reason);
  if (maker == nullptr) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  Input clip(argv[1]);
  if (!clip.ok()) return 1;
  lumenfold::PictureNote note;
  lumenfold::PictureProblem problem;
  auto start = std::chrono::steady_clock::now();
  if (!maker->Inspect(clip, lumenfold::PictureSet::kPhotos, &note, &problem)) {
    std::fprintf(stderr, "inspect: %s\n", problem.detail.c_str());
    return 1;
  }
  const double inspected = Since(start);
  lumenfold::ThumbnailStyle thumbnail;
  thumbnail.width = 320;
  thumbnail.height = 240;
  thumbnail.reads = lumenfold::PictureSet::kPhotos;
  lumenfold::ThumbnailStyle view = thumbnail;
  view.width = view.height = 1600;
  view.boxed = false;
  std::vector<std::string> posters;
  start = std::chrono::steady_clock::now();
  if (clip.Seek(0, SEEK_SET) != 0 ||
      !maker->MakeSeveral(clip, {thumbnail, view}, &posters, &problem)) {
    std::fprintf(stderr, "poster: %s\n", problem.detail.c_str());
    return 1;
  }
  const double postered = Since(start);
  Copy copy(argv[2]);
  start = std::chrono::steady_clock::now();
  if (clip.Seek(0, SEEK_SET) != 0 || !maker->MakeWebCopy(clip, note, copy, &problem)) {
    std::fprintf(stderr, "copy: %d %s\n", static_cast<int>(problem.kind), problem.detail.c_str());
    return 1;
  }
  std::printf("inspect %.3f\nposter %.3f\ncopy %.3f\n", inspected, postered, Since(start));
  return 0;
}
