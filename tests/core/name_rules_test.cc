/*
 * Checks how FolderPart, BareName, Extension and WithoutExtension split POSIX paths: the folder
 * part runs through the last '/', and the extension from the last '.' of the bare name.
 */
#include "lumenfold/name_rules.h"

#include <gtest/gtest.h>

namespace lumenfold {
namespace {

struct PathCase {
  std::string_view path;
  std::string_view folder;
  std::string_view bare;
  std::string_view extension;
};

// Both splits must concatenate back to the path, so no byte is lost or doubled.
void ExpectRules(const PathCase& c) {
  SCOPED_TRACE(std::string(c.path));
  EXPECT_EQ(FolderPart(c.path), c.folder);
  EXPECT_EQ(BareName(c.path), c.bare);
  EXPECT_EQ(Extension(c.path), c.extension);
  EXPECT_EQ(std::string(FolderPart(c.path)) + std::string(BareName(c.path)), c.path);
  EXPECT_EQ(std::string(WithoutExtension(c.path)) + std::string(c.extension), c.path);
}

TEST(NameRules, HostSyntax) {
  // Only the bare name holds an extension, so a dot in a folder is ignored; ".gif" is all
  // extension and "x." has ".".
  const PathCase cases[] = {
      {"/pics/trip/a.jpg", "/pics/trip/", "a.jpg", ".jpg"},
      {"a.jpg", "", "a.jpg", ".jpg"},
      {"/pics/a.b/page", "/pics/a.b/", "page", ""},
      {"/pics/my.album", "/pics/", "my.album", ".album"},
      {"a.jpg.bak", "", "a.jpg.bak", ".bak"},
      {"x.", "", "x.", "."},
      {".gif", "", ".gif", ".gif"},
      {"README", "", "README", ""},
      {"/", "/", "", ""},
      {"", "", "", ""},
      {"dir/", "dir/", "", ""},
      // '\' and ':' are ordinary bytes of a POSIX name.
      {"C:\\pics\\a.jpg", "", "C:\\pics\\a.jpg", ".jpg"},
      {"/p/a.b\\c", "/p/", "a.b\\c", ".b\\c"},
      {"/\x95\x5C/\x95\x5C.jpg", "/\x95\x5C/", "\x95\x5C.jpg", ".jpg"},
  };
  for (const PathCase& c : cases) ExpectRules(c);
}

}  // namespace
}  // namespace lumenfold
