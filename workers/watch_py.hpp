// Waiting for worker threads from Python: the GIL released between short
// waits, Ctrl+C and progress looked at after each, rows handed on.
#pragma once

#include <nanobind/nanobind.h>

#include <chrono>
#include <cstddef>

#include "strategy/frame/runtime_py.hpp"

namespace zizer::py {

inline constexpr std::chrono::milliseconds kWatchInterval{100};

// Waits for `run` (anything with wait_for, played and stop, such as a
// workers::Workers) with the GIL released, letting Ctrl+C through, then
// calling `between()` and `progress(played, jobs)` (unless it is None) between
// waits; an interruption (or an error of either) stops the workers and
// propagates.
template <class Run, class Between>
void watch(Run& run, std::size_t jobs, nb::handle progress, Between between) {
  try {
    for (bool finished = false; !finished;) {
      {
        nb::gil_scoped_release released;
        finished = run.wait_for(kWatchInterval);
      }
      check_signals();
      between();
      if (!progress.is_none()) progress(run.played(), jobs);
    }
  } catch (...) {
    nb::gil_scoped_release released;
    run.stop();
    throw;
  }
}

// Waits for `run` as watch does, handing the rows that run.take_rows() gives
// between waits to `rows` (unless it is None) as list_of(taken).
template <class Run, class ListOf>
void watch_rows(Run& run, std::size_t jobs, nb::handle progress, nb::handle rows, ListOf list_of) {
  watch(run, jobs, progress, [&] {
    if (rows.is_none()) return;
    decltype(run.take_rows()) taken;
    {
      nb::gil_scoped_release released;
      taken = run.take_rows();
    }
    if (!taken.empty()) rows(list_of(taken));
  });
}

}  // namespace zizer::py
