"""The installed page is well-formed: its script parses, its markup nests."""

import html.parser
import shutil
import subprocess

import pytest

NODE = shutil.which("node")
needs_node = pytest.mark.skipif(NODE is None, reason="Node.js is not installed")
# What the host's lines after the script anchor close, in this order: an
# else branch, a function argument with its call, a function body.
HOST_CLOSING_LINES = "        }\n    });\n}\n"


def node_check(path):
    done = subprocess.run([NODE, "--check", str(path)], capture_output=True, text=True)
    return done.returncode, done.stderr


@needs_node
def test_installed_scripts_parse(host_folder, install):
    install(host_folder)
    assert node_check(host_folder / "scripts.js") == (0, "")


@needs_node
@pytest.mark.parametrize("name", ["code4", "code5"])
def test_each_script_block_is_closed_by_the_host_lines(installer, tmp_path, name):
    block = tmp_path / f"{name}.js"
    block.write_text(getattr(installer, name) + HOST_CLOSING_LINES)
    assert node_check(block) == (0, "")
    block.write_text(getattr(installer, name))
    assert node_check(block)[0] != 0


VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Nesting(html.parser.HTMLParser):
    """Every element closed, by its own end tag, in order."""

    def __init__(self):
        super().__init__()
        self.open = []
        self.faults = []

    def handle_starttag(self, tag, attrs):
        if tag not in VOID_ELEMENTS:
            self.open.append((tag, dict(attrs).get("id")))

    def handle_endtag(self, tag):
        if not self.open or self.open[-1][0] != tag:
            self.faults.append((tag, self.getpos(), self.open[-1:] or None))
        else:
            self.open.pop()


def nesting_faults(text):
    parser = Nesting()
    parser.feed(text)
    parser.close()
    return parser.faults, parser.open


def test_installed_page_nests(host_folder, install):
    assert nesting_faults((host_folder / "index.html").read_text()) == ([], [])
    install(host_folder)
    assert nesting_faults((host_folder / "index.html").read_text()) == ([], [])


def test_settings_markup_is_closed_by_the_host_line(installer):
    assert nesting_faults(installer.code2 + "</div>\n") == ([], [])
    assert nesting_faults(installer.code2)[1] == [("div", "9s_mode_container_OV")]
