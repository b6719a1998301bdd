/*
 * Spreads work over a pool of threads that each claim the next index from one atomic counter.
 * Meanwhile the calling thread waits on a mutex-guarded count of finished indices and reports it
 * through watch.
 */
#include "renditions/parallel_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace lumenfold {

void RunInParallel(std::size_t count, unsigned threads,
                   const std::function<void(std::size_t)>& work,
                   const std::function<void(std::size_t done)>& watch, int interval_ms,
                   const std::function<void()>& end_thread) {
  std::atomic<std::size_t> next{0};
  std::size_t done = 0;
  std::mutex mutex;
  std::condition_variable finished_one;
  const auto worker = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      work(i);
      const std::lock_guard lock(mutex);
      ++done;
      finished_one.notify_one();
    }
    end_thread();
  };
  std::vector<std::jthread> pool;
  // Uses at least one thread and never more than count; a count of 0 starts none and goes straight
  // to watch(0).
  const std::size_t wanted = std::min<std::size_t>(std::max(threads, 1U), count);
  for (std::size_t t = 0; t < wanted; ++t) pool.emplace_back(worker);
  std::unique_lock lock(mutex);
  while (done < count) {
    const std::size_t seen = done;
    // watch runs unlocked, so workers that finish meanwhile are not held up.
    lock.unlock();
    watch(seen);
    lock.lock();
    finished_one.wait_for(lock, std::chrono::milliseconds(interval_ms),
                          [&] { return done == count; });
  }
  lock.unlock();
  pool.clear();  // Joins.
  watch(count);
}

}  // namespace lumenfold
