#!/usr/bin/env python3
"""Reads the JUnit file of a ctest run and prints each skipped test with the reason it gave,
each failed test, and then one plain line: "N passed, N failed, N skipped".
Exits 1 when a test failed or none ran.

  tools/test-summary.py JUNIT_FILE

A test tells why it skipped in its output: GoogleTest's GTEST_SKIP() << "reason" prints the
reason on the line after "...: Skipped"; a script prints "SKIP: reason" (and exits 77).
"""
import sys
import xml.etree.ElementTree as ElementTree

# ctest's messages for a test that skipped on purpose; any other test that did not run (its
# program is missing, a fixture failed) counts as failed, as ctest counts it.
SKIP_MESSAGES = ("SKIP_RETURN_CODE=", "SKIP_REGULAR_EXPRESSION_MATCHED")


def skip_reason(output, fallback):
    lines = output.splitlines()
    for line in lines:
        if line.startswith("SKIP: "):
            return line[len("SKIP: "):].strip()
    for at, line in enumerate(lines):
        if line.rstrip().endswith(": Skipped"):
            reason = []
            for following in lines[at + 1:]:
                if not following.strip() or following.startswith("["):
                    break
                reason.append(following.strip())
            if reason:
                return " ".join(reason)
    return fallback


def outcome(case):
    """("passed" | "failed" | "skipped", reason) of one <testcase>."""
    status = case.get("status", "")
    if status == "run":
        return "passed", ""
    if status == "disabled":
        return "skipped", "disabled"
    skipped = case.find("skipped")
    message = skipped.get("message", "") if skipped is not None else ""
    output = case.findtext("system-out") or ""
    if status == "notrun" and message.startswith(SKIP_MESSAGES):
        return "skipped", skip_reason(output, "no reason given")
    if status == "notrun":
        return "failed", message or "not run"
    failure = case.find("failure")
    return "failed", failure.get("message", "") if failure is not None else ""


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        cases = ElementTree.parse(argv[1]).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError) as error:
        print(f"test-summary: cannot read {argv[1]}: {error}", file=sys.stderr)
        print("0 passed, 0 failed, 0 skipped")
        return 1
    counts = {"passed": 0, "failed": 0, "skipped": 0}
    notes = {"failed": [], "skipped": []}
    for case in cases:
        kind, reason = outcome(case)
        counts[kind] += 1
        if kind != "passed":
            notes[kind].append((case.get("name", "?"), reason))
    for kind in ("skipped", "failed"):
        for name, reason in sorted(notes[kind]):
            print(f"{kind}: {name} ({reason})" if reason else f"{kind}: {name}")
    print(f"{counts['passed']} passed, {counts['failed']} failed, {counts['skipped']} skipped")
    return 1 if counts["failed"] or not counts["passed"] + counts["skipped"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
