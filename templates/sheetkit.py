"""A small kit for writing Folioforge sheets as JSON (docs/sheet-json.md) from Python.

Coordinates are inches from the page's top-left corner, font sizes points. Labels are
placed by their top-left corner; centred and right-aligned labels are measured with
ImageMagick in the font the sheet names, so this needs `convert` and the fonts installed.
"""
import functools
import json
import subprocess

BLACK = "#000000"
WHITE = "#ffffff"

SANS = "DejaVu Sans"
SANS_CONDENSED = "DejaVu Sans Condensed"
SERIF = "DejaVu Serif"
BOOK = "Liberation Serif"
TYPEWRITER = "Liberation Mono"

_FONT_FILES = {
    (SANS, False, False): "DejaVu-Sans",
    (SANS, True, False): "DejaVu-Sans-Bold",
    (SANS_CONDENSED, False, False): "DejaVu-Sans-Condensed",
    (SANS_CONDENSED, True, False): "DejaVu-Sans-Condensed-Bold",
    (SERIF, False, False): "DejaVu-Serif",
    (SERIF, True, False): "DejaVu-Serif-Bold",
    (BOOK, False, False): "Liberation-Serif",
    (BOOK, True, False): "Liberation-Serif-Bold",
    (BOOK, False, True): "Liberation-Serif-Italic",
    (SANS, False, True): "DejaVu-Sans-Oblique",
    (TYPEWRITER, False, False): "Liberation-Mono",
    (TYPEWRITER, True, False): "Liberation-Mono-Bold",
}


@functools.lru_cache(maxsize=None)
def text_width(text, font, size, bold=False, italic=False):
    """The advance width of the text in inches."""
    name = _FONT_FILES[(font, bold, italic)]
    out = subprocess.run(
        ["convert", "-density", "72", "-font", name, "-pointsize", str(size * 10),
         "label:" + text.replace("\\", "\\\\").replace("%", "%%"), "-format", "%w", "info:"],
        check=True, capture_output=True, text=True).stdout
    return int(out) / 10 / 72


def key(name):
    """A field name from a caption: "Sleight of Hand" -> "SleightOfHand"."""
    return "".join(c for c in name.title() if c.isalnum())


def signed(expr):
    """A native expression that shows a number with its sign: +3, +0, -1."""
    return f'if(({expr}) >= 0, "+" + ({expr}), ({expr}))'


class Page:
    def __init__(self, name):
        self.name = name
        self.objects = []

    def _add(self, cls, points, **fields):
        o = {"ClassName": cls}
        o.update({k: v for k, v in fields.items() if v is not None})
        o["Points"] = [[round(x, 4), round(y, 4)] for x, y in points]
        self.objects.append(o)
        return o

    @staticmethod
    def _rect(x, y, w, h):
        return [(x, y), (x, y + h), (x + w, y + h), (x + w, y)]

    def box(self, x, y, w, h, line=BLACK, width=1.0, fill=None):
        return self._add("TCSBox", self._rect(x, y, w, h), FLineWidth=width, FLineColor=line,
                         FisFilled=True if fill else None, FFillColor=fill)

    def line(self, x0, y0, x1, y1, width=1.0, color=BLACK):
        cls = "TCSOrthLine" if x0 == x1 or y0 == y1 else "TCSLine"
        return self._add(cls, [(x0, y0), (x1, y1)], FLineWidth=width, FLineColor=color)

    def text(self, s, x, y, size=8, bold=False, italic=False, font=SANS, color=BLACK,
             align="left", width=None):
        """A label; with align centre or right it is placed in the span [x, x + width]."""
        # Measured, so that the stored box is the drawn one (drawing measures it again).
        w = text_width(s, font, size, bold, italic)
        if align == "center":
            x += (width - w) / 2
        elif align == "right":
            x += width - w
        h = size * 1.2 / 72
        return self._add("TCSText", self._rect(x, y, w, h), FText=s, FFontName=font,
                         FFontSize=size, FFontBold=bold or None, FFontItalic=italic or None,
                         FFillColor=color if color != BLACK else None)

    def field(self, name, x, y, w, h, size=10, align=0, numeric=False, source=None,
              choices=None, open_list=False, multiline=False, font=SANS, bold=False,
              text=None, readonly=None, color=BLACK):
        if readonly is None:
            readonly = source is not None
        return self._add(
            "TCSEdit", self._rect(x, y, w, h), FFieldName=name, FFieldSource=source,
            FisNumeric=numeric or None, FReadOnly=readonly or None, FList=choices,
            FListStyle=1 if open_list else None, FText=text, FFontName=font, FFontSize=size,
            FFontBold=bold or None, FTextAlign=align or None,
            FSingleLine=False if multiline else None,
            FFillColor=color if color != BLACK else None)

    def check(self, name, x, y, s=0.13, checked=False, width=1.0):
        return self._add("TCSCheckBox", self._rect(x, y, s, s), FFieldName=name,
                         FText="1" if checked else None, FLineWidth=width)

    def button(self, name, caption, x, y, w, h, source, size=7, font=SANS, bold=True):
        return self._add("TCSButton", self._rect(x, y, w, h), FFieldName=name,
                         FFieldSource="js:" + source, FText=caption, FFontName=font,
                         FFontSize=size, FFontBold=bold or None)

    def image(self, x, y, w, h, file):
        return self._add("TCSImage", self._rect(x, y, w, h), FImageScalingMode=0,
                         Image={"File": file})

    def image_field(self, name, x, y, w, h, prompt, size=8, line=BLACK, width=1.0, font=SANS,
                    color=BLACK):
        return self._add("TCSImageSelect", self._rect(x, y, w, h), FFieldName=name, FText=prompt,
                         FFontName=font, FFontSize=size, FLineColor=line, FLineWidth=width,
                         FFillColor=color if color != BLACK else None)


class Sheet:
    def __init__(self, description, width=8.5, height=11.0, millimetres=False, margin=0.5,
                 grid=0.125):
        self.head = {"Author": "The Folioforge team", "Description": description,
                     "Revision": 1, "Width": width, "Height": height}
        if millimetres:
            self.head.update(SizeUnit=1, WidthUserEntered=round(width * 25.4, 3),
                             HeightUserEntered=round(height * 25.4, 3),
                             GridSizeUserEntered=round(grid * 25.4, 3),
                             MarginSizeUserEntered=round(margin * 25.4, 3))
        else:
            self.head.update(WidthUserEntered=width, HeightUserEntered=height,
                             GridSizeUserEntered=grid, MarginSizeUserEntered=margin)
        self.head.update(GridSize=grid, MarginSize=margin)
        self.lists = []
        self.pages = []
        self.stores = []
        self.script = None
        self.events = {}

    def page(self, name):
        p = Page(name)
        self.pages.append(p)
        return p

    def add_list(self, name, items):
        self.lists.append({"Name": name, "Items": list(items)})

    def add_store(self, csv_file):
        self.stores.append({"File": csv_file})

    def json(self):
        d = dict(self.head)
        if self.script:
            d["Script"] = self.script.strip("\n").split("\n")
        d.update(self.events)
        if self.lists:
            d["Lists"] = self.lists
        d["Pages"] = [{"Name": p.name, "Objects": p.objects} for p in self.pages]
        if self.stores:
            # Listed as the designer lists them, so that saving there keeps the tables.
            d["DataStoreFiles"] = "\r\n".join(s["File"].split("/")[-1] for s in self.stores)
            d["DataStores"] = self.stores
        return d

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(format_json(self.json()) + "\n")


def _inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def _has_object(v):
    if isinstance(v, dict):
        return True
    return isinstance(v, list) and any(_has_object(x) for x in v)


def format_json(v, indent=0):
    """JSON as folioforge-cli info writes it: short plain lists on one line."""
    pad = " " * (indent + 4)
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + json.dumps(k) + ": " + format_json(x, indent + 4) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if not _has_object(v):
            s = _inline(v)
            if indent + len(s) <= 120:
                return s
        return ("[\n" + ",\n".join(pad + format_json(x, indent + 4) for x in v) + "\n" +
                " " * indent + "]")
    return json.dumps(v, ensure_ascii=False)
