// Clearing away what killed runs left in a folder.
#ifndef LUMENFOLD_CORE_SRC_POSIX_STALE_TEMP_FILES_H_
#define LUMENFOLD_CORE_SRC_POSIX_STALE_TEMP_FILES_H_

namespace lumenfold {

// Removes from the folder open as `folder_fd` every regular file with a
// temporary file's name whose owner is gone (TempFileOwnerIsGone). Best
// effort: a file that cannot be removed stays, and nothing is reported. It
// lists the whole folder, so it is for the rare runs that leave named
// temporary files behind when killed.
void RemoveStaleTempFilesAt(int folder_fd);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_POSIX_STALE_TEMP_FILES_H_
