// Today's date as the user's locale writes it in short.
#ifndef LUMENFOLD_SYSTEM_DATE_H_
#define LUMENFOLD_SYSTEM_DATE_H_

#include <ctime>
#include <optional>
#include <string>

#include "lumenfold/date_source.h"

namespace lumenfold {

class SystemDate final : public DateSource {
 public:
  // With `fixed_instant`, that instant's UTC date instead of today's local one.
  explicit SystemDate(std::optional<std::time_t> fixed_instant = std::nullopt)
      : fixed_instant_(fixed_instant) {}
  // The locale's short date (LC_TIME); under the C or POSIX locale "m/d/yy",
  // month and day without leading zeros.
  std::string ShortDate() const override;

 private:
  std::optional<std::time_t> fixed_instant_;
};

// The variable that fixes the date of reproducible pages, in seconds since 1970.
inline constexpr char kSourceDateEpoch[] = "SOURCE_DATE_EPOCH";

// The date the environment asks for: SOURCE_DATE_EPOCH's instant in UTC;
// today's local date when the variable is unset or empty (as a shell's
// "${SOURCE_DATE_EPOCH:-...}" takes it). Nothing when it holds anything but
// a whole number of seconds giving a year from 1970 to 9999: a page with
// some other date would look right and be wrong.
std::optional<SystemDate> DateFromEnvironment();

}  // namespace lumenfold

#endif  // LUMENFOLD_SYSTEM_DATE_H_
