#include "strategy/session/handover.hpp"

#include <stdexcept>

namespace zizer::session {

const char* engine_name(Engine engine) {
  return engine == Engine::five_double_streets ? "DIZ_Five_Double_Streets" : "DIZ_Nine_Streets";
}

Recovery plan_recovery(int step, Money base_unit, Money smallest_chip, long long hits_5DS,
                       long long hits_9s, bool zero_french) {
  if (step != 4 && step != 5) throw std::invalid_argument("only steps 4 and 5 hand over");
  const bool fine_chips = smallest_chip < Money::real(kFineChipLimit);
  const long long target_units = step == 4 ? 10 : zero_french ? 15 : 30;
  // What one hit wins, in recovery units: a five-double-street hit nets one
  // unit (5 to 1 against four lost spots), a nine-street hit three (11 to 1
  // against eight).
  const long long per_hit = step == 4 ? 1 : 3;
  const long long hits = step == 4 ? hits_5DS : hits_9s;
  // ceil(k * 100 * u / hits) / 100 with fine chips, ceil(k * 10 * u / hits) / 10
  // otherwise, k = target units per hit.
  const long long scale = fine_chips ? 100 : 10;
  const Money unit = ceil((target_units / per_hit * scale) * base_unit /
                          Money::integer(double(hits))) /
                     Money::integer(double(scale));
  return {step == 4 ? Engine::five_double_streets : Engine::nine_streets,
          (target_units * base_unit).rounded(1), unit};
}

}  // namespace zizer::session
