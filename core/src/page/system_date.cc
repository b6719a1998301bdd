/*
 * Gives the date text stamped on a page, taken from a fixed instant when one is set and from the
 * clock otherwise.
 */
#include "lumenfold/system_date.h"

#include <cstdlib>

#include "page/date_text.h"

namespace lumenfold {

std::string SystemDate::ShortDate() const {
  std::tm when{};
  if (fixed_instant_) {
    // A fixed instant is shown in UTC, so the output does not change with the machine's time zone.
    gmtime_r(&*fixed_instant_, &when);
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &when);
  }
  return ShortDateText(when);
}

std::optional<SystemDate> DateFromEnvironment() {
  const char* value = std::getenv(kSourceDateEpoch);
  // An unset or empty variable means the clock is used; a value that cannot be read gives no date
  // at all.
  if (value == nullptr || *value == '\0') return SystemDate();
  const std::optional<std::time_t> instant = SourceDateEpoch(value);
  if (!instant) return std::nullopt;
  return SystemDate(*instant);
}

}  // namespace lumenfold
