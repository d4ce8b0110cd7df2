#!/usr/bin/env python3
"""The structure of a fillable PDF, read back by other tools.

Makes the form test sheet, exports it with `folioforge-cli pdf --form`, and checks: `qpdf
--check` finds nothing; pypdf reads every field with the sheet's name (repeated names made
unique), type, flags, choices, value and box; every widget has an appearance stream; the
calculation order lists the computed fields; a value written with pypdf survives a reopen; a
character's values are exported; pdftoppm draws the check box's cross and the image inside
their boxes, as the plain PDF export draws them.

Usage: form_structure.py CLI MAKE_FORM_SHEET OUT
"""
import json
import os
import subprocess
import sys

import pypdf

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def ppm(path):
    """Width, height and RGB bytes of a binary PPM file."""
    with open(path, "rb") as f:
        data = f.read()
    parts, pos = [], 0
    while len(parts) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        parts.append(data[pos:end])
        pos = end
    w, h = int(parts[1]), int(parts[2])
    return w, h, data[pos + 1:]


def render(pdf, stem, dpi=96):
    subprocess.run(["pdftoppm", "-r", str(dpi), "-singlefile", pdf, stem], check=True)
    return ppm(stem + ".ppm")


def region_difference(a, b, box, dpi=96):
    """Largest difference of one colour channel between two renderings inside box (inches)."""
    w, _, pa = a
    _, _, pb = b
    x0, y0, x1, y1 = [round(v * dpi) for v in box]
    worst = 0
    for y in range(y0 + 1, y1 - 1):
        for x in range(x0 + 1, x1 - 1):
            i = (y * w + x) * 3
            worst = max(worst, abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]),
                        abs(pa[i + 2] - pb[i + 2]))
    return worst


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    cli, make_sheet, out = sys.argv[1:]
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    sheet = os.path.join(out, "form-sheet.csd")
    form = os.path.join(out, "form.pdf")
    subprocess.run([make_sheet, sheet], check=True, env=env)
    subprocess.run([cli, "pdf", sheet, "--form", "-o", form], check=True, env=env,
                   stderr=subprocess.DEVNULL)

    qc = subprocess.run(["qpdf", "--check", form], stdout=subprocess.PIPE, text=True)
    check(qc.returncode == 0 and "No syntax or stream encoding errors" in qc.stdout,
          "qpdf --check: %s" % qc.stdout)

    info = json.loads(subprocess.run([cli, "info", sheet], check=True, env=env,
                                     stdout=subprocess.PIPE).stdout)
    objects = info["Pages"][0]["Objects"]
    height = info["Height"]

    reader = pypdf.PdfReader(form)
    fields = reader.get_fields()
    widgets = {a.get_object()["/T"]: a.get_object() for p in reader.pages for a in p["/Annots"]}
    check(set(widgets) == set(fields), "every field is a widget on a page")
    # Repeated names are made unique in sheet order, ignoring case.
    check(fields["A"].get("/V") == "3" and fields["A#2"].get("/V") == "page 2 A"
          and fields["a#3"].get("/V") == "page 2 a", "repeated names: %s" % sorted(fields))

    # Every fillable object of the sheet is a field of its kind, with its value and flags.
    kinds = {3: "/Tx", 5: "/Btn", 7: "/Btn", 8: "/Btn"}
    for o in objects:
        name, kind = o["FFieldName"], o["FTypeID"]
        if kind not in kinds and not (kind == 2 and o["FFieldSource"]):
            continue
        f = fields.get(name)
        check(f is not None, "no field %s" % name)
        if f is None:
            continue
        flags = int(f.get("/Ff", 0))
        computed = bool(o["FFieldSource"]) and kind != 8
        want_type = "/Ch" if kind == 3 and o["FList"] and not computed else kinds.get(kind, "/Tx")
        check(f["/FT"] == want_type, "%s is %s, wanted %s" % (name, f["/FT"], want_type))
        if kind in (2, 3):
            check(f.get("/V") == o["FText"], "%s holds %r, the sheet %r" % (name, f.get("/V"), o["FText"]))
            check(bool(flags & 1) == (o["FReadOnly"] or computed), "%s read-only flag: %d" % (name, flags))
            check(bool(flags & (1 << 12)) == (kind == 3 and not o["FSingleLine"] and want_type == "/Tx"),
                  "%s multi-line flag: %d" % (name, flags))
            check(widgets[name].get("/Q", 0) == (o["FTextAlign"] if kind == 3 else 0),
                  "%s alignment %s" % (name, widgets[name].get("/Q")))
            has_calc = "/AA" in widgets[name] and "/C" in widgets[name]["/AA"]
            check(has_calc == (computed and not o["FFieldSource"].lower().startswith("js:")),
                  "%s calculate action: %s" % (name, has_calc))
        if want_type == "/Ch":
            check(bool(flags & (1 << 17)), "%s is a combo box" % name)
            check(bool(flags & (1 << 18)) == (o["FListStyle"] == 1), "%s editable: %d" % (name, flags))
        if kind == 5:
            on = o["FText"] not in ("", "0")
            check(f.get("/V") == ("/Yes" if on else "/Off"), "%s check state %s" % (name, f.get("/V")))
        if kind in (7, 8):
            check(bool(flags & (1 << 16)), "%s is a push button" % name)
        w = widgets[name]
        check("/AP" in w and "/N" in w["/AP"], "%s has an appearance" % name)
        # Its box: inches from the top-left corner, points from the bottom-left in the PDF.
        (x0, y0), (x2, y2) = o["Points"][0], o["Points"][2]
        if kind == 5:
            side = min(x2 - x0, y2 - y0)
            x2, y2 = x0 + side, y0 + side
        want = [x0 * 72, (height - y2) * 72, x2 * 72, (height - y0) * 72]
        got = [float(v) for v in w["/Rect"]]
        check(all(abs(g - v) < 0.01 for g, v in zip(got, want)), "%s at %s, box %s" % (name, got, want))

    check(fields["Weapon"].get("/Opt") == ["Dagger", "Sword", "Axe"], "Weapon's choices: %s"
          % fields["Weapon"].get("/Opt"))
    check(fields["Open"].get("/Opt") == ["Red", "Green", "Blue"], "Open's choices")
    order = [o.get_object()["/T"] for o in reader.trailer["/Root"]["/AcroForm"]["/CO"]]
    sheet_order = [o["FFieldName"] for o in reversed(objects)
                   if o["FFieldSource"] and o["FTypeID"] in (2, 3)
                   and not o["FFieldSource"].lower().startswith("js:")]
    check(order == sheet_order, "calculation order %s, sheet order %s" % (order, sheet_order))
    js = reader.trailer["/Root"]["/Names"]["/JavaScript"]["/Names"]
    check(len(js) == 2 and "FFRuntime" in js[1].get_object()["/JS"].get_object().get_data().decode(),
          "the document script")

    # A value written by another program survives a reopen.
    writer = pypdf.PdfWriter()
    writer.clone_reader_document_root(reader)
    writer.update_page_form_field_values(writer.pages[0], {"Word": "Grüße", "A": "42"})
    filled = os.path.join(out, "filled.pdf")
    with open(filled, "wb") as f:
        writer.write(f)
    again = pypdf.PdfReader(filled).get_fields()
    check(again["Word"].get("/V") == "Grüße" and again["A"].get("/V") == "42",
          "written values after reopening: %r %r" % (again["Word"].get("/V"), again["A"].get("/V")))

    # Repeated names, a character's values.
    char = os.path.join(out, "hero.chr")
    subprocess.run([cli, "fill", sheet, "--set", "Word=Hero", "--set", "A=9", "-o", char],
                   check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    char_pdf = os.path.join(out, "hero.pdf")
    subprocess.run([cli, "pdf", char, "--form", "-o", char_pdf], check=True, env=env,
                   stderr=subprocess.DEVNULL)
    cf = pypdf.PdfReader(char_pdf).get_fields()
    check(cf["Word"].get("/V") == "Hero" and cf["Sum"].get("/V") == "13",
          "the character's values: %r %r" % (cf["Word"].get("/V"), cf["Sum"].get("/V")))

    # Drawn by poppler: the check box's cross and the image where the plain export has them.
    plain = os.path.join(out, "plain.pdf")
    subprocess.run([cli, "pdf", sheet, "-o", plain], check=True, env=env, stderr=subprocess.DEVNULL)
    a, b = render(form, os.path.join(out, "form")), render(plain, os.path.join(out, "plain"))
    for o in objects:
        if o["FTypeID"] in (5, 7) and (o["FTypeID"] == 5 or o["Image"]):
            (x0, y0), (x2, y2) = o["Points"][0], o["Points"][2]
            if o["FTypeID"] == 5:
                side = min(x2 - x0, y2 - y0)
                x2, y2 = x0 + side, y0 + side
            d = region_difference(a, b, (x0, y0, x2, y2))
            check(d <= 64, "%s drawn differently from the plain export (difference %d)"
                  % (o["FFieldName"], d))

    if failures:
        print("%d check(s) failed; files in %s" % (len(failures), out))
        return 1
    print("fillable PDF structure: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
