/*
 * Threads claim blocks of job indices from one atomic counter; the mutex guards the running count,
 * the wake flag and the first failure. The last thread to end wakes the caller's wait. Joining is
 * left to stop.
 */
#include "workers/workers.hpp"

#include <algorithm>

#include "casino/interrupted.hpp"

namespace zizer::workers {

void Workers::start(unsigned threads, std::function<void()> work) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  threads = unsigned(std::min<std::size_t>(threads, std::max<std::size_t>(jobs_, 1)));
  // Set in full before the first thread starts, so an early finisher cannot bring it to zero.
  running_ = threads;
  for (unsigned t = 0; t < threads; ++t)
    threads_.emplace_back([this, work] {
      std::exception_ptr failure;
      try {
        work();
      } catch (const casino::Interrupted&) {
        // Stopped: the run's figures are not used.
      } catch (...) {
        failure = std::current_exception();
        stop_ = true;
      }
      std::lock_guard lock(mutex_);
      if (failure && !failure_) failure_ = failure;
      if (--running_ == 0) finished_.notify_all();
    });
}

Workers::Jobs Workers::next(std::size_t most) {
  if (stop_) return {};
  // The counter may pass the end: 10 jobs in blocks of 4 give 0, 4, 8 (count 2), then 12, which is
  // none.
  const std::size_t first = next_.fetch_add(most);
  if (first >= jobs_) return {};
  return {first, std::min(most, jobs_ - first)};
}

bool Workers::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // The flag keeps a wake that came before this wait.
  finished_.wait_for(lock, timeout, [this] { return running_ == 0 || woken_; });
  woken_ = false;
  return running_ == 0;
}

void Workers::wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  finished_.notify_all();
}

void Workers::stop() {
  stop_ = true;
  for (std::thread& thread : threads_)
    if (thread.joinable()) thread.join();
}

void Workers::rethrow() const {
  if (failure_) std::rethrow_exception(failure_);
}

}  // namespace zizer::workers
