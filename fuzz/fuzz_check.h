// What a fuzz target does when a property it checks does not hold: stop,
// so that the fuzzer keeps the input and the replay fails.
#ifndef LUMENFOLD_FUZZ_FUZZ_CHECK_H_
#define LUMENFOLD_FUZZ_FUZZ_CHECK_H_

#include <cstdlib>

namespace lumenfold::fuzz {

inline void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace lumenfold::fuzz

#endif  // LUMENFOLD_FUZZ_FUZZ_CHECK_H_
