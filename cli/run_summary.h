// The line that ends a run: what was written and what it holds.
#ifndef LUMENFOLD_CLI_RUN_SUMMARY_H_
#define LUMENFOLD_CLI_RUN_SUMMARY_H_

#include <string>

#include "lumenfold/album_reporter.h"

namespace lumenfold::cli {

// "wrote trip/DSC.htm: 48 pictures, 3 other entries", and with thumbnails
// "; thumbnails: 5 made, 43 kept, 2 removed".
std::string SummaryText(const AlbumSummary& summary);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_RUN_SUMMARY_H_
