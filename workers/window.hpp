// The rows of a run's jobs, handed to the caller in job order as they come:
// the workers play at most a window of jobs ahead of the rows taken, so that
// the rows of a long run need not all be held at once. The backtest keeps a
// row per session in one, the campaigns a row per campaign.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

#include "workers/workers.hpp"

namespace zizer::workers {

template <typename Row>
class RowWindow {
 public:
  static constexpr std::size_t kDefaultWindow = std::size_t(1) << 16;

  // The rows of jobs 0 .. jobs - 1, at most `window` of them held at once;
  // a window of 0 keeps none.
  RowWindow(std::size_t jobs, std::size_t window)
      : jobs_(jobs), rows_(std::min(jobs, window)), ready_(rows_.size()) {}

  bool keeps_rows() const { return !rows_.empty(); }

  // Waits until the row of `job` fits in the window; false once `workers`
  // were asked to stop. The waiting worker wakes the caller's wait, which
  // then takes the rows.
  bool wait_for_room(std::size_t job, Workers& workers) {
    std::unique_lock lock(mutex_);
    while (job >= taken_ + rows_.size() && !workers.stopping()) {
      workers.wake();
      room_.wait_for(lock, kRoomPoll);
    }
    return !workers.stopping();
  }

  // The row of `job` (which wait_for_room let in).
  void keep(std::size_t job, const Row& row) {
    std::lock_guard lock(mutex_);
    const std::size_t slot = job % rows_.size();
    rows_[slot] = row;
    ready_[slot] = true;
  }

  // The rows kept since the last call, in job order.
  std::vector<Row> take() {
    std::vector<Row> rows;
    std::lock_guard lock(mutex_);
    while (taken_ < jobs_ && !rows_.empty() && ready_[taken_ % rows_.size()]) {
      const std::size_t slot = taken_++ % rows_.size();
      rows.push_back(rows_[slot]);
      ready_[slot] = false;
    }
    room_.notify_all();
    return rows;
  }

 private:
  static constexpr std::chrono::milliseconds kRoomPoll{10};  // a waiting worker looks for a stop

  const std::size_t jobs_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::vector<Row> rows_;  // the row of job i in rows_[i % rows_.size()]
  std::vector<bool> ready_;
  std::size_t taken_ = 0;
};

}  // namespace zizer::workers
