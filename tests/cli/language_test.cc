// lumenfold-cli in English and in Japanese: its messages, the overwrite
// question's answers, numbers as the locale writes them, and a --help that
// fits a terminal of 80 columns and 24 lines in either language.
#include <gtest/gtest.h>
#include <locale.h>

#include <clocale>
#include <cwchar>
#include <filesystem>
#include <sstream>

#include "run_cli.h"

namespace lumenfold {
namespace {

using test::CliRun;
using test::ReadFile;
using test::RunCli;
using test::TempDir;
using test::WriteFile;

// The locale comes from LANG alone, as on a desktop: LC_ALL, which the
// runner sets to C, is emptied, and so is LANGUAGE.
test::CliSetup In(const std::string& lang) {
  test::CliSetup setup;
  setup.environment = {"LC_ALL=", "LANGUAGE=", "LANG=" + lang, "LOCPATH=" LUMENFOLD_TEST_LOCALES};
  return setup;
}

const char* const kLanguages[] = {"C.UTF-8", "ja_JP.UTF-8"};

class LanguageTest : public ::testing::Test {
 protected:
  std::string Folder() const { return dir_.folder(); }
  TempDir dir_;
};

// Each message in both languages: English exactly as ever under C.UTF-8,
// Japanese under ja_JP.UTF-8; names and counts in their places.
TEST_F(LanguageTest, MessagesSpeakTheLocalesLanguage) {
  std::filesystem::create_directory(dir_ / "pictures");
  for (int i = 0; i < 1000; ++i) WriteFile(dir_ / ("pictures/p" + std::to_string(i) + ".jpg"), "");
  WriteFile(dir_ / "pictures/notes.txt", "");
  std::filesystem::create_directory(dir_ / "broken");
  WriteFile(dir_ / "broken/bad.jpg", "\xFF\xD8 not really a picture");
  const std::string pictures = Folder() + "pictures/";
  const struct {
    std::vector<std::string> args;
    std::string english;
    std::string japanese;
  } cases[] = {
      {{},
       "lumenfold-cli: FOLDER is required\nUsage: lumenfold-cli [OPTIONS] FOLDER\n",
       "lumenfold-cli: FOLDER の指定が必要です\n使い方: lumenfold-cli [オプション] フォルダ\n"},
      {{"--colour", "purple", "x"},
       "lumenfold-cli: --colour: purple not in {",
       "lumenfold-cli: --colour: purple は {"},
      {{"--colr", "x"},
       "unknown option --colr; did you mean --colour?\nRun with --help",
       "不明なオプション --colr です。--colour のことですか?\n詳しくは --help"},
      {{Folder() + "nowhere"},
       "lumenfold-cli: cannot read " + Folder() + "nowhere: ",
       "lumenfold-cli: " + Folder() + "nowhere を読み込めません: "},
      {{"-y", "-f", "all", pictures},
       "lumenfold-cli: wrote " + pictures + "DSC.htm: 1000 pictures, 1 other entry\n",
       "lumenfold-cli: " + pictures + "DSC.htm を書き込みました: 画像 1,000 枚、その他 1 件\n"},
      {{"-y", "--thumbnails", Folder() + "broken"},
       "lumenfold-cli: warning: no thumbnail for \"bad.jpg\": ",
       "lumenfold-cli: 警告: \"bad.jpg\" のサムネイルがありません: "},
      {{"-y", "--thumbnails", Folder() + "broken"},
       "; thumbnails: 0 made, 0 kept, 0 removed\n",
       "; サムネイル: 作成 0、維持 0、削除 0\n"},
  };
  for (const auto& c : cases) {
    for (const std::string language : kLanguages) {
      const std::string& want = language == "C.UTF-8" ? c.english : c.japanese;
      const CliRun run = RunCli(c.args, In(language));
      EXPECT_NE(run.err.find(want), std::string::npos) << language << "\n" << run.err;
    }
  }
  // Where English has a thousands separator, it is written; C has none.
  EXPECT_NE(RunCli({"-y", "-f", "all", pictures}, In("en_US.UTF-8")).err.find(": 1,000 pictures, "),
            std::string::npos);
}

// はい is yes in Japanese, as the locale's YESEXPR says; y stays yes for
// scripts; anything else keeps the page.
TEST_F(LanguageTest, TheQuestionTakesTheLanguagesYes) {
  WriteFile(dir_ / "a.jpg", "");
  const struct {
    std::string language;
    std::string answer;
    bool replaced;
  } cases[] = {
      {"ja_JP.UTF-8", "はい", true}, {"ja_JP.UTF-8", "y", true},   {"ja_JP.UTF-8", "いいえ", false},
      {"ja_JP.UTF-8", "", false},    {"C.UTF-8", "y", true},       {"C.UTF-8", "yes", true},
      {"C.UTF-8", "はい", false},    {"C.UTF-8", "yellow", false},
  };
  for (const auto& c : cases) {
    WriteFile(dir_ / "DSC.htm", "old page");
    const CliRun run = test::RunCliOnTerminal({Folder()}, c.answer, 0, In(c.language));
    const std::string question = c.language == "C.UTF-8"
                                     ? "DSC.htm exists. Overwrite it? [y/N] "
                                     : "DSC.htm は既に存在します。上書きしますか? [y/N] ";
    EXPECT_NE(run.out.find(question), std::string::npos) << c.language << run.out;
    EXPECT_EQ(ReadFile(dir_ / "DSC.htm") != "old page", c.replaced) << c.language << c.answer;
    EXPECT_EQ(run.status, c.replaced ? 0 : 1) << c.language << c.answer << run.out;
  }
}

// The columns a line takes on a terminal, as the C library counts them in
// Japanese (East Asian wide characters take two); -1 for a line it cannot
// show.
int Columns(const std::string& line) {
  setenv("LOCPATH", LUMENFOLD_TEST_LOCALES, 1);
  const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
  if (japanese == nullptr) return -1;
  const locale_t was = uselocale(japanese);
  std::wstring wide(line.size() + 1, L'\0');
  const std::size_t length = std::mbstowcs(wide.data(), line.c_str(), wide.size());
  const int columns = length == static_cast<std::size_t>(-1) ? -1 : wcswidth(wide.c_str(), length);
  uselocale(was);
  freelocale(japanese);
  return columns;
}

std::string LastWord(const std::string& line) {
  const std::size_t end = line.find_last_not_of(' ');
  if (end == std::string::npos) return {};
  const std::size_t start = line.find_last_of(' ', end);
  return line.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string FirstWord(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return line.substr(start, line.find(' ', start) - start);
}

// One screen of 80 columns and 24 lines, usage line first, the manual page
// named last; no text of the catalogue (which holds both languages' words)
// runs on from one line to the next, as a word a terminal or a careless
// wrap broke would.
TEST_F(LanguageTest, HelpFitsOneScreenInEitherLanguage) {
  const std::string catalogue = ReadFile(LUMENFOLD_PO_FOLDER "/ja.po");
  ASSERT_FALSE(catalogue.empty());
  const struct {
    std::string language;
    std::string usage;
  } cases[] = {
      {"C.UTF-8", "Usage: lumenfold-cli [OPTIONS] FOLDER"},
      {"ja_JP.UTF-8", "使い方: lumenfold-cli [オプション] フォルダ"},
  };
  for (const auto& c : cases) {
    const CliRun help = RunCli({"--help"}, In(c.language));
    EXPECT_EQ(help.status, 0);
    std::vector<std::string> lines;
    std::istringstream in(help.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.size(), 24u) << help.out;
    EXPECT_EQ(lines.front(), c.usage);
    EXPECT_NE(lines.back().find("man lumenfold-cli"), std::string::npos) << lines.back();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int columns = Columns(lines[i]);
      EXPECT_GE(columns, 0) << lines[i];
      EXPECT_LE(columns, 80) << lines[i];
      if (i + 1 == lines.size()) continue;
      const std::string joined = LastWord(lines[i]) + FirstWord(lines[i + 1]);
      if (LastWord(lines[i]).empty() || FirstWord(lines[i + 1]).empty()) continue;
      EXPECT_EQ(catalogue.find(joined), std::string::npos)
          << "broken across lines: " << lines[i] << " / " << lines[i + 1];
    }
  }
}

}  // namespace
}  // namespace lumenfold
