"""A small classic WebDriver client (HTTP and JSON, the standard library
only): Debian's WebKitWebDriver, which drives WebKitGTK's MiniBrowser, on a
private Xvfb, as cdp.py drives Chromium.

Every wait is bounded and on a condition. The driver and Xvfb each run in a
session of their own, the browser and its processes in the driver's: each
is ended by its group id. The driver binds port 0 and the port it got is
read from the kernel's table of its listening sockets (no free port picked
and let go first).
"""

import glob
import json
import os
import select
import shutil
import time
import urllib.error
import urllib.request

from cdp import Failure, check_running, end, launch, wait_for


def driver_path():
    return shutil.which("WebKitWebDriver")


def minibrowser_path():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


def start_x(work):
    """A private Xvfb; its process and its display (":N"), which Xvfb
    writes once it accepts clients."""
    ready, told = os.pipe()
    try:
        process = launch(["Xvfb", "-displayfd", str(told), "-noreset", "-nolisten", "tcp",
                          "-screen", "0", "1280x1024x24"], dict(os.environ), os.path.join(work, "xvfb.log"),
                         pass_fds=[told])
        os.close(told)
        told = None
        said = b""
        deadline = time.monotonic() + 30
        while not said.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([ready], [], [], left)[0]:
                end(None, process)
                raise Failure("Xvfb did not say its display within 30 s")
            chunk = os.read(ready, 16)
            if not chunk:
                end(None, process)
                raise Failure(f"Xvfb ended with status {process.wait(timeout=10)} before saying its display")
            said += chunk
        return process, ":" + said.decode().strip()
    finally:
        os.close(ready)
        if told is not None:
            os.close(told)


def listening_port(pid):
    """The TCP port a process listens on at 127.0.0.1, or None yet."""
    sockets = set()
    try:
        for fd in os.listdir(f"/proc/{pid}/fd"):
            try:
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
            except OSError:
                continue
            if target.startswith("socket:["):
                sockets.add(target[len("socket:["):-1])
        with open("/proc/net/tcp") as f:
            rows = [line.split() for line in f.read().splitlines()[1:]]
    except OSError:
        return None
    for row in rows:
        local, state, inode = row[1], row[3], row[9]
        if state == "0A" and inode in sockets and local.startswith("0100007F:"):  # LISTEN on 127.0.0.1
            return int(local.split(":")[1], 16)
    return None


class Browser:
    """One MiniBrowser in a WebDriver session, with its first window."""

    def __init__(self, work, locale=None):
        """locale: the browser's environment for a locale other than the
        case's ({"LOCPATH": ..., "LC_ALL": ...}): WebKitGTK takes its
        language from the C library's locale, so that locale must exist."""
        self.console = []
        self.driver = None
        self.x = None
        self.session = None
        self.base = None
        self.log_path = os.path.join(work, "webkitwebdriver.log")
        # Its settings and caches in the case's folder, not the user's.
        home = os.path.join(work, "webkit-home")
        os.mkdir(home)
        try:
            self.x, display = start_x(work)
            environment = dict(os.environ, DISPLAY=display, HOME=home, XDG_CONFIG_HOME=home,
                               XDG_CACHE_HOME=home, XDG_DATA_HOME=home, XDG_RUNTIME_DIR=home)
            environment.pop("WAYLAND_DISPLAY", None)
            environment.update(locale or {})
            self.driver = launch([driver_path(), "--port=0"], environment, self.log_path)

            def port():
                check_running("WebKitWebDriver", self.driver, self.log_path)
                return listening_port(self.driver.pid)

            self.base = f"http://127.0.0.1:{wait_for('WebKitWebDriver to listen', port, timeout=30)}"
            options = {"binary": minibrowser_path(), "args": ["--automation"]}
            answer = self.call("POST", "/session", {"capabilities": {"alwaysMatch": {
                "webkitgtk:browserOptions": options}}}, timeout=60)
            self.session = f"/session/{answer['sessionId']}"
        except BaseException:
            self.close()
            raise

    # ---- The protocol -----------------------------------------------------

    def call(self, method, path, body=None, timeout=15.0):
        """One command; its value, or Failure with the driver's error."""
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json; charset=utf-8"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.load(response)["value"]
        except urllib.error.HTTPError as e:
            try:
                value = json.load(e)["value"]
                said = f"{value.get('error')}: {value.get('message')}"
            except (ValueError, KeyError, AttributeError):
                said = str(e)
            raise Failure(f"{method} {path}: {said}") from None
        except (OSError, ValueError) as e:
            raise Failure(f"{method} {path}: no answer from WebKitWebDriver ({e})") from None

    # ---- The page -----------------------------------------------------------

    def evaluate(self, expression, timeout=10.0):
        """The value of a JavaScript expression in the page (a promise
        awaited), carried as JSON."""
        script = ("const done = arguments[arguments.length - 1];"
                  f" Promise.resolve().then(() => ({expression}))"
                  ".then(v => done({value: JSON.stringify(v === undefined ? null : v)}),"
                  " e => done({error: String(e && e.stack || e)}));")
        answer = self.call("POST", f"{self.session}/execute/async", {"script": script, "args": []},
                           timeout=timeout + 5)
        if "error" in answer:
            raise Failure(f"{expression}: {answer['error']}")
        return json.loads(answer["value"])

    def wait_true(self, what, expression, timeout=10.0):
        return wait_for(what, lambda: self.evaluate(expression), timeout)

    def navigate(self, url):
        self.call("POST", f"{self.session}/url", {"url": url}, timeout=30)

    def set_files(self, selector, paths):
        """The files a user picks in the file input's dialog."""
        element = self.call("POST", f"{self.session}/element", {"using": "css selector", "value": selector})
        reference = next(iter(element.values()))
        self.call("POST", f"{self.session}/element/{reference}/value", {"text": "\n".join(paths)})

    def click_at(self, x, y):
        """A real click at x, y of the page's viewport."""
        self.call("POST", f"{self.session}/actions", {"actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport"},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})

    def report(self):
        """What the driver said, for a failing case."""
        try:
            with open(self.log_path, errors="replace") as log:
                said = log.readlines()[-20:]
        except OSError:
            said = []
        return "\n".join(["---- WebKitWebDriver's log ----"] + [line.rstrip() for line in said or ["(nothing)"]])

    def close(self):
        """Ends the session (MiniBrowser closes), then the driver, which
        does not end on SIGTERM, and what it started, and Xvfb, by their
        group ids."""
        if self.session:
            try:
                self.call("DELETE", self.session, timeout=5)
            except Failure:
                pass
            self.session = None
        end(None, self.driver, grace=0)
        end(None, self.x)
