// A video's poster and web copy through the decoding workers, as a photo
// album's run has them made: prints the wall time of each, for
// bench/video_copy_vs_ffmpeg.py. Built beside the worker and the module,
// where the run looks for them.
//
// Usage: video_copy_bench CLIP COPY
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "lumenfold/name_rules.h"
#include "lumenfold/posix_file_system.h"
#include "thumbnail_module.h"

namespace {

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
  // The clip and its copy are opened as a run opens them.
  lumenfold::PosixFileSystem fs;
  std::unique_ptr<lumenfold::InputFile> opened;
  if (const lumenfold::Status status = fs.OpenForReading(argv[1], &opened); !status.ok()) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  lumenfold::InputFile& clip = *opened;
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
  const std::string copy_path = argv[2];
  std::unique_ptr<lumenfold::Folder> folder;
  std::unique_ptr<lumenfold::NewFile> copy;
  if (!fs.OpenFolder(std::string(lumenfold::FolderPart(copy_path)), false, &folder).ok() ||
      !folder->CreateFile(std::string(lumenfold::BareName(copy_path)), &copy).ok()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  start = std::chrono::steady_clock::now();
  if (clip.Seek(0, SEEK_SET) != 0 || !maker->MakeWebCopy(clip, note, *copy, &problem) ||
      !copy->Commit().ok()) {
    std::fprintf(stderr, "copy: %d %s\n", static_cast<int>(problem.kind), problem.detail.c_str());
    return 1;
  }
  std::printf("inspect %.3f\nposter %.3f\ncopy %.3f\n", inspected, postered, Since(start));
  return 0;
}
