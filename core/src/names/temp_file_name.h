// Who wrote a file under a hidden name (see TempFileName): this process, or
// one that is gone, so that what a killed run left can be cleared away.
#ifndef LUMENFOLD_CORE_TEMP_FILE_NAME_H_
#define LUMENFOLD_CORE_TEMP_FILE_NAME_H_

#include "lumenfold/file_names.h"

namespace lumenfold {

// This process on this machine.
TempFileOwner ThisProcess();

// True only when the owner is known to be gone: it ran on this machine and
// no process of its id exists any more. A process of another machine, or
// one that lives (or whose id another process now has), may still want its
// file.
bool TempFileOwnerIsGone(const TempFileOwner& owner);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_TEMP_FILE_NAME_H_
