#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "run_cli.h"
#include "support/page_test_util.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

test::CliSetup RunningIn(const std::string& cwd) {
  test::CliSetup setup;
  setup.cwd = cwd;
  return setup;
}
test::CliSetup WithFileSizeLimit(long bytes) {
  test::CliSetup setup;
  setup.file_size_limit = bytes;
  return setup;
}
test::CliSetup WithEnvironment(const std::string& variable) {
  test::CliSetup setup;
  setup.environment.push_back(variable);
  return setup;
}

class CliTest : public ::testing::Test {
 protected:
  void Touch(std::initializer_list<std::string> names) {
    for (const std::string& name : names) WriteFile(dir_ / name, "x");
  }
  std::string Folder() const { return dir_ / ""; }
  TempDir dir_;
};

// Each says what is wrong in one line, with the arguments it quotes in the
// same safe form as names in every other message; an option that is close
// to a known one is taken for a slip of the keyboard.
TEST_F(CliTest, UsageErrorsExitWithTwo) {
  const std::string usage = "Usage: lumenfold-cli [OPTIONS] FOLDER\n";
  const struct {
    std::vector<std::string> args;
    std::string said;  // The start of the first line, after "lumenfold-cli: ".
    std::string then;  // The lines before "Run with --help ...".
  } cases[] = {
      {{}, "FOLDER is required\n", usage},
      {{"-q", "-y"}, "FOLDER is required\n", usage},
      {{"--colour", "purple", "x"}, "--colour: purple not in {", ""},
      {{"--colour"}, "--colour: 1 required", ""},
      {{"--size", "5", "x"}, "--size: 5 not in {", ""},
      {{"--filter", "png", "x"}, "--filter: png not in {", ""},
      {{"a", "b"}, "The following argument was not expected: b\n", ""},
      {{"-0", "x"}, "--null requires --list\n", ""},
      {{"--thumbnails", "-s", "full", "x"}, "--thumbnails: needs --size 2, 3 or 4", ""},
      {{"--order", "date", "x"}, "--order: needs --photos", ""},
      {{"--photos", "--order", "size", "x"}, "--order: size not in {", ""},
      {{"--lang", "ja", "x"}, "--lang: needs --photos", ""},
      {{"--decode-cpu", "0", "x"}, "--decode-cpu: Value 0 not in range", ""},
      {{"--decode-time", "soon", "x"}, "--decode-time: Value soon not in range 1 to 86400", ""},
      {{"--photos", "--lang", "ja\"><script>", "x"},
       "--lang: \"ja\"><script>\" is no language tag such as en or ja-JP", ""},
      // Unknown options, and what they were close to.
      {{"--colr", "red", "album"}, "unknown option --colr; did you mean --colour?\n", ""},
      {{"--color=red", "x"}, "unknown option --color; did you mean --colour?\n", ""},
      {{"--hmtl", "x"}, "unknown option --hmtl; did you mean --html?\n", ""},
      {{"--tittle", "x"}, "unknown option --tittle; did you mean --title?\n", ""},
      {{"--thumbnail", "x"}, "unknown option --thumbnail; did you mean --thumbnails?\n", ""},
      {{"--out", "p.htm", "x"}, "unknown option --out; did you mean --output?\n", ""},
      {{"x", "--lst"}, "unknown option --lst; did you mean --list?\n", ""},
      {{"--no-such-option", "x"}, "unknown option --no-such-option\n", ""},
      {{"--q", "x"}, "unknown option --q\n", ""},
      {{"--sizes-of-all", "x"}, "unknown option --sizes-of-all\n", ""},
      {{"-z", "x"}, "unknown option -z\n", ""},
      {{"-qz", "x"}, "unknown option -z\n", ""},
      // After "--" a leading dash is part of a name.
      {{"--", "a", "-b"}, "The following arguments were not expected: -b", ""},
      // Quoted safely.
      {{"--colour", "pur\x1B[2Jple", "x"}, "--colour: pur\\x1b[2Jple not in {", ""},
      {{"--x\x1B]0;pwned\x07", "x"}, "unknown option --x\\x1b]0;pwned\\x07\n", ""},
      {{"a", "b\nc\xC2\x9B" "1m\xFF"},
       "The following argument was not expected: b\\x0ac\\xc2\\x9b1m\\xff\n", ""},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.status, 2) << c.said;
    EXPECT_EQ(run.err.rfind("lumenfold-cli: " + c.said, 0), 0u) << run.err;
    EXPECT_EQ(run.err.substr(run.err.find('\n')),
              "\n" + c.then + "Run with --help for more information.\n");
    EXPECT_EQ(run.out, "");
  }
}

// An output path with an empty bare name would write ".htm" somewhere, and
// one that ends in "." or ".." a hidden ".htm" or "..htm".
TEST_F(CliTest, AnOutputThatNamesNoFileIsAUsageError) {
  Touch({"a.jpg"});
  std::filesystem::create_directory(dir_ / "dir");
  for (const std::string& output : {std::string(""), std::string("dir/"), dir_ / "dir/",
                                     std::string("."), std::string(".."), std::string("dir/."),
                                     std::string("dir/.."), dir_ / "dir/.."}) {
    const CliRun run = RunCli({"-o", output, Folder()}, RunningIn(Folder()));
    EXPECT_EQ(run.status, 2) << output;
    EXPECT_EQ(run.err, "lumenfold-cli: --output \"" + output + "\" names no file\n");
  }
  EXPECT_EQ(std::filesystem::directory_iterator(dir_ / "dir"), std::filesystem::directory_iterator());
  for (const char* page : {".htm", "..htm", "dir/.htm", "dir/..htm"}) {
    EXPECT_FALSE(std::filesystem::exists(dir_ / page)) << page;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  EXPECT_EQ(RunCli({"--version"}).out, "lumenfold-cli " LUMENFOLD_VERSION "\n");
  const CliRun help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--thumbnails"), std::string::npos);
  EXPECT_NE(help.out.find("Usage: lumenfold-cli [OPTIONS] FOLDER\n"), std::string::npos);
}

// What was asked for on standard output and did not reach it is not
// success: a script would go on with a truncated list or nothing.
TEST_F(CliTest, AFailedWriteToStandardOutputIsAnError) {
  Touch({"a.jpg"});
  const struct {
    std::vector<std::string> args;
    std::string what;
  } cases[] = {
      {{"--list", Folder()}, "the list"},
      {{"--list", "-0", "-q", Folder()}, "the list"},
      {{"--help"}, "the help"},
      {{"-h", "--colour", "red"}, "the help"},
      {{"--version"}, "the version"},
      {{"-V"}, "the version"},
  };
  for (const auto& c : cases) {
    test::CliSetup full;
    full.stdout_path = "/dev/full";
    const CliRun run = RunCli(c.args, full);
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, "lumenfold-cli: cannot write " + c.what +
                           " to standard output: No space left on device\n");
    // To a file that takes it, the same run succeeds and says nothing.
    const CliRun fine = RunCli(c.args);
    EXPECT_EQ(fine.status, 0) << c.what;
    EXPECT_EQ(fine.err, "");
  }
  // Nothing to print is nothing to fail.
  std::filesystem::remove(dir_ / "a.jpg");
  test::CliSetup full;
  full.stdout_path = "/dev/full";
  EXPECT_EQ(RunCli({"--list", Folder()}, full).status, 0);
}

TEST_F(CliTest, ListPrintsNamesByteForByteInListOrder) {
  Touch({"IMG_10.jpg", "IMG_2.JPG", "bad\xFF.gif", "d.png", ".hidden.jpg"});
  const CliRun run = RunCli({"--list", "--quiet", Folder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "bad\xFF.gif\nIMG_2.JPG\nIMG_10.jpg\n");
  EXPECT_EQ(RunCli({"--list", "-f", "all", Folder()}).out,
            "bad\xFF.gif\nd.png\nIMG_2.JPG\nIMG_10.jpg\n");
  EXPECT_EQ(RunCli({"--list", "-f", "3", Folder()}).out, "bad\xFF.gif\n");
  std::filesystem::remove(dir_ / "bad\xFF.gif");
  const CliRun empty = RunCli({"--list", "--filter", "gif", Folder()});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(RunCli({"--list", dir_ / "missing"}).status, 1);
}

TEST_F(CliTest, ListWithNullEndsEachNameWithANulByte) {
  Touch({"two\nlines.jpg", "a.jpg", "b\xFF.gif"});
  for (const char* option : {"-0", "--null"}) {
    const CliRun run = RunCli({"--list", option, Folder()});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("a.jpg\0b\xFF.gif\0two\nlines.jpg\0", 27)) << option;
  }
}

TEST_F(CliTest, PageEqualsTheCorePageForTheSameChoices) {
  Touch(
      {"a.jpg", "b c.gif", "\xE8\xA1\xA8.JPG", "p.htm", "z.zip", "z.bak", "DSC.htm", "n\xFF.gif"});
  const std::string title = " Trip \xFF<B>\"x\"</B> ";
  const CliRun run = RunCli({"-f", "all", "-t", title, "--upper-comment=Day one", "-l", "by me",
                             "-w", "C:\\back 1.gif", "-c", "cyan", "-s", "full", "--always-rule",
                             "--spacious", "--hide-names", "--stamp-date", "-y", Folder()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "lumenfold-cli: warning: the page is not UTF-8, so browsers may show it wrongly: the "
            "title \" Trip \\xff<B>\"x\"</B> \" is not UTF-8\nlumenfold-cli: wrote " +
                Folder() + "DSC.htm: 4 pictures, 2 other entries\n");

  PageRequest request = test::RequestWith(
      {"a.jpg", "b c.gif", "DSC.htm", "n\xFF.gif", "p.htm", "z.bak", "z.zip", "\xE8\xA1\xA8.JPG"});
  request.Title = title;
  request.UpperComment = "Day one";
  request.LowerComment = "by me";
  request.Wallpaper = "C:\\back 1.gif";
  request.ColourIndex = 1;
  request.SizeIndex = 0;
  request.AlwaysRule = request.Spacious = request.HideNames = request.StampDate = true;
  EXPECT_EQ(ReadFile(dir_ / "DSC.htm"), test::RenderPage(request, "12/11/26"));
}

TEST_F(CliTest, OutputNameAndExtension) {
  Touch({"a.jpg"});
  const struct {
    std::vector<std::string> args;
    std::string written;  // Relative to the folder.
  } cases[] = {
      {{"-q", Folder()}, "DSC.htm"},
      {{"-q", "--html", Folder()}, "DSC.html"},
      {{"-q", "-o", "my.album", "."}, "my.htm"},
      {{"-q", "-o", "index.htm", "--html", "."}, "index.html"},
      {{"-q", "--output=sub.d/page", "."}, "sub.d/page.htm"},
  };
  std::filesystem::create_directory(dir_ / "sub.d");
  for (const auto& c : cases) {
    const CliRun run = RunCli(c.args, RunningIn(Folder()));
    EXPECT_EQ(run.status, 0) << c.written << run.err;
    EXPECT_EQ(run.err, "") << c.written;
    EXPECT_TRUE(std::filesystem::exists(dir_ / c.written)) << c.written;
  }
  // Without -q, a name the extension changed is told of.
  const CliRun told = RunCli({"-y", "-o", "notes/index.html", "."}, RunningIn(Folder()));
  EXPECT_EQ(told.status, 1) << "no notes/ folder";
  EXPECT_EQ(told.err.rfind("lumenfold-cli: the page is notes/index.htm: its name ends in .htm "
                           "(.html with --html)\n",
                           0),
            0U)
      << told.err;
  // The page in the folder leaves itself out of the page.
  EXPECT_EQ(ReadFile(dir_ / "my.htm").find("DSC.htm"), std::string::npos);
}

// The last line says what was written and what the page holds; the page
// itself and backups are not on it, and -q says nothing.
TEST_F(CliTest, ARunEndsWithOneLineThatSaysWhatItWrote) {
  Touch({"a.jpg", "b.GIF", "c.png", "d.htm", "e.zip", "f.bak", "DSC.htm"});
  std::filesystem::create_directory(dir_ / "sub");
  const struct {
    std::vector<std::string> args;
    std::string said;  // Empty: nothing.
  } cases[] = {
      {{Folder()},
       "wrote " + Folder() +
           "DSC.htm: 2 pictures, 0 other entries; 1 photo left out (PNG); "
           "--photos shows it"},
      {{"-f", "all", Folder()}, "wrote " + Folder() + "DSC.htm: 2 pictures, 3 other entries"},
      {{"-f", "gif", Folder()}, "wrote " + Folder() + "DSC.htm: 1 picture, 0 other entries"},
      {{"-f", "all", "--html", Folder()},
       "wrote " + Folder() + "DSC.html: 2 pictures, 4 other entries"},
      // DSC.html, written by the run before, is one of the others now.
      {{"-o", "sub/x.htm", "-f", "4", "."}, "wrote sub/x.htm: 2 pictures, 5 other entries"},
      {{"-q", "-f", "all", Folder()}, ""},
      {{"--list", Folder()}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-y"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args, RunningIn(Folder()));
    EXPECT_EQ(run.status, 0) << c.said << run.err;
    if (c.said.empty()) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1),
                "lumenfold-cli: " + c.said + "\n");
    }
  }
}

// What a run leaves out that the user may well have meant is named, with
// the way to take it in: photos that only --photos shows, and pictures in
// subfolders of a folder that holds nothing to process, as a phone's camera
// folder keeps them. What the options chose to leave out is not.
TEST_F(CliTest, SaysWhatItLeftOutAndHowToTakeItIn) {
  const std::string shows_them = "; --photos shows them";
  const struct {
    std::vector<std::string> files;  // Relative to the folder, made with their folders.
    std::vector<std::string> args;
    int status;
    std::string said;  // The last line, after "lumenfold-cli: "; "{F}" is the folder.
  } cases[] = {
      {{"a.heic", "B.HEIC"},
       {},
       1,
       "no file to process in {F}: 2 photos left out (HEIC)" + shows_them},
      {{"a.jpg", "b.heic", "c.png", "d.PNG", "e.txt", "f.tiff", "g.jxl", ".h.heic"},
       {},
       0,
       "wrote {F}DSC.htm: 1 picture, 0 other entries; 5 photos left out (PNG, HEIC, JPEG XL, "
       "TIFF)" +
           shows_them},
      {{"a.gif", "b.avif"},
       {},
       0,
       "wrote {F}DSC.htm: 1 picture, 0 other entries; 1 photo left out (AVIF); --photos shows it"},
      {{"a.jpg", "b.MOV", "c.mp4", "d.heic", "e.m4v.txt"},
       {},
       0,
       "wrote {F}DSC.htm: 1 picture, 0 other entries; 1 photo and 2 videos left out (HEIC, MP4, "
       "QuickTime)" +
           shows_them},
      {{"clip.webm"},
       {},
       1,
       "no file to process in {F}: 1 video left out (WebM); --photos shows it"},
      // --photos itself, the filters it leaves as they are, and the one
      // that offers the photos as downloads.
      {{"a.jpg", "b.heic"},
       {"--photos"},
       0,
       "wrote {F}DSC.htm: 2 pictures, 0 other entries; thumbnails: 0 made, 0 kept, 0 removed"},
      {{"a.jpg", "b.heic"}, {"-f", "jpeg"}, 0, "wrote {F}DSC.htm: 1 picture, 0 other entries"},
      {{"a.jpg", "b.heic"}, {"-f", "all"}, 0, "wrote {F}DSC.htm: 1 picture, 1 other entry"},
      {{"a.txt"}, {}, 1, "no file to process in {F}"},
      // A phone's folder: the photos one or two levels down, never deeper,
      // nor in hidden folders or in the thumbnails of an earlier album.
      {{"DCIM/100APPLE/IMG_1.HEIC", "DCIM/101APPLE/IMG_2.JPG", "DCIM/.trash/x.jpg", "notes.txt"},
       {},
       1,
       "no file to process in {F}, but 2 subfolders hold pictures (e.g. {F}DCIM/100APPLE): run "
       "lumenfold-cli on each, or --photos --recursive on the folder"},
      {{"DCIM/100APPLE/IMG_1.HEIC", ".hidden/x.jpg"},
       {"--photos"},
       1,
       "no file to process in {F}, but its subfolder {F}DCIM/100APPLE holds pictures: run "
       "lumenfold-cli on it, or --photos --recursive on the folder"},
      {{"x.heic", "trip/y.jpg"},
       {},
       1,
       "no file to process in {F}: 1 photo left out (HEIC); --photos shows it; and its subfolder "
       "{F}trip holds pictures: run lumenfold-cli on it, or --photos --recursive on the folder"},
      {{"a/b/c/deep.jpg", "DSC_thumbs/a.jpg.jpg", "DSC_thumbs/.lumenfold-thumbs"},
       {},
       1,
       "no file to process in {F}"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    for (const std::string& file : c.files) {
      std::filesystem::create_directories(std::filesystem::path(dir / file).parent_path());
      WriteFile(dir / file, "x");
    }
    std::vector<std::string> args = c.args;
    args.push_back(dir.folder());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, c.status) << c.said << run.err;
    std::string said = c.said;
    for (std::size_t at; (at = said.find("{F}")) != std::string::npos;)
      said.replace(at, 3, dir.folder());
    const std::size_t last = run.err.rfind('\n', run.err.size() - 2);
    EXPECT_EQ(run.err.substr(last == std::string::npos ? 0 : last + 1),
              "lumenfold-cli: " + said + "\n");
  }
  // A folder named relative to where the program runs is looked into as
  // well (a run of root's works from the folders it opened).
  std::filesystem::create_directories(dir_ / "phone/DCIM/100APPLE");
  WriteFile(dir_ / "phone/DCIM/100APPLE/IMG_1.HEIC", "x");
  test::CliSetup here;
  here.cwd = dir_.folder();
  EXPECT_EQ(RunCli({"phone"}, here).err,
            "lumenfold-cli: no file to process in phone, but its subfolder phone/DCIM/100APPLE "
            "holds pictures: run lumenfold-cli on it, or --photos --recursive on the folder\n");
}

// Subfolders are looked into as they are, never through a link, and only
// so many: a folder of a great many subfolders costs a bounded look.
TEST_F(CliTest, TheLookIntoSubfoldersFollowsNoLinkAndEnds) {
  std::filesystem::create_directories(dir_ / "elsewhere/pictures");
  WriteFile(dir_ / "elsewhere/pictures/a.jpg", "x");
  std::filesystem::create_directories(dir_ / "album");
  std::filesystem::create_directory_symlink(dir_ / "elsewhere", dir_ / "album/link");
  std::filesystem::create_directory_symlink(dir_ / "elsewhere/pictures", dir_ / "album/to");
  const std::string nothing = "lumenfold-cli: no file to process in " + (dir_ / "album/") + "\n";
  EXPECT_EQ(RunCli({dir_ / "album/"}).err, nothing);
  // 64 empty folders are looked into before "z"; 63 leave room for it.
  for (int i = 1; i <= 64; ++i)
    std::filesystem::create_directories(dir_ / ("many/empty" + std::to_string(i)));
  std::filesystem::create_directory(dir_ / "many/z");
  WriteFile(dir_ / "many/z/a.jpg", "x");
  EXPECT_EQ(RunCli({dir_ / "many/"}).err,
            "lumenfold-cli: no file to process in " + (dir_ / "many/") + "\n");
  std::filesystem::remove(dir_ / "many/empty64");
  EXPECT_EQ(RunCli({dir_ / "many/"}).err,
            "lumenfold-cli: no file to process in " + (dir_ / "many/") + ", but its subfolder " +
                (dir_ / "many/z") +
                " holds pictures: run lumenfold-cli on it, or --photos --recursive on the "
                "folder\n");
}

// A page's links name files of its own folder: written into another
// folder than the pictures', it is written all the same, byte for byte, but
// once said so first. Folders are told apart by identity, not by spelling.
TEST_F(CliTest, APageOutsideTheFolderIsWarnedOfOnce) {
  std::filesystem::create_directories(dir_ / "album/sub");
  std::filesystem::create_directory(dir_ / "other");
  std::filesystem::create_directory_symlink("album", dir_ / "link");
  WriteFile(dir_ / "album/a.jpg", "x");
  const auto warning = [](const std::string& page, const std::string& folder) {
    return "lumenfold-cli: warning: the page " + page + " is outside " + folder +
           ": its links name files of the page's own folder, so they miss the pictures of " +
           folder + "\n";
  };
  const struct {
    std::string cwd;  // Below the test's folder.
    std::vector<std::string> args;
    std::string warned;  // Empty: no warning.
  } cases[] = {
      {"", {"-o", "mypage.htm", "album"}, warning("mypage.htm", "album")},
      {"", {"-o", "other/p.htm", "album/"}, warning("other/p.htm", "album/")},
      {"", {"-o", "album/sub/p.htm", "album"}, warning("album/sub/p.htm", "album")},
      {"album", {"-o", "../p.htm", "."}, warning("../p.htm", ".")},
      {"album/sub", {"-o", "p.htm", ".."}, warning("p.htm", "..")},
      {"", {"-o", "album/p.htm", "album"}, ""},
      {"", {"-o", "link/p.htm", "album"}, ""},
      {"", {"-o", "album/sub/../p.htm", "link/"}, ""},
      {"album", {"-o", "p.htm", "."}, ""},
      {"album", {"-o", "p.htm", "../album"}, ""},
      {"album/sub", {"-o", "../p.htm", ".."}, ""},
      {"", {"album"}, ""},
      {"", {"-q", "-o", "mypage.htm", "album"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"-y"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args, RunningIn(dir_ / c.cwd));
    EXPECT_EQ(run.status, 0) << run.err;
    const std::size_t summary = run.err.find("lumenfold-cli: wrote ");
    EXPECT_EQ(run.err.substr(0, summary == std::string::npos ? run.err.size() : summary), c.warned)
        << c.cwd << " " << c.args[c.args.size() - 2];
  }
  // The page elsewhere is the very page the folder would get.
  EXPECT_EQ(ReadFile(dir_ / "mypage.htm"), ReadFile(dir_ / "album/p.htm"));
  // Nothing to process: nothing written, nothing to warn of.
  const CliRun empty = RunCli({"-o", "q.htm", "other"}, RunningIn(dir_ / ""));
  EXPECT_EQ(empty.err, "lumenfold-cli: no file to process in other\n");
}

// The warning comes before anything is asked or written, so that whoever
// answers the question knows; a page kept is kept all the same.
TEST_F(CliTest, APageOutsideTheFolderIsWarnedOfBeforeTheQuestion) {
  std::filesystem::create_directory(dir_ / "album");
  WriteFile(dir_ / "album/a.jpg", "x");
  WriteFile(dir_ / "p.htm", "old");
  const std::string warned = "lumenfold-cli: warning: the page " + Folder() + "p.htm is outside ";
  const CliRun kept = RunCli({"-o", dir_ / "p.htm", dir_ / "album"});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err.rfind(warned, 0), 0u) << kept.err;
  EXPECT_NE(kept.err.find("\nlumenfold-cli: " + Folder() + "p.htm exists; kept it"),
            std::string::npos);

  const CliRun asked = test::RunCliOnTerminal({"-o", dir_ / "p.htm", dir_ / "album"}, "n");
  const std::size_t warning = asked.out.find(warned);
  EXPECT_NE(warning, std::string::npos) << asked.out;
  EXPECT_LT(warning, asked.out.find("Overwrite it? [y/N]")) << asked.out;
  EXPECT_EQ(ReadFile(dir_ / "p.htm"), "old");
}

TEST_F(CliTest, FailuresExitWithOneAndKeepTheOldPage) {
  EXPECT_EQ(RunCli({Folder()}).status, 1);  // Nothing to process.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "DSC.htm"));

  Touch({"a.jpg"});
  WriteFile(dir_ / "DSC.htm", "old");
  const CliRun refused = RunCli({Folder()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("--yes"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "DSC.htm"), "old");

  for (int i = 0; i < 3000; ++i) Touch({"n" + std::to_string(i) + ".jpg"});
  const CliRun full = RunCli({"-y", Folder()}, WithFileSizeLimit(50000));
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.err.find("failed"), std::string::npos) << full.err;
  EXPECT_EQ(ReadFile(dir_ / "DSC.htm"), "old");

  const CliRun gone = RunCli({"-o", dir_ / "gone/x.htm", Folder()});
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("cannot write"), std::string::npos) << gone.err;
}

TEST_F(CliTest, OverwriteQuestionOnATerminal) {
  Touch({"a.jpg"});
  for (const auto& [answer, replaced] : {std::pair{"y", true}, {"n", false}, {"", false}}) {
    WriteFile(dir_ / "DSC.htm", "old");
    const CliRun run = test::RunCliOnTerminal({Folder()}, answer);
    EXPECT_NE(run.out.find("lumenfold-cli: " + Folder() + "DSC.htm exists. Overwrite it? [y/N] "),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.status, replaced ? 0 : 1) << answer;
    EXPECT_EQ(ReadFile(dir_ / "DSC.htm") != "old", replaced) << answer;
  }
}

// Every link reaches its file, whatever the name holds: nothing to warn of.
TEST_F(CliTest, NamesThatLookLikePartsOfAnAddressGiveNoWarning) {
  Touch({"a#1.jpg", "b?.jpg", "c%41.jpg", "50%.jpg", "d&copy.jpg", "javascript&#58;x.jpg",
         "g:\\h.jpg", "e.jpg"});
  const CliRun run = RunCli({"-f", "all", Folder()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "lumenfold-cli: wrote " + Folder() + "DSC.htm: 8 pictures, 0 other entries\n");

  // A run that writes nothing says why in one line, and no more.
  const CliRun kept = RunCli({"-f", "all", Folder()});
  EXPECT_EQ(kept.status, 1);
  EXPECT_EQ(kept.err, "lumenfold-cli: " + Folder() + "DSC.htm exists; kept it (use --yes to replace it)\n");
}

TEST_F(CliTest, WarnsOnceOfTextsThatAreNotUtf8NamingTheFirst) {
  Touch({"\xE8\xA1\xA8.jpg", "\xE8\x8A\xB1.gif", "n\xFF.gif", "m\xFE.zip", "o\xFE.zip"});
  const std::string not_utf8 =
      "lumenfold-cli: warning: the page is not UTF-8, so browsers may show it wrongly: ";
  const std::string stray =
      "lumenfold-cli: warning: the page is UTF-8, so browsers show \"\xEF\xBF\xBD\" in names "
      "that are not: ";
  const struct {
    std::vector<std::string> args;
    bool marked;
    std::string warning;  // Empty: none.
    std::string wrote;    // What the summary counts.
  } cases[] = {
      {{"-t", "\xE5\xA4\x8F", "-f", "2"}, true, "", "1 picture, 0 other entries"},
      {{"-t", "plain", "-f", "2"}, true, "", "1 picture, 0 other entries"},
      // Two names of UTF-8 outweigh one that is not, which shows a U+FFFD.
      {{"-t", "\xE5\xA4\x8F"}, true, stray + "the name \"n\\xff.gif\" is not UTF-8\n",
       "3 pictures, 0 other entries"},
      // Three names that are not outweigh two.
      {{"-f", "all"}, false, not_utf8 + "the name \"m\\xfe.zip\" is not UTF-8\n",
       "3 pictures, 2 other entries"},
      {{"-t", "caf\xE9", "-l", "\x95\x5C", "-f", "2"}, false,
       not_utf8 + "the title \"caf\\xe9\" is not UTF-8\n", "1 picture, 0 other entries"},
      {{"-l", "\x95\x5C", "-f", "2"}, false,
       not_utf8 + "the lower comment \"\\x95\\\\\" is not UTF-8\n", "1 picture, 0 other entries"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-y", Folder()});
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err,
              c.warning + "lumenfold-cli: wrote " + Folder() + "DSC.htm: " + c.wrote + "\n");
    const std::string_view first = c.marked ? "\xEF\xBB\xBF<HTML>" : "<HTML>";
    EXPECT_EQ(ReadFile(dir_ / "DSC.htm").rfind(first, 0), 0u) << c.args[1];
  }
}

TEST_F(CliTest, NamesInMessagesCannotSteerTheTerminal) {
  const struct {
    std::string name;  // Not UTF-8, so the warning names it.
    std::string shown;
  } cases[] = {
      {"a\x1B[2J\x1B]0;pwned\x07\xFF.jpg", "\"a\\x1b[2J\\x1b]0;pwned\\x07\\xff.jpg\""},
      {"b\nlumenfold-cli: wrote x\r\xFF.jpg", "\"b\\x0alumenfold-cli: wrote x\\x0d\\xff.jpg\""},
      {"c\xC2\x9B" "1m\xFF.jpg", "\"c\\xc2\\x9b1m\\xff.jpg\""},
      // A right-to-left override would show "...gpj.exe" as "...exe.jpg".
      {"d\xE2\x80\xAEgpj.exe\xFF.jpg", "\"d\\xe2\\x80\\xaegpj.exe\\xff.jpg\""},
      {"e\xE2\x81\xA6x\xE2\x80\x8F\xFF.jpg", "\"e\\xe2\\x81\\xa6x\\xe2\\x80\\x8f\\xff.jpg\""},
  };
  for (const auto& c : cases) {
    const std::string folder = dir_ / std::string(1, c.name[0]);
    std::filesystem::create_directory(folder);
    WriteFile(folder + "/" + c.name, "x");
    const CliRun warned = RunCli({folder});
    EXPECT_EQ(warned.status, 0);
    EXPECT_NE(warned.err.find(c.shown), std::string::npos) << c.shown << "\n" << warned.err;
    for (char control = 0; control < 0x20; ++control) {
      if (control == '\n') continue;
      EXPECT_EQ(warned.err.find(control), std::string::npos) << int{control};
    }
    EXPECT_EQ(std::count(warned.err.begin(), warned.err.end(), '\n'), 2) << warned.err;
  }

  const std::string folder = dir_ / "x\x1B[31m\xFF/";
  std::filesystem::create_directory(folder);
  const CliRun nothing = RunCli({folder});
  EXPECT_EQ(nothing.err, "lumenfold-cli: no file to process in " + (dir_ / "") + "x\\x1b[31m\\xff/\n");
}

TEST_F(CliTest, DateFollowsTheLocaleAndSourceDateEpoch) {
  Touch({"a.jpg"});
  ASSERT_EQ(RunCli({"-q", "--stamp-date", Folder()}).status, 0);
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("<DIV ALIGN=RIGHT>12/11/26</DIV>"), std::string::npos);
  ASSERT_EQ(RunCli({"-q", "-y", "--stamp-date", Folder()},
                   WithEnvironment("SOURCE_DATE_EPOCH=1110326400"))
                .status,
            0);
  EXPECT_NE(ReadFile(dir_ / "DSC.htm").find("<DIV ALIGN=RIGHT>3/9/05</DIV>"), std::string::npos);
}

// The photo album declares the language --lang names, else the locale's.
TEST_F(CliTest, ThePhotoAlbumSpeaksTheLanguageOfTheLocaleOrOfLang) {
  Touch({"a.txt"});
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    const char* lang;
  } cases[] = {
      {{}, {}, "en"},  // LC_ALL=C.
      {{}, {"LC_ALL=", "LANG=ja_JP.UTF-8"}, "ja-JP"},
      {{"--lang", "pt-BR"}, {"LC_ALL=", "LANG=ja_JP.UTF-8"}, "pt-BR"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--photos", "-f", "all", "-q", "-y"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(Folder());
    test::CliSetup setup;
    setup.environment = c.environment;
    const CliRun run = RunCli(args, setup);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFile(dir_ / "DSC.htm").find(std::string("<html lang=\"") + c.lang + "\">"),
              std::string::npos)
        << c.lang;
  }
}

// A page dated by a SOURCE_DATE_EPOCH that names no date would look right
// and be wrong: nothing is written. Empty, the variable counts as unset.
TEST_F(CliTest, ASourceDateEpochThatNamesNoDateIsAnError) {
  Touch({"a.jpg"});
  WriteFile(dir_ / "DSC.htm", "old");
  for (const std::string value : {"67768036191676799", "253402300800", "-1", "1e9", " 5",
                                  "5\x1B[2J"}) {
    const CliRun run =
        RunCli({"-y", "--stamp-date", Folder()}, WithEnvironment("SOURCE_DATE_EPOCH=" + value));
    EXPECT_EQ(run.status, 2) << value;
    EXPECT_EQ(run.err, "lumenfold-cli: --stamp-date: SOURCE_DATE_EPOCH \"" +
                           (value == "5\x1B[2J" ? "5\\x1b[2J" : value) +
                           "\" is not a whole number of seconds giving a year from 1970 to 9999\n");
    EXPECT_EQ(ReadFile(dir_ / "DSC.htm"), "old") << value;
  }
  // Without the date the variable is not read; --list writes no date.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "-y", Folder()}, {"--list", "--stamp-date", Folder()}}) {
    EXPECT_EQ(RunCli(args, WithEnvironment("SOURCE_DATE_EPOCH=x")).status, 0) << args[0];
  }
  const auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" +
           std::to_string(local.tm_year % 100 / 10) + std::to_string(local.tm_year % 10);
  };
  const std::string before = today();
  ASSERT_EQ(RunCli({"-q", "-y", "--stamp-date", Folder()}, WithEnvironment("SOURCE_DATE_EPOCH="))
                .status,
            0);
  const std::string page = ReadFile(dir_ / "DSC.htm");
  EXPECT_TRUE(page.find("<DIV ALIGN=RIGHT>" + before + "</DIV>") != std::string::npos ||
              page.find("<DIV ALIGN=RIGHT>" + today() + "</DIV>") != std::string::npos)
      << page;
}

}  // namespace
}  // namespace lumenfold
