// What the command line asks for.
#ifndef LUMENFOLD_CLI_CLI_OPTIONS_H_
#define LUMENFOLD_CLI_CLI_OPTIONS_H_

#include <optional>
#include <string>

#include "lumenfold/page_request.h"

namespace lumenfold::cli {

struct CliOptions {
  std::string folder;
  std::optional<std::string> output;  // As given; the default lies in the folder.
  bool html = false;                  // Force ".html" rather than ".htm".
  int filter_index = 1;               // 1 to 4, as the open dialog counts.
  PageRequest page;                   // Texts, colour, size and the four options.
  bool yes = false;
  bool list = false;
  bool null = false;  // --list ends each name with a NUL byte.
  bool quiet = false;
  bool thumbnails = false;            // Make thumbnail files for the grid.
  bool photos = false;  // Photo formats are pictures too (with thumbnails).
  bool recursive = false;  // An album in every folder of the tree (with photos).
  int wait = 60;        // Seconds to wait for another run on the same thumbnails.
  // What decoding one picture may take, in processor seconds and seconds.
  int decode_cpu = 30;
  int decode_time = 60;
};

// Parses argv. Returns the options, or nothing after printing help, the
// version or a usage error; `exit_code` then says how to end (0; 1 when the
// help or the version could not be written; 2).
std::optional<CliOptions> ParseCommandLine(int argc, char** argv, int* exit_code);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_CLI_OPTIONS_H_
