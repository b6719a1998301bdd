// What the window keeps out of sight: the last scan's filter and count,
// read by the tests under the fields' own names.
#ifndef LUMENFOLD_TESTS_GUI_FORM1_PROBE_H_
#define LUMENFOLD_TESTS_GUI_FORM1_PROBE_H_

#include <cstdint>

#include "form1.h"

namespace lumenfold {

struct Form1Probe {
  static std::int32_t ScanFilter(const TForm1& form) { return form.ScanFilter; }
  static std::int32_t FileCount(const TForm1& form) { return form.FileCount; }
};

}  // namespace lumenfold

#endif  // LUMENFOLD_TESTS_GUI_FORM1_PROBE_H_
