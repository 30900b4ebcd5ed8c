#include "strategy/session/handover.hpp"

#include <stdexcept>

namespace zizer::session {

const char* engine_name(Engine engine) {
  return engine == Engine::five_double_streets ? "DIZ_Five_Double_Streets" : "DIZ_Nine_Streets";
}

Recovery plan_recovery(Step step, Money base_unit, Money smallest_chip, long long hits_5DS,
                       long long hits_9s, bool la_partage_refund) {
  if (!is_recovery(step)) throw std::invalid_argument("only steps 4 and 5 hand over");
  const bool five_double_streets = step == Step::five_double_street_recovery;
  const bool fine_chips = smallest_chip < Money::real(kFineChipLimit);
  const long long target_units = five_double_streets ? 10 : la_partage_refund ? 15 : 30;
  // What one hit wins, in recovery units: a five-double-street hit nets one
  // unit (5 to 1 against four lost spots), a nine-street hit three (11 to 1
  // against eight).
  const long long per_hit = five_double_streets ? 1 : 3;
  const long long hits = five_double_streets ? hits_5DS : hits_9s;
  // ceil(k * 100 * u / hits) / 100 with fine chips, ceil(k * 10 * u / hits) / 10
  // otherwise, k = target units per hit.
  const long long scale = fine_chips ? 100 : 10;
  const Money unit = ceil((target_units / per_hit * scale) * base_unit /
                          Money::integer(double(hits))) /
                     Money::integer(double(scale));
  return {five_double_streets ? Engine::five_double_streets : Engine::nine_streets,
          (target_units * base_unit).rounded(1), unit};
}

}  // namespace zizer::session
