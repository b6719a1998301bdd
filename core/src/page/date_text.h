// The texts behind the page's date: the locale's short date and
// SOURCE_DATE_EPOCH.
#ifndef LUMENFOLD_CORE_DATE_TEXT_H_
#define LUMENFOLD_CORE_DATE_TEXT_H_

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lumenfold {

// The date of `when` in the locale's short format.
std::string ShortDateText(const std::tm& when);

// The instant a SOURCE_DATE_EPOCH value names: a whole number of seconds
// since 1970 in ASCII digits alone, whose UTC date falls in the years 1970
// to 9999, the years a short date can show. Nothing for any other text,
// the empty one included.
std::optional<std::time_t> SourceDateEpoch(std::string_view value);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_DATE_TEXT_H_
