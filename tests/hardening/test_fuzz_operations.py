"""Every published operation of both modules, called with arbitrary values for
every argument and against a host whose every answer is drawn: each call
answers or raises a Python exception, and an exception that the host's code
raised reaches the caller as that very exception (the insertions instead
report ordinary errors as one printed line and let only interruptions out).
Files the operations rewrite are scratch files: an operation that fails
leaves each of them as it was."""

import contextlib
import io
import itertools

import pytest
from hypothesis import given, strategies as st

from drawn_host import DrawnHost, bound_on, drawn_host_bindings, environment
from profiles import FUZZ
from operations import (EXAMPLES, MODULES, OPERATIONS, STRATEGY, argument_values,
                        settings_files)
from values import PLANTED

_folders = itertools.count()
MESSAGE_PREFIXES = ("Target line '", "An error occurred: ")


def strategy_operation_names():
    return [op.name for op in OPERATIONS if op.module == STRATEGY]


@contextlib.contextmanager
def scene(operation, host, data, folder):
    """The module's host bindings and the environment of one example."""
    module = MODULES[operation.module]
    if operation.module != STRATEGY:
        yield
        return
    others = [name for name in strategy_operation_names() if name != operation.name]
    replaced = data.draw(st.one_of(st.just(()), st.just(()), st.sets(st.sampled_from(others),
                                                                      max_size=2)), label="replaced")
    appdata = folder / "appdata"
    settings = data.draw(st.one_of(st.none(), settings_files), label="settings file")
    if settings is not None:
        (appdata / "Ovellio_Roulette").mkdir(parents=True)
        (appdata / "Ovellio_Roulette" / "form_data.txt").write_text(settings)
    with bound_on(module, **drawn_host_bindings(module, host, replaced)), \
            environment(APPDATA=str(appdata)):
        yield


def call(function, values, style):
    if style == "keywords":
        return function(**values)
    return function(*values.values())


@pytest.mark.parametrize("operation", OPERATIONS, ids=str)
@FUZZ
@given(data=st.data())
def test_every_call_answers_or_raises_a_python_error(operation, data, scratch):
    EXAMPLES[str(operation)] += 1
    folder = scratch / f"example{next(_folders)}"
    folder.mkdir()
    host = DrawnHost(data, max_calls=data.draw(st.sampled_from([400, 60, 10, 0]), label="max_calls"),
                     time_limit=data.draw(st.floats(0, 3600), label="time_limit"))
    with scene(operation, host, data, folder):
        values, files = argument_values(data.draw, operation, host, folder)
        for file in files:
            file.path.parent.mkdir(exist_ok=True)
            file.create()
        style = data.draw(st.sampled_from(["positional", "keywords"]), label="style")
        function = getattr(MODULES[operation.module], operation.name)
        PLANTED.clear()
        escaped = None
        with contextlib.redirect_stdout(io.StringIO()) as output:
            try:
                call(function, values, style)
            except BaseException as error:  # noqa: B036  (what escapes is the subject)
                escaped = error
        raised = list(PLANTED.raised)

    if type(escaped).__module__.startswith("hypothesis"):
        raise escaped  # the drawn host ran out of data: hypothesis drops the example
    assert not isinstance(escaped, SystemError), escaped
    if operation.catches_ordinary_errors:
        interruptions = [error for error in raised if not isinstance(error, Exception)]
        assert escaped is (interruptions[0] if interruptions else None), (escaped, raised)
        if escaped is None:
            printed = output.getvalue()
            if any(file.replaced() for file in files):
                assert printed == ""
            else:  # one line (its texts may hold newlines), and the file as it was
                assert printed.startswith(MESSAGE_PREFIXES) and printed.endswith("\n"), printed
                assert not any(f"\n{prefix}" in printed for prefix in MESSAGE_PREFIXES), printed
                assert all(file.unchanged() for file in files)
    elif raised:
        assert escaped is raised[0], (escaped, raised)
    else:
        assert escaped is None or isinstance(escaped, Exception), escaped
    if escaped is not None:
        assert all(file.unchanged() for file in files)


@pytest.mark.parametrize("operation", OPERATIONS, ids=str)
def test_a_wrong_argument_count_names_the_operation(operation):
    function = getattr(MODULES[operation.module], operation.name)
    with pytest.raises(TypeError, match=operation.name):
        function(*[None] * (len(operation.parameters) + 1))
    if operation.required:
        with pytest.raises(TypeError, match=operation.name):
            function(*[None] * (operation.required - 1))
