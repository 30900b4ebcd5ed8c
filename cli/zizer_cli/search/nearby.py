"""The climb's neighbourhoods: the order in which it steps the parameters, the
neighbours of a point along one parameter (every other value that the form shows for its
choices; for a street group, one of its menus changed), the blends of a point with
another path's (one part of the form as that path has it), and the fields that a menu
choice shows filled in from the donors."""

from zizer_cli.search.space import TRIPLES, Space

BLEND = "blend"  # the step that takes one part of the form from another path


def cycle(space: Space) -> list[str]:
    """The parameters in the order the climb steps them: the fewest values first; then the
    blend (BLEND)."""
    return [c.param for c in sorted(space.sampled, key=lambda c: len(c.keys()))] + [BLEND]


def sections(space: Space) -> dict[str, str]:
    """Each parameter's part of the form: the first fields (colour, parity, range; the base
    unit with them) or the section of a recovery."""
    return {c.param: c.fields[0].section if c.fields else "" for c in space.sampled}


def blends(space: Space, paths: list[dict], index: int, fallbacks: list[dict], visited: list[dict]) -> list:
    """(what, parameters) of the path `index`'s point with one part of the form (the
    first fields, or a recovery's section) as another path's point has it: the recoveries
    play mostly apart, so that what two climbs found in different parts adds up."""
    part = sections(space)
    here = paths[index]["params"]
    found = []
    for other, path in enumerate(paths):
        if other == index:
            continue
        for name in dict.fromkeys(part.values()):
            mixed = {k: v for k, v in here.items() if part.get(k) != name}
            mixed.update({k: v for k, v in path["params"].items() if part.get(k) == name})
            q = complete(space, mixed, [path["params"], here, *fallbacks])
            if q != here and q not in visited and all(q != f for _, f in found):
                found.append((f"{(name or 'the first fields').rstrip(':')}, as path {other + 1} has it", q))
    return found


def complete(space: Space, params: dict, fallbacks: list[dict]) -> dict:
    """The parameters the form shows for `params`' choices: from `params`, else from the
    first of `fallbacks` that has it; those of hidden fields left out."""
    settings, out = {}, {}
    for choice in [*space.choices, space.base_unit]:
        if not choice.applies(settings):
            continue
        if choice.sampled:
            key = next(p[choice.param] for p in (params, *fallbacks) if choice.param in p)
            out[choice.param] = key
            value = (str(key),) if choice.number else choice.values[choice.keys().index(key)]
        else:
            value = (str(choice.low),) if choice.number else choice.values[0]
        settings.update(zip((f.name for f in choice.fields), value))
    return out


def one_apart(choice, a: tuple, b: tuple) -> bool:
    """Whether two values of a street group differ in one of its menus: one street of a
    group of three changed for another (the engine leaves the same three open in any
    order), or one street of a pair."""
    if choice.param in TRIPLES:
        return len(set(a) & set(b)) == len(a) - 1
    return sum(x != y for x, y in zip(a, b)) == 1


def neighbours(space: Space, params: dict, param: str, fallbacks: list[dict], visited: list[dict]) -> list:
    """(value, parameters) of every other value of `param` that `params` sets (for a street
    group: those that change one of its menus), those of `visited` left out."""
    if param not in params:
        return []
    choice = next(c for c in space.sampled if c.param == param)
    here = choice.by_key[params[param]] if len(choice.fields) > 1 else None
    found = []
    for key in choice.keys():
        if key != params[param] and (here is None or one_apart(choice, here, choice.by_key[key])):
            q = complete(space, {**params, param: key}, fallbacks)
            if q not in visited and all(q != f for _, f in found):
                found.append((key, q))
    return found
