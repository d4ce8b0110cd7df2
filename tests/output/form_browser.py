#!/usr/bin/env python3
"""A fillable PDF in pdf.js, with scripting, in headless Chromium.

Makes the form test sheet, exports it with `folioforge-cli pdf --form`, and opens it in a page
that shows it with pdf.js's viewer components and its scripting sandbox (served from
127.0.0.1; pdf.js is the pinned pdfjs-dist that scripts/install-deps.sh installs). Then, as a
person would: every field sits over its box; typing into fields (real key input, committed with
Tab), choosing from a list and clicking the check box update the computed fields exactly as
`folioforge-cli fill` computes them for the same values; the script source keeps its exported
value. Screenshots stay in OUT.

Usage: form_browser.py CLI MAKE_FORM_SHEET PDFJS_DIR OUT
Exit 77 (skipped) when Chromium is not installed.
"""
import functools
import http.server
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from html_browser import Browser, find_chromium  # noqa: E402

SKIP = 77

VIEWER = """<!DOCTYPE html>
<html><head><meta charset="utf-8">
<link rel="stylesheet" href="pdfjs/web/pdf_viewer.css">
<style>body { margin: 0; } #viewerContainer { position: absolute; inset: 0; overflow: auto; }</style>
</head><body>
<div id="viewerContainer"><div id="viewer" class="pdfViewer"></div></div>
<script type="module">
import * as pdfjsLib from "./pdfjs/build/pdf.mjs";
import { EventBus, PDFLinkService, PDFViewer, PDFScriptingManager } from "./pdfjs/web/pdf_viewer.mjs";
window.ffLog = [];
try {
  pdfjsLib.GlobalWorkerOptions.workerSrc = "./pdfjs/build/pdf.worker.mjs";
  const eventBus = new EventBus();
  const linkService = new PDFLinkService({ eventBus });
  const scriptingManager = new PDFScriptingManager({
    eventBus, sandboxBundleSrc: new URL("pdfjs/build/pdf.sandbox.mjs", location.href).href,
    wasmUrl: new URL("pdfjs/wasm/", location.href).href });
  const container = document.getElementById("viewerContainer");
  const viewer = new PDFViewer({ container, eventBus, linkService, scriptingManager,
                                 annotationMode: pdfjsLib.AnnotationMode.ENABLE_FORMS });
  linkService.setViewer(viewer);
  scriptingManager.setViewer(viewer);
  eventBus.on("pagesinit", () => { viewer.currentScaleValue = "1"; });
  eventBus.on("sandboxcreated", () => { window.ffSandbox = true; });
  const doc = await pdfjsLib.getDocument({ url: "form.pdf",
    standardFontDataUrl: "./pdfjs/standard_fonts/", wasmUrl: new URL("pdfjs/wasm/", location.href).href }).promise;
  viewer.setDocument(doc);
  linkService.setDocument(doc, null);
} catch (e) {
  window.ffLog.push(String(e));
}
</script></body></html>
"""

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def is_float_text(s):
    return re.fullmatch(r" *[+-]?([0-9]+(\.[0-9]*)?|\.[0-9]+)([eE][+-]?[0-9]+)?", s) is not None


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".mjs": "text/javascript", ".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


def fill(cli, state, name, value, out, env):
    """Folioforge's texts of every named field after typing `value` into `name` of the sheet or
    character `state`; the character with the new values is saved to `out`, so that each step
    goes on from the one before, as typing in the form does (a failing source keeps the text
    it had)."""
    args = [cli, "fill", state, "--set", "%s=%s" % (name, value), "-o", out]
    res = subprocess.run(args, check=True, env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    return {f["name"]: f["text"] for f in json.loads(res)["fields"]}


def shown(b, names):
    return b.js("(%s).map(n => { const e = document.querySelector('[name=\"' + n + '\"]');"
                " return e ? (e.type === 'checkbox' ? String(e.checked) : e.value) : null; })"
                % json.dumps(names))


def wait_for(b, cond_js, what, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if b.js(cond_js):
            return True
        time.sleep(0.2)
    check(False, "timed out waiting for " + what + "; page log: %s" % b.js("window.ffLog"))
    return False


def type_into(b, name, text):
    """Focuses the field, selects its text, types `text` and presses Tab to commit."""
    b.js("(() => { const e = document.querySelector('[name=\"%s\"]'); e.scrollIntoView();"
         " e.focus(); e.select(); })()" % name)
    b.call("Input.insertText", {"text": text})
    for kind in ("keyDown", "keyUp"):
        b.call("Input.dispatchKeyEvent", {"type": kind, "key": "Tab", "code": "Tab",
                                          "windowsVirtualKeyCode": 9})


def click_field(b, name):
    r = b.js("(() => { const e = document.querySelector('[name=\"%s\"]'); e.scrollIntoView();"
             " const r = e.getBoundingClientRect(); return [r.left + r.width / 2,"
             " r.top + r.height / 2]; })()" % name)
    b.click(r[0], r[1])


def compare(b, expected, computed, numeric, what):
    """Waits until the computed fields show Folioforge's texts (numeric ones show 0 for a
    text that is no number, as the sheet draws them), then reports every difference."""
    want = [("0" if n in numeric and not is_float_text(expected[n]) else expected[n])
            for n in computed]
    deadline = time.monotonic() + 20
    got = None
    while time.monotonic() < deadline:
        got = shown(b, computed)
        if got == want:
            return
        time.sleep(0.25)
    for n, g, w in zip(computed, got, want):
        check(g == w, "%s: %s shows %r, Folioforge computes %r" % (what, n, g, w))


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    cli, make_sheet, pdfjs, out = sys.argv[1:]
    exe = find_chromium()
    if not exe:
        print("SKIP: Chromium is not installed (scripts/install-deps.sh installs it)")
        return SKIP
    if not os.path.isfile(os.path.join(pdfjs, "build", "pdf.mjs")):
        print("FAIL: pdf.js is not installed at %s; run scripts/install-deps.sh" % pdfjs)
        return 1
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    site = tempfile.mkdtemp(prefix="form_browser.")
    sheet = os.path.join(out, "form-sheet.csd")
    pdf = os.path.join(site, "form.pdf")
    subprocess.run([make_sheet, sheet], check=True, env=env)
    run = subprocess.run([cli, "pdf", sheet, "--form", "-o", pdf], env=env,
                         stderr=subprocess.PIPE, text=True)
    check(run.returncode == 0, "pdf --form exited %d: %s" % (run.returncode, run.stderr))
    notes = [ln for ln in run.stderr.splitlines() if "computed only in Folioforge" in ln]
    check(notes == ["folioforge-cli pdf: computed only in Folioforge: Scripted"],
          "the script source is named once: %s" % run.stderr)
    with open(os.path.join(site, "viewer.html"), "w") as f:
        f.write(VIEWER)
    os.symlink(os.path.abspath(pdfjs), os.path.join(site, "pdfjs"))

    info = json.loads(subprocess.run([cli, "info", sheet], check=True, env=env,
                                     stdout=subprocess.PIPE).stdout)
    objects = info["Pages"][0]["Objects"]
    sourced = [o for o in objects if o["FFieldSource"] and o["FTypeID"] in (2, 3)]
    computed = [o["FFieldName"] for o in sourced if not o["FFieldSource"].lower().startswith("js:")]
    numeric = {o["FFieldName"] for o in objects if o["FisNumeric"]}

    server = serve(site)
    log_name = os.path.join(out, "chromium.log")
    with tempfile.TemporaryDirectory() as profile, open(log_name, "wb") as log:
        b = Browser(exe, profile, log)
        try:
            b.open_page("http://127.0.0.1:%d/viewer.html" % server.server_address[1])
            wait_for(b, "document.querySelectorAll('.annotationLayer [name]').length > 40",
                     "the form fields")
            wait_for(b, "window.ffSandbox === true", "the scripting sandbox")

            # Every field sits over its box: inches x 96 from the page's corner at 100 %.
            corner = b.js("(() => { const r = document.querySelector('.page .canvasWrapper')"
                          ".getBoundingClientRect(); return [r.left, r.top]; })()")
            # (Push buttons without an action are drawn on the page, not as elements.)
            for o in objects:
                if o["FTypeID"] not in (3, 5) and not (o["FTypeID"] == 2 and o["FFieldSource"]):
                    continue
                (x0, y0), (x2, y2) = o["Points"][0], o["Points"][2]
                if o["FTypeID"] == 5:
                    x2 = y2 = None
                    side = min(o["Points"][2][0] - x0, o["Points"][2][1] - y0)
                    x2, y2 = x0 + side, y0 + side
                want = [corner[0] + x0 * 96, corner[1] + y0 * 96, (x2 - x0) * 96, (y2 - y0) * 96]
                got = b.js("(() => { const e = document.querySelector('[name=\"%s\"]');"
                           " if (!e) return null; const s = e.closest('section')"
                           ".getBoundingClientRect(); return [s.left, s.top, s.width, s.height];"
                           " })()" % o["FFieldName"])
                check(got is not None and all(abs(g - w) <= 1 for g, w in zip(got, want)),
                      "%s sits at %s, its box is at %s" % (o["FFieldName"], got, want))
            b.screenshot(os.path.join(out, "opened.png"))

            # Typing, choosing and clicking, each compared with Folioforge for the same values.
            state, previous = sheet, None
            steps = [("type", "A", "7"), ("type", "B", "2"), ("type", "Word", "Hello"),
                     ("type", "Dec", "-3.5"), ("type", "Num", "-12"),
                     ("choose", "Weapon", "Sword"), ("click", "Flag", ""),
                     ("type", "B", "4"), ("type", "Num", "8"), ("type", "Word", " x y "),
                     ("choose", "Weapon", "Axe"), ("click", "Flag", ""), ("type", "A", "1e3")]
            for n, (kind, name, value) in enumerate(steps):
                if kind == "type":
                    type_into(b, name, value)
                elif kind == "choose":
                    b.js("(() => { const s = document.querySelector('[name=\"%s\"]');"
                         " s.value = %s; s.dispatchEvent(new Event('input', {bubbles: true}));"
                         " })()" % (name, json.dumps(value)))
                else:
                    click_field(b, name)
                    was = previous[name] if previous else "1"
                    value = "" if is_float_text(was) and float(was) > 0 else "1"
                next_state = os.path.join(out, "step-%d.chr" % n)
                expected = previous = fill(cli, state, name, value, next_state, env)
                state = next_state
                compare(b, expected, computed, numeric, "after %s %s %r" % (kind, name, value))
                check(shown(b, ["Scripted"]) == ["6"], "the script source keeps its value")
            b.screenshot(os.path.join(out, "filled.png"))
            check(b.js("window.ffLog") == [], "page errors: %s" % b.js("window.ffLog"))
        except Exception:
            b.close()
            with open(log_name, "rb") as f:
                sys.stdout.write(f.read()[-3000:].decode(errors="replace"))
            raise
        b.close()
    server.shutdown()

    if failures:
        print("%d check(s) failed; screenshots in %s" % (len(failures), out))
        return 1
    print("fillable PDF in pdf.js: all checks passed (screenshots in %s)" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
