// The pictures of lumenfold-cli --thumbnails are decoded in confined worker
// processes: a decoder that a picture takes over (played by a preloaded
// shim) can read no file, open no socket, write nowhere, start or kill no
// process, and whatever it does, hanging, eating memory or crashing, costs
// that picture one warning while the rest of the album is made. Large
// pictures keep the whole run, workers included, within its memory.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vips/vips8>

#include "run_cli.h"
#include "test_pictures.h"
#include "throwaway_user.h"

namespace lumenfold {
namespace {

using test::CliProcess;
using test::CliRun;
using test::CliSetup;
using test::ReadFile;
using test::TempDir;
using test::ThrowawayUser;
using test::WriteFile;
using test::kMostMemoryKb;
using vips::VImage;


using test::kSanitized;

std::string JpegBytes(const VImage& image) {
  VipsBlob* blob = image.jpegsave_buffer();
  std::size_t size = 0;
  const void* data = vips_blob_get(blob, &size);
  std::string bytes(static_cast<const char*>(data), size);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

// A sound JPEG whose first segment, a comment, asks the shim to `act`.
std::string HostileJpeg(const std::string& act) {
  const std::string jpeg = JpegBytes(test::Solid(80, 60, test::kRed));
  const std::string comment = "LFHOSTILE:" + act + ";";
  const std::size_t length = comment.size() + 2;
  std::string segment = "\xFF\xFE";
  segment += static_cast<char>(length >> 8);
  segment += static_cast<char>(length & 0xFF);
  return jpeg.substr(0, 2) + segment + comment + jpeg.substr(2);
}

// The lines of `err` that name the picture `name`.
std::vector<std::string> LinesNaming(const std::string& err, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"" + name + "\"") != std::string::npos) lines.push_back(line);
  return lines;
}

class DecoderSandboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("decoder_sandbox_test"), 0); }
};

TEST_F(DecoderSandboxTest, WhatAPictureTakesOverIsStoppedAtThatPicture) {
  if (geteuid() != 0) GTEST_SKIP() << "the worst case is a run by root";
  const struct {
    const char* act;
    const char* why;  // In the picture's warning; "": its reading failed.
  } escapes[] = {
      {"shadow", ""},
      {"socket", ""},
      {"write", ""},
      {"kill", ""},
      {"fork", ""},
      {"spin", "decoding it took too long"},
      {"memory", "decoding it needed too much memory"},
      {"crash", "the decoder crashed"},
      {"garbage", "the decoder gave a broken answer"},
  };
  ThrowawayUser owner;
  ASSERT_TRUE(owner.exists()) << "useradd failed";
  for (const bool owners : {false, true}) {
    SCOPED_TRACE(owners ? "a user's album" : "root's album");
    TempDir root;
    const std::string album = root / "album/";
    ASSERT_EQ(mkdir(album.c_str(), 0755), 0);
    std::vector<std::string> names;
    for (const auto& escape : escapes) {
      // Address space is no bound under AddressSanitizer, whose shadow
      // memory takes terabytes of it.
      if (kSanitized && std::string(escape.act) == "memory") continue;
      names.push_back(std::string("h-") + escape.act + ".jpg");
      WriteFile(album + names.back(), HostileJpeg(escape.act));
    }
    for (const char* good : {"good1.jpg", "good2.jpg", "good3.jpg"}) {
      names.push_back(good);
      test::SaveJpeg(test::Solid(80, 60, test::kBlue), album + good);
    }
    if (owners) {
      for (const std::string& name : names)
        ASSERT_EQ(chown((album + name).c_str(), owner.uid(), owner.gid()), 0);
      ASSERT_EQ(chown(album.c_str(), owner.uid(), owner.gid()), 0);
    }
    CliSetup setup;
    setup.timeout = std::chrono::seconds(60);
    setup.environment = {std::string("LD_PRELOAD=") + LUMENFOLD_HOSTILE_DECODER_SHIM,
                         "ASAN_OPTIONS=verify_asan_link_order=0"};
    const CliRun run = test::RunCli(
        {"--thumbnails", "--decode-cpu", "1", "--decode-time", "3", "-y", album}, setup);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("BREACHED"), std::string::npos) << run.err;
    EXPECT_NE(ReadFile(album + "DSC.htm").find("good3.jpg"), std::string::npos);
    for (const auto& escape : escapes) {
      if (kSanitized && std::string(escape.act) == "memory") continue;
      const std::string name = std::string("h-") + escape.act + ".jpg";
      const std::vector<std::string> lines = LinesNaming(run.err, name);
      ASSERT_EQ(lines.size(), 1u) << name << "\n" << run.err;
      EXPECT_NE(lines[0].find(escape.why), std::string::npos) << lines[0];
    }
    for (const char* good : {"good1.jpg", "good2.jpg", "good3.jpg"}) {
      struct stat st {};
      EXPECT_EQ(stat((album + "DSC_thumbs/" + good + ".jpg").c_str(), &st), 0) << good;
      if (owners) {
        EXPECT_EQ(st.st_uid, owner.uid()) << good;
      }
    }
  }
}

// Ctrl-C on the terminal reaches the whole job: the run stops after the
// pictures in hand, which the workers under them finish.
TEST_F(DecoderSandboxTest, CtrlCStopsTheRunNotTheWorkers) {
  TempDir root;
  const std::string album = root / "album/";
  ASSERT_EQ(mkdir(album.c_str(), 0755), 0);
  for (int i = 0; i < 6; ++i)
    WriteFile(album + "slow" + std::to_string(i) + ".jpg", HostileJpeg("slow"));
  CliSetup setup;
  setup.timeout = std::chrono::seconds(60);
  setup.own_group = true;
  setup.environment = {std::string("LD_PRELOAD=") + LUMENFOLD_HOSTILE_DECODER_SHIM,
                       "ASAN_OPTIONS=verify_asan_link_order=0"};
  CliProcess process({"--thumbnails", "-y", album}, setup);
  // The workers are in the middle of their first pictures.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  ASSERT_EQ(killpg(process.pid(), SIGINT), 0);
  const CliRun run = process.Wait();
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.signal, SIGINT) << run.err;
  EXPECT_EQ(run.err.find("decoder"), std::string::npos) << run.err;
  // What was in hand was made.
  EXPECT_TRUE(std::filesystem::exists(album + "DSC_thumbs/slow0.jpg.jpg")) << run.err;
}

// The peaks of a process and of every child it starts, sampled while it
// runs. Their sum is no less than what they held at once.
class TreePeaks {
 public:
  void Sample(pid_t root) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return;
    while (const dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atol(entry->d_name));
      if (pid <= 0 || (pid != root && ParentOf(pid) != root)) continue;
      const long peak = PeakKb(pid);
      long& kept = peaks_[pid];
      kept = std::max(kept, peak);
    }
    closedir(proc);
  }
  long SumKb() const {
    long sum = 0;
    for (const auto& [pid, peak] : peaks_) sum += peak;
    return sum;
  }

 private:
  static pid_t ParentOf(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t after = stat.rfind(')');
    if (after == std::string::npos) return -1;
    char state = 0;
    int parent = -1;
    return std::sscanf(stat.c_str() + after + 1, " %c %d", &state, &parent) == 2 ? parent : -1;
  }
  static long PeakKb(pid_t pid) {
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const std::size_t at = status.find("VmHWM:");
    return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
  }

  std::map<pid_t, long> peaks_;
};

// A picture of `bands` that compresses as photos do, not as flat colour.
VImage Pattern(int width, int height, int bands) {
  const VImage xy = VImage::xyz(width, height);
  const VImage x = xy.extract_band(0);
  const VImage y = xy.extract_band(1);
  std::vector<VImage> channels;
  for (int band = 0; band < bands; ++band)
    channels.push_back(((x * (band + 1) + y * (3 - band)) % 251).cast(VIPS_FORMAT_UCHAR));
  return VImage::bandjoin(channels);
}

TEST_F(DecoderSandboxTest, LargePicturesKeepTheRunWithinItsMemory) {
  if (kSanitized) GTEST_SKIP() << "AddressSanitizer doubles what every allocation holds";
  TempDir root;
  const std::string album = root / "album/";
  ASSERT_EQ(mkdir(album.c_str(), 0755), 0);
  const auto progressive = VImage::option()
                               ->set("interlace", true)
                               ->set("Q", 85)
                               ->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF);
  Pattern(10000, 10000, 3).jpegsave((album + "wide.jpg").c_str(), progressive);
  const std::string whole = ReadFile(album + "wide.jpg");
  WriteFile(album + "cut.jpg", whole.substr(0, whole.size() / 3));
  Pattern(8900, 8900, 4)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK))
      .jpegsave((album + "cmyk.jpg").c_str(),
                VImage::option()->set("interlace", true)->set("Q", 85));
  test::SaveJpeg(test::Solid(80, 60, test::kRed), album + "small.jpg");

  CliSetup setup;
  setup.timeout = std::chrono::seconds(300);
  CliProcess process({"--thumbnails", "-y", album}, setup);
  TreePeaks peaks;
  for (;;) {
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(process.pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
        ended.si_pid != 0)
      break;
    peaks.Sample(process.pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const CliRun run = process.Wait();
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_LT(peaks.SumKb(), kMostMemoryKb) << run.err;
  EXPECT_LT(run.max_rss_kb, kMostMemoryKb);
  // Each made, or refused with one warning.
  for (const char* name : {"wide.jpg", "cut.jpg", "cmyk.jpg", "small.jpg"}) {
    struct stat st {};
    const bool made = stat((album + "DSC_thumbs/" + name + ".jpg").c_str(), &st) == 0;
    EXPECT_EQ(LinesNaming(run.err, name).size(), made ? 0u : 1u) << name << "\n" << run.err;
  }
  EXPECT_EQ(LinesNaming(run.err, "small.jpg").size(), 0u);
  std::printf("the run and its workers peaked at %ld KB at most\n", peaks.SumKb());
}

}  // namespace
}  // namespace lumenfold
