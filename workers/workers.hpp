// The worker pool that the backtest and the ceiling share: jobs 0 .. jobs - 1
// spread over threads, each thread taking the next jobs until none is left or
// a stop is asked for, so that a job's result depends on its index alone,
// whatever thread runs it. The calling thread starts the workers, then waits,
// watches and may stop them (from Python: watch_py.hpp).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zizer::workers {

class Workers {
 public:
  // Jobs first .. first + count - 1.
  struct Jobs {
    std::size_t first = 0, count = 0;
  };

  explicit Workers(std::size_t jobs) : jobs_(jobs) {}
  ~Workers() { stop(); }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts `threads` threads (0: one per core), at most one per job, each
  // running `work`, which takes jobs with next() and reports them with done().
  // A stop (casino::Interrupted) ends a thread quietly; any other exception
  // stops the others and is kept for rethrow().
  void start(unsigned threads, std::function<void()> work);
  // The next jobs, `most` at the most; none once every job is taken or a stop
  // was asked for.
  Jobs next(std::size_t most = 1);
  void done(std::size_t count = 1) { done_ += count; }
  // Waits up to `timeout` for every worker to end; true once they have. A
  // wake() ends the wait sooner.
  bool wait_for(std::chrono::milliseconds timeout);
  // Ends the caller's wait_for now: a worker needs it.
  void wake();
  std::size_t played() const { return done_.load(); }  // jobs done
  unsigned threads() const { return unsigned(threads_.size()); }
  // Raised by stop(): a long job looks at it between its steps.
  const std::atomic<bool>& stopping() const { return stop_; }
  // Asks the workers to stop after their current step and waits for them.
  void stop();
  // Rethrows the exception that ended a worker, if one did.
  void rethrow() const;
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
  bool woken_ = false;
  std::exception_ptr failure_;
};

}  // namespace zizer::workers
