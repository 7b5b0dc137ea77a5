#!/usr/bin/env python3
"""make bench's web figures: the page (make web) against plain.html, the same
controls as plain HTML without script, each loaded from file:// in one
headless Chromium, alternated, RUNS times each after one warm-up load.

  pagebench.py PAGE PLAIN RUNS

Prints one line per load and figure, "NAME KEY VALUE" as scripts/bench.sh
records them (NAME web-page or web-plain):
  paint_ms    navigation to the first contentful paint (PerformancePaintTiming)
  window_ms   navigation to the first frame in which the window's last
              control (#Button3) is laid out, seen from requestAnimationFrame
Both pages are loaded as in a browser without the File System Access API,
where the page's card question is skipped as soon as it is shown, so that
the window opens as the desktop program's does.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import cdp  # noqa: E402

BEFORE_THE_PAGE = cdp.WITHOUT_FOLDER_ACCESS + """
(function watch() {
  const skip = document.getElementById('SkipFolder');
  if (skip && !skip.hidden && !window.benchSkipped) { window.benchSkipped = true; skip.click(); }
  const e = document.getElementById('Button3');
  if (e && e.getClientRects().length > 0) window.benchWindowShown = performance.now();
  else requestAnimationFrame(watch);
})();
"""
PAINTED = ("(() => { const p = performance.getEntriesByName('first-contentful-paint')[0];"
           " return p && window.benchWindowShown !== undefined ? [p.startTime, window.benchWindowShown] : null; })()")


def load(browser, url):
    browser.navigate(url)
    return cdp.wait_for(f"the first paint of {url}", lambda: browser.evaluate(PAINTED), timeout=30)


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} PAGE PLAIN RUNS", file=sys.stderr)
        return 2
    page, plain, runs = argv[1], argv[2], int(argv[3])
    work = tempfile.mkdtemp(prefix="vantrel-webbench.")
    os.chmod(work, 0o755)
    pages = {}
    for name, source in (("web-page", page), ("web-plain", plain)):
        pages[name] = os.path.join(work, name + ".html")
        shutil.copyfile(source, pages[name])
        os.chmod(pages[name], 0o644)
    browser = cdp.Browser(work)
    try:
        browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": BEFORE_THE_PAGE})
        for round_ in range(runs + 1):
            order = list(pages) if round_ % 2 else list(reversed(pages))
            for name in order:
                paint, shown = load(browser, "file://" + pages[name])
                if round_ > 0:
                    print(f"{name} paint_ms {paint:.1f}")
                    print(f"{name} window_ms {shown:.1f}")
    except cdp.Failure as failure:
        print(f"pagebench: {failure}\n{browser.report()}", file=sys.stderr)
        return 1
    finally:
        browser.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
