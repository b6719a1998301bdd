/*
 * Tells whether two texts name different folders by the device and inode numbers that stat()
 * reports, not by comparing the texts.
 */
#include "same_folder.h"

#include <sys/stat.h>

namespace lumenfold::cli {
namespace {

bool LookAtFolder(const std::string& folder, struct stat* st) {
  return ::stat(folder.empty() ? "." : folder.c_str(), st) == 0 && S_ISDIR(st->st_mode);
}

}  // namespace

bool AreOtherFolders(const std::string& a, const std::string& b) {
  struct stat a_st {};
  struct stat b_st {};
  // A path that cannot be stat'ed, or is not a folder, gives false rather than a guess.
  if (!LookAtFolder(a, &a_st) || !LookAtFolder(b, &b_st)) return false;
  return a_st.st_dev != b_st.st_dev || a_st.st_ino != b_st.st_ino;
}

}  // namespace lumenfold::cli
