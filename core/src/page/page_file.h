// Putting a page file in place without ever losing the one it replaces.
#ifndef LUMENFOLD_CORE_PAGE_FILE_H_
#define LUMENFOLD_CORE_PAGE_FILE_H_

#include <functional>
#include <string>

#include "lumenfold/file_system.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// Writes a page at `path`, where Look() found `replaced`: `write` fills a
// stream on a new file, which then takes the page's place in one step.
// Until then the old page stays whole; on any failure nothing of the new
// one is left. `page` is left on the committed page, for what comes after.
Status WritePageFile(FileSystem& fs, const std::string& path, const PathInfo& replaced,
                     const std::function<void(PageStream&)>& write, std::unique_ptr<NewPage>* page);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_PAGE_FILE_H_
