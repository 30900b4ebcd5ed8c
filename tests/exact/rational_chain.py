"""The simulated strategy's chain in rational arithmetic, for checking the exact solver.

Amounts are in whole cents. A state is the balance relative to the reference
with the step to play, or a recovery turn (kind, relative balance, stake); the
run's rules are written out turn by turn as the simulator plays them, and the
probabilities of "yes" are found by eliminating the states one by one with
Fraction arithmetic (the chains used here have at most a few thousand states).
"""

from fractions import Fraction

WHEEL = 37
ODD = set(range(1, 37, 2))
BLACK = {2, 4, 6, 8, 10, 11, 13, 15, 17, 20, 22, 24, 26, 28, 29, 31, 33, 35}
HIGH = set(range(19, 37))
DOZENS_1_3 = set(range(1, 13)) | set(range(25, 37))
TEN_NUMBERS = set(range(1, 11))
RECOVERY = {4: (50, 10, set(range(1, 31)), Fraction(6, 5)), 5: (90, 30, set(range(1, 28)), Fraction(12, 9))}


def chain(unit, goal, max_loss, ties=None):
    """The start (a verdict True/False, or a state), the turn function next_state(state,
    result) and outcomes(state), the targets of a turn with their counts out of 37.
    Each comparison of the run that is a tie in exact money (the balance exactly at a
    bound) appends that bound to `ties`, when given."""

    def at(x, *bounds):
        if ties is not None:
            ties.extend(b for b in bounds if x == b)
        return x

    def main(step, x):
        at(x, 30 * unit - max_loss, goal)
        if x >= 30 * unit - max_loss and x < goal:
            return ("main", step, x)
        return x >= goal

    def recovery(kind, x, stake):
        first, target, _, _ = RECOVERY[kind]
        at(x, stake - max_loss, target * unit)
        if x >= stake - max_loss and x < target * unit:
            return ("recovery", kind, x, stake)
        if x >= target * unit:
            return main(1, x)
        return x >= goal

    def begin_recovery(kind, x):
        at(x, 30 * unit - max_loss, goal)
        if not (x >= 30 * unit - max_loss and x < goal):
            return x >= goal
        return recovery(kind, 0, RECOVERY[kind][0] * unit)

    def next_state(state, result):
        """Where one turn played in `state` with the wheel result `result` leads."""
        if state[0] == "main":
            _, step, x = state
            if step == 1:
                hits = (result in ODD) + (result in BLACK) + (result in HIGH)
                return [begin_recovery(5, x - 30 * unit), begin_recovery(4, x - 10 * unit),
                        main(2, x + 10 * unit), main(3, x + 30 * unit)][hits]
            if step == 2:
                return main(3, x + 20 * unit) if result in DOZENS_1_3 else begin_recovery(5, x - 40 * unit)
            return main(1, x + 78 * unit) if result in TEN_NUMBERS else main(1, x - 30 * unit)
        _, kind, x, stake = state
        _, _, wins, payout = RECOVERY[kind]
        if result in wins:
            gain = payout * stake - stake
            assert gain.denominator == 1
            return recovery(kind, x + int(gain), stake)
        return recovery(kind, x - stake, 2 * stake)

    def outcomes(state):
        """[(target, number of results out of 37)] for one turn played in `state`."""
        counts = {}
        for result in range(WHEEL):
            target = next_state(state, result)
            counts[target] = counts.get(target, 0) + 1
        return list(counts.items())

    return main(1, 0), next_state, outcomes


def probability(unit, goal, max_loss):
    """The exact probability (a Fraction) that a run answers "yes"; amounts in whole cents."""
    start, _, outcomes = chain(unit, goal, max_loss)
    if isinstance(start, bool):
        return Fraction(int(start))
    # p[s] = constant + sum(coefficient * p[t]), one equation per state.
    equations, order, todo = {}, [], [start]
    while todo:
        state = todo.pop()
        if state in equations:
            continue
        constant, terms = Fraction(0), {}
        for target, count in outcomes(state):
            if isinstance(target, bool):
                constant += Fraction(count * target, WHEEL)
            else:
                terms[target] = terms.get(target, 0) + Fraction(count, WHEEL)
                todo.append(target)
        equations[state] = [constant, terms]
        order.append(state)
    users = {s: set() for s in equations}
    for s, (_, terms) in equations.items():
        for t in terms:
            users[t].add(s)
    solved = {}
    for s in reversed(order):
        constant, terms = equations.pop(s)
        self_weight = terms.pop(s, 0)
        constant, terms = constant / (1 - self_weight), {t: c / (1 - self_weight) for t, c in terms.items()}
        solved[s] = (constant, terms)
        for user in users.pop(s) - {s}:
            if user not in equations:
                continue
            row = equations[user]
            weight = row[1].pop(s)
            row[0] += weight * constant
            for t, c in terms.items():
                row[1][t] = row[1].get(t, 0) + weight * c
                users[t].add(user)
        for t in terms:
            users.get(t, set()).discard(s)
    # Back-substitution in the order of elimination, reversed.
    values = {}
    for s in order:
        constant, terms = solved[s]
        values[s] = constant + sum(c * values[t] for t, c in terms.items())
    return values[start]


def verdict(unit, goal, max_loss, results, ties=None):
    """The answer of one run in exact cents, playing its turns on the results drawn from
    `results`; the ties it meets are appended to `ties` (see chain)."""
    state, next_state, _ = chain(unit, goal, max_loss, ties)
    while not isinstance(state, bool):
        state = next_state(state, next(results))
    return "yes" if state else "no"
