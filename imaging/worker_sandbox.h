// What confines a decoding worker once it is ready.
#ifndef LUMENFOLD_IMAGING_WORKER_SANDBOX_H_
#define LUMENFOLD_IMAGING_WORKER_SANDBOX_H_

#include <string>

namespace lumenfold::thumbs {

// Loads what the decoders would otherwise load when first used, while
// files may still be opened: the character sets metadata is converted
// from. False with the reason when something is missing.
bool LoadEverything(std::string* reason);

// From now on, for every thread of the process: no file, socket or process
// is opened (open fails with EACCES, so a library's lazy open just fails),
// no program is run, no process but a thread is started, no other process
// is traced or signalled, nothing is written but to `socket`, standard
// error and descriptor `output` (where a web copy is written), no limit is
// raised and nothing on a terminal is typed; no privilege is ever gained
// and no core file is left. False with the reason when the kernel refuses.
bool Confine(int socket, int output, std::string* reason);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_WORKER_SANDBOX_H_
