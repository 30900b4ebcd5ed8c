// The stop of a long run: raised where a session, the ceiling's solver or a
// worker finds the stop flag that another thread raised. The worker pool
// (workers/workers.hpp) ends a thread that raises it quietly.
#pragma once

#include <stdexcept>

namespace zizer::casino {

class Interrupted : public std::runtime_error {
 public:
  Interrupted() : std::runtime_error("interrupted") {}
};

}  // namespace zizer::casino
