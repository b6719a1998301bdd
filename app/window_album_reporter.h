// The album run as the window shows it: the overwrite question and the
// page's outcome in message boxes; nothing else is said.
#ifndef LUMENFOLD_APP_WINDOW_ALBUM_REPORTER_H_
#define LUMENFOLD_APP_WINDOW_ALBUM_REPORTER_H_

#include <string>

#include "lumenfold/album_reporter.h"

namespace lumenfold {

// Asks with the system message box (Yes and No, exclamation icon, No the
// default) and reports in the plain message dialog.
class WindowAlbumReporter final : public AlbumReporter {
 public:
  void DateRefused() override;
  bool ConfirmOverwrite(const std::string& path) override;
  void Report(const GenerateResult& result) override;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_APP_WINDOW_ALBUM_REPORTER_H_
