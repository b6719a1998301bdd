// Work spread over the machine's cores, watched from the calling thread.
#ifndef LUMENFOLD_CORE_SRC_PARALLEL_RUN_H_
#define LUMENFOLD_CORE_SRC_PARALLEL_RUN_H_

#include <cstddef>
#include <functional>

namespace lumenfold {

// Calls `work(i)` once for every i below `count`, on `threads` threads of its
// own, each taking the next i when done with its last; `work` must be safe to
// run side by side for different i. Meanwhile the calling thread calls
// `watch(done)` about every `interval_ms` and once more at the end.
// `end_thread` runs at the end of each worker thread.
void RunInParallel(std::size_t count, unsigned threads,
                   const std::function<void(std::size_t)>& work,
                   const std::function<void(std::size_t done)>& watch, int interval_ms,
                   const std::function<void()>& end_thread);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_PARALLEL_RUN_H_
