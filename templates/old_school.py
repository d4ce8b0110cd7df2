"""Old-school one-pager: a single page in the style of the early fantasy games. Ability
modifiers come from the classic table (a data store), the attack bonus from a table by class
and level, and the load in coins sets the movement rate."""
from sheetkit import BOOK, SANS, WHITE, Sheet, signed

INK = "#000000"
SHADE = "#ececec"
GREY = "#555555"
X0, X1 = 0.5, 7.75

ABILITIES = [("Strength", "Str", "13", "melee attacks, opening doors"),
             ("Intelligence", "Int", "10", "languages, reading and writing"),
             ("Wisdom", "Wis", "12", "saves against magic"),
             ("Dexterity", "Dex", "14", "missile attacks, armour class"),
             ("Constitution", "Con", "11", "hit points per level"),
             ("Charisma", "Cha", "9", "reactions, retainers")]
SAVES = [("SaveDeath", "Death ray or poison", "12"), ("SaveWands", "Magic wands", "13"),
         ("SaveParalysis", "Paralysis or turn to stone", "14"),
         ("SaveBreath", "Dragon breath", "15"), ("SaveSpells", "Rods, staves and spells", "16")]

SCRIPT = r"""
function signed(n) {
  return (n >= 0 ? "+" : "") + n;
}
// Saves are made by rolling the number or more on a d20.
function rollSave(target, what) {
  if (target.Text == "") {
    LastRoll.Text = "Write the number to roll for " + what + " first.";
    return;
  }
  var die = d20();
  LastRoll.Text = what + ": rolled " + die + " against " + target.Text +
                  (die >= target.Value ? " - saved!" : " - failed");
}
// Ability checks are made by rolling the score or less on a d20.
function rollAbility(score, what) {
  var die = d20();
  LastRoll.Text = what + " check: rolled " + die + " against " + score.Text +
                  (die <= score.Value ? " - success" : " - failure");
}
function rollAttack(what, bonus) {
  var die = d20();
  LastRoll.Text = what + ": " + (die + bonus) + " to hit  (d20 " + die + " " + signed(bonus) + ")";
}
"""


def band(p, title, x, y, w):
    p.box(x, y, w, 0.24, line=INK, width=1.0, fill=INK)
    p.text(title.upper(), x, y + 0.035, size=9, bold=True, font=BOOK, color=WHITE, align="center",
           width=w)


def frame(p, title, x, y, w, h):
    p.box(x, y, w, h, line=INK, width=2.0)
    p.box(x + 0.04, y + 0.04, w - 0.08, h - 0.08, line=INK, width=0.5)
    band(p, title, x + 0.04, y + 0.04, w - 0.08)


def small(p, s, x, y, w=None, align="left", italic=False):
    p.text(s, x, y, size=6.5, font=BOOK, color=GREY, align=align, width=w, italic=italic)


def cell(p, name, label, x, y, w, size=9, **kw):
    p.field(name, x, y, w, 0.2, size=size, font=BOOK, **kw)
    p.line(x, y + 0.22, x + w, y + 0.22, width=0.75)
    small(p, label, x, y + 0.24)


def page(p):
    p.image(X0, 0.45, 0.62, 0.62, "emblem.png")
    p.field("CharName", 1.25, 0.5, 3.3, 0.34, size=19, font=BOOK, bold=True)
    p.line(1.25, 0.88, 4.55, 0.88, width=1.0)
    small(p, "Name of the adventurer", 1.25, 0.9)
    rows = [[("CharClass", "Class", {"choices": "Classes", "text": "Fighter"}),
             ("Level", "Level", {"numeric": True, "align": 1, "text": "1"}),
             ("Alignment", "Alignment", {"choices": "Alignments", "text": "Neutral"})],
            [("Title", "Title", {"text": "Veteran"}),
             ("Experience", "Experience", {"align": 1, "text": "0"}),
             ("NextLevel", "Next level at", {"align": 1, "text": "2000"})]]
    for r, row in enumerate(rows):
        for c, (name, label, kw) in enumerate(row):
            cell(p, name, label, 4.75 + c * 1.02, 0.5 + r * 0.44, 0.94, **kw)
    p.line(X0, 1.4, X1, 1.4, width=2.0)
    p.line(X0, 1.45, X1, 1.45, width=0.5)

    # Abilities.
    x, y, w = X0, 1.6, 2.75
    frame(p, "Abilities", x, y, w, 3.65)
    small(p, "Score", x + 1.62, y + 0.3)
    small(p, "Modifier", x + 2.08, y + 0.3)
    for i, (label, ab, score, use) in enumerate(ABILITIES):
        ry = y + 0.45 + i * 0.52
        p.text(label.upper(), x + 0.14, ry + 0.03, size=9, bold=True, font=BOOK)
        small(p, use, x + 0.14, ry + 0.21, italic=True)
        p.box(x + 1.58, ry, 0.42, 0.34, line=INK, width=1.25)
        p.field(ab, x + 1.6, ry + 0.05, 0.38, 0.26, size=13, font=BOOK, bold=True, align=1,
                numeric=True, text=score)
        p.box(x + 2.06, ry + 0.04, 0.36, 0.26, line=INK, width=0.5, fill=SHADE)
        p.field(ab + "Mod", x + 2.07, ry + 0.07, 0.34, 0.2, size=10, font=BOOK, align=1,
                numeric=True, source=f'lookup("abilitymods", {ab}, "Modifier")')
        p.button(f"Roll{ab}", "d20", x + 2.46, ry + 0.07, 0.22, 0.2,
                 f"rollAbility({ab}, '{label}')", size=5.5)
    small(p, "Roll the score or less on a d20 for a check.", x + 0.14, y + 3.42, italic=True)

    # Saving throws.
    y = 5.4
    frame(p, "Saving throws", x, y, w, 0.38 + len(SAVES) * 0.32 + 0.4)
    for i, (name, label, target) in enumerate(SAVES):
        ry = y + 0.38 + i * 0.32
        p.text(label, x + 0.14, ry + 0.04, size=8.5, font=BOOK)
        p.box(x + 1.98, ry, 0.4, 0.26, line=INK, width=1.0)
        p.field(name, x + 2.0, ry + 0.03, 0.36, 0.2, size=10, font=BOOK, bold=True, align=1,
                numeric=True, text=target)
        p.button("Roll" + name, "d20", x + 2.44, ry + 0.03, 0.24, 0.2,
                 f"rollSave({name}, '{label}')", size=5.5)
    small(p, "Roll the number or more on a d20;", x + 0.14, y + 0.38 + len(SAVES) * 0.32,
          italic=True)
    small(p, "Wisdom adjusts the saves against magic.", x + 0.14,
          y + 0.52 + len(SAVES) * 0.32, italic=True)

    y = 7.88
    frame(p, "Abilities of the class & spells", x, y, w, 10.5 - y)
    p.field("ClassNotes", x + 0.12, y + 0.34, w - 0.24, 10.5 - y - 0.44, size=8.5, font=BOOK,
            multiline=True)

    # Combat.
    x, w = 3.4, X1 - 3.4
    y = 1.6
    frame(p, "Combat", x, y, w, 2.16)
    cw = (w - 0.3) / 4
    big = [("AC", "Armour class",
            'if(Armour = "", 10, lookup("armour", Armour, "AC")) + (DexMod + if(Shield, 1, 0))'),
           ("MaxHP", "Hit points", None), ("HP", "Current", None),
           ("AttackBonus", "Attack bonus", 'lookup("attack", Level, CharClass)')]
    for k, (name, label, source) in enumerate(big):
        cx = x + 0.15 + k * cw
        p.box(cx, y + 0.36, cw - 0.1, 0.46, line=INK, width=1.5,
              fill=SHADE if source else None)
        p.field(name, cx + 0.03, y + 0.42, cw - 0.16, 0.34, size=17, font=BOOK, bold=True,
                align=1, numeric=True, source=source, text="8" if source is None else None)
        p.text(label.upper(), cx, y + 0.85, size=6.5, font=BOOK, bold=True, align="center",
               width=cw - 0.1)
    p.field("Armour", x + 0.15, y + 1.1, 1.5, 0.2, size=9, font=BOOK, choices="armour",
            text="Chain mail")
    p.line(x + 0.15, y + 1.32, x + 1.65, y + 1.32, width=0.75)
    small(p, "Armour", x + 0.15, y + 1.34)
    p.check("Shield", x + 1.8, y + 1.13, s=0.15)
    p.text("Shield (+1)", x + 2.0, y + 1.13, size=8.5, font=BOOK)
    for k, (name, label, mod) in enumerate([("Melee", "Melee", "StrMod"),
                                            ("Missile", "Missile", "DexMod")]):
        bx = x + 2.78 + k * 0.72
        p.field(name, bx, y + 1.08, 0.36, 0.22, size=11, font=BOOK, bold=True, align=1,
                numeric=True, source=signed(f"AttackBonus + {mod}"))
        p.button("Roll" + name, "d20", bx + 0.38, y + 1.1, 0.24, 0.2,
                 f"rollAttack('{label} attack', {name}.Value)", size=5.5)
        small(p, label, bx, y + 1.34)
    small(p, "Last roll", x + 0.15, y + 1.58)
    p.box(x + 0.15, y + 1.7, w - 0.3, 0.24, line=INK, width=0.5)
    p.field("LastRoll", x + 0.18, y + 1.72, w - 0.36, 0.2, size=9, font=BOOK, readonly=True)

    # Equipment and its load.
    y, rows = 3.9, 14
    h = 0.4 + rows * 0.235 + 1.28
    frame(p, "Equipment", x, y, w, h)
    small(p, "Item", x + 0.15, y + 0.3)
    small(p, "Weight (coins)", x + w - 0.15 - 0.9, y + 0.3, 0.9, align="right")
    gear = [("Backpack", "20"), ("Rations, iron (7 days)", "70"), ("Waterskin", "30"),
            ("Torches (6)", "60"), ("Rope (50')", "50"), ("Sword", "60"), ("Dagger", "10")]
    for n in range(1, rows + 1):
        ry = y + 0.44 + (n - 1) * 0.235
        item, wt = gear[n - 1] if n <= len(gear) else (None, None)
        p.field(f"Gear{n}", x + 0.15, ry, w - 1.15, 0.19, size=9, font=BOOK, text=item)
        p.field(f"Gear{n}Weight", x + w - 0.85, ry, 0.7, 0.19, size=9, font=BOOK, align=2,
                text=wt)
        p.line(x + 0.15, ry + 0.205, x + w - 0.15, ry + 0.205, width=0.4, color="#9a9a9a")
    cy = y + 0.5 + rows * 0.235
    coins = ["PP", "GP", "EP", "SP", "CP"]
    ccw = (w - 0.3) / 5
    for k, coin in enumerate(coins):
        cx = x + 0.15 + k * ccw
        p.text(coin, cx, cy + 0.03, size=8.5, bold=True, font=BOOK)
        p.field(coin, cx + 0.28, cy, ccw - 0.38, 0.2, size=9, font=BOOK, align=2,
                text="25" if coin == "GP" else None)
        p.line(cx + 0.28, cy + 0.22, cx + ccw - 0.1, cy + 0.22, width=0.5)
    # Whole coins per line; .value reads a text that is no number as 0.
    terms = " + ".join(f"round(Gear{n}Weight.value)" for n in range(1, rows + 1))
    coin_terms = " + ".join(f"round({c}.value)" for c in coins)
    armour = 'if(Armour = "", 0, lookup("armour", Armour, "Weight"))'
    ly = cy + 0.36
    p.box(x + 0.15, ly, w - 0.3, 0.62, line=INK, width=0.5, fill=SHADE)
    p.text("LOAD", x + 0.25, ly + 0.08, size=8.5, bold=True, font=BOOK)
    p.field("Load", x + 0.7, ly + 0.06, 0.8, 0.22, size=11, font=BOOK, bold=True, align=2,
            numeric=True,
            source=f"{armour} + (if(Shield, 100, 0) + ({terms}) + ({coin_terms}))")
    p.text("coins", x + 1.55, ly + 0.09, size=8, font=BOOK)
    p.text("MOVEMENT", x + 2.2, ly + 0.08, size=8.5, bold=True, font=BOOK)
    p.field("Movement", x + 3.05, ly + 0.06, 1.2, 0.22, size=11, font=BOOK, bold=True,
            source='if(Load.value <= 400, "120\' (40\')", if(Load.value <= 600, "90\' (30\')", '
                   'if(Load.value <= 800, "60\' (20\')", if(Load.value <= 1600, "30\' (10\')", '
                   '"overloaded"))))')
    small(p, "Armour, shield, gear and coins. Up to 400 coins 120', to 600 90', to 800 60', "
             "to 1600 30'.", x + 0.25, ly + 0.36, italic=True)

    y = y + h + 0.1
    frame(p, "Treasure & notes", x, y, w, 10.5 - y)
    p.field("Notes", x + 0.12, y + 0.34, w - 0.24, 10.5 - y - 0.44, size=8.5, font=BOOK,
            multiline=True)
    p.text("Old-school one-pager \u2022 a Folioforge starter sheet", X0, 10.54, size=5.5,
           font=SANS, color=GREY)


def build():
    s = Sheet("Old-school one-pager: one page in the style of the early fantasy games. "
              "Ability modifiers from the classic table, saving throws, attack bonus by class "
              "and level, armour class, and equipment whose load in coins sets the movement.")
    s.script = SCRIPT
    s.add_list("Classes", ["Fighter", "Cleric", "Thief", "Magic-User"])
    s.add_list("Alignments", ["Law", "Neutral", "Chaos"])
    page(s.page("Adventurer"))
    for store in ["abilitymods", "attack", "armour"]:
        s.add_store(f"{store}.csv")
    return s
