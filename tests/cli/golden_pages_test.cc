// Every byte lumenfold-cli writes for a few fixed folders and option sets:
// the pages, the thumbnails and view copies, and the thumbnail record, as
// the release before this code wrote them. A change of any of them is a
// change users see (a page rewritten, thumbnails made again), so it is made
// on purpose, by regenerating the expected files, or not at all.
//
// The expected files are in tests/data/golden: one folder a case with the
// pages and the records, and thumbnails.sha256 with the digests of the
// thumbnail folders' other files (sha256sum's format, names escaped as
// below). libvips on Debian 12 makes the same pictures from the same input
// every time, so the digests hold there. To regenerate them from a chosen
// lumenfold-cli (the thumbnail module beside it), by hand:
//
//   bash tests/cli/regenerate_golden_pages.sh BUILD_DIR PROGRAM
//
// which runs this test with LUMENFOLD_GOLDEN_WRITE_FROM=PROGRAM: each case
// then runs PROGRAM and writes what it made in place of the expected files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_cli.h"
#include "support/sha256.h"

namespace lumenfold {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::CliSetup;
using test::ReadFile;
using test::RunCli;
using test::Sha256Hex;
using test::TempDir;
using test::WriteFile;

const std::string kExpected = LUMENFOLD_GOLDEN_DATA;
const std::string kManifest = kExpected + "/thumbnails.sha256";
const std::string kRecordName = ".lumenfold-thumbs";

// A name as one word of a line: bytes that are not printable ASCII, blanks
// and '%' written as %XX (blanks kept with `keep_blanks`, for a line shown).
std::string Escaped(const std::string& name, bool keep_blanks = false) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte > ' ' || (keep_blanks && byte == ' ')) && byte < 0x7F && byte != '%') {
      out += c;
    } else {
      out += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return out;
}

enum class Fixture {
  kSamples,   // The sample pictures of examples/, with a page, a download and .bak files.
  kOddNames,  // The same, with names that need escapes and entries no page shows.
  kPhotos,    // A photo of every format --photos reads, with a JPEG, a GIF and a download.
};

// The photos are kept in tests/data/golden/pictures (made once from the
// sample pictures with vips), not made by the test: a newer encoder would
// change their bytes, and so the thumbnails', though the program did not change.

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void MakeFixture(Fixture fixture, const std::string& folder) {
  const std::string samples = LUMENFOLD_SAMPLE_PICTURES;
  if (fixture == Fixture::kPhotos) {
    for (const auto& entry : fs::directory_iterator(kExpected + "/pictures"))
      CopyFile(entry.path(), folder + entry.path().filename().string());
    for (const char* name : {"IMG_2.jpg", "icon.gif", "route.txt"})
      CopyFile(samples + "/" + name, folder + name);
    return;
  }
  for (const auto& entry : fs::directory_iterator(samples))
    CopyFile(entry.path(), folder + entry.path().filename().string());
  if (fixture != Fixture::kOddNames) return;
  const struct {
    std::string name;
    const char* copy_of;
  } copies[] = {
      {"a&b \"c\" <d>.jpg", "IMG_2.jpg"},
      {"#1 50%.gif", "dots.gif"},
      {" lead.jpg", "IMG_10.jpg"},
      {"back\\slash:colon?.jpg", "IMG_2.jpg"},
      {"caf\xE9.jpg", "lake.jpeg"},  // Latin-1: no UTF-8.
      {"two\nlines.jpg", "IMG_2.jpg"},
      {".hidden.jpg", "dots.gif"},
      {std::string(240, 'x') + ".jpg", "IMG_10.jpg"},  // Too long for its thumbnail's suffix.
      {"photo.jpg.bak", "IMG_2.jpg"},
  };
  for (const auto& c : copies) CopyFile(samples + "/" + c.copy_of, folder + c.name);
  WriteFile(folder + "odd & page.htm", "<HTML><BODY>odd</BODY></HTML>\n");
  WriteFile(folder + "read me?.txt", "read me\n");
  fs::create_directory(folder + "sub.jpg");
  fs::create_symlink("IMG_2.jpg", folder + "link.jpg");
  fs::create_symlink("nowhere.jpg", folder + "gone.jpg");
}

struct GoldenCase {
  const char* name;  // Of its folder of expected files; also the test's name.
  Fixture fixture;
  std::vector<std::string> args;  // Run in the album's folder, which is ".".
};

void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

const GoldenCase kCases[] = {
    {"default", Fixture::kSamples, {}},
    {"full", Fixture::kSamples, {"-s", "full"}},
    {"two", Fixture::kSamples, {"-s", "2"}},
    {"three", Fixture::kSamples, {"-s", "3"}},
    {"dressed",
     Fixture::kSamples,
     {"-s", "3", "-t", "Trip & <friends> \"2026\" \xE8\x8A\xB1\xE7\x81\xAB", "-u", "upper<BR>line",
      "-l", "lower & last", "-w", "paper 1.gif", "-c", "cyan", "--spacious", "--stamp-date"}},
    {"plain",
     Fixture::kSamples,
     {"-s", "full", "--hide-names", "--always-rule", "-c", "grey", "-t", "Plain"}},
    {"ruled",
     Fixture::kSamples,
     {"-s", "2", "--hide-names", "--always-rule", "--spacious", "-c", "4"}},
    {"gifs", Fixture::kSamples, {"-f", "gif", "-c", "green", "--html", "-o", "gifs"}},
    {"jpegs", Fixture::kSamples, {"-f", "jpeg", "-s", "full", "--spacious", "--stamp-date"}},
    {"odd_names", Fixture::kOddNames, {}},
    {"all", Fixture::kOddNames, {"-f", "all"}},
    {"all_full",
     Fixture::kOddNames,
     {"-f", "all", "-s", "full", "--always-rule", "-o", "every.htm"}},
    {"thumbnails", Fixture::kOddNames, {"--thumbnails"}},
    {"thumbnails_wallpaper", Fixture::kSamples, {"--thumbnails", "-s", "2", "-w", "paper.gif"}},
    {"thumbnails_all",
     Fixture::kSamples,
     {"--thumbnails", "-s", "3", "-c", "magenta", "-f", "all"}},
    {"photos", Fixture::kPhotos, {"--photos"}},
    {"photos_wallpaper", Fixture::kPhotos, {"--photos", "-s", "2", "-w", "paper.gif", "-f", "all"}},
};

struct Stamp {
  std::string inode, modified, changed;
  auto operator<=>(const Stamp&) const = default;
};

// The record's stamps end in the picture's inode number and its change
// times in nanoseconds: new for every copy of the fixture. Those three
// fields are written as <NAME>, the picture they belong to, so that the
// expected record still tells that each stamp is of the right picture (and
// the size and recipe before them are kept as they are).
std::string MaskedRecord(const std::string& record, const std::string& album) {
  std::map<Stamp, std::string> pictures;
  for (const auto& entry : fs::directory_iterator(album)) {
    struct stat st {};
    if (lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto ns = [](const timespec& t) {
      return std::to_string(static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
    };
    pictures.emplace(Stamp{std::to_string(st.st_ino), ns(st.st_mtim), ns(st.st_ctim)},
                     entry.path().filename().string());
  }
  // "... SIZE INODE MODIFIED CHANGED" with the last three masked.
  const auto masked = [&pictures](const std::string& stamp) {
    std::vector<std::size_t> blanks;
    for (std::size_t at = stamp.find(' '); at != std::string::npos; at = stamp.find(' ', at + 1))
      blanks.push_back(at);
    if (blanks.size() < 4) return stamp;
    const std::size_t inode = blanks[blanks.size() - 3];
    const std::size_t modified = blanks[blanks.size() - 2];
    const std::size_t changed = blanks[blanks.size() - 1];
    const Stamp found{stamp.substr(inode + 1, modified - inode - 1),
                      stamp.substr(modified + 1, changed - modified - 1), stamp.substr(changed + 1)};
    const auto it = pictures.find(found);
    return it == pictures.end() ? stamp : stamp.substr(0, inode + 1) + "<" + Escaped(it->second) + ">";
  };
  // A file's line is FILE TAB STAMP; a picture's note is TAB PICTURE TAB
  // STAMP TAB and what was read of it.
  std::istringstream lines(record);
  std::string out;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find('\t', line.starts_with('\t') ? 1 : 0);
    if (at != std::string::npos) {
      const std::size_t end = std::min(line.find('\t', at + 1), line.size());
      line = line.substr(0, at + 1) + masked(line.substr(at + 1, end - at - 1)) + line.substr(end);
    }
    out += line + "\n";
  }
  return out;
}

// What a run made in the album, by name under tests/data/golden: the pages
// and records as their bytes, the thumbnail folders' other files as lines
// of the manifest.
struct Made {
  std::map<std::string, std::string> files;
  std::set<std::string> digests;
};

Made Collect(const std::string& album, const std::set<std::string>& fixture,
             const std::string& case_name) {
  Made made;
  for (const auto& entry : fs::directory_iterator(album)) {
    const std::string name = entry.path().filename().string();
    if (fixture.count(name) != 0) continue;
    if (!entry.is_directory()) {
      made.files[case_name + "/" + name] = ReadFile(entry.path());
      continue;
    }
    for (const auto& inside : fs::directory_iterator(entry.path())) {
      const std::string file = inside.path().filename().string();
      if (file == kRecordName) {
        made.files[case_name + "/" + name + ".record"] =
            MaskedRecord(ReadFile(inside.path()), album);
      } else {
        made.digests.insert(Sha256Hex(ReadFile(inside.path())) + "  " + case_name + "/" +
                            Escaped(name) + "/" + Escaped(file));
      }
    }
  }
  return made;
}

std::set<std::string> ManifestLines(const std::string& case_name, bool others) {
  std::set<std::string> lines;
  std::ifstream in(kManifest);
  for (std::string line; std::getline(in, line);) {
    const bool ours = line.find("  " + case_name + "/") == 64;
    if (ours != others) lines.insert(line);
  }
  return lines;
}

// Where two texts first differ, as the line of each.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  const auto line_at = [at](const std::string& text) {
    const std::size_t begin = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = begin == std::string::npos ? 0 : begin + 1;
    return Escaped(text.substr(from, std::min(text.find('\n', at), text.size()) - from), true);
  };
  std::ostringstream out;
  out << "first differs at byte " << at << " of " << want.size() << " expected, " << got.size()
      << " made:\n  expected: " << line_at(want) << "\n  made:     " << line_at(got);
  return out.str();
}

class GoldenPagesTest : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenPagesTest, WritesTheSameBytesAsBefore) {
  const GoldenCase& c = GetParam();
  const char* write_from = std::getenv("LUMENFOLD_GOLDEN_WRITE_FROM");
  // In a folder of a fixed name: the photo album is titled after it.
  TempDir temp;
  const std::string folder = temp / "album/";
  fs::create_directory(folder);
  MakeFixture(c.fixture, folder);
  std::set<std::string> fixture;
  for (const auto& entry : fs::directory_iterator(folder))
    fixture.insert(entry.path().filename().string());

  CliSetup setup;
  setup.cwd = folder;
  if (write_from != nullptr) setup.program = write_from;
  std::vector<std::string> args = c.args;
  args.push_back(".");
  const CliRun run = RunCli(args, setup);
  ASSERT_EQ(run.status, 0) << run.err;
  const Made made = Collect(folder, fixture, c.name);

  if (write_from != nullptr) {
    fs::remove_all(kExpected + "/" + c.name);
    fs::create_directories(kExpected + "/" + c.name);
    for (const auto& [path, bytes] : made.files) WriteFile(kExpected + "/" + path, bytes);
    // By path, so that a case's files stand together.
    std::map<std::string, std::string> lines;
    for (const std::set<std::string>& some : {ManifestLines(c.name, true), made.digests}) {
      for (const std::string& line : some) lines[line.substr(66)] = line;
    }
    std::ofstream manifest(kManifest, std::ios::binary);
    for (const auto& [path, line] : lines) manifest << line << '\n';
    return;
  }

  std::set<std::string> expected_files;
  std::error_code none_yet;
  for (const auto& entry : fs::directory_iterator(kExpected + "/" + c.name, none_yet))
    expected_files.insert(std::string(c.name) + "/" + entry.path().filename().string());
  for (const std::string& path : expected_files) {
    if (made.files.count(path) == 0) ADD_FAILURE() << path << ": not made";
  }
  for (const auto& [path, bytes] : made.files) {
    if (expected_files.count(path) == 0) {
      ADD_FAILURE() << path << ": made, but not expected";
      continue;
    }
    const std::string want = ReadFile(kExpected + "/" + path);
    if (bytes != want) ADD_FAILURE() << path << " differs: " << FirstDifference(want, bytes);
  }
  const std::set<std::string> want_digests = ManifestLines(c.name, false);
  for (const std::string& line : want_digests) {
    if (made.digests.count(line) == 0)
      ADD_FAILURE() << line.substr(66) << ": not made, or other bytes than " << line.substr(0, 64);
  }
  for (const std::string& line : made.digests) {
    if (want_digests.count(line) == 0)
      ADD_FAILURE() << line.substr(66) << ": made with " << line.substr(0, 64)
                    << ", which the manifest lacks";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenPagesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                           return std::string(param.param.name);
                         });

// The digests must be the ones sha256sum prints, so that they can be
// checked by hand.
TEST(Sha256, MatchesKnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')),
            "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
}  // namespace lumenfold
