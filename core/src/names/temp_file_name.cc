/*
 * Names this process by host name and pid, and judges an owner gone only when it shares this host
 * and kill with signal 0 fails with ESRCH.
 */
#include "names/temp_file_name.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace lumenfold {

TempFileOwner ThisProcess() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return {host, ::getpid()};
}

bool TempFileOwnerIsGone(const TempFileOwner& owner) {
  if (owner.pid <= 0 || owner.host != ThisProcess().host) return false;
  return ::kill(owner.pid, 0) != 0 && errno == ESRCH;
}

}  // namespace lumenfold
