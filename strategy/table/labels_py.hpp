// The selection settings as the runtime reads them: street labels by their
// first run of digits (with the bound `re`), the five-double-street option
// and setup texts by the runtime's ==.
#pragma once

#include <optional>

#include "strategy/frame/runtime_py.hpp"
#include "strategy/table/selection.hpp"

namespace zizer::py {

// int(re.search(r"\d+", label).group()) - 1: the street index a label names,
// clamped to +-2**62 (far outside the layout, where every selection answers
// as for the exact number). Raises what the runtime raises for a label with
// no digits or one that is no text.
selection::StreetIndex street_index(nb::handle label);

// The variant an option names, tested in the order Plague, GP, Slut.
std::optional<selection::Variant> variant_of(nb::handle option);
// The ValueError of an option that names no variant.
[[noreturn]] void raise_unknown_option(nb::handle option);

// GP and Slut: French for "French Setup", any other value the other setup.
selection::Setup french_when_named(nb::handle setup);
// Plague: regular unless the setup differs from "Regular Setup".
selection::Setup regular_when_named(nb::handle setup);

}  // namespace zizer::py
