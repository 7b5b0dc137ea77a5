#!/usr/bin/env python3
"""The README's pictures of the web page (make web), cut to what the page
shows: in headless Chromium, the window once a card's folder is given; in
headless Firefox, a browser without folder access, the first screen with its
banner.

  web-screenshot.py PAGE CHROMIUM.png FIREFOX.png
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import bidi  # noqa: E402
import cdp  # noqa: E402

# The clock shows a date and time, not its first blanks.
READY = ("(f => !!f && !f.hidden && /\\d\\d:\\d\\d:\\d\\d$/.test(document.getElementById('Edit1').value))"
         "(document.getElementById('Form1'))")
FIRST_SCREEN = "window.vantrelReady.then(() => !document.getElementById('CardFolder').hidden)"


def area(*element_ids):
    """From the page's top left to the elements' bottom right, with a margin."""
    return (f"(rs => ({{x: 0, y: 0, width: Math.ceil(Math.max(...rs.map(r => r.right)) + window.scrollX) + 8,"
            f" height: Math.ceil(Math.max(...rs.map(r => r.bottom)) + window.scrollY) + 8}}))"
            f"({list(element_ids)}.map(id => document.getElementById(id).getBoundingClientRect()))")


def chromium(work, url, card, output):
    browser = cdp.Browser(work)
    try:
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 1000, "height": 700, "deviceScaleFactor": 1, "mobile": False})
        browser.navigate(url)
        browser.wait_true("the card folder's question", FIRST_SCREEN, timeout=20)
        browser.drop_folder(card)
        browser.wait_true("the window with the date and time", READY, timeout=20)
        browser.screenshot(output, clip=browser.evaluate(area("Form1")))
    except cdp.Failure as failure:
        raise cdp.Failure(f"{failure}\n{browser.report()}") from None
    finally:
        browser.close()


def firefox(work, url, output):
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    browser = bidi.Browser(work, downloads)
    try:
        browser.send("browsingContext.setViewport",
                     {"context": browser.context, "viewport": {"width": 1000, "height": 700}})
        browser.navigate(url)
        browser.wait_true("the card folder's question", FIRST_SCREEN, timeout=30)
        browser.screenshot(output, clip=browser.evaluate(area("NoFolderAccess", "CardFolder")))
    except cdp.Failure as failure:
        raise cdp.Failure(f"{failure}\n{browser.report()}") from None
    finally:
        browser.close()


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} PAGE CHROMIUM.png FIREFOX.png", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="vantrel-webshot.")
    os.chmod(work, 0o755)
    page = os.path.join(work, "vantrel-setup.html")
    shutil.copyfile(argv[1], page)
    os.chmod(page, 0o644)
    card = os.path.join(work, "card")
    os.makedirs(os.path.join(card, "DCIM"))
    for folder in (card, os.path.join(card, "DCIM")):
        cdp.hand_to_browser(folder)
    try:
        chromium(os.path.join(work, "chromium"), "file://" + page, card, argv[2])
        firefox(os.path.join(work, "firefox"), "file://" + page, argv[3])
    except cdp.Failure as failure:
        print(f"web-screenshot: {failure}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{argv[2]}: the web page in Chromium, a card's folder given")
    print(f"{argv[3]}: the web page in Firefox, a browser without folder access")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
