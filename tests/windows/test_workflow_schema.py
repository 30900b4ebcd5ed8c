"""The GitHub Actions workflows against the public schema of workflow files,
as check-jsonschema vendors it (no network needed)."""

import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
WORKFLOWS = sorted((ROOT / ".github" / "workflows").glob("*.yml"))


def check(*paths):
    return subprocess.run(
        [sys.executable, "-m", "check_jsonschema", "--builtin-schema", "vendor.github-workflows", *map(str, paths)],
        capture_output=True, text=True)


def test_the_workflows_follow_the_schema():
    assert WORKFLOWS
    result = check(*WORKFLOWS)
    assert result.returncode == 0, result.stdout + result.stderr


@pytest.mark.parametrize(("text", "broken"), [
    ("runs-on: windows-latest", "runs-from: windows-latest"),
    ("timeout-minutes: 90", "timeout-minutes: ninety"),
    ("\njobs:\n", "\njob:\n"),
    ("uses: actions/checkout@v4", "uses: [actions/checkout@v4]"),
], ids=["job-without-a-runner", "timeout-not-a-number", "no-jobs", "action-not-a-string"])
def test_a_broken_copy_fails_the_check(tmp_path, text, broken):
    workflow = WORKFLOWS[0].read_text(encoding="utf-8")
    assert text in workflow
    copy = tmp_path / WORKFLOWS[0].name
    copy.write_text(workflow.replace(text, broken, 1), encoding="utf-8")
    result = check(copy)
    assert result.returncode == 1, result.stdout
    assert "Schema validation errors were encountered" in result.stdout + result.stderr
