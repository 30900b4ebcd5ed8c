"""The installation done step by step by the plain insertion algorithm: what
the module's run must leave, and what release 0.1.0 left (the same five
insertions, with that release's nine-street block)."""

import plain_algorithms

A1 = '<option value="Lantern Sweep">Lantern Sweep</option> '
A2 = " " * 40 + ('<input type="number" id="kestrelPick_center_input" name="kestrelPick_center" '
                 'placeholder="Your pick" min="1" max="36">')
A3 = "toggleMosaicOptions();"
A4 = 'kestrelPickInput.value = "";'
STEPS = [
    ("add_code_after_line", "index.html", "code1", A1),
    ("add_code_after_two_lines", "index.html", "code2", A2),
    ("add_code_after_line", "scripts.js", "code3", A3),
    ("add_code_after_three_lines", "scripts.js", "code4", A4),
    ("add_code_after_three_lines", "scripts.js", "code5", A4),
]


def plain_install(installer, folder, steps=range(len(STEPS)), blocks=None):
    """The given steps done one after the other by the plain algorithm;
    `blocks` names the module value to insert in place of a block."""
    blocks = blocks or {}
    for index in steps:
        operation, file_name, code, anchor = STEPS[index]
        plain_algorithms.insert(operation, str(folder / file_name), getattr(installer, blocks.get(code, code)), anchor)


def install_as_release_0_1_0(installer, folder):
    plain_install(installer, folder, blocks={"code5": "earlier_code5"})
