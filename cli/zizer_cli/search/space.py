"""The space of `zizer search`: every choice of the settings form (`zizer_cli.common.form`, read
from the installer's payload) and the base unit, as Optuna parameters.

- A menu is a categorical parameter over its options; a number field an integer from its
  minimum to its maximum, or to UNBOUNDED_HIGH where the form sets none (`--range`
  changes either bound within the form's own).
- The street menus that the form's scripts narrow are one categorical parameter per
  group, over the combinations the form lets a player save: in a pair the second street
  lies above the first; in a group of three no street comes twice (the group's streets go
  to its menus in the menus' order: the engine leaves the same three open in any order).
- The menus and fields of a container that the scripts show only for some choices are
  sampled only for those choices (the form's SHOWN_WHEN): the French setup's menus for the
  French setup of the regular option, its streets for their half, the regular streets for
  the regular setup of the regular option.
- The base unit ranges over the table's candidate units that the optimal-base-unit
  operation considers (those not above the goal, the balance and the loss limit).

`--fix KEY=VALUE` holds a field (or `base_unit`, one of the candidate units) at one value:
a parameter left with one value is not sampled at all. A key is fixed or ranged, not
both; `--range` takes a number field (whole numbers within the form's bounds, below 2**53
where it sets none) or the base unit. A trial's settings are a settings file as the host
saves it from the form: the value of every field the form shows for its choices, as text,
in the form's order.
"""

import argparse
import dataclasses
import functools
import hashlib
import itertools
import json
import re

from zizer_cli.common import types
from zizer_cli.common.form import SHOWN_WHEN, Field, Form

UNBOUNDED_HIGH = 10  # the highest value sampled for a number field whose form sets no maximum
BASE_UNIT = "base_unit"

PAIRS = ("gp_container_streets_OV", "gp_container_french_high_streets_OV", "gp_container_french_low_streets_OV")
TRIPLES = ("9s_container_streets_OV", "container_streets_after_change_OV")


class SpaceError(ValueError):
    """A --fix, --range or --from that the space cannot take; the text is the reason."""


def street_number(label: str) -> int:
    return int(re.search(r"\d+", label)[0])


@dataclasses.dataclass(frozen=True)
class Choice:
    """One parameter: the fields it sets and the values it takes (a tuple of field values
    per value), or, for a number field, its bounds."""

    param: str
    fields: tuple[Field, ...]
    when: tuple[tuple[str, str], ...]  # (menu, value) pairs that show the fields
    values: tuple[tuple, ...] = ()
    low: int = 0
    high: int = 0

    @property
    def number(self) -> bool:
        return not self.values

    @property
    def sampled(self) -> bool:
        return (self.low < self.high) if self.number else len(self.values) > 1

    def applies(self, settings: dict) -> bool:
        return all(settings.get(menu) == value for menu, value in self.when)

    def key(self, value: tuple):
        """The parameter value (as Optuna stores it) of one of `values`."""
        return value[0] if len(value) == 1 else " / ".join(value)

    def suggest(self, trial) -> tuple:
        if self.number:
            return (str(trial.suggest_int(self.param, self.low, self.high) if self.sampled else self.low),)
        if not self.sampled:
            return self.values[0]
        return self.by_key[trial.suggest_categorical(self.param, self.keys())]

    @functools.cached_property
    def by_key(self) -> dict:
        """A menu's values by their parameter value."""
        return {self.key(v): v for v in self.values}

    def keys(self) -> list:
        """Every value of the parameter, as Optuna stores it, in the space's order."""
        return list(range(self.low, self.high + 1)) if self.number else list(self.by_key)

    def describe(self):
        return [self.param, [f.name for f in self.fields], list(self.when),
                [self.low, self.high] if self.number else [list(v) for v in self.values]]


class Space:
    def __init__(self, form: Form, base_units, fixes: dict | None = None, ranges: dict | None = None):
        """`base_units`: the candidate units; `fixes`: field name (or BASE_UNIT) to value;
        `ranges`: number field (or BASE_UNIT) to (low, high). Raises SpaceError."""
        self.form = form
        fixes, ranges = dict(fixes or {}), dict(ranges or {})
        self.base_units = list(base_units)
        for name in [*fixes, *ranges]:
            if name != BASE_UNIT:
                self.field(name)
        for name in ranges:
            if name in fixes:
                raise SpaceError(f"{name} is both fixed and ranged: --fix holds it at one value, --range "
                                 "spans values; give one of them")
            if name != BASE_UNIT and self.field(name).menu:
                raise SpaceError(f"{name} is a menu: --fix picks one of its choices; --range takes a number "
                                 f"field or {BASE_UNIT}")
        self.fixes = {name: self.fixed_value(name, value) for name, value in fixes.items()}
        self.choices: list[Choice] = []
        grouped = set()
        for field in form.fields:
            if field.name in grouped:
                continue
            group = self.street_group(field)
            grouped.update(f.name for f in group)
            self.choices.append(self.choice_of(group, ranges))
        units = [u for u in base_units if BASE_UNIT not in ranges or
                 ranges[BASE_UNIT][0] <= u <= ranges[BASE_UNIT][1]]
        if BASE_UNIT in self.fixes:
            units = [self.fixes[BASE_UNIT]]
        if not units:
            raise SpaceError("no base unit of the table lies in the range asked for")
        self.base_unit = Choice(BASE_UNIT, (), (), tuple((u,) for u in units))

    def field(self, name: str) -> Field:
        try:
            return self.form.field(name)
        except KeyError:
            raise SpaceError(f"no field '{name}' in the form (nor '{BASE_UNIT}')") from None

    def fixed_value(self, name: str, text):
        if name == BASE_UNIT:
            return self.fixed_unit(text)
        field = self.field(name)
        if field.menu:
            for value, label in field.options:
                if text in (value, label):
                    return value
            raise SpaceError(f"'{text}' is not a choice of {name}: "
                             + ", ".join(f"'{value}'" for value, _ in field.options))
        value = int(text) if re.fullmatch(r"-?\d+", str(text)) else None
        if value is None or not field.low <= value <= field.highest:
            raise SpaceError(f"{name} takes a whole number from {field.low} to {types.bound_text(field.highest)}, "
                             f"not '{text}'")
        return str(value)

    def fixed_unit(self, text: str):
        """The candidate base unit that `text` names. Raises SpaceError."""
        try:
            unit = types.amount(text)
        except argparse.ArgumentTypeError:
            unit = None
        if unit is not None:
            for candidate in self.base_units:
                if candidate == unit:
                    return candidate
        raise SpaceError(f"{BASE_UNIT}={text} is not one of the table's base units that the money allows: "
                         + ", ".join(map(str, self.base_units)))

    def street_group(self, field: Field) -> list[Field]:
        for container in (*PAIRS, *TRIPLES):
            if container in field.containers:
                return [f for f in self.form.fields if container in f.containers]
        return [field]

    def condition(self, field: Field) -> tuple[tuple[str, str], ...]:
        when = {}
        for container in field.containers:
            when.update(SHOWN_WHEN.get(container, {}))
        return tuple(when.items())

    def choice_of(self, group: list[Field], ranges: dict) -> Choice:
        first = group[0]
        when = self.condition(first)
        if len(group) > 1:
            container = next(c for c in (*PAIRS, *TRIPLES) if c in first.containers)
            return Choice(container, tuple(group), when, self.street_values(container, group))
        if first.menu:
            values = [(v,) for v, _ in first.options if self.fixes.get(first.name, v) == v]
            return Choice(first.name, (first,), when, tuple(values))
        if first.name in self.fixes:
            low = high = int(self.fixes[first.name])
        elif first.name in ranges:
            low, high = ranges[first.name]
            if not (isinstance(low, int) and isinstance(high, int)
                    and first.low <= low <= high <= first.highest):
                raise SpaceError(f"{first.name} ranges over whole numbers within {first.low} to "
                                 f"{types.bound_text(first.highest)}, not {low}:{high}")
        else:
            low, high = first.low, first.high if first.high is not None else UNBOUNDED_HIGH
        return Choice(first.name, (first,), when, low=low, high=high)

    def street_values(self, container: str, group: list[Field]) -> tuple[tuple[str, ...], ...]:
        """The combinations of the group's streets that the form can save, with the fixes."""
        if container in PAIRS:
            combos = [c for c in itertools.product(*([v for v, _ in f.options] for f in group))
                      if street_number(c[1]) > street_number(c[0])]
            combos = [c for c in combos if all(self.fixes.get(f.name, v) == v for f, v in zip(group, c))]
        else:
            held = [self.fixes[f.name] for f in group if f.name in self.fixes]
            if len(set(held)) < len(held):
                raise SpaceError(f"the same street is fixed twice in {', '.join(f.name for f in group)}")
            free = [f for f in group if f.name not in self.fixes]
            streets = [v for v, _ in group[0].options if v not in held]
            combos = []
            for chosen in itertools.combinations(streets, len(free)):
                given = dict(zip((f.name for f in free), chosen))
                combos.append(tuple(self.fixes.get(f.name) or given[f.name] for f in group))
        if not combos:
            raise SpaceError(f"the form offers no choice of {', '.join(f.name for f in group)} with the fixes")
        return tuple(combos)

    def sample(self, trial) -> tuple[dict, object]:
        """A trial's settings (the settings file's mapping) and base unit."""
        settings = {}
        for choice in self.choices:
            if choice.applies(settings):
                settings.update(zip((f.name for f in choice.fields), choice.suggest(trial)))
        return settings, self.base_unit.suggest(trial)[0]

    def params_of(self, settings: dict, base_unit) -> dict:
        """The parameters that sample `settings` (a settings file's mapping) at `base_unit`:
        the fields the form shows for its choices, the others left out. Raises SpaceError."""
        params, shown = {}, {}
        for choice in [*self.choices, self.base_unit]:
            if not choice.applies(shown):
                continue
            if choice is self.base_unit:
                value = (base_unit,)
            else:
                value = tuple(str(settings.get(f.name, "")) for f in choice.fields)
                if choice.param in TRIPLES:
                    value = next((v for v in choice.values if sorted(v) == sorted(value)), value)
            shown.update(zip((f.name for f in choice.fields), value))
            if choice.number:
                number = int(value[0]) if re.fullmatch(r"-?\d+", value[0]) else None
                if number is None or not choice.low <= number <= choice.high:
                    raise SpaceError(f"{choice.param} is '{value[0]}', outside the space ({choice.low} to "
                                     f"{choice.high}; --range {choice.param}=LOW:HIGH widens it)")
                if choice.sampled:
                    params[choice.param] = number
            elif value not in choice.values:
                raise SpaceError(f"{', '.join(f.name for f in choice.fields) or BASE_UNIT} "
                                 f"{' / '.join(map(str, value))!r} is not a choice of the space")
            elif choice.sampled:
                params[choice.param] = choice.key(value)
        return params

    def fingerprint(self) -> str:
        """What identifies the space: its parameters, values, bounds and conditions."""
        text = json.dumps([c.describe() for c in [*self.choices, self.base_unit]], sort_keys=True)
        return hashlib.sha256(text.encode()).hexdigest()[:16]

    @property
    def sampled(self) -> list[Choice]:
        return [c for c in [*self.choices, self.base_unit] if c.sampled]

    def settings_of(self, params: dict) -> tuple[dict, object]:
        """The settings (the settings file's mapping) and the base unit of parameters (each
        a value of the space: `sample`'s own)."""
        return self.sample(Given(params))


class Given:
    """A stand-in trial whose parameters are given."""

    def __init__(self, params: dict):
        self.params = params

    def suggest_int(self, name: str, low: int, high: int) -> int:
        return self.params[name]

    def suggest_categorical(self, name: str, choices):
        return self.params[name]
