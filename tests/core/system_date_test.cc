/*
 * Checks that SystemDate's short date is month/day/two-digit year with no padding under the plain
 * locales. It also checks that SourceDateEpoch takes only bare decimal seconds, from zero up to
 * the last second of 9999, and turns anything else into no value.
 */
#include "lumenfold/system_date.h"

#include <gtest/gtest.h>

#include <clocale>

#include "page/date_text.h"

namespace lumenfold {
namespace {

TEST(ShortDate, PlainLocaleIsMonthDayTwoDigitYear) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8"}) {
    // A locale the system lacks is skipped rather than failed, so the test still runs where only
    // "C" exists.
    if (std::setlocale(LC_TIME, locale) == nullptr) continue;
    EXPECT_EQ(SystemDate(1799107200).ShortDate(), "1/5/27") << locale;
  }
  // LC_TIME is set back to "C" because the loop may leave another locale in place, both for the
  // cases below and for later tests.
  std::setlocale(LC_TIME, "C");
  const struct {
    std::time_t instant;
    const char* text;
  } cases[] = {
      {1796947200, "12/11/26"},  // 2026-12-11
      {1799107200, "1/5/27"},    // 2027-01-05
      {1110326400, "3/9/05"},    // 2005-03-09
      {946684800, "1/1/00"},     // 2000-01-01
  };
  for (const auto& c : cases) EXPECT_EQ(SystemDate(c.instant).ShortDate(), c.text) << c.instant;
}

// Only a date a short date can show, from the instant the text plainly names.
TEST(ShortDate, SourceDateEpochIsWholeSecondsFrom1970To9999) {
  std::setlocale(LC_TIME, "C");
  const struct {
    const char* value;
    const char* text;
  } dates[] = {
      {"1797033600", "12/12/26"},
      {"0", "1/1/70"},
      {"0001110326400", "3/9/05"},
      {"253402300799", "12/31/99"},  // The last second of 9999.
  };
  // Leading zeros are allowed: "0001110326400" gives the same instant as 1110326400.
  for (const auto& d : dates) {
    const std::optional<std::time_t> instant = SourceDateEpoch(d.value);
    ASSERT_TRUE(instant) << d.value;
    EXPECT_EQ(SystemDate(*instant).ShortDate(), d.text) << d.value;
  }
  // Signs, spaces, a trailing newline, other notations and bases, one second past the limit,
  // larger numbers and non-ASCII bytes all give no instant.
  for (const char* bad : {"", "-5", "+5", " 5", "5 ", "5\n", "5x", "1e9", "1.5", "0x10",
                          "253402300800", "67768036191676799", "99999999999999999999999",
                          "\xD9\xA1"}) {
    EXPECT_EQ(SourceDateEpoch(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace lumenfold
