"""Checks that a CTest build runs the same tests as a reference build and
that every one of them ran and passed: the two builds list the same tests (a
GoogleTest case by its program and filter, since parameter values shown in
the names may differ between builds; any other test by its name), and the
build's JUnit report (ctest --output-junit) has each of them run, none
failed, none skipped. Prints the counts, last as "LABEL: N passed, M failed".
Usage: same_ctest_tests.py LABEL CTEST REFERENCE_BUILD BUILD JUNIT_REPORT"""

import json
import pathlib
import subprocess
import sys
import xml.etree.ElementTree as ET


def listed_tests(ctest, build):
    """The tests of a build: identity -> CTest name."""
    listing = json.loads(subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                                        capture_output=True, text=True, check=True).stdout)
    tests = {}
    for test in listing["tests"]:
        command = test.get("command", [])
        filters = [i for i, arg in enumerate(command) if arg.startswith("--gtest_filter=")]
        if filters:
            program = pathlib.PureWindowsPath(command[filters[0] - 1]).stem
            identity = f"{program} {command[filters[0]]}"
        else:
            identity = test["name"]
        tests[identity] = test["name"]
    return tests


def passed(report):
    """The names of the tests that the JUnit report shows run and passed."""
    root = ET.parse(report).getroot()
    return {case.get("name") for case in root.iter("testcase")
            if case.get("status") == "run" and case.find("failure") is None
            and case.find("skipped") is None}


def main(label, ctest, reference_build, build, report):
    reference = listed_tests(ctest, reference_build)
    tests = listed_tests(ctest, build)
    missing = sorted(reference.keys() - tests.keys())
    extra = sorted(tests.keys() - reference.keys())
    unpassed = sorted(set(tests.values()) - passed(report))
    for identity in missing:
        print(f"not in {build}: {reference[identity]}")
    for identity in extra:
        print(f"only in {build}: {tests[identity]}")
    for name in unpassed:
        print(f"did not pass in {build}: {name}")
    print(f"{build}: {len(tests)} tests; {reference_build}: {len(reference)} tests, "
          f"{len(missing)} of them missing, {len(extra)} others")
    print(f"{label}: {len(tests) - len(unpassed)} passed, {len(unpassed)} failed")
    return 1 if missing or extra or unpassed or not tests else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
