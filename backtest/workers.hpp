// Jobs 0 .. jobs - 1 spread over threads: each thread takes the next job until
// none is left or a stop is asked for, so a job's result depends on its index
// alone, whatever thread runs it. The calling thread starts the workers, then
// waits, watches and may stop them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace zizer::backtest {

class Workers {
 public:
  explicit Workers(std::size_t jobs) : jobs_(jobs) {}
  ~Workers() { stop(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts `threads` threads (0: one per core), at most one per job, each
  // running `work`, which takes jobs with next() and reports each with done().
  void start(unsigned threads, std::function<void()> work);
  // The next job; nothing once every job is taken or a stop was asked for.
  std::optional<std::size_t> next();
  void done() { ++done_; }
  // Waits up to `timeout` for every worker to end; true once they have.
  bool wait_for(std::chrono::milliseconds timeout);
  std::size_t played() const { return done_.load(); }  // jobs done
  unsigned threads() const { return unsigned(threads_.size()); }
  // Raised by stop(): a long job may look at it between its steps.
  const std::atomic<bool>& stopping() const { return stop_; }
  // Asks the workers to stop after their current job and waits for them.
  void stop();
  // Held while a worker adds its totals to the run's.
  std::mutex& totals_mutex() { return mutex_; }

 private:
  const std::size_t jobs_;
  // Each on a cache line of its own: every thread reads the stop flag at every
  // step and moves the counters after every job.
  alignas(64) std::atomic<std::size_t> next_{0};
  alignas(64) std::atomic<std::size_t> done_{0};
  alignas(64) std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::size_t running_ = 0;
};

}  // namespace zizer::backtest
