/*
 * Threads draw job numbers from one atomic counter, and each counts itself out under the mutex, so
 * the caller's wait ends with the last of them.
 */
#include "backtest/workers.hpp"

#include <algorithm>

namespace zizer::backtest {

void Workers::start(unsigned threads, std::function<void()> work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  // 8 threads asked for 3 jobs become 3; for 0 jobs one still runs.
  threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(jobs_, 1)));
  // Set before a thread exists, since a quick worker counts itself out at once.
  running_ = threads;
  for (unsigned t = 0; t < threads; ++t)
    threads_.emplace_back([this, work] {
      work();
      std::lock_guard lock(mutex_);
      if (--running_ == 0) finished_.notify_all();
    });
}

std::optional<std::size_t> Workers::next() {
  if (stop_) return std::nullopt;
  const std::size_t job = next_++;
  if (job >= jobs_) return std::nullopt;
  return job;
}

bool Workers::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return finished_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void Workers::stop() {
  stop_ = true;
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

}  // namespace zizer::backtest
