/*
 * Checks EXIF's date-taken and offset strings and rewrites a valid pair for HTML's datetime
 * attribute. ExifMoment trims trailing blanks and NULs, checks the shape with Matches, then the
 * ranges with Number and DaysIn, and finally swaps the separators in place. The offset is appended
 * only if it passes its own check.
 */
#include "exif_date.h"

namespace lumenfold::thumbs {
namespace {

std::string_view TrimEnd(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

// The number that `count` digits at `at` of `text` write; -1 if any is no
// digit.
int Number(std::string_view text, std::size_t at, std::size_t count) {
  int number = 0;
  for (const char c : text.substr(at, count)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

int DaysIn(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 1900 is not a leap year, since it divides by 100; 2000 is, since it divides by
  // 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // Only called once month is known to be 1 to 12, so kDays is never indexed out of range.
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Whether `text` is `pattern`, where each '9' stands for a digit.
bool Matches(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

bool IsDateTime(std::string_view text) {
  if (!Matches(text, "9999:99:99 99:99:99")) return false;
  const int year = Number(text, 0, 4), month = Number(text, 5, 2), day = Number(text, 8, 2);
  // Matches has already ensured every field is digits, so Number never returns -1 here. Year 0
  // fails, so "0000:00:00 00:00:00" gives "".
  return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysIn(year, month) &&
         Number(text, 11, 2) <= 23 && Number(text, 14, 2) <= 59 && Number(text, 17, 2) <= 59;
}

bool IsOffset(std::string_view text) {
  return (Matches(text, "+99:99") || Matches(text, "-99:99")) && Number(text, 1, 2) <= 23 &&
         Number(text, 4, 2) <= 59;
}

}  // namespace

std::string ExifMoment(std::string_view date_time, std::string_view offset) {
  date_time = TrimEnd(date_time);
  if (!IsDateTime(date_time)) return "";
  std::string moment(date_time);
  // Indices 4 and 7 are the date's colons and 10 is the space, so "2021:03:05 14:22:09" becomes
  // "2021-03-05T14:22:09".
  moment[4] = moment[7] = '-';
  moment[10] = 'T';
  offset = TrimEnd(offset);
  if (IsOffset(offset)) moment += offset;
  return moment;
}

}  // namespace lumenfold::thumbs
