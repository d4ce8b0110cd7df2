#!/usr/bin/env python3
"""A shared sheet that tries to run script in its exported page, in headless Chromium.

Writes a sheet definition whose label text, edit field text, font name and page names carry
markup (script elements, an image with an error handler, a quote that leaves the style
attribute, a declaration that loads a remote image), exports it with `folioforge-cli html`
and opens the page: the DOM holds every text as text, the page's own page-switching script is
its only script, no handler of the sheet runs, no dialog opens and nothing is fetched.

Usage: html_hostile.py CLI OUT
Exit 77 (skipped) when Chromium is not installed.
"""
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "common"))
from csd_writer import sheet  # noqa: E402
from html_browser import SKIP, Browser, browser_session, find_chromium  # noqa: E402

# Every payload leaves a mark in window.ffRan when it runs.
LABEL = "<script>alert(1);window.ffRan='label'</script>"
EDIT = "<img src=x onerror=\"window.ffRan='edit'\">"
FONT = "\"><script>window.ffRan='font'</script>"
FONT_CSS = "Arial; background-image: url(http://192.0.2.1/t.png)"
PAGE1 = "<b onmouseover=alert(1)>Front</b>"
PAGE2 = "Back' onclick='window.ffRan=\"tab\"' x='"


class DialogDismissingBrowser(Browser):
    """Records and dismisses every dialog the page opens, so that such a page still loads."""

    def __init__(self, *args):
        super().__init__(*args)
        self.dialogs = []

    def _read_message(self, deadline):
        msg = super()._read_message(deadline)
        while msg.get("id", 0) > 1000000:  # the answer to a dismissal below
            msg = super()._read_message(deadline)
        if msg.get("method") == "Page.javascriptDialogOpening":
            self.dialogs.append(msg["params"].get("message"))
            # Sent without waiting: its answer is dropped like any unasked one.
            answer = {"id": 1000000 + len(self.dialogs), "sessionId": self.session,
                      "method": "Page.handleJavaScriptDialog", "params": {"accept": True}}
            os.write(self.to_chrome, json.dumps(answer).encode() + b"\0")
        return msg


failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    cli, out = sys.argv[1:]
    exe = find_chromium()
    if not exe:
        print("SKIP: Chromium is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    sheet_file = os.path.join(out, "hostile.csd")
    page_file = os.path.join(out, "hostile.htm")
    with open(sheet_file, "wb") as f:
        f.write(sheet({"Pages": [
            {"Name": PAGE1, "Objects": [
                {"Type": 2, "Name": "Title", "Text": LABEL, "Font": FONT, "Rect": [0.5, 0.5, 4, 1]},
                {"Type": 3, "Name": "Name", "Text": EDIT, "Font": FONT_CSS,
                 "Rect": [0.5, 1.5, 4, 2]}]},
            {"Name": PAGE2}]}))
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    subprocess.run([cli, "html", sheet_file, "-o", page_file], check=True, env=env)

    log_name = os.path.join(out, "chromium.log")
    with browser_session(exe, log_name, DialogDismissingBrowser) as b:
        b.open_page("file://" + os.path.abspath(page_file), ("Page", "Network"))
        time.sleep(0.5)  # a late handler (an image's error) would have run by now
        dom = b.js("""(() => {
            const p = document.getElementById('page_0');
            const blocks = Array.from(p.children).map(e => ({
                tag: e.tagName, text: e.textContent, font: e.style.fontFamily,
                image: e.style.backgroundImage}));
            return {ran: window.ffRan || null,
                    scripts: document.scripts.length,
                    images: document.images.length,
                    handlers: Array.from(document.querySelectorAll('*')).flatMap(
                        e => e.getAttributeNames().filter(a => a.startsWith('on'))
                              .map(a => e.tagName + '.' + a + '=' + e.getAttribute(a))),
                    tabs: [0, 1].map(i => document.getElementById('pagetab_' + i).textContent),
                    blocks: blocks};
        })()""")
        check(dom["ran"] is None, "a script of the sheet ran: %s" % dom["ran"])
        check(dom["scripts"] == 1, "%d script elements, want the page's own" % dom["scripts"])
        check(dom["images"] == 0, "%d img elements" % dom["images"])
        check(sorted(dom["handlers"]) == ['DIV.onclick=ShowPage( 0);',
                                          'DIV.onclick=ShowPage( 1);'],
              "event handlers: %s" % dom["handlers"])
        check(dom["tabs"] == [PAGE1, PAGE2], "tab texts: %s" % dom["tabs"])
        blocks = dom["blocks"]
        check([k["text"] for k in blocks] == [LABEL, EDIT], "block texts: %s" % blocks)
        check(all(k["tag"] == "DIV" for k in blocks), "block elements: %s" % blocks)
        check(blocks and FONT in blocks[0]["font"], "label font: %s" % blocks)
        check(all(k["image"] == "" for k in blocks), "a background image: %s" % blocks)
        check(not b.dialogs, "dialogs opened: %s" % b.dialogs)
        fetched = [e["params"]["request"]["url"] for e in b.events
                   if e["method"] == "Network.requestWillBeSent"
                   and not e["params"]["request"]["url"].startswith("file://")]
        check(not fetched, "the page fetched %s" % fetched)

    if failures:
        print("%d check(s) failed; the page is in %s" % (len(failures), out))
        return 1
    print("hostile sheet in Chromium: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
