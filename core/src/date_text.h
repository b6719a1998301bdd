// The texts behind the page's date: the locale's short date and
// SOURCE_DATE_EPOCH.
#ifndef LUMENFOLD_CORE_DATE_TEXT_H_
#define LUMENFOLD_CORE_DATE_TEXT_H_

#include <ctime>
#include <optional>
#include <string>

namespace lumenfold {

// The date of `when` in the locale's short format.
std::string ShortDateText(const std::tm& when);

// SOURCE_DATE_EPOCH, when it holds a number of seconds, for reproducible pages.
std::optional<std::time_t> SourceDateEpoch(const char* value);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_DATE_TEXT_H_
