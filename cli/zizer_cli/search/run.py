"""`zizer search` at work: the study opened, the workers run until the exploration and
the climb are played (Ctrl+C: after the running trials, or at once when pressed again),
then the results measured on the holdout and reported."""

import argparse
import sys

from zizer_cli.common import options
from zizer_cli.common.errors import CommandError
from zizer_cli.common.progress import wanted
from zizer_cli.common.settings import SettingsError
from zizer_cli.search import report
from zizer_cli.search.invocation import Search
from zizer_cli.search.space import SpaceError


def run_search(args: argparse.Namespace) -> int:
    from zizer_cli.search import workers  # optuna: the command's `needs`, checked with its options

    with workers.quiet_optuna():
        return search_and_report(args)


def search_and_report(args: argparse.Namespace) -> int:
    from zizer_cli.search import plot, results, workers
    from zizer_cli.search.storage import StorageError, shown

    try:
        search = Search(args)
        study = search.open()
    except (SpaceError, StorageError, SettingsError, ValueError) as error:
        raise CommandError(error) from None
    args = search.args
    watch = workers.Watch(search, study, wanted(args.progress))
    if watch.total > args.trials:
        print(f"zizer search: the study in {shown(search.url)} holds {watch.total:,} exploration trials, more than "
              f"--trials {args.trials:,}: the search goes on with all of them", file=sys.stderr)
    stop = workers.Stop()
    try:
        workers.run_workers(search, study, stop, watch)
    except KeyboardInterrupt:
        stop.asked = "at once"
    finally:
        stop.restore()
        watch.close()
    tally = results.Tally(search, study)
    if stop.asked or not tally.done():  # stopped, or every worker ended before the search did
        how = "stopped at once" if stop.asked == "at once" else "stopped" if stop.asked else "ended"
        print(f"{chr(10) if stop.asked == 'at once' else ''}zizer search: {how} with {tally.text()}, kept in "
              f"{shown(search.url)}; the same command continues the search", file=sys.stderr)
        return 130 if stop.asked else 1
    result = results.measure(search, study)
    if args.plot:
        plot.plot(search, study, result, args.plot)
    return options.print_report(args, result, report.lines(result, search.space.form))
