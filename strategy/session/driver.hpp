// The live session of "Zizer By Ovellio": a five-step wager cycle played spin
// by spin on the casino table, with the driver's own bookkeeping of the
// balance.
//
//   1. the even-money grind: 10 units on a colour, a parity and a half;
//   2. after a gain of 10 units: 20 units on each of two dozens;
//   3. after a gain of 30 units: 3 units on each number of two wheel sections;
//   4. after a loss of 10 units: the five-double-street recovery engine;
//   5. after a loss of 30 units: the nine-street recovery engine.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "strategy/common/host.hpp"
#include "strategy/common/money.hpp"
#include "strategy/common/wheel.hpp"
#include "strategy/session/handover.hpp"

namespace zizer::session {

// The driver's own settings, taken from the settings record.
struct DriverSettings {
  long long hits_5DS = 0;  // hits in which the five-double-street recovery wins back
  long long hits_9s = 0;   // hits in which the nine-street recovery wins back
  bool click_black = false;  // the colour clicked: black, else red
  bool red_wins = false;     // the colour counted as winning: red, else black
  bool odd = false;          // the parity clicked and counted: odd, else even
  bool high = false;         // the half clicked and counted: 19-36, else 1-18
};

// Throws std::invalid_argument unless both hits are at least 1 (and below
// 2**53), so that no recovery fails on them in the middle of a session.
void check_hits(const DriverSettings& settings);

// What an engine hands back besides the session's lists.
struct EngineVerdict {
  long long spin;  // the number of the next spin
  Money balance;
  bool cont;  // true: the target was won back and the session goes on
};

// The session's side of the host: the settings file, the wall clock, the
// session's lists (graph points and results), the module's own operations
// looked up by name, the live graph, the recovery engines and the end
// actions. The implementation keeps the host's values (lists, graph window,
// settings mapping) and hands them on unchanged.
class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // The settings file: true when a read found settings (not an empty file).
  virtual bool read_settings() = 0;
  virtual void empty_settings_file() = 0;
  virtual DriverSettings driver_settings() = 0;

  virtual double wall_clock() = 0;

  // spins.append(x); balances.append(y).
  virtual void record_point(long long x, Money y) = 0;
  virtual void record_result(int result) = 0;  // results.append(result)
  // first_two_dozens of the results, newest first.
  virtual std::pair<int, int> dozens_of_results() = 0;
  // The result before the latest in the results list, if it holds two.
  virtual std::optional<int> second_to_last_result() = 0;

  virtual int get_dozen(int result) = 0;
  virtual std::vector<int> last_two_hit(const std::vector<int>& dozens) = 0;
  virtual void click_on_minus(int clicks) = 0;
  virtual void click_on_plus(int clicks) = 0;

  // The live graph: the window with its first point, then updates with the
  // lists as they stand. Each update lets the window process its events.
  virtual void open_graph() = 0;
  virtual void update_graph(Money stake) = 0;
  virtual void run_graph() = 0;

  // Plays a recovery engine with the session's values; it appends to the
  // session's lists (or hands back others, which the session takes over).
  virtual EngineVerdict recover(const Recovery& recovery, long long spin, Money balance) = 0;

  // The end actions: the duration and the date, both lists saved, the
  // session record, the session e-mail.
  virtual void stamp_end(double elapsed_seconds) = 0;
  virtual void save_lists() = 0;
  virtual void save_record(bool won, Money balance) = 0;
  virtual void send_email(bool won, Money balance) = 0;
};

struct SessionMoney {
  Money base_unit;
  Money initial_balance;
  Money goal;
  Money max_loss;
};

struct SessionOptions {
  bool stake_us = false;      // the casino is "Stake_us"
  bool live_stats = false;
};

// The centre of the second wheel section: moved away from the first section,
// on the side where it lies, by as many wheel positions as the two sections
// share (forward for equal centres), wrapping round the wheel either way.
int shifted_centre(int first, int second, std::size_t shared);

// Plays one session to its end; returns whether it was won. Errors of the
// host propagate and skip the end actions.
//
// A wager is settled by the first result turn that follows it, which may come
// in a later pass when the result was late. A result turn with no wager placed
// since the last settlement (betting was closed when the pass began), the
// session's start or a recovery's return is a spin without a bet: the spin
// counts and its result is read and recorded, and nothing else changes.
bool play_session(const SessionMoney& money, const SessionOptions& options, SessionHost& session,
                  TableHost& table, Platform& platform);

}  // namespace zizer::session
