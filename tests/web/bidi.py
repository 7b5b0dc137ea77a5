"""A small WebDriver BiDi client: Debian's firefox-esr, headless, in a fresh
profile, driven over one WebSocket (Debian's python3-websocket), as cdp.py
drives Chromium.

Every wait is bounded and on a condition; Firefox is ended by its pid. The
page's console and errors are kept, so that a failing case can show them
(Browser.report).
"""

import json
import os
import shutil
import time

import websocket

from cdp import Failure, check_running, end, launch, receive, wait_for

# The profile's settings: downloads saved into one folder without a
# question, and nothing fetched from the network.
PREFERENCES = {
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.alwaysOpenPanel": False,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}


def firefox_path():
    return shutil.which("firefox-esr")


class Browser:
    """One headless Firefox with its first tab, in a BiDi session."""

    def __init__(self, work, downloads, languages=None):
        """downloads: the folder the profile saves downloads into;
        languages: the browser's, as Accept-Language lists them ("ja,en")."""
        self.console = []
        self.events = []
        self.process = None
        self.socket = None
        self.next_id = 0
        profile = os.path.join(work, "firefox-profile")
        os.makedirs(profile)
        preferences = dict(PREFERENCES, **{"browser.download.dir": downloads})
        if languages:
            preferences["intl.accept_languages"] = languages
        with open(os.path.join(profile, "user.js"), "w") as f:
            for name, value in preferences.items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        command = [firefox_path(), "--headless", "--no-remote", "--remote-debugging-port=0",
                   "--profile", profile, "about:blank"]
        self.log_path = os.path.join(work, "firefox.log")
        self.process = launch(command, dict(os.environ, HOME=profile, MOZ_CRASHREPORTER_DISABLE="1"),
                              self.log_path)
        try:
            self._connect(os.path.join(profile, "WebDriverBiDiServer.json"))
        except BaseException:
            self.close()
            raise

    def _connect(self, server_file):
        def read_port():
            check_running("firefox", self.process, self.log_path)
            try:
                with open(server_file) as f:
                    return json.load(f)["ws_port"]
            except (FileNotFoundError, ValueError, KeyError):
                return None

        port = wait_for("Firefox's WebDriverBiDiServer.json", read_port, timeout=60)
        self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=10,
                                                  suppress_origin=True)
        self.send("session.new", {"capabilities": {}}, timeout=30)
        self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]
        self.send("session.subscribe", {"events": ["log.entryAdded", "browsingContext.load"]})

    # ---- The protocol -----------------------------------------------------

    def _receive(self, deadline):
        message = receive(self.socket, deadline)
        if message is None:
            return None
        if message.get("method") == "log.entryAdded":
            p = message["params"]
            self.console.append(f"{p.get('type')}.{p.get('level')}: {p.get('text')}")
        if message.get("type") == "event":
            self.events.append(message)
        return message

    def send(self, method, params, timeout=15.0):
        """One command; its result, or Failure with the protocol's error."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            message = self._receive(deadline)
            if message and message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise Failure(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})
        raise Failure(f"no answer to {method} in {timeout:g} s")

    # ---- The page -----------------------------------------------------------

    def _call(self, expression, timeout):
        result = self.send("script.evaluate", {"expression": expression, "awaitPromise": True,
                                               "target": {"context": self.context}}, timeout=timeout)
        if result.get("type") == "exception":
            d = result["exceptionDetails"]
            raise Failure(f"{expression}: {d.get('text')}")
        return result["result"]

    def evaluate(self, expression, timeout=10.0):
        """The value of a JavaScript expression in the page (a promise
        awaited), carried as JSON."""
        result = self._call(f"Promise.resolve({expression}).then(v => JSON.stringify(v === undefined ? null : v))",
                            timeout)
        return json.loads(result["value"])

    def wait_true(self, what, expression, timeout=10.0):
        return wait_for(what, lambda: self.evaluate(expression), timeout)

    def element(self, selector):
        """A reference to the page's element, for commands that take one."""
        result = self._call(f"document.querySelector({json.dumps(selector)})", 10.0)
        if result.get("type") != "node":
            raise Failure(f"no element {selector}")
        return {"sharedId": result["sharedId"]}

    def navigate(self, url):
        self.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"}, timeout=30)

    def set_files(self, selector, paths):
        """The files a user picks in the file input's dialog."""
        self.send("input.setFiles", {"context": self.context, "element": self.element(selector), "files": paths})

    def click_at(self, x, y):
        """A real click at x, y of the page's viewport."""
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
            "actions": [{"type": "pointerMove", "x": int(x), "y": int(y)},
                        {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}]})

    def screenshot(self, path, clip=None):
        import base64
        params = {"context": self.context}
        if clip:
            params["clip"] = dict(clip, type="box")
        with open(path, "wb") as f:
            f.write(base64.b64decode(self.send("browsingContext.captureScreenshot", params)["data"]))

    def report(self):
        """What the page said, for a failing case."""
        lines = ["---- the page's console and errors ----"] + (self.console or ["(nothing)"])
        return "\n".join(lines)

    def close(self):
        """Ends Firefox by its pid (and what it started, by its group id)."""
        end(self.socket, self.process)
