"""The recovery hand-over: the unit and the target of each recovery, the fifteen
values handed to the engine by name and the six taken back, the engine's verdict."""

import itertools

import pytest

from session_log import kinds, outcome

FIVE, NINE = "DIZ_Five_Double_Streets", "DIZ_Nine_Streets"


@pytest.mark.parametrize("casino, base_unit, results, hits, engine, unit, target", [
    # a ten-unit loss: ceil(1000 u / hits) / 100 with chips below 0.1, else ceil(100 u / hits) / 10
    ("Stake_us", 0.5, [2], {"nb_hits_5DS_OV": 3}, FIVE, 1.67, 5.0),
    ("BCGame", 0.5, [2], {"nb_hits_5DS_OV": 3}, FIVE, 1.7, 5.0),
    ("BCGame", 1, [2], {"nb_hits_5DS_OV": 1}, FIVE, 10.0, 10),
    # a thirty-unit loss: the same with hits_9s
    ("BCGame", 1, [20], {"nb_hits_9s_OV": 4}, NINE, 2.5, 30),
    ("Stake_us", 0.3, [20], {"nb_hits_9s_OV": "7"}, NINE, 0.43, 9.0),
    # after a La Partage zero: 15 units, ceil(500 u / hits) / 100 or ceil(50 u / hits) / 10
    ("Coral", 1, [0], {"nb_hits_9s_OV": 4}, NINE, 1.3, 15),
    ("Coral", 0.2, [0], {"nb_hits_9s_OV": 3}, NINE, 0.4, 3.0),
])
def test_the_recovery_unit_and_target(host, engines, play, settings, casino, base_unit, results,
                                      hits, engine, unit, target):
    settings(**hits)
    host.reset(results=results)
    play(casino, base_unit=base_unit)
    (name, args), = engines.calls
    assert (name, args[3], args[5]) == (engine, unit, target)
    assert type(args[3]) is float and type(args[5]) is type(target)
    # the smallest chip is asked afresh at the hand-over
    assert host.log.names().index("get_base_units") > host.log.names().index("result_check")


def test_the_engine_gets_the_sessions_values_by_name(host, engines, play, settings):
    data = settings(option_menu_five_ds_OV="DIZ Five Double Streets GP")
    version, max_loss = object(), 400
    host.reset(results=[2])
    play("Stake_us", version=version, max_loss=max_loss, live=True)
    (name, args), = engines.calls
    assert name == FIVE and len(args) == 15
    assert args[:3] == ("Stake_us", "StakeUs Roulette", "USD")
    assert args[3:6] == (3.34, 990, 10)
    assert args[6] is max_loss and args[7] is version
    assert args[8] == 2
    spins, balances, results = args[9], args[10], args[12]
    logged = host.calls(FIVE, module="engine")[0].args  # the lists as they were at the call
    assert (logged[9], logged[10], logged[12]) == ([0, 1], [1000, 990], [2])
    assert args[11] == data
    assert args[13] is host.graphs[0] and args[14] is True
    # the engine's lists are the session's: the end point goes into the same objects
    assert host.saved_balances == [[0, 1, 1], [1000, 990, 990]]
    assert spins == [0, 1, 1] and balances == [1000, 990, 990]


def test_the_session_takes_over_what_the_engine_answers(host, engines, play):
    answers = [(40, [7], 1234.5, [8.5], [9], "yes")]

    def answer(name, args):
        return answers.pop() if answers else (args[8], args[9], args[4], args[10], args[12], 0)

    engines.answer = answer
    host.reset(results=[2, 20])
    play("Stake_us", goal=300)
    # spin 40 is the next one, the new lists go on; then the grind loses 30
    assert host.saved_balances == [[7, 39, 40, 40], [8.5, 1234.5, 1204.5, 1204.5]]
    (first, _), (second, args) = engines.calls
    assert (first, second) == (FIVE, NINE)
    assert args[8] == 41 and args[12] == [9, 20] and args[4] == 1204.5
    assert outcome(host) == ("Lost", 1204.5)


@pytest.mark.parametrize("answered, result", [
    # the session ends at a stopping engine, won only when the goal was reached
    (1005, "Lost"),
    (1100, "Won"),
    (12, "Lost"),
])
def test_a_stopping_engine_ends_the_session(host, engines, play, answered, result):
    engines.answer = lambda name, args: (args[8], args[9], answered, args[10], args[12], 0)
    host.reset(results=[2, 2, 2])
    play(goal=100, max_loss=1000)
    assert kinds(host) == ["grind", FIVE]
    assert outcome(host) == (result, answered)
    assert host.saved_balances[1][-1] == answered


@pytest.mark.parametrize("answered, result", [
    # the engine went on but left the balance under the loss limit: the loop ends, lost
    (900, "Lost"),
    # or at the goal: won
    (1100, "Won"),
])
def test_after_a_recovery_the_loop_ends_by_its_own_condition(host, engines, play, answered,
                                                             result):
    engines.answer = lambda name, args: (args[8], args[9], answered, args[10], args[12], True)
    host.reset(results=[2, 2])
    play(goal=100, max_loss=100)
    assert kinds(host) == ["grind", FIVE]
    assert outcome(host) == (result, answered)


def test_after_a_recovery_the_next_pass_starts_at_once(host, engines, play):
    engines.verdicts = [True]
    host.reset(results=[2, 2])
    play()
    names = [c.name for c in host.log.entries]
    first = names.index(FIVE)
    assert names[first + 1:first + 4] == ["can_I_bet", "find_best_combination",
                                          "click_at_base_unit"]
    assert kinds(host) == ["grind", FIVE, "grind", FIVE]


@pytest.mark.parametrize("answer, error, message", [
    ((1, [], 1000, [], []), ValueError, "answers six values"),
    (itertools.count(), ValueError, "answers six values"),  # read no further than a seventh
    (None, TypeError, None),
    ((1, [], "1000", [], [], True), TypeError, "balance"),
    ((1.5, [], 1000, [], [], True), TypeError, None),
    ((2**60, [], 1000, [], [], True), OverflowError, "beyond 2"),
])
def test_an_engine_answer_that_is_not_six_values_ends_the_session(host, engines, play, answer,
                                                                  error, message):
    engines.answer = lambda name, args: answer
    host.reset(results=[2])
    with pytest.raises(error, match=message):
        play()
    assert not host.saved_data and not host.emails


def test_an_engine_error_ends_the_session_without_its_end(host, engines, play):
    def answer(name, args):
        raise RuntimeError("the table went away")

    engines.answer = answer
    host.reset(results=[2])
    with pytest.raises(RuntimeError, match="went away"):
        play(live=True)
    assert not host.saved_balances and not host.emails and not host.graphs[0].ran


def test_an_empty_chip_list_ends_the_session_at_the_hand_over(host, engines, play):
    host.reset(results=[2], base_units=[])
    with pytest.raises(ValueError):
        play()
    assert not engines.calls
