/*
 * Tests temporary file names that carry their owner's host and pid and a unique number. A name
 * must read back to its owner, hold no slash and fit in 255 bytes. Any near miss of the format
 * must be refused. An owner counts as gone only when it is on this host and its process has ended.
 */
#include "names/temp_file_name.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <ostream>

namespace lumenfold {

// Lets gtest print an owner as {"host", pid} when a comparison of owners fails; it sits in the
// owner's namespace so that gtest finds it.
void PrintTo(const TempFileOwner& owner, std::ostream* out) {
  *out << "{\"" << owner.host << "\", " << owner.pid << "}";
}

namespace {

TEST(TempFileName, NamesTheOwnerAndReadsBackToIt) {
  EXPECT_EQ(TempFileName({"box-1.lan", 42}, 7), ".lumenfold-box-1.lan-42-7.tmp");
  // Slash, space, percent and the 0xFF byte become %XX with upper-case hex, while letters, digits,
  // dots and hyphens are written as they are.
  EXPECT_EQ(TempFileName({"a/b c%\xFF", 5}, 0), ".lumenfold-a%2Fb%20c%25%FF-5-0.tmp");
  std::string every_byte;
  // Bytes 7, 11, ..., 255 in steps of 4 give 63 different non-zero bytes across the whole range,
  // so many kinds of escape are exercised in one host.
  for (int byte = 1; byte < 64; ++byte) every_byte += static_cast<char>(byte * 4 + 3);
  const TempFileOwner owners[] = {
      {"host", 1}, {"my-laptop-2", INT_MAX}, {"", 7}, {every_byte, 123}, ThisProcess(),
  };
  for (const TempFileOwner& owner : owners) {
    // The two extremes of the unique number bound the length of the counter part of the name.
    for (const std::uint64_t unique : {std::uint64_t{0}, UINT64_MAX}) {
      const std::string name = TempFileName(owner, unique);
      EXPECT_EQ(ParseTempFileName(name), owner) << name;
      EXPECT_EQ(name.find('/'), std::string::npos) << name;
      EXPECT_LE(name.size(), 255u) << name;  // The longest host, every byte escaped.
    }
  }
}

TEST(TempFileName, RejectsEveryNameItWouldNotMake) {
  const char* const names[] = {
      "",
      ".lumenfold-.tmp",
      ".lumenfold-123456.tmp",  // Made by earlier versions, without an owner.
      ".lumenfold-thumbs",
      ".lumenfold-1-2.tmp",  // No host part at all.
      "lumenfold-h-1-2.tmp",
      ".lumenfold-h-1-2.tmp~",
      ".lumenfold-h-1-2.TMP",
      ".Lumenfold-h-1-2.tmp",
      "dir/.lumenfold-h-1-2.tmp",
      ".lumenfold-h-1-.tmp",
      ".lumenfold-h--2.tmp",
      ".lumenfold-h-0-2.tmp",
      ".lumenfold-h-01-2.tmp",
      ".lumenfold-h-+1-2.tmp",
      ".lumenfold-h-1x-2.tmp",
      ".lumenfold-h-1-2x.tmp",
      ".lumenfold-h-1- 2.tmp",
      ".lumenfold-h-2147483648-2.tmp",
      ".lumenfold-h-99999999999-2.tmp",
      ".lumenfold-h-1-123456789012345678901.tmp",
      ".lumenfold-h b-1-2.tmp",
      ".lumenfold-h\xFF-1-2.tmp",
      ".lumenfold-h%-1-2.tmp",
      ".lumenfold-h%2-1-2.tmp",
      ".lumenfold-h%2f-1-2.tmp",  // Lower-case hex: not how the name is written.
      ".lumenfold-h%41-1-2.tmp",  // An 'A' needs no escape.
      ".lumenfold-h%GG-1-2.tmp",
  };
  for (const char* name : names) EXPECT_EQ(ParseTempFileName(name), std::nullopt) << name;
  // An empty host part is accepted, unlike a name with no host part at all: ".lumenfold--1-2.tmp"
  // reads as host "" with pid 1.
  EXPECT_EQ(ParseTempFileName(".lumenfold--1-2.tmp"), (TempFileOwner{"", 1}));
}

TEST(TempFileName, OnlyAProcessOfThisMachineThatEndedIsGone) {
  // A child that exits at once and is then reaped gives the pid of a process known to have ended.
  const pid_t child = fork();
  // _exit skips the atexit handlers and stdio flushing the child inherited from the test process.
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const TempFileOwner here = ThisProcess();
  EXPECT_TRUE(TempFileOwnerIsGone({here.host, child}));
  // The same pid under another host name cannot be checked from here, so it is not treated as
  // gone.
  EXPECT_FALSE(TempFileOwnerIsGone({here.host + "x", child}));
  EXPECT_FALSE(TempFileOwnerIsGone(here));
  EXPECT_FALSE(TempFileOwnerIsGone({here.host, 1}));  // Alive, and maybe not ours to signal.
}

}  // namespace
}  // namespace lumenfold
