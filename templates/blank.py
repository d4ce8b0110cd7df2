"""Blank Letter and Blank A4: an empty page of each paper size with a title and its margin,
to start a sheet of one's own."""
from sheetkit import SANS, SERIF, Sheet

GREY = "#8a8a8a"


def blank(width, height, millimetres, paper):
    margin = 13 / 25.4 if millimetres else 0.5
    grid = 5 / 25.4 if millimetres else 0.125
    s = Sheet(f"Blank {paper}: an empty {paper} page with a title and a frame along its margin, "
              "to start a sheet of one's own.", width=width, height=height,
              millimetres=millimetres, margin=margin, grid=grid)
    p = s.page("Page 1")
    w, h = width - 2 * margin, height - 2 * margin
    p.box(margin, margin, w, h, line=GREY, width=0.75)
    p.text("Sheet Title", margin + 0.2, margin + 0.15, size=22, bold=True, font=SERIF)
    p.line(margin + 0.2, margin + 0.62, margin + w - 0.2, margin + 0.62, width=1.5)
    p.text(f"Blank {paper} \u2022 a Folioforge starter sheet", margin, margin + h + 0.06,
           size=5.5, font=SANS, color=GREY)
    return s


class Letter:
    @staticmethod
    def build():
        return blank(8.5, 11.0, False, "Letter")


class A4:
    @staticmethod
    def build():
        return blank(210 / 25.4, 297 / 25.4, True, "A4")
