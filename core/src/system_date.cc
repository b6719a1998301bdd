/*
 * Gives the short date text, from a fixed instant taken from the environment when there is one, or
 * else from the current local time.
 */
#include "lumenfold/system_date.h"

#include <cstdlib>

#include "date_text.h"

namespace lumenfold {

std::string SystemDate::ShortDate() const {
  std::tm when{};
  if (fixed_instant_) {
    // A fixed instant is read as UTC, so its date does not change with the machine's time zone.
    gmtime_r(&*fixed_instant_, &when);
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &when);
  }
  return ShortDateText(when);
}

SystemDate DateFromEnvironment() {
  return SystemDate(SourceDateEpoch(std::getenv("SOURCE_DATE_EPOCH")));
}

}  // namespace lumenfold
