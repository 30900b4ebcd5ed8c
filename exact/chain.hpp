// The exact success probability of the simulated strategy under a fair
// single-zero wheel (each of the 37 results with probability 1/37).
//
// A simulated run is a finite absorbing Markov chain once every amount is
// counted in whole cents and measured against the moving reference balance:
//
//   main state (x, step)        x = balance - reference, step 1, 2 or 3;
//   recovery state (kind, x, k) kind 4 or 5, stake = first stake * 2**k.
//
// Steps 4 and 5 play no turn of their own: their main-loop bound test is
// applied and the recovery starts at once from x = 0 (the reference moves to
// the balance), so they are folded into the transitions that lead to them. A
// won-back recovery continues as main state (x, 1) relative to its reference.
// The initial balance only sets the first reference and so drops out.
//
// State-space bound. Every move is an even number of base units u, so every x
// is a multiple of 2u. A step-1 state never lies below its reference: the only
// main move down that does not lead into a recovery (which moves the
// reference) is the step-3 loss, and it returns to the x where its cycle
// began. So the main states lie in [0, goal), at most 3 * goal / (2u) + 3 of
// them. A recovery keeps x in [stake - max_loss, target) on a grid of 10u
// (kind 4) or 30u (kind 5) for at most log2((target + max_loss) / first stake)
// doublings: at most (max_loss / 10u + 1) * levels + (max_loss / 30u + 1) *
// levels states, of which far fewer are reachable. Only the reachable states
// are enumerated, from the start.
//
// Cost. The system (I - Q) p = r is factorised by Eigen's sparse LU in a fixed
// order (main states by falling x, then the recoveries' inner states in playing
// order, the two recovery starts last) with diagonal pivots: I - Q is a
// nonsingular M-matrix (every state leaves the chain with probability 1), so
// the diagonal pivots stay positive and the elimination is stable, and in this
// order each row gains a bounded number of fill-ins. Time and memory therefore
// grow linearly with the span S = (goal + max_loss) / u: the default tables
// (S of a few thousand) take well under a millisecond; at kMaxSpanUnits the
// worst shape measured (goal 49/50 of the span) has 381,000 states and takes
// about 250 MB and 1 s. A fill-reducing ordering (COLAMD) instead takes
// minutes on such a chain.
//
// Rounding. The simulator keeps its amounts in binary floating point and rounds
// the balance to two decimals once per main turn and after the wins of steps 1
// to 3, never inside a recovery. With whole-cent amounts every exact balance is
// a whole number of cents, so each rounding point gives back the exact value.
// When every amount is a whole multiple of 0.25 (integral amounts included),
// binary floating point holds every stake, payout and balance of a run exactly:
// the chain above is then the simulator's model and the two agree run for run.
// Other whole-cent amounts (a unit of 0.07, a balance of 896.68) are not held
// exactly: a recovery's unrounded balance drifts a few units in the last place
// from its exact value (50 * 0.07 = 3.5000000000000004, and a sum whose
// magnitude crosses a power of two is rounded anew), and a comparison that is a
// tie in exact money (a target won back to the cent, a stake that meets the loss
// limit to the cent) can fall to the other side. How often depends on the
// magnitudes: none in thousands of runs at some, a fifth of all runs at others.
// The solver decides every comparison in exact cents, as the model states them
// (equality reaches the target): it gives the probability of the strategy
// played in exact money, and the simulator departs from it only on those ties.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace zizer::exact {

// Amounts of money in whole cents.
using Cents = std::int64_t;

// Raised when a parameter set's chain is larger than the solver's limit.
class state_space_too_large : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct Stakes {
  Cents base_unit;  // > 0
  Cents goal;
  Cents max_loss;
};

// The largest span (goal + max_loss) / base_unit, in base units, that the
// solver takes on (about 250 MB and 1 s at the limit, see above).
inline constexpr std::int64_t kMaxSpanUnits = 500'000;

// The span of the chain in base units (0 when the main loop cannot start).
std::int64_t span_units(const Stakes& stakes);

// The probability, 0 to 1, that a run answers "yes". Throws
// state_space_too_large when span_units exceeds kMaxSpanUnits, and
// std::invalid_argument for a base unit that is not positive.
double success_probability(const Stakes& stakes);

}  // namespace zizer::exact
