// Zizer_By_Ovellio_Strategy: one live session on the bound host modules. The
// session's lists, its settings mapping and its graph window are the host's
// own objects, handed to the recovery engines and to the host unchanged.
#include <cmath>
#include <limits>

#include "strategy/frame/host_py.hpp"
#include "strategy/frame/operations.hpp"
#include "strategy/frame/runtime_py.hpp"
#include "strategy/session/driver.hpp"
#include "strategy/session/driver_settings_py.hpp"

namespace zizer::py {

namespace {

namespace ss = zizer::session;
using namespace nb::literals;

constexpr const char* kLabel = "Zizer By Ovellio";
// The sender of the session e-mail: a module attribute, set at import from
// the environment variable, so that a host can set it either way.
constexpr const char* kSenderAttribute = "__email_sender__";
// Read once, in bind_session; a later change of the variable has no effect on the module
// attribute.
constexpr const char* kSenderVariable = "ZIZER_EMAIL_SENDER";
constexpr const char* kDefaultSender = "sessions@ovellio-roulette.example";

// Owning references to the caller's own objects, kept beside the typed SessionMoney so that host
// functions receive exactly what the caller passed and not a converted copy.
struct SessionArgs {
  nb::object casino, table, currency, base_unit, initial_balance, goal, max_loss, to_addr,
      version, live_stats;
};

// Answers the driver's requests by calling host functions, and holds the Python state between
// those calls. The order matters: read_settings fills the path and mapping that other methods use,
// open_graph creates the window before anything is drawn, and stamp_end sets the texts that
// save_record and send_email need.
class PySessionHost final : public ss::SessionHost {
 public:
  explicit PySessionHost(const SessionArgs& args) : args_(args) {}

  bool read_settings() override {
    // The path is built on the first call only and reused when the settings are read again. A
    // missing APPDATA raises KeyError here.
    if (!file_path_.is_valid()) {
      nb::object os = bound("os");
      nb::object folder =
          os.attr("path").attr("join")(os.attr("environ")["APPDATA"], "Ovellio_Roulette");
      os.attr("makedirs")(folder, "exist_ok"_a = true);
      file_path_ = os.attr("path").attr("join")(folder, "form_data.txt");
    }
    data_ = bound("read_data_from_file")(file_path_);
    // None means that there are no settings to play from; any other answer stays in data_ for
    // driver_settings and the recovery engines.
    return !data_.is_none();
  }

  // Opening for writing truncates the file, or creates it, and closing at once leaves it empty.
  // The path must already have been set by read_settings.
  void empty_settings_file() override {
    nb::module_::import_("builtins").attr("open")(file_path_, "w").attr("close")();
  }

  ss::DriverSettings driver_settings() override { return read_driver_settings(data_); }

  double wall_clock() override {
    return to_money(bound("time").attr("time")(), "time.time()").value();
  }

  // Both lists grow together, so that spin x and its balance share an index when the graph draws
  // them.
  void record_point(long long x, Money y) override {
    spins_.attr("append")(x);
    balances_.attr("append")(from_money(y));
  }

  void record_result(int result) override { results_.attr("append")(result); }

  std::pair<int, int> dozens_of_results() override {
    // Results are appended as they come, so the newest is last. The reversed copy puts it first
    // and leaves results_ itself in playing order.
    nb::object newest_first = nb::list(nb::module_::import_("builtins").attr("reversed")(results_));
    nb::object dozens = bound("first_two_dozens")(newest_first);
    return {number(dozens[0]), number(dozens[1])};
  }

  std::optional<int> second_to_last_result() override {
    if (nb::len(results_) < 2) return std::nullopt;
    // Index -2 counts from the end: results 7, 12, 30 answer 12. The length check above keeps it
    // from raising IndexError.
    return to_wheel_number(results_[nb::int_(-2)], "the session's results");
  }

  int get_dozen(int result) override { return number(bound("get_dozen")(result)); }

  std::vector<int> last_two_hit(const std::vector<int>& dozens) override {
    nb::list values;
    for (int dozen : dozens) values.append(dozen);
    std::vector<int> last_two;
    for (nb::handle value : bound("last_two_hit")(values)) last_two.push_back(number(value));
    return last_two;
  }

  void click_on_minus(int clicks) override {
    bound("click_on_minus")(args_.casino, args_.table, clicks);
  }
  void click_on_plus(int clicks) override { bound("click_on_plus")(args_.casino, args_.table, clicks); }

  void open_graph() override {
    trend_view_ = bound("Trend_View").attr("TrendView")("Live Stats", kLabel,
                                                        "assets/Rotavex_logo.ico",
                                                        args_.initial_balance);
    // The starting point goes into throwaway lists, so spins_ and balances_ gain no entry from
    // opening the graph.
    nb::list xs, ys;
    xs.append(0);
    ys.append(args_.initial_balance);
    draw(xs, ys, nb::int_(0));
  }

  void update_graph(Money stake) override { draw(spins_, balances_, from_money(stake)); }

  void run_graph() override { trend_view_.attr("run")(); }

  // Plays a whole recovery in the host's engine and takes over its answer. The engine gets the
  // session's own lists, mapping and window, while unit, balance and target are converted from the
  // typed plan.
  ss::EngineVerdict recover(const ss::Recovery& recovery, long long spin, Money balance) override {
    const char* engine = ss::engine_name(recovery.engine);
    nb::object answer = bound(engine)(
        args_.casino, args_.table, args_.currency, from_money(recovery.unit), from_money(balance),
        from_money(recovery.target), args_.max_loss, args_.version, spin, spins_, balances_, data_,
        results_, trend_view_, args_.live_stats);
    // spin, spins, balance, balances, results, cont = answer
    std::optional<std::vector<nb::object>> unpacked = unpack(answer, 6);
    if (!unpacked) {
      PyErr_Format(PyExc_ValueError,
                   "%s answered %R; a recovery engine answers six values: spin, spins, "
                   "balance, balances, results, cont",
                   engine, answer.ptr());
      raise_pending();
    }
    const std::vector<nb::object>& values = *unpacked;
    const long long next_spin = to_index(values[0]);
    // From 2**53 on, a double no longer represents every whole number, so a spin of that size in
    // either direction is refused.
    if (!(std::fabs(double(next_spin)) < Money::kMaxExactInteger)) {
      PyErr_Format(PyExc_OverflowError, "%s answered the spin %R, beyond 2**53", engine,
                   values[0].ptr());
      raise_pending();
    }
    // Every conversion that can throw comes before the first assignment below, so a bad answer
    // leaves the session's three lists as they were.
    const Money new_balance = to_money(values[2], "the balance a recovery engine answered");
    const bool won_back = truth(values[5]);
    // The engine may answer other objects than it was given; later points and results are appended
    // to the ones taken here.
    spins_ = values[1];
    balances_ = values[3];
    results_ = values[4];
    return {next_spin, new_balance, won_back};
  }

  void stamp_end(double elapsed_seconds) override {
    // Truncates toward zero, so 59.9 seconds become 59. NaN or infinity gives a null result with a
    // Python error set, which is raised next.
    nb::object seconds = nb::steal(PyLong_FromDouble(elapsed_seconds));  // int(end - start)
    if (!seconds.is_valid()) raise_pending();
    total_time_ = rotavex("format_time")(seconds);
    date_ = bound("datetime").attr("now")().attr("strftime")("%d/%m/%Y");
  }

  void save_lists() override {
    rotavex("save_balance")(spins_);
    rotavex("save_balance")(balances_);
  }

  void save_record(bool won, Money balance) override {
    // The order of the nine values is the record's layout. The label is wrapped in nb::object
    // because the braced list needs a single element type; the list then owns its elements until
    // the loop ends.
    nb::list record;
    for (nb::handle value : {date_, args_.casino, nb::object(nb::str(kLabel)), args_.base_unit,
                             args_.initial_balance, args_.goal, from_money(balance), outcome(won),
                             total_time_})
      record.append(value);
    rotavex("save_data")(record);
  }

  // The sender attribute is looked up when the mail is sent, so a value set by the host after
  // import is the one used.
  void send_email(bool won, Money balance) override {
    rotavex("send_email")(args_.casino, args_.table, args_.to_addr, outcome(won), args_.currency,
                          args_.base_unit, args_.initial_balance, from_money(balance), args_.goal,
                          total_time_, kLabel, "from_addr"_a = bound(kSenderAttribute));
  }

 private:
  static nb::object rotavex(const char* function) { return bound("Rotavex").attr(function); }
  static nb::object outcome(bool won) { return nb::str(ss::outcome_word(won)); }

  // A whole number that a module operation answered (a dozen).
  static int number(nb::handle value) {
    const long long n = to_index(value);
    // Without this check the narrowing cast could turn a wrong answer into a plausible one: 2**32
    // + 1 would become 1.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
      PyErr_Format(PyExc_OverflowError, "%R is out of range for a dozen", value.ptr());
      raise_pending();
    }
    return int(n);
  }

  // Shared by the opening point and later updates, so that keep_alive follows each redraw. Needs
  // the window from open_graph, as trend_view_ is None until then.
  void draw(nb::handle xs, nb::handle ys, nb::handle stake) {
    trend_view_.attr("update_graph")(kLabel, xs, ys, stake);
    trend_view_.attr("keep_alive")();
  }

  // Not owned: the arguments must outlive this object. Zizer_By_Ovellio_Strategy declares them
  // before the session, so they are destroyed after it.
  const SessionArgs& args_;
  nb::object file_path_;
  nb::object data_ = nb::none();
  nb::object spins_ = nb::list(), balances_ = nb::list(), results_ = nb::list();
  nb::object trend_view_ = nb::none();
  nb::object total_time_, date_;
};

void Zizer_By_Ovellio_Strategy(nb::handle casino, nb::handle table, nb::handle currency,
                               nb::handle base_unit, nb::handle initial_balance, nb::handle goal,
                               nb::handle max_loss, nb::handle number, nb::handle to_addr,
                               nb::handle version, nb::handle liveStats) {
  // Compared with Python's ==, so 0.0 and False pass as well as 0.
  if (!equals(number, nb::int_(0))) {
    PyErr_Format(PyExc_ValueError,
                 "number must be 0 (a session starts from the settings file), got %R",
                 number.ptr());
    raise_pending();
  }
  // Amounts are converted before the session object exists, so one that cannot be converted raises
  // before the settings file or the graph is touched.
  const ss::SessionMoney money{to_money(base_unit, "base_unit"),
                               to_money(initial_balance, "initial_balance"),
                               to_money(goal, "goal"), to_money(max_loss, "max_loss")};
  const ss::SessionOptions options{is_stake_us(casino), truth(liveStats)};
  const SessionArgs args{nb::borrow(casino),   nb::borrow(table),    nb::borrow(currency),
                         nb::borrow(base_unit), nb::borrow(initial_balance), nb::borrow(goal),
                         nb::borrow(max_loss),  nb::borrow(to_addr), nb::borrow(version),
                         nb::borrow(liveStats)};
  PySessionHost session(args);
  PyTableHost host(casino, table, currency, version);
  PyPlatform platform;
  ss::play_session(money, options, session, host, platform);
}

}  // namespace

void bind_session(nb::module_& m) {
  publish(m, "Zizer_By_Ovellio_Strategy", &Zizer_By_Ovellio_Strategy, "casino"_a, "table"_a,
          "currency"_a, "base_unit"_a, "initial_balance"_a, "goal"_a, "max_loss"_a, "number"_a,
          "to_addr"_a, "version"_a, "liveStats"_a,
          "Plays one live session of the strategy on the casino table, from the settings "
          "file, until the goal, the loss limit or a stopping recovery; then saves and mails "
          "the session's figures.");
  // The fallback applies only when the variable is absent from the environment.
  m.attr(kSenderAttribute) =
      bound("os").attr("environ").attr("get")(kSenderVariable, kDefaultSender);
}

}  // namespace zizer::py
