// The generate command from the chosen file name on: output naming, the
// guard against an empty list, the overwrite question, writing and reporting.
#ifndef LUMENFOLD_GENERATE_H_
#define LUMENFOLD_GENERATE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lumenfold/album_reporter.h"
#include "lumenfold/date_source.h"
#include "lumenfold/file_names.h"
#include "lumenfold/file_system.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/status.h"

namespace lumenfold {

// Whether GeneratePage asks before writing where Look() found `there`:
// anything but nothing or a folder (which it refuses outright).
bool AsksBeforeReplacing(const PathInfo& there);

// Writes the page for `request` to `output_path` on `fs`. The request's
// OutputName is the name the page leaves out of its list: the bare name of
// `output_path`, as the front end shows it. Anything at the path but a folder is replaced, after
// the reporter's question unless `ask` is false; a link there is replaced
// itself, never followed. The reporter is told how it ended.
GenerateResult GeneratePage(const std::string& output_path, const PageRequest& request,
                            AlbumReporter& reporter, const DateSource& date, FileSystem& fs,
                            bool ask = true);

// The same, for the request's entries as listed (ListEntries) and given
// their renditions.
GenerateResult GeneratePage(const std::string& output_path, const PageRequest& request,
                            const PageEntries& entries, AlbumReporter& reporter,
                            const DateSource& date, FileSystem& fs, bool ask);

}  // namespace lumenfold

#endif  // LUMENFOLD_GENERATE_H_
