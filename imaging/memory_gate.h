// A budget of memory that pictures decoded side by side share: a picture
// waits until its share is free.
#ifndef LUMENFOLD_IMAGING_MEMORY_GATE_H_
#define LUMENFOLD_IMAGING_MEMORY_GATE_H_

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace lumenfold::thumbs {

class MemoryGate {
 public:
  explicit MemoryGate(std::uint64_t budget) : budget_(budget) {}

  void Enter(std::uint64_t bytes) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return used_ + bytes <= budget_; });
    used_ += bytes;
  }
  void Leave(std::uint64_t bytes) {
    if (bytes == 0) return;
    {
      const std::lock_guard lock(mutex_);
      used_ -= bytes;
    }
    freed_.notify_all();
  }

 private:
  const std::uint64_t budget_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t used_ = 0;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_IMAGING_MEMORY_GATE_H_
