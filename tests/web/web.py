#!/usr/bin/env python3
"""The web page's cases: the real page (make web) in Debian's headless
Chromium, loaded from file:// (or served over HTTP), a real card folder
dropped on it, driven over the DevTools protocol (cdp.py); and in Debian's
headless Firefox ESR, driven over WebDriver BiDi (bidi.py), and in
WebKitGTK's MiniBrowser on Xvfb, driven over classic WebDriver
(webdriver.py), the card's files given to its folder input. The files the
page writes or offers as downloads are compared with the bytes of the C++
program's own composer (web-compose).

Each case ends at its own deadline (VANTREL_WEB_DEADLINE seconds), or at
SIGTERM, with every browser it started ended by its process group.

  web.py --list                         the case names, one a line (CMake reads them)
  web.py CASE PAGE WEB-COMPOSE TABLE    runs one case; 77 when it cannot run here

TABLE is tests/fixtures/window.table, the design's rectangles written apart
from the program. When run as root (CI), Chromium runs as nobody, so that
file permissions bind it as they bind a user.
"""

import base64
import datetime
import functools
import http.server
import json
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import cdp  # noqa: E402
from cdp import Failure, wait_for  # noqa: E402

SKIP = 77
# Each case ends itself and its browsers at its own deadline, before ctest's
# TIMEOUT would kill it and leave them running (CMakeLists.txt sets both).
DEADLINE = float(os.environ.get("VANTREL_WEB_DEADLINE", "90"))

# 720p@60, Disable, Fine, 60Hz, Pale: no group at its default.
PICKED_LINES = ["VideoSize=3", "TimeStamp=3", "VideoQuality=1", "Flicker=1", "Color=2"]
PICKED_RADIOS = ["RadioButton14", "RadioButton18", "RadioButton20", "RadioButton22", "RadioButton25"]
DEFAULT_RADIOS = ["RadioButton13", "RadioButton17", "RadioButton19", "RadioButton21", "RadioButton23"]
DESIGN_CAPTION = "ZLQ-417M Vantrel Setup Ver1.0"
LOADED_CAPTION = "Vantrel Setup Ver1.0"
FILES = ("usercfg.txt", "Save Config.txt")

def js_string(text):
    return json.dumps(text)


def visible(element_id):
    """A JavaScript test that an element is on the screen (a dialog: open)."""
    return (f"(e => !!e && (e.tagName === 'DIALOG' ? e.open : e.getClientRects().length > 0 && "
            f"getComputedStyle(e).visibility !== 'hidden'))(document.getElementById({js_string(element_id)}))")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Python's file server, without a line on stderr per request."""

    def log_message(self, *args):
        pass


class Case:
    def __init__(self, page, helper, table, work):
        self.page = page
        self.helper = helper
        self.table = table
        self.work = work
        self.card = os.path.join(work, "card")
        self.browser = None
        self.mounted = False
        os.mkdir(self.card)
        cdp.hand_to_browser(self.card)
        # The page is opened from a folder of its own, as from a download.
        os.mkdir(os.path.join(work, "page"))
        self.page_copy = os.path.join(work, "page", "vantrel-setup.html")
        shutil.copyfile(page, self.page_copy)
        os.chmod(self.page_copy, 0o644)
        self.url = "file://" + self.page_copy
        self.site = cdp.FILE_PAGES
        self.server = None
        # The row of a table that runs, named before it runs: a case cut
        # short at its deadline names it (main).
        self.row = None

    # ---- The card -------------------------------------------------------------

    def put(self, name, data, mode=0o644):
        path = os.path.join(self.card, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        cdp.hand_to_browser(path)

    def rename_card(self, name):
        """The card's folder under another name, as the card's label names it."""
        renamed = os.path.join(self.work, name)
        os.rename(self.card, renamed)
        self.card = renamed

    def make_dcim(self):
        os.mkdir(os.path.join(self.card, "DCIM"))
        cdp.hand_to_browser(os.path.join(self.card, "DCIM"))

    def read(self, name):
        with open(os.path.join(self.card, name), "rb") as f:
            return f.read()

    def listing(self):
        return sorted(os.listdir(self.card))

    def snapshot(self):
        """Every name in the card with its bytes and mode."""
        state = {}
        for name in self.listing():
            path = os.path.join(self.card, name)
            status = os.lstat(path)
            data = self.read(name) if stat.S_ISREG(status.st_mode) else None
            state[name] = (stat.S_IMODE(status.st_mode), data)
        return state

    def compose(self, *args):
        return subprocess.run([self.helper, *args], check=True, stdout=subprocess.PIPE).stdout

    # ---- The page -------------------------------------------------------------

    def serve(self):
        """The page's folder served over HTTP from 127.0.0.1, as a project
        site serves it: Python's http.server in a thread of this case, on
        the port the kernel gives it for port 0."""
        handler = functools.partial(QuietHandler, directory=os.path.dirname(self.page_copy))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        port = self.server.server_address[1]
        print(f"the page is served on 127.0.0.1:{port}")
        self.site = f"http://127.0.0.1:{port}"
        self.url = f"{self.site}/vantrel-setup.html"

    def downloads(self):
        """An empty folder for the browser's downloads."""
        folder = os.path.join(self.work, "downloads")
        os.mkdir(folder)
        cdp.hand_to_browser(folder)
        return folder

    def wait_downloads(self, folder):
        """Until the browser has saved both files there, whole."""
        def saved():
            names = sorted(os.listdir(folder))
            return names == sorted(FILES) and all(os.path.getsize(os.path.join(folder, n)) > 0 for n in names)
        wait_for("both downloads", saved, timeout=15)

    def start(self, write=cdp.WRITE_ALLOWED, flags=(), script=None, downloads=None):
        self.browser = cdp.Browser(self.work, write=write, flags=flags, site=self.site)
        if script:
            self.browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": script})
        if downloads:
            self.browser.send("Browser.setDownloadBehavior",
                              {"behavior": "allow", "downloadPath": downloads, "eventsEnabled": True},
                              session=False)
        self.browser.navigate(self.url)
        self.browser.wait_true("window.vantrelReady", "window.vantrelReady.then(() => true)", timeout=20)

    def start_firefox(self, downloads, languages=None):
        """The page in Firefox, its downloads saved into that folder."""
        import bidi  # only where a case runs: listing the cases imports no browser's client
        if not bidi.firefox_path():
            skip("no firefox-esr (scripts/deps.sh browser installs it)")
        self.browser = bidi.Browser(self.work, downloads, languages)
        self.browser.navigate(self.url)
        self.browser.wait_true("window.vantrelReady", "window.vantrelReady.then(() => true)", timeout=30)

    def start_webkit(self, locale=None):
        """The page in WebKitGTK's MiniBrowser, driven by WebKitWebDriver."""
        import webdriver  # only where a case runs, as bidi
        for missing, why in ((not webdriver.driver_path(), "no WebKitWebDriver"),
                             (not webdriver.minibrowser_path(), "no WebKitGTK MiniBrowser"),
                             (not shutil.which("Xvfb"), "no Xvfb")):
            if missing:
                skip(f"{why} (scripts/deps.sh browser installs webkit2gtk-driver and xvfb)")
        self.browser = webdriver.Browser(self.work, locale)
        self.browser.navigate(self.url)
        self.browser.wait_true("window.vantrelReady", "window.vantrelReady.then(() => true)", timeout=30)

    def give_card_file(self, name):
        """One file of the card given to the page's folder input, as the
        user's folder would be (Firefox's input.setFiles takes no folder).
        A file alone holds no DCIM folder: the page asks, and the folder is
        used anyway."""
        self.browser.set_files("#CardFiles", [os.path.join(self.card, name)])
        self.wait_visible("NotACard")
        self.click("UseFolderAnyway")

    def open_card(self, **start_options):
        """The page opened and the card's folder dropped on it."""
        self.start(**start_options)
        self.wait_visible("CardFolder")
        self.browser.drop_folder(self.card)

    def wait_visible(self, element_id, timeout=10.0):
        self.browser.wait_true(f"#{element_id} on the screen", visible(element_id), timeout)

    def is_visible(self, element_id):
        return self.browser.evaluate(visible(element_id))

    def window_opened(self):
        self.wait_visible("Form1")
        self.check(not self.is_visible("ErrorBox"), f"an error box: {self.error_text()!r}")

    def click(self, element_id):
        x, y = self.browser.evaluate(
            f"(e => {{ e.scrollIntoView({{block: 'center', inline: 'center'}}); const r = e.getBoundingClientRect();"
            f" return [r.left + r.width / 2, r.top + r.height / 2]; }})(document.getElementById({js_string(element_id)}))")
        self.browser.click_at(x, y)

    def checked(self):
        """The ids of the radio buttons checked in the window."""
        return sorted(self.browser.evaluate(
            "[...document.querySelectorAll('[id^=RadioButton]')].filter(e => e.dataset.checked === 'true')"
            ".map(e => e.id)"))

    def title(self):
        return self.browser.evaluate("document.title")

    def error_text(self):
        return self.browser.evaluate("(e => e ? e.textContent : null)(document.getElementById('ErrorBoxText'))")

    def command(self, button):
        """Clicks a writing command and waits until the page says both files are written."""
        since = datetime.datetime.now().replace(microsecond=0)
        self.click(button)
        self.browser.wait_true("the written message or an error box",
                               f"{visible('Written')} || {visible('ErrorBox')}", timeout=15)
        self.check(not self.is_visible("ErrorBox"), f"an error box: {self.error_text()!r}")
        self.check(not self.is_visible("Form1"), "the window is still shown after the write")
        return since, datetime.datetime.now()

    # ---- Checks ---------------------------------------------------------------

    def check(self, condition, message):
        if not condition:
            raise Failure(message)

    def check_nothing_refused(self):
        """No request of the page refused by its own Content-Security-Policy
        (served from a web server, the browser asks for more than from a file)."""
        refused = [line for line in self.browser.console if re.search(r"Content[- ]Security[- ]Policy", line, re.I)]
        self.check(not refused, f"the page's policy refused: {refused}")

    def check_first_screen(self, folder_access):
        """The product's name, and what comes next: the browser's question
        where the page writes onto the card; where it cannot, the card read
        or skipped, and that Chrome or Edge write onto it."""
        shown = self.browser.evaluate(
            "[...document.querySelectorAll('#NoFolderAccess, #CardFolder :is(h1, p, button)')]"
            ".filter(e => e.getClientRects().length > 0).map(e => e.textContent)")
        said = " ".join(shown)
        heading = [text for text in shown if "Vantrel" in text]
        self.check(heading[:1] == ["ZLQ-417M Vantrel Setup"], f"the first screen's heading: {heading[:1]}")
        write = "The browser then asks whether this page may edit the files in that folder: allow it"
        self.check((write in said) == folder_access, f"the browser's question ({folder_access}): {said!r}")
        for words in ("Skip, and start from the default settings",
                      "In Chrome or Edge this page writes them onto the card directly."):
            self.check((words in said) != folder_access, f"{words!r} ({not folder_access}): {said!r}")

    def check_device_configuration(self, data, lines, since, until):
        """data is usercfg.txt for lines at a time between since and until, to the byte."""
        m = re.search(rb"\r\nDateTime=(\d{4})/(\d\d)/(\d\d)-(\d\d):(\d\d):(\d\d)\r\n", data)
        self.check(m, f"usercfg.txt has no DateTime line: {data!r}")
        fields = [int(f) for f in m.groups()]
        written = datetime.datetime(*fields)
        slack = datetime.timedelta(seconds=3)
        self.check(since - slack <= written <= until + slack,
                   f"usercfg.txt's time {written} is not the local time of the write ({since} to {until})")
        expected = self.compose("device", *map(str, fields), *lines)
        self.check(data == expected, f"usercfg.txt is\n  {data!r}\nnot\n  {expected!r}")

    def check_written(self, lines, since, until, folder=None):
        folder = folder or self.card
        with open(os.path.join(folder, "usercfg.txt"), "rb") as f:
            self.check_device_configuration(f.read(), lines, since, until)
        with open(os.path.join(folder, "Save Config.txt"), "rb") as f:
            data = f.read()
        expected = self.compose("saved", *lines)
        self.check(data == expected, f"Save Config.txt is\n  {data!r}\nnot\n  {expected!r}")
        left = [n for n in os.listdir(folder) if n.endswith(".crswap")]
        self.check(not left, f"temporary files left: {left}")

    def report(self):
        lines = []
        if self.browser:
            try:
                lines.append(f"caption {self.title()!r}, error box {self.error_text()!r}, "
                             f"shown: {[i for i in ('CardFolder', 'NotACard', 'Form1', 'ErrorBox', 'Written', 'Downloads', 'Closed', 'NoFolderAccess', 'CardFolderMessage') if self.is_visible(i)]}")
            except Exception as e:  # the page may be what failed
                lines.append(f"(the page's state could not be read: {e})")
            lines.append(self.browser.report())
        if os.path.isdir(self.card):
            lines.append(f"card: {self.listing()}")
        return "\n".join(lines)

    def close(self):
        if self.browser:
            self.browser.close()
        if self.server:
            self.server.shutdown()
            self.server.server_close()
        if self.mounted:
            subprocess.run(["umount", self.card], check=False)


# ---- Cases ------------------------------------------------------------------------

def case_fresh_card(c):
    c.rename_card("NO NAME")  # the name a card without a label is mounted under
    c.make_dcim()
    c.start()
    c.wait_visible("CardFolder")
    c.check_first_screen(folder_access=True)
    c.browser.drop_folder(c.card)
    c.window_opened()
    c.check(c.title() == DESIGN_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == DEFAULT_RADIOS, f"checked at start: {c.checked()}")
    # The clock runs: the box shows the local date and time, not its first blanks.
    c.browser.wait_true("the date and time in Edit1",
                        r"/^ {7}\d{4}:\d\d:\d\d  \d\d:\d\d:\d\d$/.test(document.getElementById('Edit1').value)")
    since, until = c.command("Button1")
    c.check_written([], since, until)
    c.check(c.listing() == ["DCIM", "Save Config.txt", "usercfg.txt"], f"card holds {c.listing()}")
    # The closing screen says where the files went: the folder, by its name.
    said = c.browser.evaluate("document.getElementById('WrittenText').textContent")
    c.check(said.startswith('usercfg.txt and Save Config.txt are now in the folder "NO NAME". Eject the card'),
            f"the closing screen says {said!r}")


def case_saved_choices_restored(c):
    c.make_dcim()
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    c.open_card()
    c.window_opened()
    c.check(c.title() == LOADED_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked: {c.checked()}")
    since, until = c.command("Button1")
    c.check_written(PICKED_LINES, since, until)


def case_german_writes_the_same_bytes(c):
    # The page in German writes what it writes in English: the composer's
    # bytes, which know no language, over the saved choices.
    c.make_dcim()
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    c.open_card(flags=["--accept-lang=de-DE,de"])
    c.window_opened()
    shown = c.browser.evaluate("[document.documentElement.lang, document.getElementById('Button2').textContent]")
    c.check(shown == ["de", "Beenden"], f"<html lang> and the Exit button: {shown}")
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked: {c.checked()}")
    since, until = c.command("Button1")
    c.check_written(PICKED_LINES, since, until)


def case_served_over_http(c):
    c.serve()
    case_fresh_card(c)
    c.check_nothing_refused()


SHORT_SAVED_FILE = b"VideoSize=3\r\nColor=2\r\nTimeStamp=3"


def case_short_saved_file(c):
    # Three lines: VideoSize and TimeStamp are taken, then line 3 is missing.
    c.make_dcim()
    c.put("Save Config.txt", SHORT_SAVED_FILE)
    c.open_card()
    check_short_saved_file(c)


def check_short_saved_file(c):
    c.wait_visible("ErrorBox")
    c.check(c.error_text() == "List index out of bounds (3)", f"error box {c.error_text()!r}")
    title = c.browser.evaluate("document.getElementById('ErrorBoxTitle').textContent")
    c.check(title == "vantrel-setup", f"error box title {title!r}")
    c.click("ErrorBoxOK")
    c.window_opened()
    c.check(c.title() == DESIGN_CAPTION, f"caption {c.title()!r}")
    expected = sorted(["RadioButton14", "RadioButton18", "RadioButton19", "RadioButton21", "RadioButton23"])
    c.check(c.checked() == expected, f"checked: {c.checked()}")


def case_default(c):
    c.make_dcim()
    c.open_card()
    c.window_opened()
    for radio in PICKED_RADIOS:
        c.click(radio)
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked after the clicks: {c.checked()}")
    since, until = c.command("Button3")
    c.check_written([], since, until)


def case_exit(c):
    c.make_dcim()
    c.put("usercfg.txt", c.compose("device", "2020", "1", "2", "3", "4", "5", *PICKED_LINES))
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    before = c.snapshot()
    c.open_card()
    c.window_opened()
    c.click("RadioButton13")
    c.click("Button2")
    c.wait_visible("Closed")
    c.check(not c.is_visible("Form1"), "the window is still shown after Exit")
    c.check(c.snapshot() == before, f"the card changed: {c.listing()}")


# The error box's whole text for each failure the page meets for real, in
# the page's words for what the browser reports.
NEITHER = "Neither file was changed: the camera keeps its old settings."
BOXES = {
    "full": "Cannot write usercfg.txt: the card is full.\n"
            "Cannot write Save Config.txt: the card is full.\n" + NEITHER + "\n"
            "The card is full: delete a video or other files on it, then press Create configuration file again.",
    "read-only usercfg.txt": "Cannot write usercfg.txt: the file is read-only.\n"
            "usercfg.txt was left as it was: the camera keeps its old settings. Save Config.txt was written.\n"
            "The file is read-only: select it in the Finder, choose File > Get Info, untick Locked and give yourself "
            "Read & Write, then press Create configuration file again.",
    "removed": "Cannot write usercfg.txt: the card or its folder was removed.\n"
            "Cannot write Save Config.txt: the card or its folder was removed.\n" + NEITHER + "\n"
            "Put the card back in and open it in the utility again, then press Create configuration file again.",
    "refused": "Cannot write usercfg.txt: the browser was not allowed to write to the card.\n"
            "Cannot write Save Config.txt: the browser was not allowed to write to the card.\n" + NEITHER + "\n"
            "Let the browser save changes to the card when it asks, then press Create configuration file again.",
}


def case_full_card(c):
    if os.geteuid() != 0:
        return skip("a full card is a small tmpfs, which only root can mount")
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=128k,mode=0755", "tmpfs", c.card],
                             stderr=subprocess.PIPE, text=True)
    if mounted.returncode != 0:
        return skip(f"cannot mount a tmpfs here: {mounted.stderr.strip()}")
    c.mounted = True
    cdp.hand_to_browser(c.card)
    c.make_dcim()
    c.put("usercfg.txt", c.compose("device", "2020", "1", "2", "3", "4", "5", *PICKED_LINES))
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    try:
        with open(os.path.join(c.card, "filler"), "wb") as f:
            while True:
                f.write(b"\0" * 4096)
                f.flush()
    except OSError as e:
        c.check(e.errno == 28, f"filling the card: {e}")
    before = c.snapshot()
    c.open_card()
    c.window_opened()
    c.click("Button1")
    c.wait_visible("ErrorBox", timeout=15)
    text = c.error_text()
    c.check(text == BOXES["full"], f"error box {text!r}")
    c.check(c.snapshot() == before, f"the card changed: {c.listing()}")
    c.click("ErrorBoxOK")
    c.window_opened()


def case_card_removed(c):
    # The card pulled while the window is open: its folder is gone, and the
    # box says to put it back.
    c.make_dcim()
    c.open_card()
    c.window_opened()
    shutil.rmtree(c.card)
    c.click("Button1")
    c.wait_visible("ErrorBox", timeout=15)
    text = c.error_text()
    c.check(text == BOXES["removed"], f"error box {text!r}")
    c.check(c.is_visible("Form1"), "the window is not kept after the card went")


def case_read_only_usercfg(c):
    # Read-only for its owner, the browser's user: what a card locked file by
    # file looks like. The page must leave it and name it; Save Config.txt is
    # still written.
    old = c.compose("device", "2020", "1", "2", "3", "4", "5", *PICKED_LINES)
    c.put("usercfg.txt", old, mode=0o444)
    c.make_dcim()
    c.open_card()
    c.window_opened()
    c.click("Button1")
    c.browser.wait_true("an error box or the written message", f"{visible('ErrorBox')} || {visible('Written')}",
                        timeout=15)
    data, mode = c.read("usercfg.txt"), stat.S_IMODE(os.stat(os.path.join(c.card, "usercfg.txt")).st_mode)
    c.check(data == old and mode == 0o444,
            f"the read-only usercfg.txt was replaced (now mode {mode:o}, {len(data)} bytes)")
    c.check(c.is_visible("ErrorBox"), "no error box for the read-only usercfg.txt")
    text = c.error_text()
    c.check(text == BOXES["read-only usercfg.txt"], f"error box {text!r}")
    expected = c.compose("saved")
    c.check(c.read("Save Config.txt") == expected, "Save Config.txt was not written beside it")


def case_no_permission(c):
    # The profile without the user's "allow", who says no when the browser
    # asks (headless, a request is otherwise never answered): nothing may be
    # written, and the page says why. Guards the seeding the other cases
    # rely on.
    c.make_dcim()
    c.open_card(write=None, flags=["--deny-permission-prompts"])
    why = ("(document.getElementById('ErrorBox').open && document.getElementById('ErrorBoxText').textContent) || "
           "document.getElementById('CardFolderMessage').textContent")
    c.browser.wait_true("the window or a reason", f"{visible('Form1')} || !!({why})", timeout=15)
    if c.is_visible("Form1") and not c.is_visible("ErrorBox"):
        c.click("Button1")
        c.browser.wait_true("a reason", f"!!({why}) || {visible('Written')}", timeout=15)
    c.check(not c.is_visible("Written"), "the page says written without the permission")
    said = c.browser.evaluate(why)
    c.check(said and said.strip(), "the page does not say why nothing was written")
    # In the box it is a write that failed, named as the desktop names it.
    c.check(not c.is_visible("ErrorBox") or said.startswith("Cannot write usercfg.txt: "), f"error box {said!r}")
    print(f"the page says: {said!r}")
    c.check(c.listing() == ["DCIM"], f"written without the permission: {c.listing()}")


def case_permission_refused(c):
    # The user pressed "Block": each file's write is refused at once, and the
    # box names the file.
    c.make_dcim()
    c.open_card(write=cdp.WRITE_BLOCKED)
    c.window_opened()
    c.click("Button1")
    c.wait_visible("ErrorBox", timeout=15)
    text = c.error_text()
    c.check(text == BOXES["refused"], f"error box {text!r}")
    c.check(c.listing() == ["DCIM"], f"written without the permission: {c.listing()}")
    c.check(c.is_visible("Form1"), "the window is not kept after the refusal")


def case_download_fallback(c):
    downloads = c.downloads()
    c.start(script=cdp.WITHOUT_FOLDER_ACCESS, downloads=downloads)
    c.wait_visible("CardFolder")
    c.click("SkipFolder")
    c.window_opened()
    c.wait_visible("NoFolderAccess")
    c.check(c.title() == DESIGN_CAPTION, f"caption {c.title()!r}")
    for radio in PICKED_RADIOS:
        c.click(radio)
    since = datetime.datetime.now().replace(microsecond=0)
    c.click("Button1")
    c.wait_downloads(downloads)
    c.check_written(PICKED_LINES, since, datetime.datetime.now(), folder=downloads)
    c.check(c.is_visible("Downloads"), "the downloads and how to copy them are not shown")
    c.check(c.listing() == [], f"the card was written: {c.listing()}")


# Without folder access, a dropped folder is read through its entries,
# which Chromium lists for a page served over HTTP but not from file://.
def case_read_card_dropped(c):
    # The card is read at its top level only: a short file of that name in
    # DCIM would be an error box if it were read.
    c.serve()
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    c.make_dcim()
    c.put(os.path.join("DCIM", "Save Config.txt"), SHORT_SAVED_FILE)
    before = c.snapshot()
    downloads = c.downloads()
    c.open_card(script=cdp.WITHOUT_FOLDER_ACCESS, downloads=downloads)
    c.window_opened()
    c.check(c.title() == LOADED_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked: {c.checked()}")
    c.click("Button1")
    c.wait_downloads(downloads)
    c.check(c.snapshot() == before, f"the card changed: {c.listing()}")


def case_read_not_a_card(c):
    # A folder read for its saved choices is questioned as one to write
    # into is; the user chooses again, then skips it.
    c.serve()
    c.put("notes.txt", b"not the camera's")
    c.open_card(script=cdp.WITHOUT_FOLDER_ACCESS)
    c.wait_visible("NotACard")
    c.click("ChooseAgain")
    c.wait_visible("CardFolder")
    c.click("SkipFolder")
    c.window_opened()
    c.check(c.title() == DESIGN_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == DEFAULT_RADIOS, f"checked: {c.checked()}")


def case_firefox_saved_choices(c):
    c.put("Save Config.txt", c.compose("saved", *PICKED_LINES))
    downloads = c.downloads()
    c.start_firefox(downloads)
    c.wait_visible("CardFolder")
    c.check_first_screen(folder_access=False)
    c.give_card_file("Save Config.txt")
    c.window_opened()
    c.check(c.title() == LOADED_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked: {c.checked()}")
    since = datetime.datetime.now().replace(microsecond=0)
    c.click("Button1")
    c.wait_downloads(downloads)
    c.check_written(PICKED_LINES, since, datetime.datetime.now(), folder=downloads)
    c.check(c.is_visible("Downloads"), "the downloads and how to copy them are not shown")


def case_firefox_short_saved_file(c):
    # Served over HTTP, as from a project site.
    c.serve()
    c.put("Save Config.txt", SHORT_SAVED_FILE)
    c.start_firefox(c.downloads())
    c.wait_visible("CardFolder")
    c.give_card_file("Save Config.txt")
    check_short_saved_file(c)
    c.check_nothing_refused()


# ---- WebKit (Safari's engine) -----------------------------------------------------

# Run in the page before it offers its files: each Blob the page makes a URL
# for, by that URL, and the name of each download link the page clicks.
# WebKit will not fetch a blob: URL for a file: page, so the bytes are read
# from the Blob itself.
RECORD_OFFERS = """(() => {
  window.vantrelOffered = {};
  window.vantrelClicked = [];
  const make = URL.createObjectURL;
  URL.createObjectURL = (blob) => { const url = make.call(URL, blob); window.vantrelOffered[url] = blob; return url; };
  document.addEventListener('click', (e) => {
    const link = e.target.closest && e.target.closest('a[download]');
    if (link) window.vantrelClicked.push(link.download);
  }, true);
  return true;
})()"""

# Each offered download as [its name, its bytes in base64 or null].
READ_OFFERS = """Promise.all(['DownloadUsercfg', 'DownloadSavedSelections'].map(async (id) => {
  const link = document.getElementById(id);
  const blob = window.vantrelOffered[link.href];
  if (!blob) return [link.download, null];
  const bytes = new Uint8Array(await blob.arrayBuffer());
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return [link.download, btoa(text)];
}))"""


def case_webkit_saved_choices(c):
    saved = c.compose("saved", *PICKED_LINES)
    c.put("Save Config.txt", saved)
    c.start_webkit()
    c.wait_visible("CardFolder")
    c.check_first_screen(folder_access=False)
    # WebKitWebDriver gives a folder to an input as one empty entry of its
    # name, not its files: the card's file is given, as in Firefox.
    c.give_card_file("Save Config.txt")
    c.window_opened()
    c.check(c.title() == LOADED_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == sorted(PICKED_RADIOS), f"checked: {c.checked()}")
    c.browser.evaluate(RECORD_OFFERS)
    since = datetime.datetime.now().replace(microsecond=0)
    c.click("Button1")
    c.wait_visible("Downloads", timeout=15)
    until = datetime.datetime.now()
    offered = dict(c.browser.evaluate(READ_OFFERS))
    c.check(sorted(offered) == sorted(FILES) and None not in offered.values(),
            f"offered: {sorted(offered)}, without a Blob: {[n for n, b in offered.items() if b is None]}")
    clicked = c.browser.evaluate("window.vantrelClicked")
    c.check(sorted(clicked) == sorted(FILES), f"the page started the downloads of {clicked}")
    c.check(base64.b64decode(offered["Save Config.txt"]) == saved,
            "the offered Save Config.txt is not the card's, byte for byte")
    usercfg = base64.b64decode(offered["usercfg.txt"])
    c.check(len(usercfg) == 203, f"the offered usercfg.txt has {len(usercfg)} bytes, not 203")
    c.check_device_configuration(usercfg, PICKED_LINES, since, until)


def case_webkit_skip(c):
    c.start_webkit()
    c.wait_visible("CardFolder")
    c.click("SkipFolder")
    c.window_opened()
    c.check(c.title() == DESIGN_CAPTION, f"caption {c.title()!r}")
    c.check(c.checked() == DEFAULT_RADIOS, f"checked: {c.checked()}")


# ---- Folders as browsers give them ----------------------------------------------

# A browser without folder access (Safari, Firefox) gives the folder input
# every file under the chosen folder, each with its path from the folder's
# name ("CARD/DCIM/100MEDIA/CLIP0001.MOV"). Each row: those files, whether
# the page asks "This does not look like the camera's card", and what the
# window then shows (after "Use this folder anyway" where asked): the saved
# choices or the defaults.
SAVED, DEFAULTS = "saved", "defaults"
FOLDER_ROWS = [
    # Decoys listed before and after the top-level file: read by name alone,
    # either would be taken (and is short: an error box).
    ("Save Config.txt beside decoys in DCIM",
     [("CARD/DCIM/Save Config.txt", "short"), ("CARD/Save Config.txt", "picked"),
      ("CARD/DCIM/100MEDIA/Save Config.txt", "short"), ("CARD/DCIM/100MEDIA/CLIP0001.MOV", "video")],
     False, SAVED),
    ("DCIM only", [("CARD/DCIM/100MEDIA/CLIP0001.MOV", "video")], False, DEFAULTS),
    ("an empty folder", [], True, DEFAULTS),
    ("other files only", [("CARD/notes.txt", "text"), ("CARD/Photos/IMG_0001.JPG", "video")], True, DEFAULTS),
    # The folder that holds the card's: nothing of it is at the top.
    ("the folder around the card",
     [("media/CARD/Save Config.txt", "picked"), ("media/CARD/DCIM/100MEDIA/CLIP0001.MOV", "video")],
     True, DEFAULTS),
    # Asked: only DCIM makes a folder a card, as our own files alone are what
    # a folder chosen by mistake holds after one write.
    ("Save Config.txt only, no DCIM", [("CARD/Save Config.txt", "picked")], True, SAVED),
    ("usercfg.txt only, no DCIM", [("CARD/usercfg.txt", "usercfg")], True, DEFAULTS),
]

# The files given to the page's folder input as a browser gives a chosen
# folder's, through the input's own change handler. A File's
# webkitRelativePath is read-only: it is defined on each File as the
# browser sets it. Returns the paths the page's handler will read.
DELIVER = """((rows) => {
  const input = document.getElementById('CardFiles');
  const given = new DataTransfer();
  for (const [path, data] of rows) {
    const bytes = Uint8Array.from(atob(data), (ch) => ch.charCodeAt(0));
    given.items.add(new File([bytes], path.split('/').pop()));
  }
  input.files = given.files;
  [...input.files].forEach((file, i) => Object.defineProperty(file, 'webkitRelativePath', {value: rows[i][0]}));
  const paths = [...input.files].map((file) => file.webkitRelativePath);
  input.dispatchEvent(new Event('change', {bubbles: true}));
  return paths;
})"""


def case_folder_deliveries(c):
    contents = {"picked": c.compose("saved", *PICKED_LINES), "short": SHORT_SAVED_FILE,
                "usercfg": c.compose("device", "2020", "1", "2", "3", "4", "5", *PICKED_LINES),
                "video": b"\0\0\0\x18ftypmp42", "text": b"not the camera's"}
    expected = {SAVED: (LOADED_CAPTION, sorted(PICKED_RADIOS)), DEFAULTS: (DESIGN_CAPTION, DEFAULT_RADIOS)}
    c.start(script=cdp.WITHOUT_FOLDER_ACCESS)
    wrong = []
    for name, files, asked, shows in FOLDER_ROWS:
        c.row = name
        try:
            c.browser.navigate(c.url)  # each row on a fresh page
            c.browser.wait_true("window.vantrelReady", "window.vantrelReady.then(() => true)", timeout=20)
            c.wait_visible("CardFolder")
            rows = [[path, base64.b64encode(contents[kind]).decode()] for path, kind in files]
            paths = c.browser.evaluate(f"{DELIVER}({json.dumps(rows)})")
            c.check(paths == [path for path, _ in files], f"the files' paths are {paths}")
            c.browser.wait_true("the question, the window or an error box",
                                f"{visible('NotACard')} || {visible('Form1')} || {visible('ErrorBox')}")
            c.check(c.is_visible("NotACard") == asked,
                    "asked whether it is the card" if not asked else "not asked whether it is the card")
            c.check(not c.is_visible("ErrorBox"), f"an error box: {c.error_text()!r}")
            if asked:
                c.click("UseFolderAnyway")
            c.window_opened()
            caption, radios = expected[shows]
            c.check((c.title(), c.checked()) == (caption, radios),
                    f"caption {c.title()!r}, checked {c.checked()}: not the {shows}")
        except cdp.Failure as failure:
            wrong.append(f"{name}: {failure}")
    c.row = None
    c.check(not wrong, "folders given as browsers give them:\n  " + "\n  ".join(wrong))


def case_not_a_card(c):
    # Our own usercfg.txt makes no card: only the camera's DCIM folder does.
    c.put("notes.txt", b"not the camera's")
    c.put("usercfg.txt", b"old camera settings")
    c.open_card()
    c.wait_visible("NotACard")
    c.check(not c.is_visible("Form1"), "the window is shown for a folder that is not a card")
    c.click("UseFolderAnyway")
    c.window_opened()
    since, until = c.command("Button1")
    c.check_written([], since, until)


def design(c):
    """The design's controls (name -> parent, labelled by, caption) and tab order."""
    controls, tab = {}, []
    for line in c.compose("design").decode().splitlines():
        fields = line.split("\t")
        if fields[0] == "tab":
            tab = fields[1:]
        else:
            controls[fields[0]] = {"parent": fields[1], "labelledBy": fields[2], "caption": fields[3]}
    return controls, tab


def case_layout(c):
    c.make_dcim()
    c.open_card()
    c.window_opened()
    rows = []
    with open(c.table) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                name, parent, bounds, _font, caption = [x.strip() for x in line.split("|", 4)]
                rows.append((name, "Form1" if parent == "-" else parent, bounds.split(), caption[1:-1]))
    measured = c.browser.evaluate(
        "Object.fromEntries(" + json.dumps([r[0] for r in rows]) + ".map(n => {"
        " const e = document.getElementById(n); if (!e) return [n, null];"
        " const r = e.getBoundingClientRect();"
        " const text = e.tagName === 'INPUT' ? null : e.textContent.replace(/\\u00a0/g, ' ');"
        " return [n, {left: r.left, top: r.top, width: r.width, height: r.height, text}]; }))")
    form = c.browser.evaluate(
        "(r => ({left: r.left, top: r.top}))(document.getElementById('Form1').getBoundingClientRect())")
    wrong = []
    for name, parent, bounds, caption in rows:
        got = measured.get(name)
        if got is None:
            wrong.append(f"{name}: no element")
            continue
        origin = form if parent == "Form1" else measured[parent]
        place = [got["left"] - origin["left"], got["top"] - origin["top"], got["width"], got["height"]]
        for label, want, have in zip(("left", "top", "width", "height"), bounds, place):
            if want != "-" and abs(int(want) - have) >= 0.5:
                wrong.append(f"{name}: {label} {have:g}, design {want}")
        if caption and got["text"] is not None and got["text"] != caption:
            wrong.append(f"{name}: text {got['text']!r}, design {caption!r}")
    colour = c.browser.evaluate("getComputedStyle(document.getElementById('Form1')).backgroundColor")
    if colour != "rgb(166, 202, 240)":
        wrong.append(f"Form1: background {colour}")
    c.check(not wrong, "not as designed:\n  " + "\n  ".join(wrong))


FOCUSED = ("(names => { let e = document.activeElement; while (e && !names.includes(e.id)) e = e.parentElement;"
           " return e ? e.id : String(document.activeElement && document.activeElement.tagName); })")


def case_keyboard(c):
    controls, tab = design(c)
    c.make_dcim()
    c.open_card()
    c.window_opened()
    names = json.dumps(list(controls))

    def focused():
        return c.browser.evaluate(f"{FOCUSED}({names})")

    def press(key, code, key_code):
        c.browser.key(key, code, key_code)

    # The stops: each control of the design's order, a group once, at its checked radio button.
    def stops():
        checked, seen, result = set(c.checked()), set(), []
        for name in tab:
            group = controls[name]["parent"]
            if not group:
                result.append(name)
            elif group not in seen and name in checked:
                seen.add(group)
                result.append(name)
        return result

    c.check(focused() == tab[0], f"the focus is on {focused()} at start, not {tab[0]}")

    # After the last stop the focus may leave the page for the browser's
    # own controls (headless: none, the document itself) before it comes
    # round to the first stop; it must not land on any other control.
    def tab_round():
        expected = stops()
        got = [focused()]
        for _ in expected:
            press("Tab", "Tab", 9)
            got.append(focused())
        if got[-1] not in controls:
            press("Tab", "Tab", 9)
            got[-1] = focused()
        c.check(got == expected + [expected[0]], f"Tab goes {got}, not {expected + [expected[0]]}")

    tab_round()
    # Down within the first group checks the next choice, wrapping at the end.
    group1 = [n for n in tab if controls[n]["parent"] == controls[stops()[4]]["parent"]]
    for _ in range(4):
        press("Tab", "Tab", 9)
    c.check(focused() == group1[0], f"the focus is on {focused()}, not {group1[0]}")
    for step in range(1, len(group1) + 2):
        press("ArrowDown", "ArrowDown", 40)
        want = group1[step % len(group1)]
        c.check(focused() == want and want in c.checked(),
                f"Down {step}: focus on {focused()}, checked {c.checked()}, not {want}")
    # The group's stop is now its newly checked choice.
    for _ in range(len(stops()) - 4):
        press("Tab", "Tab", 9)
    if focused() not in controls:
        press("Tab", "Tab", 9)
    c.check(focused() == tab[0], f"the focus is on {focused()} after the round, not {tab[0]}")
    tab_round()


def case_accessibility(c):
    controls, _tab = design(c)
    c.make_dcim()
    c.open_card()
    c.window_opened()
    b = c.browser
    b.send("Accessibility.enable")
    b.send("DOM.enable")
    nodes = b.send("Accessibility.getFullAXTree")["nodes"]
    by_id = {n["nodeId"]: n for n in nodes}
    by_backend = {}
    for n in nodes:
        if "backendDOMNodeId" in n and not n.get("ignored"):
            by_backend.setdefault(n["backendDOMNodeId"], n)
    root = b.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]

    def value(node, field):
        return (node.get(field) or {}).get("value", "")

    def ax_node(element_id, role):
        """The accessible node of that role at the element or inside it."""
        found = b.send("DOM.querySelector", {"nodeId": root, "selector": f"#{element_id}"})["nodeId"]
        c.check(found, f"no element #{element_id}")
        described = b.send("DOM.describeNode", {"nodeId": found, "depth": -1})["node"]
        pending = [described]
        while pending:
            node = pending.pop(0)
            ax = by_backend.get(node["backendNodeId"])
            if ax and value(ax, "role") == role:
                return ax
            pending.extend(node.get("children", []))
        raise Failure(f"#{element_id} has no accessible {role}")

    def group_name(ax):
        parent = by_id.get(ax.get("parentId"))
        while parent:
            if value(parent, "role") in ("radiogroup", "group") and value(parent, "name"):
                return value(parent, "name")
            parent = by_id.get(parent.get("parentId"))
        return None

    wrong = []
    for name, control in controls.items():
        if name.startswith("RadioButton"):
            ax = ax_node(name, "radio")
            if value(ax, "name") != control["caption"].strip():
                wrong.append(f"{name}: named {value(ax, 'name')!r}")
            title = controls[controls[control["parent"]]["labelledBy"]]["caption"]
            if group_name(ax) != title:
                wrong.append(f"{name}: in the group {group_name(ax)!r}, not {title!r}")
    edit = ax_node("Edit1", "textbox")
    title = controls[controls["Edit1"]["labelledBy"]]["caption"]
    if value(edit, "name") != title:
        wrong.append(f"Edit1: named {value(edit, 'name')!r}, not {title!r}")
    c.check(not wrong, "what a screen reader hears:\n  " + "\n  ".join(wrong))


def check_language(c, accepted, lang, exit_caption):
    """The language the page shows, from the catalogue inside its inflated
    program: <html lang> names it, and the glue's words come from it."""
    shown = c.browser.evaluate("[document.documentElement.lang, Module.vantrelTr('Exit')]")
    c.check(shown == [lang, exit_caption], f"languages {accepted}: lang and 'Exit' {shown}")


def check_first_screen_in_german(c):
    """The first screen's texts as po/de.po has them, filled in once the
    page has chosen German; the product's name as it is."""
    sys.path.insert(0, os.path.join(SOURCE, "scripts"))
    import po2cpp  # the build's own reading of the catalogue
    german = {m["id"]: m["str"] for m in po2cpp.parse(os.path.join(SOURCE, "po", "de.po"))
              if m["id"] and m["str"] and not m["fuzzy"]}
    english = {
        "CardFolderText": "This page sets up the camera through two files, usercfg.txt and Save Config.txt, in the "
                          "root folder of the camera's card. Choose that folder, or drag the card's icon onto this page.",
        "NextWrite": "The browser then asks whether this page may edit the files in that folder: allow it, so that "
                     "the page can write the two files there.",
        "ChooseFolder": "Choose the camera card's folder",
    }
    shown = c.browser.evaluate(
        "Object.fromEntries(['CardFolderText', 'NextWrite', 'ChooseFolder']"
        ".map(id => [id, document.getElementById(id).textContent])"
        ".concat([['CardFolder', document.querySelector('#CardFolder h1').textContent]]))")
    c.check(shown.get("CardFolder") == "ZLQ-417M Vantrel Setup", f"the German first screen's heading: {shown}")
    for element, text in english.items():
        c.check(german.get(text), f"po/de.po has no German for {text!r}")
        c.check(shown.get(element) == german.get(text),
                f"the German first screen's {element}: {shown.get(element)!r}, not {german.get(text)!r}")


def case_language(c):
    # The browser's languages, the first the catalogue has chosen.
    rows = [("de-AT,en", "de", "Beenden"), ("zh-TW,pt-BR", "pt-BR", "Sair"), ("en-US,de", "en", "Exit")]
    for accepted, lang, exit_caption in rows:
        c.row = accepted
        c.start(flags=[f"--accept-lang={accepted}"])
        check_language(c, accepted, lang, exit_caption)
        if lang == "de":
            check_first_screen_in_german(c)
        c.browser.close()
        c.browser = None
        shutil.rmtree(os.path.join(c.work, "profile"))  # each row a browser of its own
    c.row = None


def case_firefox_language(c):
    c.start_firefox(c.downloads(), languages="ja,en")
    check_language(c, "ja,en", "ja", "終了")


def case_webkit_language(c):
    # WebKitGTK's language is the C library's locale: a German one is made
    # for the case, in its folder, from the system's locale sources.
    if not shutil.which("localedef") or not os.path.isfile("/usr/share/i18n/locales/de_DE"):
        skip("no localedef or no de_DE locale source (scripts/deps.sh browser installs locales)")
    locales = os.path.join(c.work, "locales")
    os.mkdir(locales)
    subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(locales, "de_DE.UTF-8")],
                   check=True, stdout=subprocess.DEVNULL)
    c.start_webkit({"LOCPATH": locales, "LC_ALL": "de_DE.UTF-8"})
    check_language(c, "de_DE.UTF-8", "de", "Beenden")


# Where each control's text lies against the box it must fit in, measured
# by the page's own layout: the text's Range, the control's inner box (a
# button's without its border), a radio button's text is its <span>.
MEASURE_TEXTS = """(names => names.map(name => {
    const e = document.getElementById(name);
    const kind = e && ["label", "button", "radio"].find(k => e.classList.contains(k));
    if (!kind) return null;
    const holder = kind === "radio" ? e.querySelector("span") : e;
    const range = document.createRange();
    range.selectNodeContents(holder);
    const t = range.getBoundingClientRect(), b = e.getBoundingClientRect();
    const inner = {left: b.left + e.clientLeft, right: b.left + e.clientLeft + e.clientWidth};
    return {name, kind, shown: holder.textContent, text: {left: t.left, right: t.right, top: t.top, bottom: t.bottom},
            box: {left: b.left, right: b.right, top: b.top, bottom: b.bottom}, inner};
}).filter(m => m))"""


def languages():
    """English and every language of po/LINGUAS, as their catalogue codes."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po", "LINGUAS")) as f:
        return ["en"] + [code for line in f for code in line.split("#", 1)[0].split()]


def case_fit(c):
    # Every text of the window fits its control in every language of the
    # catalogue, at 100 % and at 200 % (the screen's device scale factor),
    # the language the browser's first. A label, as large as its text, must
    # stay in the window and off every other control. Widths only: a text's
    # height is its font's, whatever the words.
    controls, _tab = design(c)
    names = json.dumps(list(controls))
    c.make_dcim()
    wrong = []
    for language in languages():
        c.row = language
        c.open_card(flags=[f"--accept-lang={language.replace('_', '-')}"])
        c.window_opened()
        for scale in (1, 2):
            c.browser.send("Emulation.setDeviceMetricsOverride",
                           {"width": 1024, "height": 768, "deviceScaleFactor": scale, "mobile": False})
            form = c.browser.evaluate("(r => ({left: r.left, right: r.right}))"
                                      "(document.getElementById('Form1').getBoundingClientRect())")
            measured = c.browser.evaluate(f"{MEASURE_TEXTS}({names})")
            wanted = c.browser.evaluate(f"{json.dumps([m['name'] for m in measured])}"
                                        f".map(n => Module.vantrelTr({json.dumps(controls)}[n].caption))")
            places = {m["name"]: m["box"] for m in measured}
            for m, shown in zip(measured, wanted):
                english = controls[m["name"]]["caption"]
                where = f"{language} at {scale}x: {english!r} on {m['name']} (shown {m['shown']!r})"
                if m["shown"] != shown:
                    wrong.append(f"{where}: not the catalogue's {shown!r}")
                text, inner = m["text"], m["inner"]
                if m["kind"] != "label" and (text["left"] < inner["left"] - 0.5 or text["right"] > inner["right"] + 0.5):
                    wrong.append(f"{where}: {text['right'] - text['left']:.1f} px wide, ends at "
                                 f"{text['right'] - inner['left']:.1f} in a box of {inner['right'] - inner['left']:.1f}")
                if m["kind"] == "label":
                    box = m["box"]
                    if box["right"] > form["right"]:
                        wrong.append(f"{where}: reaches {box['right'] - form['left']:.1f}, past the window")
                    for other, theirs in places.items():
                        if other != m["name"] and controls[other]["parent"] == "" and \
                                box["left"] < theirs["right"] and theirs["left"] < box["right"] and \
                                box["top"] < theirs["bottom"] and theirs["top"] < box["bottom"]:
                            wrong.append(f"{where}: runs into {other}")
        c.browser.close()
        c.browser = None
        shutil.rmtree(os.path.join(c.work, "profile"))  # each language a browser of its own
    c.row = None
    c.check(not wrong, "texts that do not fit:\n  " + "\n  ".join(wrong))


CASES = {
    "fresh-card": case_fresh_card,
    "served-over-http": case_served_over_http,
    "saved-choices-restored": case_saved_choices_restored,
    "german-writes-the-same-bytes": case_german_writes_the_same_bytes,
    "short-saved-file": case_short_saved_file,
    "default": case_default,
    "exit": case_exit,
    "full-card": case_full_card,
    "card-removed": case_card_removed,
    "read-only-usercfg": case_read_only_usercfg,
    "no-permission": case_no_permission,
    "permission-refused": case_permission_refused,
    "download-fallback": case_download_fallback,
    "read-card-dropped": case_read_card_dropped,
    "read-not-a-card": case_read_not_a_card,
    "firefox-saved-choices": case_firefox_saved_choices,
    "firefox-short-saved-file": case_firefox_short_saved_file,
    "not-a-card": case_not_a_card,
    "folder-deliveries": case_folder_deliveries,
    "webkit-saved-choices": case_webkit_saved_choices,
    "webkit-skip": case_webkit_skip,
    "layout": case_layout,
    "keyboard": case_keyboard,
    "accessibility": case_accessibility,
    "language": case_language,
    "firefox-language": case_firefox_language,
    "webkit-language": case_webkit_language,
    "fit": case_fit,
}


class Skip(Exception):
    pass


class OutOfTime(Exception):
    """The case's deadline passed, or ctest ended it: not a check that failed,
    and not caught by a table's rows."""


def skip(why):
    raise Skip(why)


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(CASES))
        return 0
    if len(argv) != 5 or argv[1] not in CASES:
        print(f"usage: {argv[0]} --list | CASE PAGE WEB-COMPOSE TABLE", file=sys.stderr)
        return 2
    name, page, helper, table = argv[1:]
    if not os.path.isfile(page):
        print(f"SKIP: no web page at {page} (make web builds it)")
        return SKIP
    if not name.startswith(("firefox-", "webkit-")) and not cdp.chromium_path():
        print("SKIP: no chromium (scripts/deps.sh test installs it)")
        return SKIP
    work = tempfile.mkdtemp(prefix="vantrel-web.")
    os.chmod(work, 0o755)
    case = None
    status = 0
    started = time.monotonic()

    def stop(signum, _frame):
        if cdp.held(signum):
            return
        raise OutOfTime(f"past the case's deadline of {DEADLINE:g} s" if signum == signal.SIGALRM
                        else f"ended by signal {signal.Signals(signum).name}")

    signal.signal(signal.SIGALRM, stop)
    signal.signal(signal.SIGTERM, stop)
    signal.setitimer(signal.ITIMER_REAL, DEADLINE)
    try:
        case = Case(page, helper, table, work)
        CASES[name](case)
        print(f"PASS: web.{name} ({time.monotonic() - started:.1f} s)")
    except Skip as why:
        print(f"SKIP: {why}")
        status = SKIP
    except Failure as failure:
        print(f"FAIL: web.{name}: {failure}\n{case.report()}", file=sys.stderr)
        status = 1
    except OutOfTime as why:
        # The browser may be what hangs: its page is not read.
        row = f" in the row {case.row!r}" if case and case.row else ""
        print(f"FAIL: web.{name}: {why}{row}", file=sys.stderr)
        status = 1
    finally:
        # Whatever was started is ended, however the case ended; a second
        # signal does not cut that short.
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        if case:
            case.close()
        cdp.end_all()
        shutil.rmtree(work, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
