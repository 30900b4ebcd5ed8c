// The live session of "Zizer By Ovellio": a five-step wager cycle played spin
// by spin on the casino table, with the driver's own bookkeeping of the
// balance. The steps (Step, steps.hpp):
//
//   1. the even-money grind: 10 units on a colour, a parity and a half;
//   2. two dozens, after a gain of 10 units: 20 units on each;
//   3. wheel sections, after a gain of 30 units: 3 units on each number of two;
//   4. after a loss of 10 units: the five-double-street recovery engine;
//   5. after a loss of 30 units: the nine-street recovery engine.
#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "strategy/common/host.hpp"
#include "strategy/common/money.hpp"
#include "strategy/common/wheel.hpp"
#include "strategy/session/handover.hpp"
#include "strategy/session/steps.hpp"

namespace zizer::session {

// The driver's own settings, taken from the settings record.
struct DriverSettings {
  long long hits_5DS = 0;  // hits in which the five-double-street recovery wins back
  long long hits_9s = 0;   // hits in which the nine-street recovery wins back
  bool black = false;        // the colour clicked and counted: black, else red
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
  bool won_back;  // true: the target was won back and the session goes on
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

// The word for a session's outcome in its record and its e-mail.
constexpr const char* outcome_word(bool won) { return won ? "Won" : "Lost"; }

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

namespace driver {

inline constexpr double kClickPause = 0.01;
inline constexpr double kPollPause = 0.01;
inline constexpr double kTurnPause = 1;
inline constexpr double kHistoryReadPause = 0.5;
inline constexpr double kButtonPause = 0.1;
inline constexpr double kNoticePause = 7;

template <typename Session_, typename Table, typename Platform_>
class Session {
 public:
  Session(const SessionMoney& money, const SessionOptions& options, Session_& session,
          Table& table, Platform_& platform)
      : money_(money), options_(options), session_(session), table_(table), platform_(platform) {}

  bool play() {
    const double start = session_.wall_clock();
    load_settings();
    balance_ = money_.initial_balance.rounded(2);
    const Money max_straight_up = table_.max_bet(0);
    bet_amount_ = 30 * money_.base_unit;
    wait_while_light();
    if (!options_.stake_us) table_.adjust_length_section();
    if (options_.live_stats) session_.open_graph();

    const Money largest_unit = (max_straight_up / Money::integer(3)).rounded(2);
    while (balance_ >= money_.initial_balance - money_.max_loss + bet_amount_ &&
           balance_ < money_.initial_balance + money_.goal && money_.base_unit <= largest_unit) {
      platform_.check_interrupt();
      if (table_.can_I_bet()) {
        session_.record_point(spin_ - 1, balance_);
        if (options_.live_stats) session_.update_graph(bet_amount_);
        if (is_recovery(step_)) {
          if (!hand_over()) break;
          continue;
        }
        place_wager();
        balance_ = (balance_ - bet_amount_).rounded(2);
        staked_ = true;
      }
      platform_.sleep(kTurnPause);
      if (table_.bet_time_closed() && table_.can_I_bet()) {
        ++spin_;
        result_ = table_.result_check(1);
        if (options_.stake_us) session_.record_result(result_);
        // A spin with no wager on it moves nothing: no payout, no refund, no step.
        if (staked_) settle();
        staked_ = false;
      }
    }

    session_.record_point(spin_ - 1, balance_);
    if (options_.live_stats) session_.update_graph(Money::integer(0));
    const bool won = balance_ >= money_.initial_balance + money_.goal;
    session_.stamp_end(session_.wall_clock() - start);
    session_.save_lists();
    session_.save_record(won, balance_);
    session_.send_email(won, balance_);
    if (options_.live_stats) session_.run_graph();
    return won;
  }

 private:
  // The settings file: read it, empty it, and while it held nothing wait for
  // the host to write it.
  void load_settings() {
    bool found = session_.read_settings();
    session_.empty_settings_file();
    while (!found) {
      platform_.check_interrupt();
      platform_.sleep(kPollPause);
      found = session_.read_settings();
    }
    settings_ = session_.driver_settings();
    check_hits(settings_);
  }

  // Mutes the table once and speaks the notice twice, once, while the table
  // is not ready.
  void wait_while_light() {
    bool muted = false, told = false;
    while (table_.is_light()) {
      platform_.check_interrupt();
      if (!muted) {
        table_.mute();
        muted = true;
      }
      if (!told) {
        table_.speak_message();
        platform_.sleep(kNoticePause);
        table_.speak_message();
        told = true;
      }
      platform_.sleep(kPollPause);
    }
  }

  bool hand_over() {
    const Recovery recovery =
        plan_recovery(step_, money_.base_unit, table_.smallest_chip(), settings_.hits_5DS,
                      settings_.hits_9s, la_partage_refund_);
    const EngineVerdict verdict = session_.recover(recovery, spin_, balance_);
    spin_ = verdict.spin;
    balance_ = verdict.balance;
    step_ = Step::even_money_grind;
    staked_ = false;
    return verdict.won_back;
  }

  // Chips for `per_spot` on every spot of the wager: for each chip of the
  // host's plan, select it and click each spot `count` times in turn.
  template <typename ClickSpots>
  void place_chips(Money per_spot, ClickSpots&& click_spots) {
    for (const ChipCount& chips : table_.find_best_combination(per_spot)) {
      table_.click_at_base_unit(chips.chip, balance_, money_.initial_balance);
      for (long long i = 0; i < chips.count; ++i) {
        platform_.check_interrupt();
        click_spots();
      }
    }
  }

  void click(auto&& spot) {
    spot();
    platform_.sleep(kClickPause);
  }

  void place_wager() {
    if (step_ == Step::even_money_grind) {
      bet_amount_ = (30 * money_.base_unit).rounded(2);
      place_chips((10 * money_.base_unit).rounded(2), [&] {
        click([&] {
          table_.click_on(settings_.black ? EvenChance::black : EvenChance::red);
        });
        click([&] { table_.click_on(settings_.odd ? EvenChance::odd : EvenChance::even); });
        click([&] {
          table_.click_on(settings_.high ? EvenChance::second_half : EvenChance::first_half);
        });
      });
    } else if (step_ == Step::two_dozens) {
      choose_dozens();
      bet_amount_ = (40 * money_.base_unit).rounded(2);
      place_chips((20 * money_.base_unit).rounded(2), [&] {
        click([&] { table_.click_on_twelve(dozens_.first); });
        click([&] { table_.click_on_twelve(dozens_.second); });
      });
    } else {
      choose_sections();
      place_chips((3 * money_.base_unit).rounded(2), [&] {
        click([&] { table_.click_on_the_wheel(result_); });
        click([&] { table_.click_on_the_wheel(second_centre_); });
      });
    }
  }

  // The two most recently hit distinct dozens, the latest first.
  void choose_dozens() {
    if (options_.stake_us) {
      dozens_ = session_.dozens_of_results();
      return;
    }
    dozens_read_.clear();
    for (int back = 1; back <= kShownResults; ++back) {
      platform_.check_interrupt();
      platform_.sleep(kHistoryReadPause);
      dozens_read_.push_back(session_.get_dozen(table_.result_check(back)));
      if (session_.last_two_hit(dozens_read_).size() == 2) break;
    }
    const auto last_two = session_.last_two_hit(dozens_read_);
    if (last_two.size() == 2) {
      dozens_ = {last_two[0], last_two[1]};
    } else if (last_two.size() == 1) {
      dozens_ = {last_two[0], last_two[0] == 1 ? 2 : 1};
    } else {
      dozens_ = {1, 3};
    }
  }

  // Two wheel sections of five numbers: around the latest result and around
  // the one before it, kept apart.
  void choose_sections() {
    if (options_.stake_us) {
      session_.click_on_minus(5);
      platform_.sleep(kButtonPause);
      session_.click_on_plus(2);
    }
    bet_amount_ = (30 * money_.base_unit).rounded(2);
    const auto first = table_.wheel_sections(result_);
    int second_centre = result_;
    auto second = first;
    if (!options_.stake_us) {
      second_centre = table_.result_check(2);
      second = table_.wheel_sections(second_centre);
    } else if (std::optional<int> before = session_.second_to_last_result()) {
      second_centre = *before;
      second = table_.wheel_sections(second_centre);
    }
    shared_.clear();
    for (int n : first)
      if (std::find(second.begin(), second.end(), n) != second.end() &&
          std::find(shared_.begin(), shared_.end(), n) == shared_.end())
        shared_.push_back(n);
    if (!shared_.empty()) {
      second_centre = shifted_centre(result_, second_centre, shared_.size());
      second = table_.wheel_sections(second_centre);
    }
    second_centre_ = second_centre;
    sections_.assign(first.begin(), first.end());
    sections_.insert(sections_.end(), second.begin(), second.end());
  }

  void win(long long units) { balance_ = (balance_ + units * money_.base_unit).rounded(2); }

  // Settles the wager of the step in force with the result just read.
  void settle() {
    const int r = result_;
    if (step_ == Step::even_money_grind) {
      const bool colour = r != 0 && is_red(r) != settings_.black;
      const bool parity = r != 0 && (r % 2 == 1) == settings_.odd;
      const bool half = r != 0 && (r >= 19) == settings_.high;
      switch (int(colour) + int(parity) + int(half)) {
        case 1:
          win(20);
          step_ = Step::five_double_street_recovery;
          break;
        case 2:
          win(40);
          step_ = Step::two_dozens;
          break;
        case 3:
          win(60);
          step_ = Step::wheel_sections;
          break;
        default:
          // A zero at a La Partage table gives back half of the grind's 30 units.
          if (table_.is_la_partage_table() && r == 0) {
            la_partage_refund_ = true;
            balance_ = balance_ + (15 * money_.base_unit).rounded(2);
          }
          step_ = Step::nine_street_recovery;
      }
    } else if (step_ == Step::two_dozens) {
      const int dozen = session_.get_dozen(r);
      if (dozen == dozens_.first || dozen == dozens_.second) {
        win(60);
        step_ = Step::wheel_sections;
      } else {
        step_ = Step::nine_street_recovery;
      }
    } else if (step_ == Step::wheel_sections) {
      if (std::find(sections_.begin(), sections_.end(), r) != sections_.end()) win(108);
      step_ = Step::even_money_grind;
    }
  }

  const SessionMoney& money_;
  const SessionOptions& options_;
  Session_& session_;
  Table& table_;
  Platform_& platform_;

  DriverSettings settings_;
  Money balance_;
  Money bet_amount_;
  Step step_ = Step::even_money_grind;
  bool staked_ = false;  // a wager was placed since the last settled spin
  // A La Partage zero gave back half of a lost grind: the nine-street
  // recovery then wins back 15 units instead of 30.
  bool la_partage_refund_ = false;
  long long spin_ = 1;
  int result_ = 0;
  std::pair<int, int> dozens_{1, 3};
  std::vector<int> sections_;
  int second_centre_ = 0;
  // Lists the wagers fill afresh, their storage kept for the session.
  std::vector<int> dozens_read_, shared_;
};

}  // namespace driver

// Plays one session to its end; returns whether it was won. Errors of the
// host propagate and skip the end actions. Session_, Table and Platform_:
// the operations of SessionHost, TableHost and Platform that it calls (the
// module's hosts call the bound host modules, the backtest's are the
// simulated casino's own, whose calls the compiler sees through).
//
// A wager is settled by the first result turn that follows it, which may come
// in a later pass when the result was late. A result turn with no wager placed
// since the last settlement (betting was closed when the pass began), the
// session's start or a recovery's return is a spin without a bet: the spin
// counts and its result is read and recorded, and nothing else changes.
template <typename Session_, typename Table, typename Platform_>
bool play_session(const SessionMoney& money, const SessionOptions& options, Session_& session,
                  Table& table, Platform_& platform) {
  return driver::Session<Session_, Table, Platform_>(money, options, session, table, platform)
      .play();
}

}  // namespace zizer::session
