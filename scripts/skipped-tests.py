#!/usr/bin/env python3
"""The cases that skipped in a test run, read from the reports it wrote:
CTest's JUnit files (ctest --output-junit), where a case that did not run
(exit status 77, GoogleTest's skip, a missing program) has status "notrun"
and a GoogleTest program run whole shows "[  SKIPPED ] Suite.Name" in its
output, and GoogleTest's own XML (--gtest_output=xml), as the Windows runs
write it. Prints one line a case: NAME, a tab, RUN (the report's folder),
a tab, the reason the case gave.

  skipped-tests.py REPORT.xml...
"""

import os
import re
import sys
import xml.etree.ElementTree as ET

SKIPPED_LINE = re.compile(r"^\[  SKIPPED \] ([^ ]+)( \(\d+ ms\))?$")


def gtest_reason(output, name):
    """What GoogleTest printed after "Skipped" for the case NAME."""
    lines = output.splitlines()
    ends = [i for i, line in enumerate(lines) if (m := SKIPPED_LINE.match(line)) and m.group(1) == name]
    if not ends:
        return ""
    end = ends[0]
    start = end
    while start > 0 and not lines[start - 1].startswith("[ RUN      ]"):
        start -= 1
    body = lines[start:end]
    for i, line in enumerate(body):
        if line.endswith(": Skipped"):
            return " ".join(part.strip() for part in body[i + 1:] if part.strip())
    return ""


def script_reason(output, message):
    """A script's "SKIP [case]: why" line, else what CTest says."""
    for line in output.splitlines():
        if line.startswith("SKIP "):
            return line
    lines = [line for line in output.splitlines() if line.strip()]
    return lines[-1] if lines else message


def from_ctest(root):
    for case in root.iter("testcase"):
        name = case.get("name", "")
        output = case.findtext("system-out") or ""
        if case.get("status") == "notrun":
            skipped = case.find("skipped")
            message = skipped.get("message", "") if skipped is not None else ""
            if message == "SKIP_REGULAR_EXPRESSION_MATCHED":
                yield name, gtest_reason(output, name) or message
            else:
                yield name, script_reason(output, message)
        # A GoogleTest program that CTest runs whole passes with cases skipped.
        for line in output.splitlines():
            match = SKIPPED_LINE.match(line)
            if match and match.group(1) != name:
                yield match.group(1), gtest_reason(output, match.group(1))


def from_gtest(root):
    for case in root.iter("testcase"):
        if case.get("result") == "skipped":
            skipped = case.find("skipped")
            message = skipped.get("message", "") if skipped is not None else ""
            # The message starts with the file and line of GTEST_SKIP.
            reason = " ".join(line.strip() for line in message.splitlines()[1:] if line.strip())
            yield f"{case.get('classname')}.{case.get('name')}", reason


def main(reports):
    seen = set()
    for report in reports:
        root = ET.parse(report).getroot()
        run = os.path.basename(os.path.dirname(os.path.dirname(os.path.abspath(report))))
        cases = from_gtest(root) if root.tag == "testsuites" else from_ctest(root)
        for name, reason in cases:
            if (name, run) not in seen:
                seen.add((name, run))
                print(f"{name}\t{run}\t{reason}")


if __name__ == "__main__":
    main(sys.argv[1:])
