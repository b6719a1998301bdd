// lumenfold-cli --thumbnails, run as a user would, on pictures made here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <thread>
#include <vips/vips8>

#include "file_times.h"
#include "renditions/thumbnail_record.h"
#include "run_cli.h"
#include "test_pictures.h"

namespace lumenfold {
namespace {

using test::CliProcess;
using test::CliRun;
using test::CliSetup;
using test::MarkEdited;
using test::ModifiedNs;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;
using vips::VImage;

using test::kBlue;
using test::kCyanPage;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::kYellowPage;
using test::Near;
using test::PixelAt;
using test::Quadrants;
using test::Rgb;
using test::SaveJpeg;
using test::Solid;
using test::StoredAs;

class ThumbnailsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("thumbnails_test"), 0);
    vips_cache_set_max(0);  // A thumbnail made again must be read again.
  }

  std::string Thumb(const std::string& file) const { return dir_ / ("DSC_thumbs/" + file); }
  CliRun Run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--thumbnails", "-y", dir_.folder()});
    return RunCli(args);
  }
  VImage Load(const std::string& path) const {
    return VImage::new_from_file(path.c_str(), VImage::option()->set("access", VIPS_ACCESS_RANDOM));
  }

  TempDir dir_;
};

TEST_F(ThumbnailsTest, EachLayoutGetsTwiceItsBoxLetterboxedInThePageColour) {
  SaveJpeg(Quadrants(), dir_ / "wide.jpg");
  const struct {
    const char* size;
    int width, height;
  } layouts[] = {{"2", 512, 384}, {"3", 320, 240}, {"4", 256, 192}};
  for (const auto& layout : layouts) {
    const CliRun run = Run({"--size", layout.size, "--colour", "cyan", "-q"});
    ASSERT_EQ(run.status, 0) << run.err;
    const VImage thumb = Load(Thumb("wide.jpg.jpg"));
    EXPECT_EQ(thumb.width(), layout.width) << layout.size;
    EXPECT_EQ(thumb.height(), layout.height) << layout.size;
    // 2:1 in 4:3: a band of page colour above and below, the picture between.
    EXPECT_TRUE(Near(PixelAt(thumb, layout.width / 2, 3), kCyanPage)) << layout.size;
    EXPECT_TRUE(Near(PixelAt(thumb, layout.width / 2, layout.height - 4), kCyanPage));
    EXPECT_TRUE(Near(PixelAt(thumb, layout.width / 4, layout.height * 3 / 8), kRed));
    EXPECT_EQ(thumb.get_typeof("exif-data"), 0U) << "metadata left in";
  }
}

TEST_F(ThumbnailsTest, APortraitPictureStandsBetweenBandsLeftAndRight) {
  SaveJpeg(Solid(200, 400, kBlue), dir_ / "tall.jpg");
  ASSERT_EQ(Run({"--size", "3", "-q"}).status, 0);
  const VImage thumb = Load(Thumb("tall.jpg.jpg"));
  // 1:2 in 320x240: 120 wide, from x = 100.
  EXPECT_TRUE(Near(PixelAt(thumb, 160, 120), kBlue));
  EXPECT_TRUE(Near(PixelAt(thumb, 105, 5), kBlue));
  EXPECT_TRUE(Near(PixelAt(thumb, 94, 120), kYellowPage));
  EXPECT_TRUE(Near(PixelAt(thumb, 226, 120), kYellowPage));
}

// Any byte a name may hold reaches the thumbnail's file name, and the page
// writes the thumbnail's address as it writes the picture's.
// The thumbnails are made in folders other users may control, often by
// root: under any umask, nobody but their owner may change them.
TEST_F(ThumbnailsTest, NobodyElseMayChangeWhatItMakesWhateverTheUmask) {
  SaveJpeg(Quadrants(), dir_ / "a.jpg");
  for (const mode_t mask : {mode_t{0}, mode_t{002}}) {
    std::filesystem::remove_all(dir_ / "DSC_thumbs");
    std::filesystem::remove(dir_ / "DSC.htm");
    const mode_t old_mask = umask(mask);
    const CliRun run = Run({"-q"});
    umask(old_mask);
    ASSERT_EQ(run.status, 0) << run.err;
    const struct {
      std::string path;
      mode_t mode;
    } made[] = {{dir_ / "DSC_thumbs", 0755},
                {Thumb("a.jpg.jpg"), 0644},
                {Thumb(".lumenfold-thumbs"), 0644},
                {Thumb(".lumenfold.lock"), 0600},
                {dir_ / "DSC.htm", 0644}};
    for (const auto& [path, mode] : made) {
      struct stat st {};
      ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
      EXPECT_EQ(st.st_mode & 07777, mode) << path << " under umask " << mask;
    }
  }
}

TEST_F(ThumbnailsTest, OddNamesKeepTheirBytes) {
  const std::vector<std::string> names = {"a\nb.jpg",     "%41.jpg",   "?x.jpg",     "#.jpg",
                                          "\xFF\x01.jpg", " lead.jpg", "q\"uote.jpg"};
  for (const std::string& name : names) SaveJpeg(Solid(40, 30, kRed), dir_ / name);
  ASSERT_EQ(Run({"-q"}).status, 0);
  for (const std::string& name : names)
    EXPECT_TRUE(std::filesystem::exists(Thumb(name + ".jpg"))) << name;
  const std::string page = ReadFile(dir_ / "DSC.htm");
  const std::regex cell("<A HREF=\"([^\"]*)\"><IMG SRC=\"([^\"]*)\"");
  std::size_t cells = 0;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), cell); it != std::sregex_iterator();
       ++it, ++cells) {
    // A blank that starts the picture's name is inside the thumbnail's
    // address, where browsers keep it: only the picture's link escapes it.
    std::string href = (*it)[1].str();
    if (href.starts_with("%20")) href.replace(0, 3, " ");
    EXPECT_EQ((*it)[2].str(), "DSC_thumbs/" + href + ".jpg");
  }
  EXPECT_EQ(cells, names.size());
}

TEST_F(ThumbnailsTest, EveryExifOrientationStandsUpright) {
  for (int o = 1; o <= 8; ++o)
    SaveJpeg(StoredAs(Quadrants(), o), dir_ / ("o" + std::to_string(o) + ".jpg"), o);
  const CliRun run = Run({"--size", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  for (int o = 1; o <= 8; ++o) {
    const VImage thumb = Load(Thumb("o" + std::to_string(o) + ".jpg.jpg"));
    ASSERT_EQ(thumb.width(), 320);
    // Upright, the 400x200 picture fills 320x160 from y = 40.
    EXPECT_TRUE(Near(PixelAt(thumb, 80, 80), kRed)) << "orientation " << o;
    EXPECT_TRUE(Near(PixelAt(thumb, 240, 80), kGreen)) << "orientation " << o;
    EXPECT_TRUE(Near(PixelAt(thumb, 80, 160), kBlue)) << "orientation " << o;
    EXPECT_TRUE(Near(PixelAt(thumb, 240, 160), kWhite)) << "orientation " << o;
    EXPECT_TRUE(Near(PixelAt(thumb, 160, 10), kYellowPage)) << "orientation " << o;
  }
}

TEST_F(ThumbnailsTest, SmallPicturesAndGifsAreCentredNeverEnlarged) {
  SaveJpeg(Solid(40, 30, kBlue), dir_ / "small.jpg");
  Solid(60, 60, kRed).gifsave((dir_ / "anim.gif").c_str());
  const CliRun run = Run({"--size", "3", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  const VImage small = Load(Thumb("small.jpg.jpg"));
  EXPECT_EQ(small.width(), 320);
  EXPECT_TRUE(Near(PixelAt(small, 160, 120), kBlue));
  EXPECT_TRUE(Near(PixelAt(small, 160 - 25, 120), kYellowPage)) << "enlarged";
  EXPECT_TRUE(Near(PixelAt(small, 160, 120 - 20), kYellowPage)) << "enlarged";
  const VImage from_gif = Load(Thumb("anim.gif.jpg"));
  EXPECT_EQ(from_gif.height(), 240);
  EXPECT_TRUE(Near(PixelAt(from_gif, 160, 120), kRed));
  EXPECT_TRUE(Near(PixelAt(from_gif, 160 - 40, 120), kYellowPage));
}

TEST_F(ThumbnailsTest, AWallpaperGetsTransparentWebp) {
  SaveJpeg(Quadrants(), dir_ / "wide.jpg");
  const CliRun run = Run({"--size", "4", "--wallpaper", "paper.gif", "-q"});
  ASSERT_EQ(run.status, 0) << run.err;
  const VImage thumb = Load(Thumb("wide.jpg.webp"));
  ASSERT_EQ(thumb.bands(), 4);
  EXPECT_EQ(thumb.getpoint(128, 3)[3], 0.0);
  EXPECT_EQ(thumb.getpoint(64, 60)[3], 255.0);
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("IMG SRC=\"DSC_thumbs/wide.jpg.webp\""),
            std::string::npos);
}

TEST_F(ThumbnailsTest, ABrokenPictureKeepsItsCellWithOneWarning) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "good.jpg");
  WriteFile(dir_ / "broken.jpg", "\xFF\xD8 not really a picture");
  // A truncated picture still shows what can be decoded, as a browser
  // shows it, and libvips' own complaint stays off the terminal.
  SaveJpeg(Quadrants(), dir_ / "cut.jpg");
  const std::string whole = ReadFile(dir_ / "cut.jpg");
  WriteFile(dir_ / "cut.jpg", whole.substr(0, whole.size() * 2 / 3));
  const CliRun run = Run({"--size", "2"});
  EXPECT_EQ(run.status, 0);
  const std::string page = ReadFile(dir_ / "DSC.htm");
  EXPECT_NE(page.find("<A HREF=\"broken.jpg\"><IMG SRC=\"broken.jpg\" ALT=\"broken.jpg\""),
            std::string::npos);
  EXPECT_NE(page.find("IMG SRC=\"DSC_thumbs/good.jpg.jpg\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(Thumb("broken.jpg.jpg")));
  std::size_t warnings = 0;
  for (std::size_t at = 0; (at = run.err.find("warning:", at)) != std::string::npos; ++at)
    ++warnings;
  EXPECT_EQ(warnings, 1U) << run.err;
  EXPECT_NE(run.err.find("\"broken.jpg\""), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("VIPS"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::exists(Thumb("cut.jpg.jpg")));
}

TEST_F(ThumbnailsTest, AWarningCannotSteerTheTerminal) {
  WriteFile(dir_ / "b\x1B[2J\nroken.jpg", "\xFF\xD8 not really a picture");
  const CliRun run = Run({"--size", "2"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("\"b\\x1b[2J\\x0aroken.jpg\""), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
}

// With thumbnails the page differs from the page without them only in what
// IMG SRC names; and without the option no thumbnail folder appears.
// Besides the IMG SRC, only the pictures below the first row change: they
// load as they are scrolled to.
TEST_F(ThumbnailsTest, OnlyImgSrcAndLaterRowsLoadingChange) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a b.jpg");
  SaveJpeg(Solid(80, 60, kRed), dir_ / "\xE8\xA1\xA8.JPG");
  WriteFile(dir_ / "notes.htm", "x");
  WriteFile(dir_ / "z.zip", "x");
  const std::vector<std::string> choices = {"-f", "all",          "-s", "3", "-t",
                                            "T",  "--stamp-date", "-y", "-q"};
  std::vector<std::string> plain_args = choices;
  plain_args.push_back(dir_.folder());
  ASSERT_EQ(RunCli(plain_args).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSC_thumbs"));
  std::string expected = ReadFile(dir_ / "DSC.htm");
  for (const std::string name : {"a b.jpg", "\xE8\xA1\xA8.JPG"}) {
    const std::string from = "IMG SRC=\"" + name + "\"";
    expected.replace(expected.find(from), from.size(), "IMG SRC=\"DSC_thumbs/" + name + ".jpg\"");
  }
  ASSERT_EQ(Run(choices).status, 0);
  std::string page = ReadFile(dir_ / "DSC.htm");
  const std::string lazy = " loading=\"lazy\"";
  const std::size_t at = page.find(lazy);
  ASSERT_NE(at, std::string::npos);
  const std::string second_row_alt = "ALT=\"\xE8\xA1\xA8.JPG\"";
  EXPECT_EQ(page.find(second_row_alt) + second_row_alt.size(), at);
  page.erase(at, lazy.size());
  EXPECT_EQ(page, expected);
}

TEST_F(ThumbnailsTest, OnlyWhatChangedIsMadeAgainAndOnlyOwnFilesGo) {
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) SaveJpeg(Solid(80, 60, kGreen), dir_ / name);
  ASSERT_EQ(Run({"-s", "3", "-q"}).status, 0);
  WriteFile(dir_ / "DSC_thumbs/mine.txt", "a file of the user's");
  std::map<std::string, std::int64_t> made;
  for (const char* file : {"a.jpg.jpg", "b.jpg.jpg", "c.jpg.jpg"})
    made[file] = ModifiedNs(Thumb(file));

  // Nothing changed: nothing is made.
  ASSERT_EQ(Run({"-s", "3", "-q"}).status, 0);
  for (const auto& [file, when] : made) EXPECT_EQ(ModifiedNs(Thumb(file)), when) << file;

  // Touch one picture: only its thumbnail is made again.
  ASSERT_TRUE(MarkEdited(dir_ / "b.jpg"));
  ASSERT_EQ(Run({"-s", "3", "-q"}).status, 0);
  EXPECT_EQ(ModifiedNs(Thumb("a.jpg.jpg")), made["a.jpg.jpg"]);
  EXPECT_NE(ModifiedNs(Thumb("b.jpg.jpg")), made["b.jpg.jpg"]);
  EXPECT_EQ(ModifiedNs(Thumb("c.jpg.jpg")), made["c.jpg.jpg"]);

  // Another box or colour makes them all again.
  ASSERT_EQ(Run({"-s", "3", "-c", "blue", "-q"}).status, 0);
  EXPECT_NE(ModifiedNs(Thumb("a.jpg.jpg")), made["a.jpg.jpg"]);

  // Delete a picture: its thumbnail goes, the user's file stays.
  std::filesystem::remove(dir_ / "c.jpg");
  ASSERT_EQ(Run({"-s", "3", "-q"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(Thumb("c.jpg.jpg")));
  EXPECT_TRUE(std::filesystem::exists(Thumb("a.jpg.jpg")));
  EXPECT_EQ(ReadFile(Thumb("mine.txt")), "a file of the user's");
}

// A run killed outright gets no chance to save the record at its end, yet
// it still owns what it finished: the record is saved while thumbnails are
// made, so the next run keeps those rather than making them again. The
// last picture's opening is held, so the run is still busy when killed.
TEST_F(ThumbnailsTest, AKilledRunHasRecordedWhatItFinished) {
  const std::vector<std::string> quick = {"a.jpg", "b.jpg", "c.jpg", "d.jpg"};
  for (const std::string& name : quick) SaveJpeg(Solid(80, 60, kGreen), dir_ / name);
  SaveJpeg(Solid(80, 60, kRed), dir_ / "zz_held.jpg");  // Last in the page, so made last.
  CliSetup setup;
  // Under AddressSanitizer the shim comes before its runtime, which it
  // would otherwise refuse.
  setup.environment = {std::string("LD_PRELOAD=") + LUMENFOLD_HOSTILE_OWNER_SHIM,
                       "ASAN_OPTIONS=verify_asan_link_order=0",
                       "LUMENFOLD_HOLD_ON_OPEN=zz_held.jpg"};
  CliProcess held({"--thumbnails", "-y", "-q", dir_.folder()}, setup);

  // The stamp each finished thumbnail must have: its picture's size, inode
  // and times, after the recipe.
  std::map<std::string, std::string> stamps;
  const auto ns = [](const timespec& t) {
    return std::to_string(t.tv_sec * 1000000000LL + t.tv_nsec);
  };
  for (const std::string& name : quick) {
    struct stat st {};
    ASSERT_EQ(stat((dir_ / name).c_str(), &st), 0);
    stamps[name + ".jpg"] = " " + std::to_string(st.st_size) + " " + std::to_string(st.st_ino) +
                            " " + ns(st.st_mtim) + " " + ns(st.st_ctim);
  }
  ThumbnailRecord record;
  const auto all_recorded = [&] {
    std::size_t ignored = 0;
    record = ParseThumbnailRecord(ReadFile(Thumb(kRecordName)), &ignored);
    for (const auto& [file, stamp] : stamps) {
      if (record.count(file) == 0 || !record.at(file).ends_with(stamp)) return false;
    }
    return true;
  };
  // Saved about once a second; far longer means never.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!all_recorded() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  kill(held.pid(), SIGKILL);
  ASSERT_EQ(held.Wait().signal, SIGKILL) << "it was not held: nothing tells the end's save apart";
  EXPECT_TRUE(all_recorded()) << ReadFile(Thumb(kRecordName));
  EXPECT_EQ(record["zz_held.jpg.jpg"], kPendingStamp) << "claimed before it was made";
  std::map<std::string, std::int64_t> made;
  for (const auto& [file, stamp] : stamps) made[file] = ModifiedNs(Thumb(file));

  const CliRun rest = Run({});
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_NE(rest.err.find("thumbnails: 1 made, 4 kept, 0 removed"), std::string::npos) << rest.err;
  for (const auto& [file, when] : made) EXPECT_EQ(ModifiedNs(Thumb(file)), when) << file;
}

TEST_F(ThumbnailsTest, AFileInTheFoldersPlaceIsLeftAlone) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a.jpg");
  WriteFile(dir_ / "DSC_thumbs", "not a folder");
  const CliRun run = Run({"-s", "3"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(dir_ / "DSC_thumbs"), "not a folder");
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("IMG SRC=\"a.jpg\""), std::string::npos);
  EXPECT_NE(run.err.find("is not a folder"), std::string::npos) << run.err;
}

TEST_F(ThumbnailsTest, ALinkInPlaceOfAThumbnailIsNotFollowed) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a.jpg");
  ASSERT_EQ(Run({"-q"}).status, 0);
  TempDir elsewhere;
  WriteFile(elsewhere / "precious", "keep me");
  std::filesystem::remove(Thumb("a.jpg.jpg"));
  std::filesystem::create_symlink(elsewhere / "precious", Thumb("a.jpg.jpg"));
  ASSERT_TRUE(MarkEdited(dir_ / "a.jpg"));  // So that its thumbnail is made again.
  const CliRun run = Run({});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(elsewhere / "precious"), "keep me");
  // The link itself was replaced by the new thumbnail.
  EXPECT_FALSE(std::filesystem::is_symlink(Thumb("a.jpg.jpg")));
  EXPECT_EQ(Load(Thumb("a.jpg.jpg")).width(), 256);
}

TEST_F(ThumbnailsTest, AFileTheProgramDidNotMakeIsNeverReplaced) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a.jpg");
  std::filesystem::create_directory(dir_ / "DSC_thumbs");
  WriteFile(Thumb("a.jpg.jpg"), "the user's own");
  const CliRun run = Run({"-s", "3"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(ReadFile(Thumb("a.jpg.jpg")), "the user's own");
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("IMG SRC=\"a.jpg\""), std::string::npos);
  EXPECT_NE(run.err.find("left alone"), std::string::npos) << run.err;
}

TEST_F(ThumbnailsTest, ProgressShowsOnATerminalAndIsClearedAtTheEnd) {
  for (const char* name : {"a.jpg", "b.jpg"}) SaveJpeg(Solid(80, 60, kGreen), dir_ / name);
  const CliRun tty = test::RunCliOnTerminal({"--thumbnails", "-y", dir_.folder()}, "");
  EXPECT_EQ(tty.status, 0);
  const std::size_t line = tty.out.find("thumbnails 2/2");
  EXPECT_NE(line, std::string::npos) << tty.out;
  EXPECT_NE(tty.out.find("\r\033[K", line), std::string::npos) << "line left standing";
  std::filesystem::remove_all(dir_ / "DSC_thumbs");
  const CliRun plain = Run({});
  EXPECT_EQ(plain.err.find('\r'), std::string::npos) << plain.err;
}

// The run's last line counts what it did to the thumbnails, not what
// earlier runs did.
TEST_F(ThumbnailsTest, TheSummaryCountsThumbnailsMadeKeptAndRemoved) {
  const struct {
    std::function<void()> change;
    std::vector<std::string> args;
    std::string counts;  // Empty: -q, nothing said.
  } runs[] = {
      {[&] {
         for (const char* name : {"a.jpg", "b.jpg"}) SaveJpeg(Solid(80, 60, kGreen), dir_ / name);
         WriteFile(dir_ / "notes.txt", "x");
       },
       {"-f", "all"}, "2 pictures, 1 other entry; thumbnails: 2 made, 0 kept, 0 removed"},
      {[] {}, {}, "2 pictures, 0 other entries; thumbnails: 0 made, 2 kept, 0 removed"},
      {[&] {
         std::filesystem::remove(dir_ / "b.jpg");
         SaveJpeg(Solid(80, 60, kRed), dir_ / "c.jpg");
       },
       {}, "2 pictures, 0 other entries; thumbnails: 1 made, 1 kept, 1 removed"},
      {[&] { SaveJpeg(Solid(60, 80, kRed), dir_ / "d.jpg"); }, {"-q"}, ""},
      {[&] { WriteFile(dir_ / "a.jpg", "no picture"); }, {},
       "3 pictures, 0 other entries; thumbnails: 0 made, 2 kept, 1 removed"},
  };
  for (const auto& r : runs) {
    r.change();
    const CliRun run = Run(r.args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (r.counts.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1),
                "lumenfold-cli: wrote " + (dir_ / "DSC.htm") + ": " + r.counts + "\n");
    }
  }
}

// The progress lines a terminal was shown: each text between a carriage
// return and the erase to the end of the line.
std::vector<std::string> ProgressLines(const std::string& shown) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; (at = shown.find('\r', at)) != std::string::npos; ++at) {
    const std::size_t end = shown.find("\033[K", at);
    if (end == std::string::npos) break;
    const std::string line = shown.substr(at + 1, end - at - 1);
    if (line.find_first_of("\r\n") == std::string::npos) lines.push_back(line);
  }
  return lines;
}

// However narrow the terminal, the line is cut, never wrapped: a wrapped
// line would leave its first part standing at every update.
TEST_F(ThumbnailsTest, TheProgressLineIsCutToTheTerminal) {
  for (int i = 0; i < 6; ++i) {
    SaveJpeg(Solid(80, 60, kGreen), dir_ / ("p" + std::to_string(i) + ".jpg"));
  }
  const struct {
    unsigned short columns;
    std::size_t widest;  // The widest line it may show.
  } cases[] = {{20, 19}, {12, 11}, {2, 1}, {80, 79}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(dir_ / "DSC_thumbs");
    const CliRun tty = test::RunCliOnTerminal({"--thumbnails", "-y", dir_.folder()}, "", c.columns);
    EXPECT_EQ(tty.status, 0) << tty.out;
    const std::vector<std::string> lines = ProgressLines(tty.out);
    ASSERT_FALSE(lines.empty()) << c.columns << tty.out;
    std::size_t widest = 0;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), c.widest) << c.columns << ": " << line;
      EXPECT_EQ(line.substr(0, 11), std::string("thumbnails ").substr(0, line.size())) << line;
      widest = std::max(widest, line.size());
    }
    // Wide enough, the whole line shows: the rate and the time left.
    if (c.columns == 80) {
      EXPECT_GT(widest, 30U) << tty.out;
    }
  }
}

// A program installed without its thumbnail module still writes the page,
// with the pictures themselves, and says why there are no thumbnails.
TEST_F(ThumbnailsTest, WithoutTheModuleThePageIsStillWritten) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a.jpg");
  TempDir bin;
  std::filesystem::copy_file(LUMENFOLD_CLI_PATH, bin / "lumenfold-cli");
  test::CliSetup lone;
  lone.program = bin / "lumenfold-cli";
  const CliRun run = RunCli({"--thumbnails", dir_.folder()}, lone);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("warning: no thumbnails: "), std::string::npos) << run.err;
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("IMG SRC=\"a.jpg\""), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSC_thumbs"));
}

// The question about an existing page comes before the long part; a page
// kept means no thumbnail made.
TEST_F(ThumbnailsTest, AKeptPageGetsNoThumbnails) {
  SaveJpeg(Solid(80, 60, kGreen), dir_ / "a.jpg");
  WriteFile(dir_ / "DSC.htm", "old page");
  const CliRun run = RunCli({"--thumbnails", dir_.folder()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("kept it"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir_ / "DSC.htm"), "old page");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSC_thumbs"));
}

TEST_F(ThumbnailsTest, FullSizeWithThumbnailsIsAUsageError) {
  const CliRun run = RunCli({"--thumbnails", "--size", "full", dir_.folder()});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--thumbnails"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSC_thumbs"));
}

}  // namespace
}  // namespace lumenfold
