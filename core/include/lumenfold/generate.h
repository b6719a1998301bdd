// The generate command from the chosen file name on: output naming, the
// guard against an empty list, the overwrite question, writing and reporting.
#ifndef LUMENFOLD_GENERATE_H_
#define LUMENFOLD_GENERATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lumenfold/date_source.h"
#include "lumenfold/file_system.h"
#include "lumenfold/page_request.h"
#include "lumenfold/status.h"

namespace lumenfold {

// The page's name when none is chosen: the window's first proposal and the
// command line's default.
inline constexpr std::string_view kDefaultPageName = "DSC.htm";

// The save dialog's filters that decide the page's extension: kHtmlSaveFilter
// ("*.html") gives ".html"; kHtmSaveFilter, like every other filter, ".htm".
inline constexpr int kHtmSaveFilter = 1;
inline constexpr int kHtmlSaveFilter = 2;

// The chosen name with its extension replaced by (or, lacking one, given)
// the filter's: ".html" for kHtmlSaveFilter, ".htm" for any other. With
// filter 1, "my.album" gives "my.htm"; a dot in a folder name is no
// extension.
std::string OutputPathFor(std::string_view chosen, int filter_index);

enum class GenerateOutcome {
  kNothingToProcess,  // The last scan found nothing; no file was touched.
  kDeclined,          // The page exists and the user kept it.
  kOpenError,         // The page could not be created or replaced.
  kWriteError,        // Writing failed; the old page, if any, is kept.
  kDone,              // The page is written whole.
};

struct GenerateResult {
  GenerateOutcome outcome = GenerateOutcome::kDone;
  Status status;  // What failed, for an open or write error.
  // What changed hands when a page replaced a file (kDone only):
  std::uint64_t other_links = 0;  // Other names of the old file; they keep the old page.
  bool owner_lost = false;        // The old file's owner or group could not be kept.
  Status folder_sync;             // The page is in place, but its folder could not be synced.
};

// The front end's side of the command: the question and the report.
class GenerateUi {
 public:
  virtual ~GenerateUi() = default;
  // Asks whether the existing file at `path` may be replaced; No by default.
  virtual bool ConfirmOverwrite(const std::string& path) = 0;
  // Told once, at the end, unless the user declined.
  virtual void Report(const GenerateResult& result) = 0;
};

// Whether GeneratePage asks before writing where Look() found `there`:
// anything but nothing or a folder (which it refuses outright).
bool AsksBeforeReplacing(const PathInfo& there);

// Writes the page for `request` to `output_path` on `fs`. The request's
// OutputName must already be the bare name of `output_path`, so the page
// leaves itself out. Anything at the path but a folder is asked about and
// then replaced; a link there is replaced itself, never followed.
GenerateResult GeneratePage(const std::string& output_path, const PageRequest& request,
                            GenerateUi& ui, const DateSource& date, FileSystem& fs);

}  // namespace lumenfold

#endif  // LUMENFOLD_GENERATE_H_
