"""A small DevTools-protocol client: Debian's chromium, headless, in a
fresh profile, driven over one WebSocket (Debian's python3-websocket).

Every wait is bounded and on a condition; Chromium is ended by its pid. The
page's console and exceptions are kept, so that a failing case can show
them (Browser.report).
"""

import json
import os
import shutil
import signal
import subprocess
import time

CHROMIUM_FLAGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--remote-debugging-port=0",
    "--window-size=1024,768",
]

# A script run before the page that takes the File System Access API away,
# as Firefox and Safari are without it.
WITHOUT_FOLDER_ACCESS = """
delete window.showDirectoryPicker;
if (window.DataTransferItem) delete DataTransferItem.prototype.getAsFileSystemHandle;
"""

# Chromium's per-origin setting for writing a folder, by default for every
# file:// page: where a user who pressed "Allow" stands, or "Block".
WRITE_ALLOWED = 1
WRITE_BLOCKED = 2
FILE_PAGES = "file:///*"


def write_setting(setting, site=FILE_PAGES):
    return {"profile": {"content_settings": {"exceptions": {
        "file_system_write_guard": {f"{site},*": {"setting": setting}}}}}}

# The id of the nobody user, as whom Chromium runs when the tests run as root
# (CI), so that file permissions bind it as they bind a user.
NOBODY = 65534


class Failure(Exception):
    """A case's check that did not hold."""


def chromium_path():
    return shutil.which("chromium")


def wait_for(what, condition, timeout=10.0, interval=0.05):
    """condition() until it returns something true, at most timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def unprivileged():
    """Whether Chromium is started as nobody (the tests run as root)."""
    return os.geteuid() == 0


def hand_to_browser(path):
    """Makes path the browser user's, so that it can write there."""
    if unprivileged():
        os.chown(path, NOBODY, NOBODY)


class Browser:
    """One headless Chromium with one page target, attached over a flat session."""

    def __init__(self, work, write=WRITE_ALLOWED, flags=(), site=FILE_PAGES):
        """write: the profile's write setting for the pages of site (an
        origin such as http://127.0.0.1:8000), or None for a profile where
        the user was never asked; flags: more of Chromium's flags."""
        self.work = work
        self.console = []
        self.events = []
        self.process = None
        self.socket = None
        self.next_id = 0
        self.session = None
        profile = os.path.join(work, "profile")
        os.makedirs(os.path.join(profile, "Default"))
        if write is not None:
            with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
                json.dump(write_setting(write, site), f)
        for root, dirs, files in os.walk(profile):
            for name in [root] + [os.path.join(root, n) for n in dirs + files]:
                hand_to_browser(name)
        command = [chromium_path()] + CHROMIUM_FLAGS + list(flags) + [f"--user-data-dir={profile}", "about:blank"]
        environment = dict(os.environ, HOME=profile)
        if unprivileged():
            command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
        self.log_path = os.path.join(work, "chromium.log")
        self.process = launch(command, environment, self.log_path)
        try:
            self._connect(os.path.join(profile, "DevToolsActivePort"))
        except BaseException:
            self.close()
            raise

    def _connect(self, port_file):
        def read_port():
            check_running("chromium", self.process, self.log_path)
            try:
                with open(port_file) as f:
                    lines = f.read().split("\n")
            except FileNotFoundError:
                return None
            return lines if len(lines) >= 2 and lines[1] else None

        port, path = wait_for("Chromium's DevToolsActivePort", read_port, timeout=30)[:2]
        # Imported where a browser is driven: listing the cases (web.py
        # --list, which CMake runs) needs no python3-websocket.
        import websocket

        self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}{path}", timeout=10,
                                                  suppress_origin=True)
        targets = self.send("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.send("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page", "Runtime", "Log"):
            self.send(f"{domain}.enable")

    # ---- The protocol -----------------------------------------------------

    def _receive(self, deadline):
        message = receive(self.socket, deadline)
        if message is None:
            return None
        method = message.get("method")
        if method == "Runtime.consoleAPICalled":
            p = message["params"]
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])
            self.console.append(f"console.{p['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            d = message["params"]["exceptionDetails"]
            self.console.append(f"exception: {d.get('exception', {}).get('description', d.get('text'))}")
        elif method == "Log.entryAdded":
            e = message["params"]["entry"]
            self.console.append(f"log.{e['level']}: {e['text']} {e.get('url', '')}".rstrip())
        if method:
            self.events.append(message)
        return message

    def send(self, method, params=None, session=True, timeout=15.0):
        """One command; its result, or Failure with the protocol's error."""
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = self.session
        self.socket.send(json.dumps(request))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            message = self._receive(deadline)
            if message and message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})
        raise Failure(f"no answer to {method} in {timeout:g} s")

    def wait_event(self, what, predicate, timeout=10.0):
        """The first event (kept or to come) for which predicate holds."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if predicate(event):
                    self.events.remove(event)
                    return event
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {timeout:g} s waiting for {what}")
            self._receive(min(deadline, time.monotonic() + 0.2))

    # ---- The page -----------------------------------------------------------

    def evaluate(self, expression, timeout=10.0):
        """The value of a JavaScript expression in the page (a promise awaited)."""
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in result:
            d = result["exceptionDetails"]
            raise Failure(f"{expression}: {d.get('exception', {}).get('description', d.get('text'))}")
        return result["result"].get("value")

    def wait_true(self, what, expression, timeout=10.0):
        return wait_for(what, lambda: self.evaluate(expression), timeout)

    def navigate(self, url):
        self.events.clear()
        self.send("Page.navigate", {"url": url})
        self.wait_event("the page's load", lambda e: e["method"] == "Page.loadEventFired", timeout=30)

    def click_at(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})

    def key(self, key, code, key_code):
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                 "windowsVirtualKeyCode": key_code})

    def drop_folder(self, path, x=20, y=20):
        """A folder dragged from the file manager and dropped on the page at x, y."""
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.send("Input.dispatchDragEvent", {"type": kind, "x": x, "y": y, "data": data})

    def screenshot(self, path, clip=None):
        import base64
        params = {"format": "png", "captureBeyondViewport": False}
        if clip:
            params["clip"] = dict(clip, scale=1)
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.send("Page.captureScreenshot", params)["data"]))

    def report(self):
        """What the page said, for a failing case."""
        lines = ["---- the page's console and exceptions ----"] + (self.console or ["(nothing)"])
        return "\n".join(lines)

    def close(self):
        """Ends Chromium by its pid (and what it started, by its group id)."""
        end(self.socket, self.process)


# Every browser (and X server) launch() started and end() has not ended
# yet: what a case cut short leaves is ended at its end (end_all).
STARTED = []
# While launch() starts a process, a signal that ends the case waits until
# the process is on STARTED (see held). Not blocked: a blocked signal would
# stay blocked in the process started.
_holding = False
_held = []


def held(signum):
    """For a signal handler: whether the signal is kept until launch() has
    put the process it is starting on STARTED, where it is sent again."""
    if _holding:
        _held.append(signum)
    return _holding


def launch(command, environment, log_path, **options):
    """A browser started in a session of its own, its output in log_path."""
    global _holding
    _holding = True
    try:
        with open(log_path, "wb") as log:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=environment,
                                       start_new_session=True, **options)
        STARTED.append(process)
    finally:
        _holding = False
        while _held:
            signal.raise_signal(_held.pop())
    return process


def check_running(name, process, log_path):
    """Failure, with the end of its log, if the browser has ended."""
    if process.poll() is not None:
        with open(log_path, errors="replace") as log:
            said = "".join(log.readlines()[-20:])
        raise Failure(f"{name} ended at start with status {process.returncode}:\n{said}")


def receive(socket, deadline):
    """The next JSON message on the socket, or None at the deadline."""
    import websocket

    socket.settimeout(max(0.01, deadline - time.monotonic()))
    try:
        return json.loads(socket.recv())
    except websocket.WebSocketTimeoutException:
        return None


def end(socket, process, grace=10.0):
    """Closes a browser's socket and ends the browser by its pid (given
    grace seconds after SIGTERM, none: SIGKILL at once), then what it
    started, by its group id."""
    if socket:
        try:
            socket.close()
        except OSError:
            pass
    if not process:
        return
    if process.poll() is None:
        if grace:
            process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    if process in STARTED:
        STARTED.remove(process)


def end_all():
    """Ends every process launch() started that is still on the list."""
    for process in list(STARTED):
        end(None, process)
