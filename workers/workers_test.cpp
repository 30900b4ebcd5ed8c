// The worker threads of a run: every job taken once, in blocks or one by one; a stop
// ends the workers quietly, any other exception stops them and reaches the caller.
// The rows of the jobs reach the caller in job order, a window at a time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "workers/window.hpp"
#include "workers/workers.hpp"
#include "casino/interrupted.hpp"

namespace zizer::workers {
namespace {

using namespace std::chrono_literals;

void wait(Workers& workers) {
  while (!workers.wait_for(10ms)) {
  }
}

TEST(Workers, EveryJobIsTakenOnceWhateverTheThreads) {
  for (std::size_t most : {std::size_t(1), std::size_t(16)}) {
    std::vector<std::atomic<int>> taken(1000);
    Workers workers(taken.size());
    workers.start(4, [&] {
      for (Workers::Jobs jobs = workers.next(most); jobs.count > 0; jobs = workers.next(most)) {
        EXPECT_LE(jobs.count, most);
        for (std::size_t i = jobs.first; i < jobs.first + jobs.count; ++i) ++taken[i];
        workers.done(jobs.count);
      }
    });
    wait(workers);
    EXPECT_EQ(workers.played(), taken.size());
    for (const std::atomic<int>& count : taken) EXPECT_EQ(count, 1);
    EXPECT_NO_THROW(workers.rethrow());
  }
}

TEST(Workers, AFailureStopsTheOthersAndReachesTheCaller) {
  Workers workers(1'000'000);
  workers.start(3, [&] {
    for (Workers::Jobs job = workers.next(); job.count > 0; job = workers.next()) {
      if (job.first == 500) throw std::overflow_error("job 500");
      workers.done();
    }
  });
  wait(workers);
  EXPECT_LT(workers.played(), 1'000'000U);
  EXPECT_THROW(workers.rethrow(), std::overflow_error);
}

TEST(Workers, AStopEndsTheWorkersQuietly) {
  Workers workers(1'000'000);
  workers.start(2, [&] {
    for (Workers::Jobs job = workers.next(); job.count > 0; job = workers.next()) {
      if (workers.stopping()) throw casino::Interrupted();
      std::this_thread::sleep_for(1ms);
      workers.done();
    }
  });
  EXPECT_FALSE(workers.wait_for(5ms));
  workers.stop();
  EXPECT_TRUE(workers.wait_for(0ms));
  EXPECT_NO_THROW(workers.rethrow());
}

TEST(Workers, AWakeEndsTheCallersWaitEarly) {
  std::atomic<bool> woken{false};
  Workers workers(1);
  workers.start(1, [&] {
    workers.wake();
    woken = true;
    while (!workers.stopping()) std::this_thread::sleep_for(1ms);
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(workers.wait_for(10s));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  workers.stop();
}

TEST(RowWindow, RowsComeInJobOrder) {
  constexpr std::size_t kJobs = 1000;
  RowWindow<std::size_t> rows(kJobs, 8);
  Workers workers(kJobs);
  workers.start(4, [&] {
    for (Workers::Jobs job = workers.next(); job.count > 0; job = workers.next()) {
      if (!rows.wait_for_room(job.first, workers)) return;
      rows.keep(job.first, 10 * job.first);
      workers.done();
    }
  });
  std::vector<std::size_t> seen;
  for (bool finished = false; !finished;) {
    finished = workers.wait_for(1ms);
    for (std::size_t row : rows.take()) seen.push_back(row);
  }
  for (std::size_t row : rows.take()) seen.push_back(row);
  ASSERT_EQ(seen.size(), kJobs);
  for (std::size_t i = 0; i < kJobs; ++i) EXPECT_EQ(seen[i], 10 * i);
}

// Rows not taken hold the workers a window ahead, until a stop lets them go.
TEST(RowWindow, AWorkerWaitsForRoomUntilAStop) {
  RowWindow<int> rows(100, 2);
  Workers workers(100);
  std::atomic<bool> refused{false};
  workers.start(1, [&] {
    for (Workers::Jobs job = workers.next(); job.count > 0; job = workers.next()) {
      if (!rows.wait_for_room(job.first, workers)) {
        refused = true;
        return;
      }
      rows.keep(job.first, 1);
      workers.done();
    }
  });
  while (workers.played() < 2) std::this_thread::sleep_for(1ms);
  EXPECT_FALSE(workers.wait_for(20ms));  // the third row has no room until rows are taken
  workers.stop();
  EXPECT_TRUE(refused);
  EXPECT_EQ(workers.played(), 2U);
}

}  // namespace
}  // namespace zizer::workers
