#!/usr/bin/env python3
"""The exported example sheet in headless Chromium.

Builds the example sheet, exports it with `folioforge-cli html`, opens the page from a
file:// URL and drives the browser over the DevTools protocol on a pipe (no network, no
extra packages): page 1 is shown and page 2 hidden, a real mouse click on the second tab
swaps the pages and the tab colours, and boxes and the image sit where the sheet puts them
(inches x 96 from the page block's inner corner). Screenshots of both pages stay in OUT.

Usage: html_browser.py CLI MAKE_EXAMPLE WEAPONS_CSV OUT
Exit 77 (skipped) when Chromium is not installed.
"""
import base64
import contextlib
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def find_chromium():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class Browser:
    """Chromium with --remote-debugging-pipe: requests on fd 3, answers on fd 4, each
    message one JSON text ended by a zero byte."""

    def __init__(self, exe, profile, log):
        to_chrome_r, self.to_chrome = os.pipe()
        self.from_chrome, from_chrome_w = os.pipe()

        def wire_fds():
            # Through high numbers first, so that neither pipe end is overwritten by the other.
            a, b = os.dup(to_chrome_r), os.dup(from_chrome_w)
            os.dup2(a, 3)
            os.dup2(b, 4)

        args = [exe, "--headless", "--disable-gpu", "--no-first-run",
                "--no-default-browser-check", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-extensions",
                "--hide-scrollbars", "--disable-dev-shm-usage", "--remote-debugging-pipe",
                "--window-size=900,1200",
                "--user-data-dir=" + profile, "about:blank"]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # the sandbox refuses to run as root
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                     preexec_fn=wire_fds, close_fds=False)
        os.close(to_chrome_r)
        os.close(from_chrome_w)
        self.buf = b""
        self.next_id = 0
        self.events = []
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=10)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.to_chrome)
        os.close(self.from_chrome)

    def _read_message(self, deadline):
        while b"\0" not in self.buf:
            if time.monotonic() > deadline:
                raise TimeoutError("no answer from Chromium")
            ready, _, _ = select.select([self.from_chrome], [], [], 0.5)
            if ready:
                chunk = os.read(self.from_chrome, 65536)
                if not chunk:
                    raise RuntimeError("Chromium closed the pipe (exit %s)" % self.proc.poll())
                self.buf += chunk
        msg, self.buf = self.buf.split(b"\0", 1)
        return json.loads(msg)

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        msg = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            msg["sessionId"] = self.session
        os.write(self.to_chrome, json.dumps(msg).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            if "method" in answer:
                self.events.append(answer)

    def wait_event(self, method, timeout=30):
        deadline = time.monotonic() + timeout
        while True:
            for i, e in enumerate(self.events):
                if e["method"] == method:
                    return self.events.pop(i)
            self.events.append(self._read_message(deadline))

    def open_page(self, url, domains=("Page",)):
        """Opens url in a new tab with the events of the DevTools domains enabled."""
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        self.session = self.call("Target.attachToTarget",
                                 {"targetId": target["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in domains:
            self.call(domain + ".enable")
        self.call("Page.navigate", {"url": url})
        self.wait_event("Page.loadEventFired")

    def js(self, expression):
        r = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        if "exceptionDetails" in r:
            raise RuntimeError("script failed: %s" % r["exceptionDetails"])
        return r["result"].get("value")

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))


@contextlib.contextmanager
def browser_session(exe, log_name, browser_class=Browser):
    """A browser with a fresh profile for the with-block; when the block fails, the tail of
    Chromium's log is shown before the error goes on."""
    with tempfile.TemporaryDirectory() as profile, open(log_name, "wb") as log:
        b = browser_class(exe, profile, log)
        try:
            yield b
        except Exception:
            b.close()
            with open(log_name, "rb") as f:
                sys.stdout.write(f.read()[-3000:].decode(errors="replace"))
            raise
        b.close()


failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def state(b):
    return b.js("""(() => {
        const s = id => getComputedStyle(document.getElementById(id));
        return {p0: s('page_0').visibility, p1: s('page_1').visibility,
                t0: s('pagetab_0').backgroundColor, t1: s('pagetab_1').backgroundColor};
    })()""")


def rects_in(b, page_id):
    """The page block's inner top-left corner and the rectangles of its child blocks."""
    return b.js("""(() => {
        const p = document.getElementById('%s');
        const r = p.getBoundingClientRect();
        const kids = Array.from(p.querySelectorAll('div, img')).map(e => {
            const k = e.getBoundingClientRect();
            return {tag: e.tagName, x: k.left, y: k.top, w: k.width, h: k.height,
                    bg: getComputedStyle(e).backgroundColor,
                    natural: e.tagName == 'IMG' ? e.naturalWidth : -1};
        });
        return {x: r.left + p.clientLeft, y: r.top + p.clientTop, kids: kids};
    })()""" % page_id)


def px(inches):
    return round(inches * 96)  # Python rounds halves to even, as the export does


def expect_block(page, pts, extra, what, bg=None, tag="DIV"):
    (x0, y0), (x2, y2) = pts[0], pts[2]
    want = (page["x"] + px(x0), page["y"] + px(y0), px(x2 - x0) + extra, px(y2 - y0) + extra)
    hits = [k for k in page["kids"] if k["tag"] == tag and
            (k["x"], k["y"], k["w"], k["h"]) == want and (bg is None or k["bg"] == bg)]
    check(hits, "%s: no %s at %s with background %s among %s" % (
        what, tag, want, bg, [(k["x"], k["y"], k["w"], k["h"], k["bg"])
                              for k in page["kids"] if k["tag"] == tag][:40]))
    return hits[0] if hits else None


def rgb(color):
    return "rgb(%d, %d, %d)" % (color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF)


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    cli, make_example, weapons, out = sys.argv[1:]
    exe = find_chromium()
    if not exe:
        print("SKIP: Chromium is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    sheet = os.path.join(out, "example-sheet.csd")
    page_file = os.path.join(out, "example-sheet.htm")
    subprocess.run([make_example, sheet, weapons], check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run([cli, "html", sheet, "-o", page_file], check=True, env=env)
    info = json.loads(subprocess.run([cli, "info", sheet], check=True, env=env,
                                     stdout=subprocess.PIPE).stdout)
    pages = info["Pages"]

    log_name = os.path.join(out, "chromium.log")
    with browser_session(exe, log_name) as b:
        b.open_page("file://" + os.path.abspath(page_file))
        s = state(b)
        check(s == {"p0": "visible", "p1": "hidden", "t0": "rgb(255, 255, 255)",
                    "t1": "rgb(221, 221, 221)"}, "before the click: %s" % s)
        tabs = b.js("""[0, 1].map(i => {
            const t = document.getElementById('pagetab_' + i);
            const r = t.getBoundingClientRect();
            return [r.left, r.top, r.width, r.height, t.textContent];
        })""")
        # 100 x 20 plus the border, 100 pixels apart.
        check(tabs == [[10, 10, 102, 22, pages[0]["Name"]],
                       [110, 10, 102, 22, pages[1]["Name"]]], "tabs at %s" % tabs)

        first = rects_in(b, "page_0")
        check((first["x"], first["y"]) == (11, 31), "page 1 inner corner at %s" % first)
        boxes = [o for o in pages[0]["Objects"] if o["FTypeID"] == 1]
        check(len(boxes) >= 1, "the example has boxes on page 1")
        for o in boxes:
            expect_block(first, o["Points"], 2, "box %s" % o["FFieldName"],
                         rgb(o["FFillColor"]) if o["FisFilled"] else "rgba(0, 0, 0, 0)")
        edits = [o for o in pages[0]["Objects"] if o["FTypeID"] == 3]
        for o in edits:
            # Edit fields are 2 pixels shorter than the sheet's box and have no border.
            (x0, y0), (x2, y2) = o["Points"][0], o["Points"][2]
            want = (first["x"] + px(x0), first["y"] + px(y0), px(x2 - x0), px(y2 - y0) - 2)
            check(any((k["x"], k["y"], k["w"], k["h"]) == want and
                      k["bg"] == "rgb(255, 191, 191)" for k in first["kids"]),
                  "edit field %s not at %s" % (o["FFieldName"], want))
        b.screenshot(os.path.join(out, "page-1.png"))

        # A real click in the middle of the second tab.
        x, y, w, h, _ = tabs[1]
        b.click(x + w / 2, y + h / 2)
        s = state(b)
        check(s == {"p0": "hidden", "p1": "visible", "t0": "rgb(221, 221, 221)",
                    "t1": "rgb(255, 255, 255)"}, "after the click: %s" % s)

        second = rects_in(b, "page_1")
        images = [o for o in pages[1]["Objects"] if o["FTypeID"] in (4, 7) and o["Image"]]
        check(len(images) == 1, "the example has one image on page 2")
        for o in images:
            frame = expect_block(second, o["Points"], 2, "image frame %s" % o["FFieldName"])
            img = expect_block({"x": second["x"] + 1, "y": second["y"] + 1,
                                "kids": second["kids"]}, o["Points"], 0,
                               "image %s" % o["FFieldName"], tag="IMG")
            check(frame is not None and img is not None and img["natural"] > 0,
                  "the image's PNG did not load: %s" % img)
        b.screenshot(os.path.join(out, "page-2.png"))

        # And back with the first tab.
        x, y, w, h, _ = tabs[0]
        b.click(x + w / 2, y + h / 2)
        s = state(b)
        check(s["p0"] == "visible" and s["p1"] == "hidden", "back on page 1: %s" % s)

    if failures:
        print("%d check(s) failed; the page and screenshots are in %s" % (len(failures), out))
        return 1
    print("html in Chromium: all checks passed (screenshots in %s)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
