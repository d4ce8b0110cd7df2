"""Investigator d100: two pages for percentile investigation games. Every characteristic and
skill shows its half and fifth for hard and extreme rolls, each skill has a d100 button, and
sanity, luck, hit and magic points follow from the characteristics."""
from sheetkit import BOOK, SANS, SANS_CONDENSED, TYPEWRITER, WHITE, Sheet, key

INK = "#4a3a24"
PAPER = "#f4ecd8"
GREY = "#6b5d48"
X0, X1 = 0.5, 7.75

CHARACTERISTICS = [("STR", "Strength", 50), ("CON", "Constitution", 50), ("SIZ", "Size", 60),
                   ("DEX", "Dexterity", 50), ("APP", "Appearance", 50),
                   ("INT", "Intelligence", 70), ("POW", "Power", 55), ("EDU", "Education", 65)]
SKILLS = [("Accounting", 5), ("Appraise", 5), ("Art & Craft", 5), ("Charm", 15), ("Climb", 20),
          ("Credit Rating", 0), ("Disguise", 5), ("Dodge", 25), ("Drive", 20),
          ("Electrical Repair", 10), ("Fast Talk", 5), ("Fighting (Brawl)", 25),
          ("Firearms (Handgun)", 20), ("Firearms (Rifle)", 25), ("First Aid", 30),
          ("Forbidden Lore", 0), ("History", 5), ("Intimidate", 15), ("Jump", 20),
          ("Language (Other)", 1), ("Language (Own)", 65), ("Law", 5), ("Library Use", 20),
          ("Listen", 20), ("Locksmith", 1), ("Mechanical Repair", 10), ("Medicine", 1),
          ("Navigate", 10), ("Occult", 5), ("Persuade", 10), ("Psychology", 10),
          ("Science", 1), ("Sleight of Hand", 10), ("Spot Hidden", 25), ("Stealth", 20),
          ("Survival", 10), ("Swim", 20), ("Throw", 20), ("Track", 10)]

SCRIPT = r"""
// A percentile roll against a value: 01 is a critical, 96-100 a fumble when the value is
// below 50 (otherwise only 100), the fifth an extreme and the half a hard success.
function grade(roll, value) {
  if (roll == 1) return "critical success!";
  if (roll == 100 || (roll >= 96 && value < 50)) return "fumble";
  if (roll <= Math.floor(value / 5)) return "extreme success";
  if (roll <= Math.floor(value / 2)) return "hard success";
  if (roll <= value) return "success";
  return "failure";
}
function rollAgainst(field, what) {
  var roll = d100();
  var value = field.Value;
  LastRoll.Text = what + " " + value + "%: rolled " + roll + " - " + grade(roll, value);
}
function rollWeapon(weapon, skill, damage) {
  if (weapon.Text == "") {
    LastRoll.Text = "Choose a weapon first.";
    return;
  }
  var roll = d100();
  var g = grade(roll, skill.Value);
  var hit = g == "failure" || g == "fumble" ? "" : ", damage " + EvalDice(damage.Text);
  LastRoll.Text = weapon.Text + " " + skill.Value + "%: rolled " + roll + " - " + g + hit;
}
"""


def section(p, title, x, y, w, h):
    p.box(x, y, w, h, line=INK, width=1.0, fill=PAPER)
    p.box(x, y, w, 0.23, line=INK, width=1.0, fill=INK)
    if title:
        p.text(title.upper(), x + 0.1, y + 0.04, size=8, bold=True, font=BOOK, color=WHITE)


def small(p, s, x, y, w=None, align="left"):
    p.text(s, x, y, size=5.5, font=SANS, color=GREY, align=align, width=w)


def line_field(p, name, label, x, y, w, size=9, **kw):
    p.field(name, x, y, w, 0.2, size=size, font=TYPEWRITER, **kw)
    p.line(x, y + 0.22, x + w, y + 0.22, width=0.6, color=INK)
    small(p, label.upper(), x, y + 0.24)


def thirds(p, name, x, y, may_be_empty=False):
    """The half and the fifth of a value, stacked; empty beside an empty value if it may be."""
    for k, (part, div) in enumerate([("Half", 2), ("Fifth", 5)]):
        source = f"floor({name}.value / {div})"
        if may_be_empty:
            source = f'if(length({name}) = 0, "", {source})'
        p.field(f"{name}{part}", x, y + k * 0.13, 0.22, 0.13, size=6, font=TYPEWRITER,
                align=1, numeric=not may_be_empty, source=source)


def header(p, title):
    p.image(X0, 0.42, 0.6, 0.6, "emblem.png")
    p.text(title, 1.2, 0.46, size=20, bold=True, font=BOOK, color=INK)
    small(p, "FOLIOFORGE STARTER SHEET", 1.22, 0.82)


def investigator_page(p):
    header(p, "Investigator")
    p.text("LAST ROLL", 4.2, 0.48, size=6, bold=True, font=SANS, color=INK)
    p.box(4.2, 0.6, X1 - 4.2, 0.3, line=INK, width=1.0, fill=WHITE)
    p.field("LastRoll", 4.25, 0.64, X1 - 4.3, 0.22, size=8.5, font=TYPEWRITER, readonly=True)
    rows = [[("CharName", "Name", 3.2), ("Occupation", "Occupation", 2.45), ("Age", "Age", 1.3)],
            [("Residence", "Residence", 3.2), ("Birthplace", "Birthplace", 2.45),
             ("Era", "Era", 1.3)]]
    for r, row in enumerate(rows):
        x = X0
        for name, label, w in row:
            kw = {"choices": "Eras", "text": "1920s"} if name == "Era" else {}
            line_field(p, name, label, x, 1.12 + r * 0.44, w - 0.15, **kw)
            x += w

    # Characteristics.
    cw = (X1 - X0 - 3 * 0.1) / 4
    for i, (ab, label, value) in enumerate(CHARACTERISTICS):
        x = X0 + (i % 4) * (cw + 0.1)
        y = 2.1 + (i // 4) * 0.62
        p.box(x, y, cw, 0.54, line=INK, width=1.25, fill=PAPER)
        p.text(ab, x + 0.1, y + 0.06, size=11, bold=True, font=BOOK, color=INK)
        p.text(label.upper(), x + 0.1, y + 0.32, size=4.8, font=SANS, color=GREY)
        p.box(x + cw - 1.1, y + 0.08, 0.52, 0.38, line=INK, width=1.0, fill=WHITE)
        p.field(ab, x + cw - 1.08, y + 0.13, 0.48, 0.28, size=13, bold=True, font=TYPEWRITER,
                align=1, numeric=True, text=str(value))
        thirds(p, ab, x + cw - 0.3, y + 0.13)
        small(p, "half", x + cw - 0.52, y + 0.15)
        small(p, "fifth", x + cw - 0.52, y + 0.28)

    # Points, sanity, luck, movement.
    y = 3.42
    cells = [("Hit points", "HP", "MaxHP", "floor((CON + SIZ) / 10)", None),
             ("Magic points", "MP", "MaxMP", "floor(POW / 5)", None),
             ("Sanity", "Sanity", "MaxSanity", "99 - SkillForbiddenLore", "StartSanity"),
             ("Luck", "Luck", None, None, None),
             ("Move", None, "Move",
              "if((DEX < SIZ) and (STR < SIZ), 7, if((DEX > SIZ) and (STR > SIZ), 9, 8))", None)]
    cw = (X1 - X0 - 4 * 0.1) / 5
    for k, (label, current, maximum, source, start) in enumerate(cells):
        x = X0 + k * (cw + 0.1)
        p.box(x, y, cw, 0.72, line=INK, width=1.25, fill=PAPER)
        p.text(label.upper(), x + 0.08, y + 0.05, size=7, bold=True, font=BOOK, color=INK)
        if current:
            p.box(x + 0.08, y + 0.24, 0.5, 0.32, line=INK, width=1.0, fill=WHITE)
            default = {"HP": "11", "MP": "11", "Sanity": "55", "Luck": "50"}[current]
            p.field(current, x + 0.1, y + 0.28, 0.46, 0.26, size=12, bold=True,
                    font=TYPEWRITER, align=1, numeric=True, text=default)
            small(p, "NOW", x + 0.08, y + 0.58)
        if maximum and current:
            p.field(maximum, x + 0.66, y + 0.3, 0.35, 0.2, size=9, font=TYPEWRITER, align=1,
                    numeric=True, source=source)
            small(p, "MAX", x + 0.66, y + 0.52)
        elif maximum:
            p.field(maximum, x + 0.08, y + 0.26, cw - 0.16, 0.32, size=14, bold=True,
                    font=TYPEWRITER, align=1, numeric=True, source=source)
        if start:
            p.field(start, x + 0.66, y + 0.04, 0.35, 0.16, size=7, font=TYPEWRITER, align=1,
                    numeric=True, source="POW")
            small(p, "START", x + 1.02, y + 0.07)
        if current in ("Sanity", "Luck"):
            p.button(f"Roll{current}", "d100", x + cw - 0.38, y + 0.46, 0.32, 0.2,
                     f"rollAgainst({current}, '{label}')", size=5.5)

    # Skills in three columns.
    y = 4.3
    per = 13
    colw = (X1 - X0 - 2 * 0.1) / 3
    for c in range(3):
        x = X0 + c * (colw + 0.1)
        section(p, "Skills" if c == 0 else "", x, y, colw, 0.32 + per * 0.3 + 0.06)
        p.text("%   \u00bd  1/5", x + colw - 0.9, y + 0.055, size=6, bold=True, font=SANS,
               color=WHITE)
        for i, (skill, base) in enumerate(SKILLS[c * per:(c + 1) * per]):
            ry = y + 0.34 + i * 0.3
            name = "Skill" + key(skill)
            p.check(name + "Improve", x + 0.06, ry + 0.06, s=0.12, width=0.75)
            p.text(skill, x + 0.24, ry + 0.04, size=7.5, font=SANS_CONDENSED)
            p.box(x + colw - 0.98, ry + 0.01, 0.34, 0.24, line=INK, width=0.75, fill=WHITE)
            p.field(name, x + colw - 0.97, ry + 0.04, 0.32, 0.19, size=9, font=TYPEWRITER,
                    bold=True, align=1, numeric=True, text=str(base))
            thirds(p, name, x + colw - 0.62, ry)
            p.button("Roll" + key(skill), "d100", x + colw - 0.36, ry + 0.03, 0.31, 0.19,
                     f"rollAgainst({name}, '{skill}')", size=5.5)
    small(p, "Tick a skill when it succeeds in play; roll to improve it at the end of the "
             "adventure.", X0, y + 0.4 + per * 0.3 + 0.04)

    y = 8.75
    section(p, "Wounds, phobias & manias", X0, y, X1 - X0, 10.5 - y)
    p.field("Conditions", X0 + 0.1, y + 0.3, X1 - X0 - 0.2, 10.5 - y - 0.38, size=8.5,
            font=TYPEWRITER, multiline=True)


def story_page(p):
    header(p, "Story & Possessions")
    p.field("NameOnStory", 4.2, 0.6, X1 - 4.2, 0.24, size=11, font=TYPEWRITER, align=2,
            source="CharName")
    p.image_field("Portrait", X0, 1.15, 2.2, 2.7, "  Click to add a portrait", size=7,
                  line=INK, width=1.25, font=SANS, color=GREY)
    story = ["Personal description", "Ideology & beliefs", "Significant people",
             "Meaningful locations", "Treasured possessions", "Traits"]
    for k, title in enumerate(story):
        x = 2.85 + (k % 2) * 2.5
        y = 1.15 + (k // 2) * 0.93
        w = 2.4 if k % 2 == 0 else X1 - x
        section(p, title, x, y, w, 0.85)
        p.field(key(title), x + 0.06, y + 0.27, w - 0.12, 0.55, size=7.5, font=TYPEWRITER,
                multiline=True)

    y, rows = 4.05, 4
    section(p, "Weapons", X0, y, X1 - X0, 0.5 + rows * 0.38)
    cols = [("Weapon", 0.1), ("Skill %", 2.4), ("Damage", 3.25), ("Range", 4.1),
            ("Attacks", 4.95), ("Ammo", 5.8)]
    for label, cx in cols:
        small(p, label.upper(), X0 + cx, y + 0.28)
    skill_of = {"Brawl": "SkillFightingBrawl", "Handgun": "SkillFirearmsHandgun",
                "Rifle": "SkillFirearmsRifle", "Throw": "SkillThrow"}
    for n in range(1, rows + 1):
        ry = y + 0.44 + (n - 1) * 0.38
        wpn = f"Weapon{n}"

        def look(col):
            return f'lookup("weapons", {wpn}, "{col}")'
        kind = look("Skill")
        chain = "0"
        for k, field in reversed(list(skill_of.items())):
            chain = f'if({kind} = "{k}", {field}, {chain})'
        p.field(wpn, X0 + 0.1, ry, 2.2, 0.2, size=9, font=TYPEWRITER, choices="weapons",
                open_list=True, text={1: "Unarmed", 2: "Revolver (.38)"}.get(n))
        p.field(f"Weapon{n}Skill", X0 + 2.4, ry, 0.35, 0.2, size=9, font=TYPEWRITER, bold=True,
                align=1, source=f'if({wpn} = "", "", {chain})')
        thirds(p, f"Weapon{n}Skill", X0 + 2.78, ry - 0.04, may_be_empty=True)
        for col, cx, cw in [("Damage", 3.25, 0.8), ("Range", 4.1, 0.8), ("Attacks", 4.95, 0.8),
                            ("Ammo", 5.8, 0.5)]:
            p.field(f"Weapon{n}{col}", X0 + cx, ry + 0.02, cw, 0.18, size=8, font=TYPEWRITER,
                    source=look(col))
        p.button(f"RollWeapon{n}", "d100", X1 - 0.55, ry, 0.45, 0.21,
                 f"rollWeapon(Weapon{n}, Weapon{n}Skill, Weapon{n}Damage)", size=6)
        p.line(X0 + 0.1, ry + 0.25, X1 - 0.6, ry + 0.25, width=0.4, color=GREY)

    y = 6.2
    w = 4.3
    section(p, "Gear & possessions", X0, y, w, 10.5 - y)
    for n in range(1, 15):
        ry = y + 0.32 + (n - 1) * 0.28
        p.field(f"Possession{n}", X0 + 0.1, ry, w - 0.2, 0.2, size=8.5, font=TYPEWRITER,
                text={1: "Notebook and pencil", 2: "Pocket torch", 3: "Camera"}.get(n))
        p.line(X0 + 0.1, ry + 0.22, X0 + w - 0.1, ry + 0.22, width=0.4, color=GREY)

    x, w = X0 + 4.45, X1 - X0 - 4.45
    section(p, "Cash & assets", x, y, w, 1.5)
    for k, (name, label) in enumerate([("SpendingLevel", "Spending level"), ("Cash", "Cash"),
                                       ("Assets", "Assets")]):
        line_field(p, name, label, x + 0.1, y + 0.32 + k * 0.38, w - 0.2)
    y2 = y + 1.6
    section(p, "Arcane tomes, spells & artefacts", x, y2, w, 10.5 - y2 - 1.2)
    p.field("Tomes", x + 0.06, y2 + 0.28, w - 0.12, 10.5 - y2 - 1.2 - 0.34, size=7.5,
            font=TYPEWRITER, multiline=True)
    y3 = 10.5 - 1.1
    section(p, "Encounters with strange entities", x, y3, w, 1.1)
    p.field("Encounters", x + 0.06, y3 + 0.28, w - 0.12, 0.76, size=7.5, font=TYPEWRITER,
            multiline=True)


def build():
    s = Sheet("Investigator d100: two pages for percentile investigation games. "
              "Characteristics and skills with their half and fifth, sanity, luck, hit and "
              "magic points from the characteristics, weapons from a table, and a d100 roll "
              "button for every skill.")
    s.script = SCRIPT
    s.add_list("Eras", ["1890s", "1920s", "Modern"])
    investigator_page(s.page("Investigator"))
    story_page(s.page("Story & Possessions"))
    s.add_store("weapons.csv")
    return s
