"""Round timing, the result history, scripted and seeded results, table answers."""

import random

import pytest

import Rotavex

CASINO, TABLE = "Stake_us", "StakeUs Roulette"


def one_pass():
    """The strategy's pass: bet if open; then close, and read the result if reopened."""
    assert Rotavex.can_I_bet(CASINO, TABLE)
    Rotavex.click_at_base_unit(CASINO, TABLE, "USD", 1, 0, 0, None)
    Rotavex.click_on_black(CASINO, TABLE)
    if Rotavex.bet_time_closed(CASINO, TABLE) and Rotavex.can_I_bet(CASINO, TABLE):
        return Rotavex.result_check(CASINO, TABLE, 1)
    return None


def test_the_result_turn_settles_the_wager_of_the_same_pass(host):
    host.reset(results=[2, 1, 0], balance=10)
    read = [one_pass() for _ in range(3)]
    assert read == [2, 1, 0]
    assert [(s.round, s.result, s.paid) for s in host.settled] == [
        (1, 2, 2.0), (2, 1, 0.0), (3, 0, 0.0)]
    assert host.round == 4 and host.layout == {}
    assert host.balance == 9


def test_history_is_latest_first_and_result_check_reads_it_back(host):
    given = [5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17]
    host.reset(history=given, results=[30, 31])
    assert [Rotavex.result_check(CASINO, TABLE, k) for k in range(1, 14)] == given
    Rotavex.bet_time_closed(CASINO, TABLE)
    Rotavex.bet_time_closed(CASINO, TABLE)
    assert host.history[:4] == [31, 30, 5, 6]
    assert [Rotavex.result_check(CASINO, TABLE, k) for k in (1, 2, 3, 13)] == [31, 30, 5, 15]


@pytest.mark.parametrize("k, error", [(0, ValueError), (14, ValueError), (1.0, TypeError),
                                      (3, IndexError)])
def test_result_check_outside_the_shown_history_raises(host, k, error):
    host.reset(history=[1, 2])
    with pytest.raises(error):
        Rotavex.result_check(CASINO, TABLE, k)


def test_default_history_shows_thirteen_seeded_results(host):
    first = host.reset(seed=7).history
    assert len(first) == 13 and all(0 <= r <= 36 for r in first)
    assert host.reset(seed=7).history == first
    assert host.reset(seed=8).history != first


def test_scripted_results_come_first_then_seeded_draws_repeat_by_seed(host):
    def spins(**options):
        host.reset(**options)
        for _ in range(40):
            Rotavex.bet_time_closed(CASINO, TABLE)
        return [s.result for s in host.settled]

    seeded = spins(seed=3)
    assert spins(seed=3) == seeded and spins(seed=4) != seeded
    assert set(seeded) <= set(range(37))
    scripted = spins(seed=3, results=[36, 0])
    assert scripted[:2] == [36, 0] and len(scripted) == 40


def test_scripted_false_answers_skip_turns_without_moving_the_round(host):
    host.reset(results=[9], can_I_bet_answers=[False, True, False],
               bet_time_closed_answers=[False, False])
    assert [Rotavex.can_I_bet(CASINO, TABLE) for _ in range(4)] == [False, True, False, True]
    assert [Rotavex.bet_time_closed(CASINO, TABLE) for _ in range(3)] == [False, False, True]
    assert [s.result for s in host.settled] == [9] and host.round == 2


def test_is_light_answers_true_the_configured_number_of_times(host):
    host.reset(light_rounds=2)
    assert [Rotavex.is_light(CASINO, TABLE) for _ in range(4)] == [True, True, False, False]


def test_the_tables_results_are_the_runtimes_draws_for_every_seed_width(host):
    rng = random.Random(64)
    seeds = [0, 1, 2**32 - 1, 2**32, 2**63, 2**64 - 1] + [rng.randrange(2**k) for k in (8, 33, 64)
                                                         for _ in range(30)]
    for seed in seeds:
        host.reset(seed=seed)
        for _ in range(60):
            Rotavex.bet_time_closed(CASINO, TABLE)
        draws = random.Random(seed)
        shown = [draws.randrange(37) for _ in range(13)]
        assert host.history[60:] == shown
        assert [s.result for s in host.settled] == [draws.randrange(37) for _ in range(60)]


def test_the_host_timing_draws_from_a_generator_of_the_tables_own(host):
    # missed windows only: every betting turn draws random.Random(seed + tag * 2**64).random()
    for seed in (0, 7, 2**64 - 1):
        host.reset(seed=seed, miss_rate=0.5)
        timing = random.Random(seed + (0x74696D65 << 64))
        for _ in range(50):
            missed = timing.random() < 0.5
            assert Rotavex.can_I_bet(CASINO, TABLE) is not missed
            assert Rotavex.bet_time_closed(CASINO, TABLE) and Rotavex.can_I_bet(CASINO, TABLE)
    host.reset(seed=3, miss_rate=0.0, late_rate=0.0)
    assert all(Rotavex.can_I_bet(CASINO, TABLE) for _ in range(5))


@pytest.mark.parametrize("seed", [-1, 2**64, 1.5])
def test_a_seed_outside_the_tables_range_is_refused(host, seed):
    with pytest.raises((ValueError, TypeError)):
        host.reset(seed=seed)
