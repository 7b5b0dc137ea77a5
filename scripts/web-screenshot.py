#!/usr/bin/env python3
"""The README's picture of the web page: the page (make web) in headless
Chromium as a browser without folder access shows it (the window at once,
with its one sentence above), cut to the window.

  web-screenshot.py PAGE OUTPUT.png
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import cdp  # noqa: E402

# The clock shows a date and time, not its first blanks.
READY = ("window.vantrelReady.then(() => /\\d\\d:\\d\\d:\\d\\d$/.test(document.getElementById('Edit1').value))")
# From the page's top left to the window's bottom right, with a margin.
AREA = ("(r => ({x: 0, y: 0, width: Math.ceil(r.right + window.scrollX) + 8,"
        " height: Math.ceil(r.bottom + window.scrollY) + 8}))(document.getElementById('Form1').getBoundingClientRect())")


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} PAGE OUTPUT.png", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="vantrel-webshot.")
    os.chmod(work, 0o755)
    page = os.path.join(work, "vantrel-setup.html")
    shutil.copyfile(argv[1], page)
    os.chmod(page, 0o644)
    browser = cdp.Browser(work)
    try:
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1000, "height": 700, "deviceScaleFactor": 1, "mobile": False})
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": cdp.WITHOUT_FOLDER_ACCESS})
        browser.navigate("file://" + page)
        browser.wait_true("the window with the date and time", READY, timeout=20)
        browser.screenshot(argv[2], clip=browser.evaluate(AREA))
    except cdp.Failure as failure:
        print(f"web-screenshot: {failure}\n{browser.report()}", file=sys.stderr)
        return 1
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{argv[2]}: the web page as a browser without folder access shows it")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
