// What the renditions tell the user, in lumenfold-cli's words.
#ifndef LUMENFOLD_CLI_THUMBNAILS_NOTICE_TEXT_H_
#define LUMENFOLD_CLI_THUMBNAILS_NOTICE_TEXT_H_

#include <string>

#include "lumenfold/album_reporter.h"

namespace lumenfold::thumbs {

// The words of one notice, without the program's prefix.
std::string NoticeText(const RenditionNotice& notice);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_NOTICE_TEXT_H_
