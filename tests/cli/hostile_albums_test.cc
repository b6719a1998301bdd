// lumenfold-cli --thumbnails run by root (a nightly job, a helpful admin) on
// an album whose owner means harm. Whatever the owner plants, the run ends,
// holds bounded memory, acts as the owner and no one else, changes and
// removes nothing outside the album nor any file it did not make, and
// leaves a page whose thumbnails are all there, whole, at their box.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <vips/vips8>

#include "file_times.h"
#include "run_cli.h"
#include "throwaway_user.h"
#include "test_pictures.h"
#include "throwaway_user.h"
#include "names/temp_file_name.h"

namespace lumenfold {
namespace {

namespace fs = std::filesystem;
using test::CliProcess;
using test::CliRun;
using test::WarningsAbout;
using test::MarkEdited;
using test::ModifiedNs;
using test::CliSetup;
using test::ReadFile;
using test::TempDir;
using test::ThrowawayUser;
using test::WriteFile;
using test::kHang;
using test::kMostMemoryKb;
using vips::VImage;

using test::Rgb;
using test::SaveJpeg;
using test::Solid;
using test::kBlue;
using test::kRed;


// A thumbnail's size with the layout used unless a test says otherwise
// (four a row): twice the box the page gives it.
constexpr int kThumbWidth = 256, kThumbHeight = 192;

// What root's files elsewhere hold, and must still hold after every run.
const std::string kRootsBytes = "root's own bytes\n";

// Noise compresses badly: its files, and its thumbnails, are large.
VImage Noise(int width, int height) {
  const VImage grey = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 60.0));
  return grey.bandjoin({grey, grey})
      .cast(VIPS_FORMAT_UCHAR)
      .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The bytes of an encoded picture, which libvips hands over in a blob.
std::string BytesOf(VipsBlob* blob) {
  std::size_t size = 0;
  const void* data = vips_blob_get(blob, &size);
  std::string bytes(static_cast<const char*>(data), size);
  vips_area_unref(VIPS_AREA(blob));
  return bytes;
}

std::string JpegBytes(const VImage& image) {
  return BytesOf(image.jpegsave_buffer(VImage::option()->set("Q", 90)));
}

std::string PngBytes(const VImage& image, int compression = 6) {
  return BytesOf(image.pngsave_buffer(VImage::option()->set("compression", compression)));
}

// A few kilobytes that take a while to decode (PNG has no shrinking on
// load), under a name the page shows as a picture.
std::string SlowPicture() { return PngBytes(Solid(3000, 2000, kRed)); }

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string LittleEndian16(std::uint16_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  const uLong crc =
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.data()), body.size());
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + body +
         BigEndian32(static_cast<std::uint32_t>(crc));
}

// A few dozen bytes that declare a grey picture of `width` x `height`:
// a whole header, and the first row's first pixel.
std::string PngDeclaring(std::uint32_t width, std::uint32_t height) {
  const std::string ihdr =
      BigEndian32(width) + BigEndian32(height) + std::string("\x08\x00\x00\x00\x00", 5);
  const Bytef row[2] = {0, 0};  // Filter "none", one black pixel.
  Bytef idat[64];
  uLongf idat_size = sizeof idat;
  compress2(idat, &idat_size, row, sizeof row, 9);
  return "\x89PNG\r\n\x1A\n" + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", std::string(reinterpret_cast<const char*>(idat), idat_size)) +
         PngChunk("IEND", "");
}

// The same for a GIF: a screen and one frame of `width` x `height`, and
// the codes of a single pixel.
std::string GifDeclaring(std::uint16_t width, std::uint16_t height) {
  const std::string size = LittleEndian16(width) + LittleEndian16(height);
  return "GIF89a" + size + std::string("\x80\x00\x00", 3) +  // Two colours follow.
         std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + "," + LittleEndian16(0) + LittleEndian16(0) +
         size + std::string("\x00\x02\x02\x44\x01\x00", 6) + ";";
}

// Whether the thumbnail at `path` decodes to its last pixel, at `width` x
// `height`. Read here and decoded from memory: libvips may open a file
// again from threads of its own, which need not share this thread's mounts.
::testing::AssertionResult WholeAtTheBox(const std::string& path, int width = kThumbWidth,
                                         int height = kThumbHeight) {
  const std::string bytes = ReadFile(path);
  if (bytes.empty()) return ::testing::AssertionFailure() << path << " is missing or empty";
  try {
    const VImage thumb = VImage::new_from_buffer(
        bytes.data(), bytes.size(), "", VImage::option()->set("fail_on", VIPS_FAIL_ON_WARNING));
    if (thumb.width() != width || thumb.height() != height)
      return ::testing::AssertionFailure()
             << path << " is " << thumb.width() << "x" << thumb.height();
    (void)thumb.avg();  // Decodes every pixel.
  } catch (const vips::VError& error) {
    return ::testing::AssertionFailure() << path << ": " << error.what();
  }
  return ::testing::AssertionSuccess();
}

Rgb CentreOf(const std::string& path) {
  const VImage thumb = VImage::new_from_file(path.c_str());
  const std::vector<double> p = thumb.getpoint(thumb.width() / 2, thumb.height() / 2);
  return {static_cast<int>(p[0]), static_cast<int>(p[1]), static_cast<int>(p[2])};
}

bool Near(const Rgb& got, const Rgb& want) {
  for (std::size_t i = 0; i < 3; ++i)
    if (std::abs(got[i] - want[i]) > 24) return false;
  return true;
}

// The thumbnails `page` shows, as names in `folder` ("DSC_thumbs/").
std::vector<std::string> ThumbnailsOn(const std::string& page, const std::string& folder) {
  std::vector<std::string> files;
  const std::regex source("IMG SRC=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), source);
       it != std::sregex_iterator(); ++it) {
    const std::string address = (*it)[1].str();
    if (address.starts_with(folder)) files.push_back(address.substr(folder.size()));
  }
  return files;
}

// Whether the page at `page_path` is whole and every thumbnail it shows is
// there, whole, at twice the box the page gives it.
::testing::AssertionResult ShowsOnlyWholeThumbnails(const std::string& page_path) {
  struct stat st {};
  if (lstat(page_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return ::testing::AssertionFailure() << page_path << " is no page";
  const std::string page = ReadFile(page_path);
  if (!page.ends_with("</HTML>\r\n"))
    return ::testing::AssertionFailure() << page_path << " is not a whole page";
  const std::string folder = fs::path(page_path).parent_path().string() + "/";
  const std::regex image("IMG SRC=\"(DSC_thumbs/[^\"]*)\"[^>]* WIDTH=([0-9]+) HEIGHT=([0-9]+)");
  for (auto it = std::sregex_iterator(page.begin(), page.end(), image);
       it != std::sregex_iterator(); ++it) {
    const auto whole = WholeAtTheBox(folder + (*it)[1].str(), 2 * std::stoi((*it)[2].str()),
                                     2 * std::stoi((*it)[3].str()));
    if (!whole) return whole;
  }
  return ::testing::AssertionSuccess();
}

// The names in `folder` that are not hidden, in order.
std::vector<std::string> VisibleFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename();
    if (!name.starts_with(".")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The links below `folder` that lead to `target`.
std::size_t LinksTo(const std::string& target, const std::string& folder) {
  std::size_t count = 0;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
    if (entry.is_symlink() && fs::read_symlink(entry.path(), ignored) == target) ++count;
  return count;
}

// Hidden files being written, anywhere below `folder`.
// The name a run of process `pid` on this machine gives a file it writes.
std::string TempNameOf(pid_t pid) { return TempFileName({ThisProcess().host, pid}, 1); }

std::vector<std::string> TempFilesBelow(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename();
    if (name.starts_with(".lumenfold-") && name.ends_with(".tmp")) found.push_back(entry.path());
  }
  return found;
}

// The thumbnail folder's record: file name to stamp.
std::map<std::string, std::string> RecordIn(const std::string& folder) {
  std::map<std::string, std::string> record;
  const std::string text = ReadFile(folder + ".lumenfold-thumbs");
  std::size_t at = text.find('\n');
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t end = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, end - at - 1);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) record[line.substr(0, tab)] = line.substr(tab + 1);
    at = end;
  }
  return record;
}

// The id of a process that has ended.
pid_t DeadPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// The ways the program writes its new files: unnamed while written where
// the file system allows it, else under a hidden name.
struct WritingMode {
  const char* name;
  bool named;
};
const WritingMode kUnnamed{"unnamed", false}, kNamed{"named", true};

// The environment that has the shim do what `variables` ask, and make
// files named while written in `mode`.
std::vector<std::string> Preloaded(std::vector<std::string> variables,
                                   const WritingMode& mode = kUnnamed) {
  if (mode.named) variables.push_back("LUMENFOLD_NO_TMPFILE=1");
  variables.push_back(std::string("LD_PRELOAD=") + LUMENFOLD_HOSTILE_OWNER_SHIM);
  // Under AddressSanitizer the shim comes before its runtime, which it
  // would otherwise refuse.
  variables.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  return variables;
}

class HostileAlbumTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(VIPS_INIT("hostile_albums_test"), 0);
    vips_cache_set_max(0);  // A thumbnail made again must be read again.
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "these attacks are on a run by root";
    ASSERT_TRUE(owner_.exists()) << "useradd failed";
    elsewhere_ = root_ / "elsewhere/";
    ASSERT_EQ(mkdir(elsewhere_.c_str(), 0777), 0);
    chmod(elsewhere_.c_str(), 0777);  // Anyone may add and remove files, as in /tmp.
    album_ = root_ / "album/";
    ASSERT_TRUE(MakeAlbum(album_));
  }

  // A folder of the owner's.
  bool MakeAlbum(const std::string& folder) const {
    return mkdir(folder.c_str(), 0755) == 0 &&
           chown(folder.c_str(), owner_.uid(), owner_.gid()) == 0;
  }

  // Empties the album, as if it were new.
  void EmptyAlbum() const {
    for (const auto& entry : fs::directory_iterator(album_)) fs::remove_all(entry.path());
  }

  std::string In(const std::string& name) const { return album_ + name; }
  std::string Thumb(const std::string& file) const { return album_ + "DSC_thumbs/" + file; }

  void GiveToOwner(const std::string& path) const {
    ASSERT_EQ(lchown(path.c_str(), owner_.uid(), owner_.gid()), 0) << path;
  }

  // A picture of the owner's in the album.
  void Picture(const std::string& name, const VImage& image = Solid(80, 60, kRed)) const {
    SaveJpeg(image, In(name));
    GiveToOwner(In(name));
  }

  // Pictures p00.jpg, p01.jpg... of the owner's, each a file of `bytes`.
  void Pictures(int count, const std::string& bytes) const {
    for (int i = 0; i < count; ++i) {
      const std::string name = In((i < 10 ? "p0" : "p") + std::to_string(i) + ".jpg");
      WriteFile(name, bytes);
      GiveToOwner(name);
    }
  }

  // A file of root's outside the album that anyone may write or remove, so
  // that only the program's care protects it, not its change of user.
  std::string Victim(const std::string& name) const {
    const std::string path = elsewhere_ + name;
    WriteFile(path, kRootsBytes);
    chmod(path.c_str(), 0666);
    return path;
  }

  bool Untouched(const std::string& victim) const {
    struct stat st {};
    return lstat(victim.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == 0 &&
           (st.st_mode & 07777) == 0666 && ReadFile(victim) == kRootsBytes;
  }

  // Runs lumenfold-cli --thumbnails -y on the album, as root; whatever the
  // album holds, the run neither hangs nor takes more than its memory.
  CliRun Run(std::vector<std::string> args = {}, CliSetup setup = {}) const {
    args.insert(args.end(), {"--thumbnails", "-y", album_});
    setup.timeout = kHang;
    const CliRun run = test::RunCli(args, setup);
    EXPECT_FALSE(run.timed_out) << "the run hung";
    EXPECT_LT(run.max_rss_kb, kMostMemoryKb);
    return run;
  }
  CliRun RunWriting(const WritingMode& mode) const {
    CliSetup setup;
    if (mode.named) setup.environment = Preloaded({}, mode);
    return Run({}, setup);
  }

  // A run on forty pictures that take a while, once it has put its first
  // thumbnail in place; nothing if it ended first or never did.
  std::unique_ptr<CliProcess> BusyRun(const WritingMode& mode) const {
    Pictures(40, SlowPicture());
    CliSetup setup;
    setup.timeout = kHang;
    if (mode.named) setup.environment = Preloaded({}, mode);
    auto run =
        std::make_unique<CliProcess>(std::vector<std::string>{"--thumbnails", "-y", album_}, setup);
    const auto deadline = std::chrono::steady_clock::now() + kHang;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!VisibleFilesIn(Thumb("")).empty()) return run;
      siginfo_t ended{};
      if (waitid(P_PID, static_cast<id_t>(run->pid()), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          ended.si_pid != 0)
        return nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
  }

  ThrowawayUser owner_;
  TempDir root_;
  std::string elsewhere_;  // Root's, beside the album, open to all.
  std::string album_;
};

TEST_F(HostileAlbumTest, ALinkInPlaceOfTheThumbnailFolderIsNotFollowed) {
  // Root's folder, writable by all as /tmp is: only not following the link
  // keeps it as it is. It holds what a run would change, were it its own.
  const std::string shared = elsewhere_ + "shared/";
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  chmod(shared.c_str(), 0777);
  WriteFile(shared + ".lumenfold-thumbs", "lumenfold thumbnails 1\nprecious\t-\n");
  WriteFile(shared + "precious", kRootsBytes);
  WriteFile(shared + TempNameOf(DeadPid()), kRootsBytes);
  const auto contents = [&shared] {
    std::map<std::string, std::size_t> hashes;
    for (const auto& entry : fs::directory_iterator(shared))
      hashes[entry.path().filename()] = std::hash<std::string>{}(ReadFile(entry.path()));
    return hashes;
  };
  const std::map<std::string, std::size_t> before = contents();

  const struct {
    const char* how;
    std::string target;
  } links[] = {
      {"by its path", shared},
      {"relative", "../elsewhere/shared"},
      {"through another link", "hop"},
  };
  ASSERT_TRUE(owner_.Does([&] { return symlink(shared.c_str(), In("hop").c_str()) == 0; }));
  for (const auto& link : links) {
    SCOPED_TRACE(link.how);
    fs::remove(In("DSC.htm"));
    fs::remove(In("DSC_thumbs"));
    Picture("a.jpg");
    ASSERT_TRUE(
        owner_.Does([&] { return symlink(link.target.c_str(), In("DSC_thumbs").c_str()) == 0; }));
    const CliRun run = Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(fs::is_symlink(In("DSC_thumbs")));
    EXPECT_NE(ReadFile(In("DSC.htm")).find("IMG SRC=\"a.jpg\""), std::string::npos);
    EXPECT_EQ(WarningsAbout(run.err, "is not a folder"), 1U) << run.err;
  }
}

// Links at the names a run might write under, planted before it; and, by
// the preloaded shim, at the very hidden name each new file is about to
// take, as if the owner had guessed it.
TEST_F(HostileAlbumTest, LinksAtTheNamesOfNewFilesLeadNowhere) {
  const WritingMode modes[] = {
      kUnnamed,
      kNamed,
  };
  const std::string planted_in_folder[] = {".lumenfold-thumbs.new", ".lumenfold-thumbs.tmp",
                                           ".lumenfold-thumbs~",    ".lumenfold-thumbs.lock",
                                           "a.jpg.jpg.tmp",         ".a.jpg.jpg.tmp",
                                           ".lumenfold-thumbs",     ".lumenfold.lock"};
  const std::string planted_in_album[] = {"DSC.htm.tmp", ".DSC.htm.tmp", "DSC.htm~", "DSC.htm"};
  for (const WritingMode& mode : modes) {
    SCOPED_TRACE(mode.name);
    EmptyAlbum();
    Picture("a.jpg");
    Picture("b.jpg");
    ASSERT_EQ(RunWriting(mode).status, 0);
    std::vector<std::string> victims;
    const auto plant = [&](const std::string& at) {
      victims.push_back(Victim("victim" + std::to_string(victims.size())));
      ASSERT_TRUE(owner_.Does([&] {
        (void)unlink(at.c_str());
        return symlink(victims.back().c_str(), at.c_str()) == 0;
      })) << at;
    };
    for (const std::string& name : planted_in_folder) plant(Thumb(name));
    for (const std::string& name : planted_in_album) plant(In(name));
    plant(Thumb(TempNameOf(DeadPid())));
    plant(Thumb(TempNameOf(1)));  // Of a process that lives on.
    Picture("c.jpg");                    // Something to make, so a record to write.
    const CliRun run = RunWriting(mode);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& victim : victims) EXPECT_TRUE(Untouched(victim)) << victim;
    EXPECT_TRUE(WholeAtTheBox(Thumb("c.jpg.jpg")));
    EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
  }

  for (const WritingMode& mode : modes) {
    SCOPED_TRACE(std::string(mode.name) + ", a link at each name as it is taken");
    EmptyAlbum();
    const std::string victim = Victim("guessed");
    Picture("a.jpg");
    Picture("b.jpg");
    CliSetup setup;
    setup.environment = Preloaded({"LUMENFOLD_PLANT_LINK_TO=" + victim}, mode);
    for (int run_number = 0; run_number < 2; ++run_number) {
      ASSERT_TRUE(MarkEdited(In("a.jpg")));
      const CliRun run = Run({}, setup);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(Untouched(victim));
      EXPECT_TRUE(WholeAtTheBox(Thumb("a.jpg.jpg")));
      EXPECT_TRUE(WholeAtTheBox(Thumb("b.jpg.jpg")));
      EXPECT_EQ(ThumbnailsOn(ReadFile(In("DSC.htm")), "DSC_thumbs/").size(), 2U);
    }
    EXPECT_GT(LinksTo(victim, album_), 0U) << "no link was planted";
  }
}

TEST_F(HostileAlbumTest, RecordEntriesOutsideTheFolderAreIgnored) {
  Picture("a.jpg");
  Picture("b.jpg");
  ASSERT_EQ(Run().status, 0);
  // Victims of root's elsewhere, of the owner's in the album, and in a
  // folder of the owner's inside the thumbnail folder.
  const std::string roots = Victim("victim");
  ASSERT_TRUE(owner_.Does([&] {
    WriteFile(In("victim"), "the owner's own");
    if (mkdir(Thumb("sub").c_str(), 0755) != 0) return false;
    WriteFile(Thumb("sub/victim"), "the owner's own");
    return true;
  }));
  std::string climb;  // From the thumbnail folder up to "/".
  for (std::size_t depth = std::count(album_.begin(), album_.end(), '/'); depth > 0; --depth)
    climb += "../";
  const std::string entries[] = {
      "../victim",  "../../elsewhere/victim",       climb + roots.substr(1), roots,
      "sub/victim", "..%2F..%2Felsewhere%2Fvictim", "%2F" + roots.substr(1), "..",
      ".",
  };
  ASSERT_TRUE(owner_.Does([&] {
    std::string record = ReadFile(Thumb(".lumenfold-thumbs"));
    for (const std::string& entry : entries) record += entry + "\t-\n";
    WriteFile(Thumb(".lumenfold-thumbs"), record);
    return true;
  }));
  // The page no longer names b.jpg's thumbnail, nor any entry above: the
  // run removes what it made and the page does not name, and only that.
  fs::remove(In("b.jpg"));
  const CliRun run = Run();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Untouched(roots));
  EXPECT_EQ(ReadFile(In("victim")), "the owner's own");
  EXPECT_EQ(ReadFile(Thumb("sub/victim")), "the owner's own");
  EXPECT_FALSE(fs::exists(Thumb("b.jpg.jpg")));
  EXPECT_TRUE(WholeAtTheBox(Thumb("a.jpg.jpg")));
  EXPECT_EQ(WarningsAbout(run.err, "ignored " + std::to_string(std::size(entries)) + " of"), 1U)
      << run.err;
  EXPECT_EQ(WarningsAbout(run.err, ""), 1U) << run.err;
  // And the record the run wrote holds none of them.
  const CliRun again = Run();
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(WarningsAbout(again.err, ""), 0U) << again.err;
}

// A hard link to a file of root's, where a file the run replaces stands: the
// replacement is a new file, and the other file keeps its bytes.
TEST_F(HostileAlbumTest, HardLinksInPlaceOfItsFilesAreReplacedNotWritten) {
  const char* const places[] = {"DSC_thumbs/a.jpg.jpg", "DSC_thumbs/.lumenfold-thumbs", "DSC.htm"};
  for (const char* place : places) {
    SCOPED_TRACE(place);
    EmptyAlbum();
    Picture("a.jpg");
    ASSERT_EQ(Run().status, 0);
    const std::string victim = Victim("linked");
    ASSERT_TRUE(owner_.Does([&] {
      return unlink(In(place).c_str()) == 0 && link(victim.c_str(), In(place).c_str()) == 0;
    }));
    ASSERT_TRUE(MarkEdited(In("a.jpg")));  // So that its thumbnail is made again.
    Picture("new.jpg");                    // So that the record is written again.
    const CliRun run = Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Untouched(victim));
    EXPECT_EQ(fs::hard_link_count(In(place)), 1U);
    EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
  }
}

TEST_F(HostileAlbumTest, NothingWaitsOnAFifoOrADevice) {
  const auto fifo = [](const std::string& path) {
    return [path] {
      unlink(path.c_str());
      return mkfifo(path.c_str(), 0644) == 0;
    };
  };
  const auto swapped_as_opened = [](const std::string& to) {
    return Preloaded({"LUMENFOLD_SWAP_ON_OPEN=x.jpg", "LUMENFOLD_SWAP_TO=" + to});
  };
  const struct {
    const char* what;
    std::function<bool()> plant;  // Done by the owner after a first run.
    std::vector<std::string> environment;
    const char* warning;  // Said once; nullptr: nothing is said.
    bool page_replaced = true;
  } cases[] = {
      {"a FIFO as the record",
       fifo(Thumb(".lumenfold-thumbs")),
       {},
       ".lumenfold-thumbs is not a regular file"},
      {"the record a link to /dev/zero",
       [&] {
         return unlink(Thumb(".lumenfold-thumbs").c_str()) == 0 &&
                symlink("/dev/zero", Thumb(".lumenfold-thumbs").c_str()) == 0;
       },
       {},
       ".lumenfold-thumbs is not a regular file"},
      {"the record a sparse file of a gigabyte",
       [&] { return truncate(Thumb(".lumenfold-thumbs").c_str(), 1LL << 30) == 0; },
       {},
       ".lumenfold-thumbs is too large"},
      {"a FIFO at a thumbnail's name the record lists", fifo(Thumb("x.jpg.jpg")), {}, nullptr},
      {"a FIFO at a thumbnail's name the record does not list",
       fifo(Thumb("new.jpg.jpg")),
       {},
       "DSC_thumbs/new.jpg.jpg is not one this program made"},
      // The folder scan lists only regular files: the page has no cell for it.
      {"a FIFO as a picture", fifo(In("x.jpg")), {}, nullptr},
      // Refused, as a folder in the page's place is: the page command
      // replaces only a page or a link.
      {"a FIFO as the page", fifo(In("DSC.htm")), {}, nullptr, false},
      {"a FIFO as the thumbnail folder",
       [&] {
         fs::remove_all(Thumb(""));
         return mkfifo(In("DSC_thumbs").c_str(), 0644) == 0;
       },
       {},
       "is not a folder"},
      // Between the run's look at the picture and its open.
      {"a picture swapped for a FIFO", [] { return true; }, swapped_as_opened("fifo"),
       "x.jpg is not a regular file"},
      {"a picture swapped for a link to /dev/zero", [] { return true; },
       swapped_as_opened("/dev/zero"), "x.jpg is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyAlbum();
    Picture("x.jpg");
    ASSERT_EQ(Run().status, 0);
    Picture("new.jpg");
    ASSERT_TRUE(MarkEdited(In("x.jpg")));
    ASSERT_TRUE(owner_.Does(c.plant));
    CliSetup setup;
    setup.environment = c.environment;
    const CliRun run = Run({}, setup);
    if (c.page_replaced) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
    } else {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find("DSC.htm: Not a regular file"), std::string::npos) << run.err;
      EXPECT_EQ(fs::status(In("DSC.htm")).type(), fs::file_type::fifo);
    }
    if (c.warning == nullptr) {
      EXPECT_EQ(WarningsAbout(run.err, ""), 0U) << run.err;
    } else {
      EXPECT_EQ(WarningsAbout(run.err, c.warning), 1U) << run.err;
    }
  }
}

TEST_F(HostileAlbumTest, PicturesThatDeclareTooManyPixelsAreRefusedFromTheirHeader) {
  // The page shows pictures by their names; what they hold decides how
  // they are read.
  const struct {
    const char* name;
    std::string bytes;
    const char* declared;
  } bombs[] = {
      {"png-bomb.jpg", PngDeclaring(100000, 100000), "declares 100000x100000 pixels"},
      {"bomb.gif", GifDeclaring(30000, 30000), "declares 30000x30000 pixels"},
  };
  for (const auto& bomb : bombs) {
    SCOPED_TRACE(bomb.name);
    EmptyAlbum();
    Picture("fine.jpg");
    WriteFile(In(bomb.name), bomb.bytes);
    GiveToOwner(In(bomb.name));
    const CliRun run = Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(WarningsAbout(run.err, ""), 1U) << run.err;
    EXPECT_EQ(WarningsAbout(run.err, std::string("\"") + bomb.name + "\""), 1U) << run.err;
    EXPECT_EQ(WarningsAbout(run.err, bomb.declared), 1U) << run.err;
    EXPECT_EQ(VisibleFilesIn(Thumb("")), std::vector<std::string>{"fine.jpg.jpg"});
    EXPECT_NE(ReadFile(In("DSC.htm")).find(std::string("IMG SRC=\"") + bomb.name + "\""),
              std::string::npos);
  }
}

TEST_F(HostileAlbumTest, APictureOnlyRootMayReadGetsNoThumbnail) {
  SaveJpeg(Solid(80, 60, kBlue), elsewhere_ + "secret.jpg");
  chmod((elsewhere_ + "secret.jpg").c_str(), 0600);
  const std::string closed = elsewhere_ + "closed/";
  ASSERT_EQ(mkdir(closed.c_str(), 0700), 0);
  SaveJpeg(Solid(80, 60, kBlue), closed + "secret.jpg");
  const struct {
    const char* what;
    std::string target;
    bool listed;  // A picture the owner cannot even look at is no entry.
  } links[] = {
      {"a file only root may read", elsewhere_ + "secret.jpg", true},
      {"in a folder only root may enter", closed + "secret.jpg", false},
  };
  for (const auto& link : links) {
    SCOPED_TRACE(link.what);
    EmptyAlbum();
    Picture("fine.jpg");
    ASSERT_TRUE(
        owner_.Does([&] { return symlink(link.target.c_str(), In("secret.jpg").c_str()) == 0; }));
    const CliRun run = Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(VisibleFilesIn(Thumb("")), std::vector<std::string>{"fine.jpg.jpg"});
    EXPECT_EQ(RecordIn(Thumb("")).count("secret.jpg.jpg"), 0U);
    EXPECT_EQ(WarningsAbout(run.err, ""), link.listed ? 1U : 0U) << run.err;
    if (link.listed) {
      EXPECT_EQ(WarningsAbout(run.err, "\"secret.jpg\""), 1U) << run.err;
      EXPECT_EQ(WarningsAbout(run.err, "Permission denied"), 1U) << run.err;
      EXPECT_NE(ReadFile(In("DSC.htm")).find("IMG SRC=\"secret.jpg\""), std::string::npos);
    }
  }
}

// Root writes the page into a folder of its own from the owner's pictures
// (-o into a web root, say): the run is the owner's all the same, so the
// owner's link to a picture only root may read shows nothing of it.
TEST_F(HostileAlbumTest, APageOfRootsFromTheOwnersPicturesShowsNothingTheOwnerCannotRead) {
  SaveJpeg(Solid(80, 60, kBlue), elsewhere_ + "secret.jpg");
  chmod((elsewhere_ + "secret.jpg").c_str(), 0600);
  Picture("fine.jpg");
  ASSERT_TRUE(owner_.Does(
      [&] { return symlink((elsewhere_ + "secret.jpg").c_str(), In("secret.jpg").c_str()) == 0; }));
  const std::string web = elsewhere_ + "web/";
  ASSERT_EQ(mkdir(web.c_str(), 0755), 0);
  CliSetup setup;
  setup.timeout = kHang;
  const CliRun run = test::RunCli({"--thumbnails", "-y", "-o", web + "DSC.htm", album_}, setup);
  EXPECT_EQ(run.status, 1) << run.err;  // The owner may not write there.
  EXPECT_EQ(VisibleFilesIn(web), std::vector<std::string>{});
}

// The owner's link leads root's run, as written, to a folder of root's:
// the run is still the owner's, and so can neither write there nor read
// root's pictures there, let alone publish thumbnails of them for all.
TEST_F(HostileAlbumTest, AFolderOfRootsReachedThroughTheOwnersLinkIsNotWritten) {
  const std::string roots = elsewhere_ + "roots-album/";
  ASSERT_EQ(mkdir(roots.c_str(), 0755), 0);
  SaveJpeg(Solid(80, 60, kBlue), roots + "secret.jpg");
  chmod((roots + "secret.jpg").c_str(), 0600);
  ASSERT_TRUE(owner_.Does([&] {
    return symlink(roots.c_str(), In("pictures").c_str()) == 0 &&
           symlink(elsewhere_.c_str(), In("via").c_str()) == 0;
  }));
  const std::string ways[] = {In("pictures/"), In("via/roots-album/")};
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    CliSetup setup;
    setup.timeout = kHang;
    const CliRun run = test::RunCli({"--thumbnails", "-y", way}, setup);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(VisibleFilesIn(roots), std::vector<std::string>{"secret.jpg"});
  }
}

TEST_F(HostileAlbumTest, EverythingTheRunMakesIsTheOwners) {
  Picture("a.jpg");
  Picture("b.jpg");
  const CliRun run = Run();
  ASSERT_EQ(run.status, 0);
  // Said, so that a later "Permission denied" has its explanation.
  EXPECT_EQ(run.err.rfind("lumenfold-cli: acting as " + owner_.name() + ", the album's owner\n", 0),
            0U)
      << run.err;
  ASSERT_TRUE(fs::exists(Thumb(".lumenfold-thumbs")));
  ASSERT_TRUE(fs::exists(Thumb("b.jpg.jpg")));
  for (const auto& entry : fs::recursive_directory_iterator(album_)) {
    struct stat st {};
    ASSERT_EQ(lstat(entry.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, owner_.uid()) << entry.path();
    EXPECT_EQ(st.st_gid, owner_.gid()) << entry.path();
  }
  // The owner can do again, and undo, what root did for them.
  CliSetup as_owner;
  as_owner.as_user = owner_.uid();
  as_owner.as_group = owner_.gid();
  ASSERT_TRUE(MarkEdited(In("a.jpg")));
  const CliRun again = test::RunCli({"--thumbnails", "-y", album_}, as_owner);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_TRUE(WholeAtTheBox(Thumb("a.jpg.jpg")));
  EXPECT_TRUE(owner_.Does([&] {
    execl("/bin/rm", "rm", "-rf", Thumb("").c_str(), static_cast<char*>(nullptr));
    return false;
  }));
  EXPECT_FALSE(fs::exists(Thumb("")));
}

TEST_F(HostileAlbumTest, TwoPagesInOneFolderKeepTheirOwnThumbnails) {
  Picture("a.jpg");
  Picture("b.jpg");
  ASSERT_EQ(Run().status, 0);
  const std::int64_t made = ModifiedNs(Thumb("b.jpg.jpg"));
  ASSERT_EQ(Run({"--html"}).status, 0);
  EXPECT_EQ(ModifiedNs(Thumb("b.jpg.jpg")), made);
  EXPECT_EQ(VisibleFilesIn(In("DSC_thumbs_html")),
            (std::vector<std::string>{"a.jpg.jpg", "b.jpg.jpg"}));
  EXPECT_EQ(ThumbnailsOn(ReadFile(In("DSC.html")), "DSC_thumbs_html/").size(), 2U);

  // One page drops a picture: only its own thumbnail of it goes.
  fs::remove(In("b.jpg"));
  ASSERT_EQ(Run().status, 0);
  EXPECT_FALSE(fs::exists(Thumb("b.jpg.jpg")));
  EXPECT_TRUE(WholeAtTheBox(In("DSC_thumbs_html/b.jpg.jpg")));
  EXPECT_NE(ReadFile(In("DSC.html")).find("IMG SRC=\"DSC_thumbs_html/b.jpg.jpg\""),
            std::string::npos);
}

// Another picture under the old one's name, of its size, with its time of
// modification put back: only the stamp's other parts tell them apart.
TEST_F(HostileAlbumTest, APictureSwappedKeepingItsSizeAndTimeIsMadeAgain) {
  // Uncompressed, two colours make pictures of one size: PNG, under the
  // name of a picture the page shows.
  const std::string red = PngBytes(Solid(80, 60, kRed), 0);
  const std::string blue = PngBytes(Solid(80, 60, kBlue), 0);
  ASSERT_EQ(red.size(), blue.size());
  const struct {
    const char* how;
    std::function<void(const std::string&)> swap;
  } swaps[] = {
      {"written over in place", [&](const std::string& path) { WriteFile(path, blue); }},
      {"renamed over",
       [&](const std::string& path) {
         WriteFile(path + ".new", blue);
         fs::rename(path + ".new", path);
       }},
      // Its inode number may well be the old one's.
      {"removed and written anew",
       [&](const std::string& path) {
         fs::remove(path);
         WriteFile(path, blue);
       }},
  };
  for (const auto& s : swaps) {
    SCOPED_TRACE(s.how);
    EmptyAlbum();
    WriteFile(In("p.jpg"), red);
    GiveToOwner(In("p.jpg"));
    ASSERT_EQ(Run().status, 0);
    ASSERT_TRUE(Near(CentreOf(Thumb("p.jpg.jpg")), kRed));
    struct stat before {};
    ASSERT_EQ(stat(In("p.jpg").c_str(), &before), 0);
    ASSERT_TRUE(owner_.Does([&] {
      s.swap(In("p.jpg"));
      const timespec times[2] = {before.st_atim, before.st_mtim};
      return utimensat(AT_FDCWD, In("p.jpg").c_str(), times, 0) == 0;
    }));
    struct stat after {};
    ASSERT_EQ(stat(In("p.jpg").c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    ASSERT_EQ(Run().status, 0);
    EXPECT_TRUE(Near(CentreOf(Thumb("p.jpg.jpg")), kBlue));
  }
}

// Runs of two layouts at once: each makes every thumbnail, of its own size,
// and the page in the end is the one that took its turn last.
TEST_F(HostileAlbumTest, TwoRunsAtOnceTakeTurns) {
  Pictures(24, SlowPicture());
  CliSetup setup;
  setup.timeout = kHang;
  CliProcess first({"-s", "3", "--thumbnails", "-y", "-q", album_}, setup);
  CliProcess second({"-s", "4", "--thumbnails", "-y", "-q", album_}, setup);
  for (const CliRun& run : {first.Wait(), second.Wait()}) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.timed_out);
  }
  EXPECT_EQ(ThumbnailsOn(ReadFile(In("DSC.htm")), "DSC_thumbs/").size(), 24U);
  EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
  const std::map<std::string, std::string> record = RecordIn(Thumb(""));
  for (const std::string& file : VisibleFilesIn(Thumb(""))) {
    ASSERT_EQ(record.count(file), 1U) << file;
    EXPECT_NE(record.at(file), "-") << file;
  }
  EXPECT_EQ(TempFilesBelow(album_), std::vector<std::string>{});
}

// The album's lock is a file only its owner may open: no other user can
// hold it, nor stall the run by locking the folder. While a process of the
// owner's holds it, the run says it waits, gives up after --wait seconds
// (at once with 0) and changes nothing, so that a nightly job goes on to
// the next album.
TEST_F(HostileAlbumTest, AHeldLockStallsNoRun) {
  Picture("a.jpg");
  ASSERT_EQ(Run().status, 0);
  struct stat lock {};
  ASSERT_EQ(lstat(Thumb(".lumenfold.lock").c_str(), &lock), 0);
  EXPECT_EQ(lock.st_uid, owner_.uid());
  EXPECT_EQ(lock.st_mode & 07777, 0600U);

  ThrowawayUser other("o");
  ASSERT_TRUE(other.exists()) << "useradd failed";
  EXPECT_FALSE(other.Holds(Thumb(".lumenfold.lock"))->holds());
  {
    const auto folder_held = other.Holds(Thumb(""));
    ASSERT_TRUE(folder_held->holds());
    ASSERT_TRUE(MarkEdited(In("a.jpg")));
    const CliRun run = Run({"--wait", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("waiting"), std::string::npos) << run.err;
  }

  const auto held = owner_.Holds(Thumb(".lumenfold.lock"));
  ASSERT_TRUE(held->holds());
  ASSERT_TRUE(MarkEdited(In("a.jpg")));
  const std::string page = ReadFile(In("DSC.htm"));
  const std::int64_t made = ModifiedNs(Thumb("a.jpg.jpg"));
  const std::string waiting = "lumenfold-cli: another run is using " + Thumb("") +
                              "; waiting for it, at most 1 second (--wait)\n";
  const std::string gave_up = "lumenfold-cli: gave up waiting for another run on " + Thumb("") +
                              "; nothing was written (run again later, or give --wait more "
                              "seconds)\n";
  const struct {
    const char* wait;
    std::string said;
  } waits[] = {{"1", waiting + gave_up}, {"0", gave_up}};
  for (const auto& w : waits) {
    SCOPED_TRACE(w.wait);
    const CliRun run = Run({"--wait", w.wait});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(w.said), std::string::npos) << run.err;
    const auto told = [&run](const std::string& what) {
      std::size_t count = 0;
      for (std::size_t at = run.err.find(what); at != std::string::npos;
           at = run.err.find(what, at + 1))
        ++count;
      return count;
    };
    EXPECT_EQ(told("another run is using"), w.said == gave_up ? 0U : 1U) << run.err;
    EXPECT_EQ(ReadFile(In("DSC.htm")), page);
    EXPECT_EQ(ModifiedNs(Thumb("a.jpg.jpg")), made);
    EXPECT_EQ(TempFilesBelow(album_), std::vector<std::string>{});
  }
}

// A record the owner forged up to the size a run reads, saved again by a
// run killed while it made thumbnails: the next run still reads it, and
// owns what the killed one made.
TEST_F(HostileAlbumTest, ARecordForgedToItsLimitIsStillReadAfterAKill) {
  Picture("a.jpg");
  ASSERT_EQ(Run().status, 0);
  std::string forged = ReadFile(Thumb(".lumenfold-thumbs"));
  constexpr std::size_t kRecordLimit = 16 * 1024 * 1024;
  for (int i = 0; kRecordLimit - forged.size() > 260; ++i)
    forged += std::string(200, 'f') + std::to_string(i) + ".jpg\t-\n";
  forged += std::string(kRecordLimit - forged.size() - 8, 'g') + "\t-\n";
  WriteFile(Thumb(".lumenfold-thumbs"), forged);
  GiveToOwner(Thumb(".lumenfold-thumbs"));

  const std::unique_ptr<CliProcess> busy = BusyRun(kUnnamed);
  ASSERT_TRUE(busy);
  kill(busy->pid(), SIGKILL);
  ASSERT_EQ(busy->Wait().signal, SIGKILL);
  EXPECT_LE(fs::file_size(Thumb(".lumenfold-thumbs")), kRecordLimit);
  const std::vector<std::string> finished = VisibleFilesIn(Thumb(""));

  const CliRun rest = Run();
  EXPECT_EQ(rest.status, 0) << rest.err;
  EXPECT_EQ(WarningsAbout(rest.err, "cannot read"), 0U) << rest.err;
  EXPECT_EQ(WarningsAbout(rest.err, "is not one this program made"), 0U) << rest.err;
  EXPECT_EQ(ThumbnailsOn(ReadFile(In("DSC.htm")), "DSC_thumbs/").size(), 41U);
  EXPECT_GE(VisibleFilesIn(Thumb("")).size(), finished.size());
}

TEST_F(HostileAlbumTest, AStoppedRunKeepsWhatItFinished) {
  for (const WritingMode& mode : {kUnnamed, kNamed}) {
    SCOPED_TRACE(mode.name);
    EmptyAlbum();
    const std::unique_ptr<CliProcess> busy = BusyRun(mode);
    ASSERT_TRUE(busy);
    kill(busy->pid(), SIGTERM);
    const CliRun stopped = busy->Wait();
    ASSERT_EQ(stopped.signal, SIGTERM) << "it finished first; give it more to do\n" << stopped.err;
    EXPECT_FALSE(fs::exists(In("DSC.htm")));
    EXPECT_EQ(TempFilesBelow(album_), std::vector<std::string>{});
    const std::map<std::string, std::string> record = RecordIn(Thumb(""));
    std::map<std::string, std::int64_t> finished;
    for (const std::string& file : VisibleFilesIn(Thumb(""))) {
      ASSERT_EQ(record.count(file), 1U) << file;
      EXPECT_NE(record.at(file), "-") << file;
      EXPECT_TRUE(WholeAtTheBox(Thumb(file)));
      finished[file] = ModifiedNs(Thumb(file));
    }
    EXPECT_LT(finished.size(), 40U);
    EXPECT_NE(stopped.err.find("interrupted: " + std::to_string(finished.size()) +
                               (finished.size() == 1 ? " thumbnail" : " thumbnails") +
                               " kept; run again to finish"),
              std::string::npos)
        << stopped.err;

    const CliRun rest = RunWriting(mode);
    EXPECT_EQ(rest.status, 0) << rest.err;
    for (const auto& [file, when] : finished) EXPECT_EQ(ModifiedNs(Thumb(file)), when) << file;
    EXPECT_EQ(VisibleFilesIn(Thumb("")).size(), 40U);
    EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
  }
}

TEST_F(HostileAlbumTest, AKilledRunLeavesNothingTheNextRunShows) {
  for (const WritingMode& mode : {kUnnamed, kNamed}) {
    SCOPED_TRACE(mode.name);
    EmptyAlbum();
    const std::unique_ptr<CliProcess> busy = BusyRun(mode);
    ASSERT_TRUE(busy);
    const pid_t killed = busy->pid();
    kill(killed, SIGKILL);
    ASSERT_EQ(busy->Wait().signal, SIGKILL);
    // What the kill leaves when it strikes while a file is named and
    // half-written.
    const std::string torn = Thumb(TempNameOf(killed));
    WriteFile(torn, "\xFF\xD8\xFF half a thumbnail");
    GiveToOwner(torn);

    const CliRun rest = RunWriting(mode);
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(TempFilesBelow(album_), std::vector<std::string>{});
    EXPECT_EQ(ThumbnailsOn(ReadFile(In("DSC.htm")), "DSC_thumbs/").size(), 40U);
    EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
  }
}

// A small file system of its own, in a mount namespace of this process's
// own so that it vanishes with the process however the test ends.
class SmallDisk {
 public:
  SmallDisk(const std::string& at, const char* size) : at_(at) {
    if (mkdir(at.c_str(), 0755) != 0 || unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      failure_ = std::string("no mount namespace: ") + std::strerror(errno);
    } else if (mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0) {
      failure_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~SmallDisk() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  const std::string& failure() const { return failure_; }

  // Fills the disk with a file of root's, but for `left` bytes.
  bool FillBut(std::uint64_t left, const std::string& filler) const {
    struct statvfs disk {};
    if (statvfs(at_.c_str(), &disk) != 0) return false;
    const std::uint64_t free = static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
    if (free < left) return false;
    WriteFile(filler, std::string(free - left, 'x'));
    return true;
  }

 private:
  std::string at_;
  std::string failure_;
  bool mounted_ = false;
};

TEST_F(HostileAlbumTest, AFullDiskLeavesAPageWithWholeThumbnails) {
  SmallDisk disk(root_ / "disk", "8m");
  if (!disk.failure().empty()) GTEST_SKIP() << disk.failure();
  album_ = root_ / "disk/album/";
  const std::string filler = root_ / "disk/filler";
  for (const std::uint64_t left : {0, 12 << 10, 40 << 10, 100 << 10, 200 << 10, 400 << 10}) {
    SCOPED_TRACE("bytes left: " + std::to_string(left));
    fs::remove_all(album_);
    fs::remove(filler);
    ASSERT_TRUE(MakeAlbum(album_));
    Pictures(6, JpegBytes(Noise(600, 400)));
    ASSERT_EQ(Run({"-q"}).status, 0);
    // The next run has old thumbnails to make again, new ones to make and
    // one to remove, and the page to replace, with hardly any room.
    for (int i = 0; i < 6; ++i) Picture("n0" + std::to_string(i) + ".jpg", Noise(600, 400));
    ASSERT_TRUE(MarkEdited(In("p01.jpg")));
    ASSERT_TRUE(MarkEdited(In("p02.jpg")));
    fs::remove(In("p05.jpg"));
    ASSERT_TRUE(disk.FillBut(left, filler));
    const CliRun run = Run({"-q"});
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.err;
    EXPECT_TRUE(ShowsOnlyWholeThumbnails(In("DSC.htm")));
    EXPECT_EQ(TempFilesBelow(album_), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace lumenfold
