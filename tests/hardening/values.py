"""Arbitrary Python values, as a host or a user could hand them over: every
builtin type, huge integers, NaN and infinities, odd texts, nested containers,
and objects whose special methods raise. Every exception that such an object
raises is recorded in `PLANTED`, so that a test can tell which exception the
host's own code raised first."""

import decimal
import fractions
import math

from hypothesis import strategies as st


class Planted(Exception):
    """An ordinary error raised on purpose by host code."""


class PlantedInterrupt(KeyboardInterrupt):
    """A user's interruption raised on purpose by host code."""


class PlantedLog:
    """The exceptions host code raised, in the order it raised them."""

    def __init__(self):
        self.raised = []

    def clear(self):
        self.raised.clear()

    def make(self, kind, where):
        error = kind(where)
        self.raised.append(error)
        return error


PLANTED = PlantedLog()

# Texts that the strategy and the installer compare against, so that drawn
# values reach the branches behind those comparisons.
CASINOS = ["BCGame", "Shuffle", "Stake_com", "Coral", "Stake_us"]
TABLES = ["BCGame Roulette", "Immersive Roulette", "Roulette", "Instant Roulette",
          "French Roulette Gold", "Ruleta en Espanol", "Pragmatic Roulette Classic",
          "StakeUs Roulette"]
STREETS = [f"Street #{k}" for k in range(1, 13)]
LABELS = ["Conservative", "Agressive", "Regular Setup", "French Setup", "Low", "High",
          "DIZ Five Double Streets GP", "DIZ Five Double Streets Slut",
          "DIZ Five Double Streets Plague", "Zizer By Ovellio Red", "Zizer By Ovellio Black",
          "Zizer By Ovellio Even", "Zizer By Ovellio Odd", "Zizer By Ovellio Low",
          "Zizer By Ovellio High", "Old way", "yes", "no", "USD"]
ODD_TEXTS = ["", " ", "\x00", "\ud800", "\udcff\n", "Street #", "Street #0", "Street #13",
             "Street #99999999999999999999", "#1", "\r\n", "{", "}", "<div", "</div>", "é" * 3,
             "3", "-1", "nan", "1e400"]
TEXTS = CASINOS + TABLES + STREETS + LABELS + ODD_TEXTS

# A settings form filled in as the host saves it.
FORM = {"nb_hits_5DS_OV": "3", "nb_hits_9s_OV": "4",
        "color_bet_container_OV": "Zizer By Ovellio Red",
        "parity_bet_container_OV": "Zizer By Ovellio Odd",
        "range_bet_container_OV": "Zizer By Ovellio Low",
        "option_menu_five_ds_OV": "DIZ Five Double Streets GP",
        "option_menu_gp_setup_OV": "Regular Setup", "option_menu_gp_first_street_OV": "Street #1",
        "option_menu_gp_second_street_OV": "Street #6", "5DS_option_menu_mode_OV": "Conservative",
        "option_menu_first_street_OV": "Street #1", "option_menu_second_street_OV": "Street #5",
        "option_menu_third_street_OV": "Street #12", "prog_streets_OV": "2",
        "option_menu_first_street_after_change_OV": "Street #2",
        "option_menu_second_street_after_change_OV": "Street #6",
        "option_menu_third_street_after_change_OV": "Street #10",
        "9s_option_menu_mode_OV": "Conservative",
        **{f"{engine}_prog_{k}_OV": 2 for engine in ("5DS", "9s") for k in range(1, 10)}}

EDGE_INTS = [0, 1, -1, 2, 36, 37, 2**31 - 1, 2**31, 2**53, 2**53 + 1, 2**62, 2**63 - 1, 2**63,
             -(2**63), -(2**63) - 1, 2**64, 10**30, -(10**30), 2**200]
EDGE_FLOATS = [0.0, -0.0, 0.5, 2.5, 1e-300, 5e-324, 1e300, 1.7976931348623157e308, math.nan,
               -math.nan, math.inf, -math.inf]

# Special methods (and the mapping methods a settings reader calls) that a
# hostile object may make raise.
RAISING_METHODS = sorted({
    "__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__", "__bool__", "__int__",
    "__index__", "__float__", "__iter__", "__len__", "__hash__", "__str__", "__format__",
    "__getitem__", "__contains__", "__reversed__", "__fspath__", "__add__", "__radd__",
    "__sub__", "__rsub__", "__mul__", "__rmul__", "__truediv__", "__rtruediv__", "__mod__",
    "__rmod__", "__floordiv__", "__pow__", "__rpow__", "__neg__", "__abs__", "__round__",
    "__floor__", "__ceil__", "__trunc__", "get", "items", "keys",
})
BASES = [object, int, float, str, list, tuple, dict]


def _raiser(method, kind):
    def raise_planted(*_args, **_kwargs):
        raise PLANTED.make(kind, method)

    return raise_planted


def _odd_answer(*_args, **_kwargs):
    # A comparison that answers an object whose truth test raises.
    return make_hostile(object, None, ("__bool__",), Planted)


def make_hostile(base, value, methods, kind, odd_comparisons=False):
    """An instance of a subclass of `base` built from `value`, whose `methods`
    raise `kind`; with `odd_comparisons`, its other comparisons answer an
    object whose truth test raises."""
    namespace = {name: _raiser(name, kind) for name in methods}
    if odd_comparisons:
        for name in ("__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__"):
            namespace.setdefault(name, _odd_answer)
    if "__eq__" in namespace and "__hash__" not in namespace:
        namespace["__hash__"] = base.__hash__ if base.__hash__ is not None else object.__hash__
    label = f"<{base.__name__} {value!r} raising {kind.__name__} from {', '.join(methods)}>"
    namespace["__repr__"] = lambda self: label
    namespace["_hostile"] = True
    cls = type(f"Hostile{base.__name__.capitalize()}", (base,), namespace)
    return cls() if base is object else cls(value)


def _base_value(base):
    return {
        object: st.none(),
        int: st.one_of(st.integers(-5, 40), st.sampled_from(EDGE_INTS)),
        float: st.sampled_from(EDGE_FLOATS),
        str: st.sampled_from(TEXTS),
        list: st.lists(st.integers(0, 36), max_size=4),
        tuple: st.lists(st.integers(0, 36), max_size=4).map(tuple),
        dict: st.dictionaries(st.sampled_from(TEXTS), st.sampled_from(TEXTS), max_size=3),
    }[base]


@st.composite
def hostile_objects(draw):
    base = draw(st.sampled_from(BASES))
    return make_hostile(
        base, draw(_base_value(base)),
        tuple(sorted(draw(st.sets(st.sampled_from(RAISING_METHODS), min_size=1, max_size=4)))),
        draw(st.sampled_from([Planted, PlantedInterrupt])), draw(st.booleans()))


def texts():
    return st.one_of(st.sampled_from(TEXTS), st.text(max_size=24))


def scalars():
    return st.one_of(
        st.none(), st.booleans(), st.integers(), st.sampled_from(EDGE_INTS),
        st.floats(), st.sampled_from(EDGE_FLOATS), texts(), st.binary(max_size=8),
        st.complex_numbers(), st.fractions(), st.decimals(),
        st.sampled_from([decimal.Decimal("sNaN"), decimal.Decimal("-Infinity"),
                         fractions.Fraction(1, 3), Ellipsis, NotImplemented, object(), int, len,
                         range(0, 40, 3), bytearray(b"x")]),
        st.lists(st.integers(0, 40), max_size=6).map(iter),  # a one-shot iterator
        hostile_objects(),
    )


def anything():
    """Any value: scalars and containers nested a few levels deep."""
    return st.recursive(
        scalars(),
        lambda inner: st.one_of(
            st.lists(inner, max_size=5), st.lists(inner, max_size=3).map(tuple),
            st.dictionaries(texts(), inner, max_size=4),
            st.frozensets(st.one_of(st.integers(), texts()), max_size=3)),
        max_leaves=8)
