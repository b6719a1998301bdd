// lumenfold-cli --photos on a folder with videos beside the photos: clips
// made here with Debian's ffmpeg, as phones record them, and one that is
// no video at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>
#include <vips/vips8>

#include "file_times.h"
#include "run_cli.h"
#include "test_pictures.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::ModifiedNs;
using test::Quadrants;
using test::ReadFile;
using test::RunCli;
using test::SaveJpeg;
using test::TempDir;
using test::WriteFile;
using vips::VImage;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class VideosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("videos_test"), 0);
    vips_cache_set_max(0);
  }

  CliRun Run(std::vector<std::string> args = {}) const {
    args.insert(args.end(), {"--photos", "--size", "3", "-y", dir_.folder()});
    return RunCli(args);
  }
  std::string Thumbs(const std::string& file) const { return dir_ / ("DSC_thumbs/" + file); }

  TempDir dir_;
};

// A clip that cannot be read keeps a cell that offers it for download, with
// one warning, and the page and summary count it as a video, which
// captions.txt may name.
TEST_F(VideosTest, AClipThatCannotBeReadIsOfferedForDownloadWithOneWarning) {
  SaveJpeg(Quadrants(), dir_ / "a.jpg");
  WriteFile(dir_ / "b.mp4", "not a video at all");
  WriteFile(dir_ / "captions.txt", "b.mp4: Waves\n");
  const CliRun run = Run();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Count(run.err, "\"b.mp4\""), 1U) << run.err;
  EXPECT_EQ(run.err.find("captions.txt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("wrote " + dir_.folder() + "DSC.htm: 1 picture, 1 video, 0 other entries"),
            std::string::npos)
      << run.err;
  const std::string page = ReadFile(dir_ / "DSC.htm");
  EXPECT_NE(page.find("<li id=\"p2\" class=\"other\"><a href=\"b.mp4\"><b>Video</b>b.mp4</a></li>"),
            std::string::npos)
      << page;
  EXPECT_FALSE(std::filesystem::exists(Thumbs("b.mp4.html")));
}

// Makes a clip of two seconds of `picture` with ffmpeg's `codec` options;
// `rotation`, where given, is stored as phones store it: in the stream's
// display matrix, the pixels as the sensor saw them.
void MakeClip(const std::string& picture, const std::string& codec, const std::string& path,
              int rotation = 0) {
  const std::string made = rotation != 0 ? path + ".unturned.mov" : path;
  const std::string encode = "ffmpeg -v error -y -loop 1 -i '" + picture + "' -t 2 -r 25 " + codec +
                             " -pix_fmt yuv420p '" + made + "'";
  ASSERT_EQ(std::system(encode.c_str()), 0) << encode;
  if (rotation == 0) return;
  const std::string turn = "ffmpeg -v error -y -i '" + made +
                           "' -c copy -metadata:s:v:0 rotate=" + std::to_string(rotation) + " '" +
                           path + "'";
  ASSERT_EQ(std::system(turn.c_str()), 0) << turn;
  std::filesystem::remove(made);
}

// An H.264 MP4 plays as it is; an HEVC QuickTime clip of a phone, turned
// by its display matrix, plays from its web copy. Each gets its poster,
// upright, in the box and for the player, and the page shows its length.
// A second run keeps all of it.
TEST_F(VideosTest, ClipsGetUprightPostersAndAWebCopyWhereBrowsersNeedOne) {
  const std::string frame = dir_ / "frame.jpg";
  SaveJpeg(Quadrants(), frame);  // 400x200.
  MakeClip(frame, "-c:v libx264", dir_ / "clip.mp4");
  MakeClip(frame, "-c:v libx265 -x265-params log-level=error -tag:v hvc1", dir_ / "IMG_1.MOV", 90);
  std::filesystem::remove(frame);
  const CliRun run = Run();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("0 pictures, 2 videos, 0 other entries"), std::string::npos) << run.err;

  for (const char* video : {"clip.mp4", "IMG_1.MOV"}) {
    SCOPED_TRACE(video);
    const std::string name(video);
    for (const auto& [suffix, width, height] :
         {std::tuple{".jpg", 320, 240}, std::tuple{".1x.jpg", 160, 120}}) {
      const VImage thumbnail = VImage::new_from_file(Thumbs(name + suffix).c_str());
      EXPECT_EQ(thumbnail.width(), width) << suffix;
      EXPECT_EQ(thumbnail.height(), height) << suffix;
    }
    const VImage poster = VImage::new_from_file(Thumbs(name + ".1280.jpg").c_str());
    const bool turned = name == "IMG_1.MOV";
    EXPECT_EQ(poster.width(), turned ? 200 : 400);
    EXPECT_EQ(poster.height(), turned ? 400 : 200);
  }
  EXPECT_FALSE(std::filesystem::exists(Thumbs("clip.mp4.web.mp4")));
  ASSERT_TRUE(std::filesystem::exists(Thumbs("IMG_1.MOV.web.mp4")));
  const std::string probe =
      "ffprobe -v error -select_streams v:0 -show_entries "
      "stream=codec_name -of csv=p=0 '" +
      Thumbs("IMG_1.MOV.web.mp4") + "' > '" + (dir_ / "codec.txt") + "'";
  ASSERT_EQ(std::system(probe.c_str()), 0);
  EXPECT_EQ(ReadFile(dir_ / "codec.txt"), "h264\n");

  const std::string page = ReadFile(dir_ / "DSC.htm");
  EXPECT_EQ(Count(page, "<span class=\"dur\" aria-hidden=\"true\">0:02</span>"), 2U) << page;
  EXPECT_NE(
      ReadFile(Thumbs("clip.mp4.html")).find("<source src=\"../clip.mp4\" type=\"video/mp4\">"),
      std::string::npos);
  EXPECT_NE(ReadFile(Thumbs("IMG_1.MOV.html"))
                .find("<source src=\"IMG_1.MOV.web.mp4\" type=\"video/mp4\">"),
            std::string::npos);

  const std::int64_t copied = ModifiedNs(Thumbs("IMG_1.MOV.web.mp4"));
  const CliRun again = Run();
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ModifiedNs(Thumbs("IMG_1.MOV.web.mp4")), copied);
  EXPECT_NE(again.err.find("web copies of videos: 0 made, 1 kept, 0 removed"), std::string::npos)
      << again.err;
}

}  // namespace
}  // namespace lumenfold
