// Videos in a photo album, through the decoding workers as lumenfold-cli
// has them made: what their headers tell, their posters, upright, and the
// copies browsers play, checked with FFmpeg's own ffprobe. Clips are made
// here with the ffmpeg program, two seconds each, from a picture whose red
// top band shows which way is up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vips/vips8>

#include "support/temp_dir.h"
#include "thumbnail_module.h"

namespace lumenfold::thumbs {
namespace {

using test::TempDir;
using vips::VImage;

// A file of the test's, read where its descriptor stands, as the run's
// files are handed to the workers.
class TestInput final : public InputFile {
 public:
  explicit TestInput(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~TestInput() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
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
  const FileStamp& stamp() const override { return stamp_; }

 private:
  int fd_;
  FileStamp stamp_;
};

// A copy being written: into a file by its descriptor, or, as a memory
// file system has it, only through Append().
class TestCopy final : public NewFile {
 public:
  TestCopy(const std::string& path, bool has_descriptor)
      : path_(path),
        fd_(has_descriptor ? ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)
                           : -1) {}
  ~TestCopy() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Status Append(std::string_view bytes) override {
    appended_.append(bytes);
    return Status::Ok();
  }
  int descriptor() const override { return fd_; }
  Status Commit() override {
    if (fd_ < 0) test::WriteFile(path_, appended_);
    return Status::Ok();
  }

 private:
  std::string path_;
  int fd_;
  std::string appended_;
};

// What a command prints on its standard output; "" when it fails.
std::string Output(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    out.append(buffer, got);
  return out;
}

bool Ffmpeg(const std::string& arguments) {
  return std::system(("ffmpeg -nostdin -loglevel error -y " + arguments).c_str()) == 0;
}

// One field of ffprobe's description of a stream, as "key=value" lines.
std::string Probed(const std::string& path, const std::string& stream, const std::string& key) {
  std::string text = Output("ffprobe -v error -select_streams " + stream + " -show_entries " + key +
                            " -of default=nw=1:nk=1 '" + path + "'");
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The types of a file's top-level ISO BMFF boxes, in their order.
std::vector<std::string> TopBoxes(const std::string& path) {
  const std::string bytes = test::ReadFile(path);
  std::vector<std::string> boxes;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    std::uint64_t size = 0;
    for (std::size_t i = 0; i < 4; ++i)
      size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    boxes.push_back(bytes.substr(at + 4, 4));
    if (size == 1 && at + 16 <= bytes.size()) {
      size = 0;
      for (std::size_t i = 8; i < 16; ++i)
        size = size << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    if (size < 8) break;
    at += size;
  }
  return boxes;
}

// Which edges of a picture are red, of "TBLR" (top, bottom, left, right).
std::string RedEdges(const VImage& image) {
  const int w = image.width();
  const int h = image.height();
  const std::pair<int, int> points[] = {{w / 2, 3}, {w / 2, h - 4}, {3, h / 2}, {w - 4, h / 2}};
  std::string edges;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::vector<double> pixel = image.getpoint(points[i].first, points[i].second);
    if (pixel[0] > 180 && pixel[2] < 80) edges += "TBLR"[i];
  }
  return edges;
}

// The red edges of the clip's first frame as ffmpeg itself shows it,
// honouring its display matrix.
std::string RedEdgesAsFfmpegShows(const std::string& clip, const std::string& scratch) {
  if (std::system(
          ("ffmpeg -nostdin -loglevel error -y -i '" + clip + "' -frames:v 1 '" + scratch + "'")
              .c_str()) != 0)
    return "?";
  return RedEdges(VImage::new_from_file(scratch.c_str()));
}

class VideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("video_test"), 0);
    vips_cache_set_max(0);  // Scratch files are written again under the same names.
    clips_ = new TempDir;
    // Blue, its top sixth red; a tone for its sound.
    const std::string picture =
        "-f lavfi -i color=blue:s=320x240:d=2:r=25,drawbox=x=0:y=0:w=320:h=40:color=red:t=fill ";
    const std::string sound = "-f lavfi -i sine=frequency=440:duration=2 ";
    const std::string dated = "-metadata creation_time=2024-05-01T12:34:56.000000Z ";
    const auto at = [](const char* name) { return "'" + *clips_ / name + "'"; };
    ASSERT_TRUE(Ffmpeg(picture + sound + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest " +
                       dated + at("h264.mp4")));
    // As phones record: HEVC in QuickTime, turned by its display matrix.
    ASSERT_TRUE(Ffmpeg(picture + sound +
                       "-c:v libx265 -x265-params log-level=none -tag:v hvc1 -c:a aac -shortest " +
                       "-metadata creation_time=2023-07-14T08:00:00.000000Z " + at("flat.mov")));
    ASSERT_TRUE(Ffmpeg("-i " + at("flat.mov") + " -c copy -metadata:s:v:0 rotate=90 " +
                       "-metadata creation_time=2023-07-14T08:00:00.000000Z " + at("hevc.mov")));
    ASSERT_TRUE(Ffmpeg("-i " + at("flat.mov") + " -c copy -metadata:s:v:0 rotate=270 " +
                       at("hevc-270.mov")));
    ASSERT_TRUE(Ffmpeg(picture + sound + "-c:v libvpx-vp9 -deadline realtime -c:a libopus " +
                       "-shortest " + at("vp9.webm")));
    ASSERT_TRUE(Ffmpeg(picture + sound + "-c:v libx264 -pix_fmt yuv420p -c:a aac -shortest " +
                       at("h264.mkv")));
    ASSERT_TRUE(Ffmpeg(picture + sound + "-c:v libx264 -pix_fmt yuv420p -c:a aac -ar 16000 " +
                       "-shortest " + at("phone.3gp")));
    ASSERT_TRUE(Ffmpeg(picture + "-c:v libx264 -pix_fmt yuv444p " + at("h264-444.mp4")));
  }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }

  void SetUp() override {
    std::string reason;
    maker_ = StartSandboxedMaker(DecodeLimits{}, &reason);
    ASSERT_NE(maker_, nullptr) << reason;
  }

  static std::string Clip(const char* name) { return *clips_ / name; }

  static TempDir* clips_;
  std::unique_ptr<ThumbnailMaker> maker_;
};

TempDir* VideoTest::clips_ = nullptr;

TEST_F(VideoTest, InspectTellsEachClipsSizeLengthDateAndWhetherBrowsersPlayIt) {
  const struct {
    const char* name;
    int width;
    int height;
    const char* date;
    bool needs_web_copy;
  } cases[] = {
      {"h264.mp4", 320, 240, "2024-05-01T12:34:56+00:00", false},
      {"hevc.mov", 240, 320, "2023-07-14T08:00:00+00:00", true},  // Upright: turned.
      {"vp9.webm", 320, 240, "", false},
      {"h264.mkv", 320, 240, "", true},      // Matroska: no browser's container.
      {"phone.3gp", 320, 240, "", true},     // Nor is 3GP.
      {"h264-444.mp4", 320, 240, "", true},  // 4:4:4 H.264 plays in few browsers.
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestInput clip(Clip(c.name));
    ASSERT_TRUE(clip.ok());
    PictureNote note;
    PictureProblem problem;
    ASSERT_TRUE(maker_->Inspect(clip, PictureSet::kPhotos, &note, &problem)) << problem.detail;
    EXPECT_EQ(note.width, c.width);
    EXPECT_EQ(note.height, c.height);
    EXPECT_NEAR(static_cast<double>(note.duration_ms), 2000, 100);
    EXPECT_EQ(note.date_taken, c.date);
    EXPECT_EQ(note.needs_web_copy, c.needs_web_copy);
  }
}

// A poster shows the red band where ffmpeg itself, honouring the display
// matrix, shows it: on the turned clip, not at the top of its pixels.
TEST_F(VideoTest, PostersAreUprightAndFillTheirStylesBox) {
  TempDir out;
  ThumbnailStyle thumbnail;
  thumbnail.width = 200;
  thumbnail.height = 200;
  thumbnail.background = {255, 255, 255};
  thumbnail.reads = PictureSet::kPhotos;
  ThumbnailStyle view = thumbnail;
  view.width = view.height = 1600;
  view.boxed = false;
  view.quality = 90;
  const struct {
    const char* name;
    int view_width;  // Never enlarged.
    int view_height;
  } cases[] = {{"h264.mp4", 320, 240},
               {"hevc.mov", 240, 320},
               {"hevc-270.mov", 240, 320},
               {"vp9.webm", 320, 240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestInput clip(Clip(c.name));
    std::vector<std::string> files;
    PictureProblem problem;
    ASSERT_TRUE(maker_->MakeSeveral(clip, {thumbnail, view}, &files, &problem)) << problem.detail;
    ASSERT_EQ(files.size(), 2u);
    const VImage boxed = VImage::new_from_buffer(files[0], "");
    EXPECT_EQ(boxed.width(), 200);
    EXPECT_EQ(boxed.height(), 200);
    const VImage shown = VImage::new_from_buffer(files[1], "");
    ASSERT_EQ(shown.width(), c.view_width);
    ASSERT_EQ(shown.height(), c.view_height);
    const std::string shown_by_ffmpeg = RedEdgesAsFfmpegShows(Clip(c.name), out / "ffmpeg.png");
    EXPECT_EQ(shown_by_ffmpeg.size(), 1u) << shown_by_ffmpeg;
    EXPECT_EQ(RedEdges(shown), shown_by_ffmpeg);
    if (std::string(c.name).starts_with("hevc")) {
      EXPECT_NE(shown_by_ffmpeg, "T");
    }
  }
}

// The copy of a phone's HEVC clip: H.264 and AAC in MP4, upright in its
// pixels, its index first, as long as the clip; the same whether written
// by descriptor or through memory.
TEST_F(VideoTest, WebCopyIsH264AndAacUprightWithItsIndexFirst) {
  TempDir out;
  const struct {
    const char* name;
    bool has_descriptor;
  } cases[] = {{"hevc.mov", true}, {"hevc.mov", false}, {"hevc-270.mov", true}};
  for (const auto& [name, has_descriptor] : cases) {
    SCOPED_TRACE(std::string(name) + (has_descriptor ? " by descriptor" : " through memory"));
    TestInput clip(Clip(name));
    PictureNote note;
    PictureProblem problem;
    ASSERT_TRUE(maker_->Inspect(clip, PictureSet::kPhotos, &note, &problem)) << problem.detail;
    ASSERT_EQ(clip.Seek(0, SEEK_SET), 0);
    const std::string path =
        out / (std::string(has_descriptor ? "fd-" : "memory-") + name + ".mp4");
    TestCopy copy(path, has_descriptor);
    ASSERT_TRUE(maker_->MakeWebCopy(clip, note, copy, &problem)) << problem.detail;
    ASSERT_TRUE(copy.Commit().ok());
    EXPECT_EQ(Probed(path, "v:0", "stream=codec_name"), "h264");
    EXPECT_EQ(Probed(path, "v:0", "stream=pix_fmt"), "yuv420p");
    EXPECT_EQ(Probed(path, "v:0", "stream=width,height"), "240\n320");
    EXPECT_EQ(Probed(path, "v:0", "stream_side_data=rotation"), "");
    EXPECT_EQ(Probed(path, "a:0", "stream=codec_name"), "aac");
    EXPECT_NEAR(std::stod(Probed(path, "v:0", "format=duration")), 2.0, 0.15);
    const std::vector<std::string> boxes = TopBoxes(path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
    // Upright in its pixels: shown as the clip is.
    EXPECT_EQ(RedEdgesAsFfmpegShows(path, out / "copy.png"),
              RedEdgesAsFfmpegShows(Clip(name), out / "clip.png"));
  }
}

TEST_F(VideoTest, WebCopyOfALargeClipKeepsItsLongSideWithinBounds) {
  TempDir out;
  const std::string large = out / "large.mp4";
  ASSERT_TRUE(
      Ffmpeg("-f lavfi -i color=green:s=2560x1440:d=2:r=5 -c:v libx264 -preset ultrafast "
             "-pix_fmt yuv420p '" +
             large + "'"));
  TestInput clip(large);
  PictureNote note;
  PictureProblem problem;
  ASSERT_TRUE(maker_->Inspect(clip, PictureSet::kPhotos, &note, &problem)) << problem.detail;
  ASSERT_EQ(clip.Seek(0, SEEK_SET), 0);
  TestCopy copy(out / "copy.mp4", true);
  ASSERT_TRUE(maker_->MakeWebCopy(clip, note, copy, &problem)) << problem.detail;
  EXPECT_EQ(Probed(out / "copy.mp4", "v:0", "stream=width,height"), "1920\n1080");
  EXPECT_EQ(Probed(out / "copy.mp4", "a", "stream=codec_name"), "");  // No sound, none made.
}

// Cut off or no video at all: refused with the container's name and a
// problem the run words as one warning, without hurting the next clip.
TEST_F(VideoTest, CutOffAndFakeClipsAreRefused) {
  TempDir out;
  const std::string whole = test::ReadFile(Clip("h264.mp4"));
  ASSERT_TRUE(Ffmpeg("-i '" + Clip("h264.mp4") + "' -c copy -movflags +faststart '" +
                     out / "indexed-first.mp4'"));
  const std::string indexed_first = test::ReadFile(out / "indexed-first.mp4");
  test::WriteFile(out / "index-lost.mp4", whole.substr(0, whole.size() / 2));
  test::WriteFile(out / "media-lost.mp4", indexed_first.substr(0, indexed_first.size() / 2));
  test::WriteFile(out / "garbage.mp4", std::string(4096, '\x5A'));
  std::string ftyp_only = whole.substr(0, 32);
  test::WriteFile(out / "ftyp-only.mp4", ftyp_only);
  const struct {
    const char* name;
    PictureProblem::Kind kind;
    const char* format;
  } cases[] = {
      {"index-lost.mp4", PictureProblem::Kind::kDamaged, "MP4"},
      {"media-lost.mp4", PictureProblem::Kind::kDamaged, "MP4"},
      {"ftyp-only.mp4", PictureProblem::Kind::kDamaged, "MP4"},
      {"garbage.mp4", PictureProblem::Kind::kNotAPicture, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PictureNote note;
    PictureProblem problem;
    TestInput clip(out / c.name);
    EXPECT_FALSE(maker_->Inspect(clip, PictureSet::kPhotos, &note, &problem));
    EXPECT_EQ(problem.kind, c.kind) << problem.detail;
    EXPECT_EQ(problem.format, c.format);
    ThumbnailStyle style;
    style.width = style.height = 100;
    style.reads = PictureSet::kPhotos;
    std::string poster;
    ASSERT_EQ(clip.Seek(0, SEEK_SET), 0);
    EXPECT_FALSE(maker_->Make(clip, style, &poster, &problem));
  }
  // A cut-off clip whose index survived still makes no copy.
  TestInput clip(out / "media-lost.mp4");
  PictureNote note;
  note.duration_ms = 2000;
  PictureProblem problem;
  TestCopy copy(out / "copy.mp4", true);
  EXPECT_FALSE(maker_->MakeWebCopy(clip, note, copy, &problem));
  EXPECT_EQ(problem.kind, PictureProblem::Kind::kDamaged);
  TestInput sound(Clip("h264.mp4"));
  EXPECT_TRUE(maker_->Inspect(sound, PictureSet::kPhotos, &note, &problem)) << problem.detail;
}

// A video is a picture of photo albums only.
TEST_F(VideoTest, OtherAlbumsTakeNoVideo) {
  TestInput clip(Clip("h264.mp4"));
  PictureNote note;
  PictureProblem problem;
  EXPECT_FALSE(maker_->Inspect(clip, PictureSet::kJpegGif, &note, &problem));
  EXPECT_EQ(problem.kind, PictureProblem::Kind::kUnsupported);
  EXPECT_EQ(problem.format, "MP4");
}

// While it writes a copy, a worker a clip took over (played by the shim)
// may write to the copy and nowhere else, not even to another descriptor
// of the same file; one that crashes or hangs costs the clip its copy, with
// the problem the run words as one warning, within a time that grows with
// the clip's length.
TEST_F(VideoTest, AWorkerACopyTookOverIsHeldToItsCopyAndItsTime) {
  TempDir out;
  const struct {
    const char* act;
    bool made;
    PictureProblem::Kind kind;  // When not made.
  } cases[] = {
      {"output", true, PictureProblem::Kind::kCannotDecode},
      {"crash", false, PictureProblem::Kind::kDecoderCrashed},
      {"spin", false, PictureProblem::Kind::kTookTooLong},
  };
  // The workers' standard error, to a file: they inherit it when started.
  const std::string errors = out / "errors.txt";
  const int saved = ::dup(2);
  const int file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ::dup2(file, 2);
  ::close(file);
  // The workers take both from the environment the maker starts with; a
  // sanitized worker would refuse a shim loaded before its runtime.
  const char* const sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string saved_options = sanitizer != nullptr ? sanitizer : "";
  ::setenv("ASAN_OPTIONS", (saved_options + ":verify_asan_link_order=0").c_str(), 1);
  ::setenv("LD_PRELOAD", LUMENFOLD_HOSTILE_DECODER_SHIM, 1);
  std::string reason;
  std::unique_ptr<ThumbnailMaker> maker = StartSandboxedMaker(DecodeLimits{1, 2}, &reason);
  ::unsetenv("LD_PRELOAD");
  if (sanitizer != nullptr) {
    ::setenv("ASAN_OPTIONS", saved_options.c_str(), 1);
  } else {
    ::unsetenv("ASAN_OPTIONS");
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.act);
    if (maker == nullptr) break;
    const std::string hostile = out / (std::string(c.act) + ".mp4");
    ASSERT_TRUE(Ffmpeg("-i '" + Clip("h264.mp4") +
                       "' -c copy -metadata 'comment=LFHOSTILE:" + c.act + ";' '" + hostile + "'"));
    TestInput clip(hostile);
    PictureNote note;  // Of no length: the least time a copy is given.
    PictureProblem problem;
    TestCopy copy(out / (std::string(c.act) + "-copy.mp4"), true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(maker->MakeWebCopy(clip, note, copy, &problem), c.made) << problem.detail;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    if (c.made) {
      EXPECT_EQ(Probed(out / (std::string(c.act) + "-copy.mp4"), "v:0", "stream=codec_name"),
                "h264");
    } else {
      EXPECT_EQ(problem.kind, c.kind);
    }
  }
  maker.reset();
  ::dup2(saved, 2);
  ::close(saved);
  ASSERT_TRUE(reason.empty()) << reason;
  EXPECT_EQ(test::ReadFile(errors).find("BREACHED"), std::string::npos) << test::ReadFile(errors);
}

}  // namespace
}  // namespace lumenfold::thumbs
