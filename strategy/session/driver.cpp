#include "strategy/session/driver.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "strategy/session/settings.hpp"

namespace zizer::session {

namespace {

constexpr double kClickPause = 0.01;
constexpr double kPollPause = 0.01;
constexpr double kTurnPause = 1;
constexpr double kHistoryReadPause = 0.5;
constexpr double kButtonPause = 0.1;
constexpr double kNoticePause = 7;
constexpr int kHistoryLength = 13;

std::size_t wheel_position(int number) {
  auto found = std::find(kWheel.begin(), kWheel.end(), number);
  if (found == kWheel.end()) throw std::out_of_range("not a number of the wheel");
  return std::size_t(found - kWheel.begin());
}

void require_hits(long long hits, settings::Setting setting) {
  if (hits >= 1 && double(hits) < Money::kMaxExactInteger) return;
  throw std::invalid_argument("the setting " + std::string(settings::kRecordKeys[setting]) +
                              " must be a whole number of at least 1 (and below 2**53), got " +
                              std::to_string(hits));
}

class Session {
 public:
  Session(const SessionMoney& money, const SessionOptions& options, SessionHost& session,
          TableHost& table, Platform& platform)
      : m_(money), o_(options), s_(session), t_(table), p_(platform) {}

  bool play() {
    const double start = s_.wall_clock();
    load_settings();
    balance_ = m_.initial_balance.rounded(2);
    const Money max_straight_up = t_.max_bet(0);
    bet_amount_ = 30 * m_.base_unit;
    wait_while_light();
    if (!o_.stake_us) t_.adjust_length_section();
    if (o_.live_stats) s_.open_graph();

    const Money largest_unit = (max_straight_up / Money::integer(3)).rounded(2);
    while (balance_ >= m_.initial_balance - m_.max_loss + bet_amount_ &&
           balance_ < m_.initial_balance + m_.goal && m_.base_unit <= largest_unit) {
      p_.check_interrupt();
      if (t_.can_I_bet()) {
        s_.record_point(spin_ - 1, balance_);
        if (o_.live_stats) s_.update_graph(bet_amount_);
        if (step_ >= 4) {
          if (!hand_over()) break;
          continue;
        }
        place_wager();
        balance_ = (balance_ - bet_amount_).rounded(2);
        staked_ = true;
      }
      p_.sleep(kTurnPause);
      if (t_.bet_time_closed() && t_.can_I_bet()) {
        ++spin_;
        result_ = t_.result_check(1);
        if (o_.stake_us) s_.record_result(result_);
        // A spin with no wager on it moves nothing: no payout, no refund, no step.
        if (staked_) settle();
        staked_ = false;
      }
    }

    s_.record_point(spin_ - 1, balance_);
    if (o_.live_stats) s_.update_graph(Money::integer(0));
    const bool won = balance_ >= m_.initial_balance + m_.goal;
    s_.stamp_end(s_.wall_clock() - start);
    s_.save_lists();
    s_.save_record(won, balance_);
    s_.send_email(won, balance_);
    if (o_.live_stats) s_.run_graph();
    return won;
  }

 private:
  // The settings file: read it, empty it, and while it held nothing wait for
  // the host to write it.
  void load_settings() {
    bool found = s_.read_settings();
    s_.empty_settings_file();
    while (!found) {
      p_.check_interrupt();
      p_.sleep(kPollPause);
      found = s_.read_settings();
    }
    settings_ = s_.driver_settings();
    check_hits(settings_);
  }

  // Mutes the table once and speaks the notice twice, once, while the table
  // is not ready.
  void wait_while_light() {
    bool muted = false, told = false;
    while (t_.is_light()) {
      p_.check_interrupt();
      if (!muted) {
        t_.mute();
        muted = true;
      }
      if (!told) {
        t_.speak_message();
        p_.sleep(kNoticePause);
        t_.speak_message();
        told = true;
      }
      p_.sleep(kPollPause);
    }
  }

  bool hand_over() {
    const Recovery recovery = plan_recovery(step_, m_.base_unit, t_.smallest_chip(),
                                            settings_.hits_5DS, settings_.hits_9s, zero_french_);
    const EngineVerdict verdict = s_.recover(recovery, spin_, balance_);
    spin_ = verdict.spin;
    balance_ = verdict.balance;
    step_ = 1;
    staked_ = false;
    return verdict.cont;
  }

  // Chips for `per_spot` on every spot of the wager: for each chip of the
  // host's plan, select it and click each spot `count` times in turn.
  template <typename ClickSpots>
  void place_chips(Money per_spot, ClickSpots&& click_spots) {
    for (const ChipCount& chips : t_.find_best_combination(per_spot)) {
      t_.click_at_base_unit(chips.chip, balance_, m_.initial_balance);
      for (long long i = 0; i < chips.count; ++i) {
        p_.check_interrupt();
        click_spots();
      }
    }
  }

  void click(auto&& spot) {
    spot();
    p_.sleep(kClickPause);
  }

  void place_wager() {
    if (step_ == 1) {
      bet_amount_ = (30 * m_.base_unit).rounded(2);
      place_chips((10 * m_.base_unit).rounded(2), [&] {
        click([&] { t_.click_on(settings_.click_black ? EvenChance::black : EvenChance::red); });
        click([&] { t_.click_on(settings_.odd ? EvenChance::odd : EvenChance::even); });
        click([&] {
          t_.click_on(settings_.high ? EvenChance::second_half : EvenChance::first_half);
        });
      });
    } else if (step_ == 2) {
      choose_dozens();
      bet_amount_ = (40 * m_.base_unit).rounded(2);
      place_chips((20 * m_.base_unit).rounded(2), [&] {
        click([&] { t_.click_on_twelve(dozens_.first); });
        click([&] { t_.click_on_twelve(dozens_.second); });
      });
    } else {
      choose_sections();
      place_chips((3 * m_.base_unit).rounded(2), [&] {
        click([&] { t_.click_on_the_wheel(result_); });
        click([&] { t_.click_on_the_wheel(second_centre_); });
      });
    }
  }

  // The two most recently hit distinct dozens, the latest first.
  void choose_dozens() {
    if (o_.stake_us) {
      dozens_ = s_.dozens_of_results();
      return;
    }
    std::vector<int> dozens;
    for (int back = 1; back <= kHistoryLength; ++back) {
      p_.check_interrupt();
      p_.sleep(kHistoryReadPause);
      dozens.push_back(s_.get_dozen(t_.result_check(back)));
      if (s_.last_two_hit(dozens).size() == 2) break;
    }
    const std::vector<int> last_two = s_.last_two_hit(dozens);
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
    if (o_.stake_us) {
      s_.click_on_minus(5);
      p_.sleep(kButtonPause);
      s_.click_on_plus(2);
    }
    bet_amount_ = (30 * m_.base_unit).rounded(2);
    const std::vector<int> first = t_.wheel_sections(result_);
    int second_centre = result_;
    std::vector<int> second = first;
    if (!o_.stake_us) {
      second_centre = t_.result_check(2);
      second = t_.wheel_sections(second_centre);
    } else if (std::optional<int> before = s_.second_to_last_result()) {
      second_centre = *before;
      second = t_.wheel_sections(second_centre);
    }
    std::vector<int> shared;
    for (int n : first)
      if (std::find(second.begin(), second.end(), n) != second.end() &&
          std::find(shared.begin(), shared.end(), n) == shared.end())
        shared.push_back(n);
    if (!shared.empty()) {
      second_centre = shifted_centre(result_, second_centre, shared.size());
      second = t_.wheel_sections(second_centre);
    }
    second_centre_ = second_centre;
    sections_ = first;
    sections_.insert(sections_.end(), second.begin(), second.end());
  }

  void win(long long units) { balance_ = (balance_ + units * m_.base_unit).rounded(2); }

  // Settles the wager of the step in force with the result just read.
  void settle() {
    const int r = result_;
    if (step_ == 1) {
      const bool colour = r != 0 && is_red(r) == settings_.red_wins;
      const bool parity = r != 0 && (r % 2 == 1) == settings_.odd;
      const bool half = r != 0 && (r >= 19) == settings_.high;
      switch (int(colour) + int(parity) + int(half)) {
        case 1:
          win(20);
          step_ = 4;
          break;
        case 2:
          win(40);
          step_ = 2;
          break;
        case 3:
          win(60);
          step_ = 3;
          break;
        default:
          if (t_.is_la_partage_table() && r == 0) {
            zero_french_ = true;
            balance_ = balance_ + (15 * m_.base_unit).rounded(2);
          }
          step_ = 5;
      }
    } else if (step_ == 2) {
      const int dozen = s_.get_dozen(r);
      if (dozen == dozens_.first || dozen == dozens_.second) {
        win(60);
        step_ = 3;
      } else {
        step_ = 5;
      }
    } else if (step_ == 3) {
      if (std::find(sections_.begin(), sections_.end(), r) != sections_.end()) win(108);
      step_ = 1;
    }
  }

  const SessionMoney& m_;
  const SessionOptions& o_;
  SessionHost& s_;
  TableHost& t_;
  Platform& p_;

  DriverSettings settings_;
  Money balance_;
  Money bet_amount_;
  int step_ = 1;
  bool staked_ = false;  // a wager was placed since the last settled spin
  bool zero_french_ = false;
  long long spin_ = 1;
  int result_ = 0;
  std::pair<int, int> dozens_{1, 3};
  std::vector<int> sections_;
  int second_centre_ = 0;
};

}  // namespace

void check_hits(const DriverSettings& settings) {
  require_hits(settings.hits_5DS, settings::hits_5DS);
  require_hits(settings.hits_9s, settings::hits_9s);
}

int shifted_centre(int first, int second, std::size_t shared) {
  const auto p1 = static_cast<long long>(wheel_position(first));
  const auto p2 = static_cast<long long>(wheel_position(second));
  const auto size = static_cast<long long>(kWheel.size());
  const auto by = static_cast<long long>(shared);
  const long long moved = p2 >= p1 ? p2 + by : p2 - by;
  return kWheel[std::size_t(((moved % size) + size) % size)];
}

bool play_session(const SessionMoney& money, const SessionOptions& options, SessionHost& session,
                  TableHost& table, Platform& platform) {
  return Session(money, options, session, table, platform).play();
}

}  // namespace zizer::session
