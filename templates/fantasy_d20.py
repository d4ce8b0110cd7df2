"""Fantasy d20: a three-page sheet for the common d20 fantasy games (abilities, saves, skills,
attacks, gear, spells), with the usual rules-neutral arithmetic computed by the sheet."""
from sheetkit import SERIF, WHITE, Sheet, key, signed

INK = "#7a1f1f"
PAPER = "#f7f0e1"
GREY = "#5a5a5a"
X0, X1 = 0.5, 7.75  # the area both Letter and A4 paper print

ABILITIES = [("Strength", "Str", 15), ("Dexterity", "Dex", 14), ("Constitution", "Con", 13),
             ("Intelligence", "Int", 12), ("Wisdom", "Wis", 10), ("Charisma", "Cha", 8)]
SKILLS = [("Acrobatics", "Dex"), ("Animal Handling", "Wis"), ("Arcana", "Int"),
          ("Athletics", "Str"), ("Deception", "Cha"), ("History", "Int"), ("Insight", "Wis"),
          ("Intimidation", "Cha"), ("Investigation", "Int"), ("Medicine", "Wis"),
          ("Nature", "Int"), ("Perception", "Wis"), ("Performance", "Cha"),
          ("Persuasion", "Cha"), ("Religion", "Int"), ("Sleight of Hand", "Dex"),
          ("Stealth", "Dex"), ("Survival", "Wis")]

SCRIPT = r"""
function signed(n) {
  return (n >= 0 ? "+" : "") + n;
}
// A d20 check: the die, the bonus and the total go to the Last roll field.
function rollCheck(what, bonus) {
  var die = d20();
  var note = die == 20 ? "  natural 20!" : die == 1 ? "  natural 1" : "";
  LastRoll.Text = what + ": " + (die + bonus) + "   (d20 " + die + " " + signed(bonus) + ")" + note;
}
function rollAttack(weapon, attack, damage) {
  if (weapon.Text == "") {
    LastRoll.Text = "Choose a weapon first.";
    return;
  }
  var die = d20();
  var hit = die == 20 ? "critical hit" : die == 1 ? "a miss (natural 1)"
          : (die + attack.Value) + " to hit";
  LastRoll.Text = weapon.Text + ": " + hit + ", " + EvalDice(damage.Text) + " damage";
}
function rollDie(sides) {
  LastRoll.Text = "d" + sides + ": " + RollDice(1, sides, 0);
}
// The sum of the values of some fields, to two decimals.
function sumOf(fields) {
  var total = 0;
  for (var i = 0; i < fields.length; i++)
    total += fields[i].Value;
  return Math.round(total * 100) / 100;
}
"""


def section(p, title, x, y, w, h):
    p.box(x, y, w, h, line=INK, width=1.25)
    p.box(x, y, w, 0.22, line=INK, width=1.25, fill=INK)
    p.text(title.upper(), x, y + 0.045, size=7.5, bold=True, color=WHITE, align="center",
           width=w)


def caption(p, s, x, y, w=None, align="left"):
    p.text(s.upper(), x, y, size=5.5, color=GREY, align=align, width=w)


def underlined(p, name, x, y, w, label, size=9, **kw):
    """A field on a line with its caption below."""
    p.field(name, x, y, w, 0.2, size=size, **kw)
    p.line(x, y + 0.22, x + w, y + 0.22, width=0.75)
    caption(p, label, x, y + 0.24)


def page_title(p, title):
    p.image(X0, 0.45, 0.55, 0.55, "emblem.png")
    p.text(title, 1.15, 0.55, size=20, bold=True, font=SERIF, color=INK)
    p.field("NameOn" + key(title), 4.4, 0.62, 3.35, 0.26, size=12, font=SERIF, align=2,
            source="CharName")
    p.line(X0, 1.05, X1, 1.05, width=1.5, color=INK)


def character_page(p):
    p.image(X0, 0.45, 0.7, 0.7, "emblem.png")
    p.field("CharName", 1.3, 0.55, 3.05, 0.33, size=18, font=SERIF, bold=True)
    p.line(1.3, 0.92, 4.35, 0.92, width=1.0)
    caption(p, "Character name", 1.3, 0.95)
    cells = [[("CharClass", "Class", {"choices": "Classes", "open_list": True, "text": "Fighter"}),
              ("Level", "Level", {"numeric": True, "align": 1, "text": "1"}),
              ("Background", "Background", {})],
             [("Ancestry", "Ancestry", {"choices": "Ancestries", "open_list": True}),
              ("Alignment", "Alignment", {"choices": "Alignments"}),
              ("Experience", "Experience points", {"align": 1})]]
    for r, row in enumerate(cells):
        for c, (name, label, kw) in enumerate(row):
            underlined(p, name, 4.55 + c * 1.1, 0.5 + r * 0.42, 1.0, label, **kw)
    p.line(X0, 1.36, X1, 1.36, width=1.5, color=INK)

    # The strip of key numbers.
    w = (X1 - X0 - 5 * 0.09) / 6
    strip = [("Proficiency bonus", "ProfBonus", signed("2 + floor((Level - 1) / 4)")),
             ("Armour class", "AC",
              'if(Armour = "", 10 + DexMod, lookup("armour", Armour, "Base") + '
              'min(DexMod, lookup("armour", Armour, "DexCap"))) + if(Shield, 2, 0)'),
             ("Initiative", "Initiative", "DexMod"),
             ("Speed", "Speed", None),
             ("Passive perception", "PassivePerception", "10 + PerceptionBonus"),
             ("Inspiration", "Inspiration", None)]
    for i, (label, name, source) in enumerate(strip):
        x = X0 + i * (w + 0.09)
        p.box(x, 1.46, w, 0.52, line=INK, width=1.25, fill=PAPER)
        p.text(label.upper(), x, 1.5, size=5.5, bold=True, color=INK, align="center", width=w)
        if name == "Inspiration":
            p.check(name, x + w / 2 - 0.09, 1.67, s=0.18, width=1.25)
        elif name == "Initiative":
            p.field(name, x + 0.08, 1.63, 0.55, 0.3, size=14, bold=True, font=SERIF, align=1,
                    numeric=True, source=signed(source))
            p.button("RollInitiative", "d20", x + w - 0.42, 1.68, 0.34, 0.2,
                     "rollCheck('Initiative', Initiative.Value)", size=6)
        else:
            p.field(name, x + 0.05, 1.63, w - 0.1, 0.3, size=14, bold=True, font=SERIF,
                    align=1, source=source, numeric=source is not None,
                    text="30 ft" if name == "Speed" else None)

    # Abilities down the left.
    for i, (label, ab, score) in enumerate(ABILITIES):
        x, y = X0, 2.1 + i * 1.08
        p.box(x, y, 1.1, 0.98, line=INK, width=1.5, fill=PAPER)
        p.text(label.upper(), x, y + 0.06, size=6.5, bold=True, color=INK, align="center",
               width=1.1)
        p.field(ab + "Mod", x + 0.08, y + 0.2, 0.94, 0.42, size=20, bold=True, font=SERIF,
                align=1, numeric=True, source=signed(f"floor(({ab} - 10) / 2)"))
        p.box(x + 0.25, y + 0.64, 0.5, 0.26, line=INK, width=1.0, fill=WHITE)
        p.field(ab, x + 0.27, y + 0.67, 0.46, 0.2, size=10, align=1, numeric=True,
                text=str(score))
        p.button(f"Roll{ab}", "d20", x + 0.79, y + 0.68, 0.27, 0.18,
                 f"rollCheck('{label} check', {ab}Mod.Value)", size=5.5)

    # Hit dice and death saves under them.
    x, y = X0, 8.62
    section(p, "Hit dice", x, y, 1.1, 0.72)
    p.field("HitDice", x + 0.08, y + 0.28, 0.94, 0.2, size=10, align=1, text="1d10")
    caption(p, "Total", x, y + 0.5, 1.1, align="center")
    y = 9.43
    section(p, "Death saves", x, y, 1.1, 1.07)
    for r, label in enumerate(["Saved", "Failed"]):
        caption(p, label, x, y + 0.28 + r * 0.4, 1.1, align="center")
        for k in range(3):
            p.check(f"Death{label}{k + 1}", x + 0.2 + k * 0.27, y + 0.4 + r * 0.4, s=0.15)

    # Saving throws and skills in the middle.
    x, w = 1.75, 2.75

    def ability_row(y, prof, bonus, label, ab, source_ab):
        p.check(prof, x + 0.08, y + 0.035, s=0.13)
        p.field(bonus, x + 0.27, y, 0.38, 0.19, size=9, align=1, bold=True, numeric=True,
                source=signed(f"{source_ab}Mod + if({prof}, ProfBonus, 0)"))
        p.line(x + 0.27, y + 0.185, x + 0.65, y + 0.185, width=0.5)
        p.text(label, x + 0.72, y + 0.03, size=8)
        if ab:
            p.text(ab, x, y + 0.045, size=6, color=GREY, align="right", width=w - 0.08)

    y = 2.1
    section(p, "Saving throws", x, y, w, 0.32 + 6 * 0.2)
    for i, (label, ab, _) in enumerate(ABILITIES):
        ability_row(y + 0.28 + i * 0.2, f"{ab}SaveProf", f"{ab}Save", label, None, ab)
    y = 3.72
    section(p, "Skills", x, y, w, 0.32 + len(SKILLS) * 0.2)
    for i, (label, ab) in enumerate(SKILLS):
        ability_row(y + 0.28 + i * 0.2, key(label) + "Prof", key(label) + "Bonus", label, ab, ab)
    y = 7.74
    section(p, "Other proficiencies & languages", x, y, w, 10.5 - y)
    p.field("Proficiencies", x + 0.08, y + 0.3, w - 0.16, 10.5 - y - 0.38, size=8,
            multiline=True, text="Languages: Common")

    # Hit points, attacks, dice and features on the right.
    x, w = 4.65, X1 - 4.65
    y = 2.1
    section(p, "Hit points", x, y, w, 0.86)
    for k, (name, label) in enumerate([("MaxHP", "Maximum"), ("HP", "Current"),
                                       ("TempHP", "Temporary")]):
        cx = x + 0.1 + k * (w - 0.2) / 3
        cw = (w - 0.2) / 3 - 0.1
        p.box(cx, y + 0.3, cw, 0.38, line=INK, width=0.75, fill=WHITE)
        p.field(name, cx + 0.03, y + 0.33, cw - 0.06, 0.3, size=14, bold=True, font=SERIF,
                align=1, numeric=True, text="10" if name != "TempHP" else None)
        caption(p, label, cx, y + 0.7, cw, align="center")

    y = 3.06
    rows = 5
    section(p, "Attacks", x, y, w, 0.5 + rows * 0.36)
    caption(p, "Weapon", x + 0.08, y + 0.27)
    caption(p, "Prof", x + 1.32, y + 0.27)
    caption(p, "Attack", x + 1.52, y + 0.27, 0.42, align="center")
    caption(p, "Damage", x + 2.0, y + 0.27)
    for n in range(1, rows + 1):
        ry = y + 0.42 + (n - 1) * 0.36
        wpn = f"Weapon{n}"
        ability = f'lookup("weapons", {wpn}, "Ability")'
        mod = (f'if({ability} = "DEX", DexMod, if({ability} = "FIN", max(StrMod, DexMod), '
               f'StrMod))')
        dmg = f'lookup("weapons", {wpn}, "Damage")'
        kind = f'lookup("weapons", {wpn}, "Type")'
        props = f'lookup("weapons", {wpn}, "Properties")'
        p.field(wpn, x + 0.08, ry, 1.2, 0.18, size=8.5, choices="weapons", open_list=True,
                text={1: "Longsword", 2: "Shortbow"}.get(n))
        p.line(x + 0.08, ry + 0.19, x + 1.28, ry + 0.19, width=0.5)
        p.field(f"Weapon{n}Info", x + 0.08, ry + 0.2, 1.9, 0.13, size=5.5, color=GREY,
                source=f'if({kind} = "", "", {kind} + if({props} = "", "", "; " + {props}))')
        p.check(f"Weapon{n}Prof", x + 1.35, ry + 0.02, s=0.13, checked=n <= 2)
        p.field(f"Attack{n}", x + 1.52, ry, 0.42, 0.18, size=9, bold=True, align=1,
                source=f'if({wpn} = "", "", {signed(mod + f" + if(Weapon{n}Prof, ProfBonus, 0)")})')
        p.field(f"Damage{n}", x + 2.0, ry, 0.62, 0.18, size=8.5,
                source=f'if({dmg} = "", "", if(({mod}) >= 0, {dmg} + "+" + ({mod}), '
                       f'{dmg} + ({mod})))')
        p.button(f"RollAttack{n}", "Roll", x + 2.64, ry, 0.36, 0.19,
                 f"rollAttack(Weapon{n}, Attack{n}, Damage{n})", size=6)

    y = 5.46
    section(p, "Dice", x, y, w, 0.98)
    sides = [4, 6, 8, 10, 12, 20, 100]
    bw = (w - 0.16 - 6 * 0.04) / 7
    for k, s in enumerate(sides):
        p.button(f"RollD{s}", f"d{s}", x + 0.08 + k * (bw + 0.04), y + 0.3, bw, 0.24,
                 f"rollDie({s})", size=7)
    caption(p, "Last roll", x + 0.08, y + 0.6)
    p.box(x + 0.08, y + 0.7, w - 0.16, 0.22, line=INK, width=0.5, fill=WHITE)
    p.field("LastRoll", x + 0.11, y + 0.72, w - 0.22, 0.18, size=8, readonly=True)

    y = 6.54
    section(p, "Features & traits", x, y, w, 10.5 - y)
    p.field("Features", x + 0.08, y + 0.3, w - 0.16, 10.5 - y - 0.38, size=8, multiline=True)
    p.text("Fantasy d20 \u2022 a Folioforge starter sheet", X0, 10.54, size=5.5, color=GREY)


def gear_page(p):
    page_title(p, "Gear & Story")
    p.image_field("Portrait", X0, 1.2, 2.3, 2.85, "  Click to add a portrait", size=7,
                  line=INK, width=1.5, color=GREY)
    looks = ["Age", "Height", "Weight", "Eyes", "Hair", "Skin"]
    for k, name in enumerate(looks):
        underlined(p, name, 3.0 + (k % 3) * 1.6, 1.2 + (k // 3) * 0.45, 1.45, name)
    for k, name in enumerate(["Traits", "Ideals", "Bonds", "Flaws"]):
        bx, by = 3.0 + (k % 2) * 2.425, 2.2 + (k // 2) * 0.95
        section(p, name, bx, by, 2.325, 0.85)
        p.field(f"Personality{name}", bx + 0.06, by + 0.27, 2.21, 0.54, size=7.5,
                multiline=True)

    x, y, w, rows = X0, 4.25, 4.9, 18
    section(p, "Equipment", x, y, w, 9.08 - y)
    caption(p, "Item", x + 0.08, y + 0.27)
    caption(p, "Weight (lb)", x + w - 0.08 - 0.7, y + 0.27, 0.7, align="right")
    gear = [("Backpack", "5"), ("Bedroll", "7"), ("Rations (5 days)", "10"),
            ("Waterskin", "5"), ("Rope, hempen (50 ft)", "10"), ("Tinderbox", "1"),
            ("Torches (5)", "5")]
    for n in range(1, rows + 1):
        ry = y + 0.42 + (n - 1) * 0.22
        item, lb = gear[n - 1] if n <= len(gear) else (None, None)
        p.field(f"Gear{n}", x + 0.08, ry, w - 0.9, 0.18, size=8.5, text=item)
        p.field(f"Gear{n}Weight", x + w - 0.6, ry, 0.52, 0.18, size=8.5, align=2, text=lb)
        p.line(x + 0.08, ry + 0.2, x + w - 0.08, ry + 0.2, width=0.4, color="#b8a888")
    ty = y + 0.46 + rows * 0.22
    weights = ", ".join(f"Gear{n}Weight" for n in range(1, rows + 1))
    p.field("GearWeight", x + w - 0.9, ty, 0.82, 0.2, size=9, bold=True, align=2, numeric=True,
            source=f"js:sumOf([{weights}])")
    p.text("Carried", x + w - 1.5, ty + 0.03, size=7, bold=True, color=INK)
    p.field("Capacity", x + 0.08, ty, 2.9, 0.2, size=7.5, color=GREY,
            source='"Capacity " + (Str * 15) + " lb" + if(GearWeight.value > Str * 15, '
                   '" \u2013 over the limit!", "")')

    x, w = 5.55, X1 - 5.55
    section(p, "Coins", x, 4.25, w, 1.5)
    for k, coin in enumerate(["CP", "SP", "EP", "GP", "PP"]):
        ry = 4.55 + k * 0.235
        p.text(coin, x + 0.12, ry + 0.02, size=8, bold=True, color=INK)
        p.field(coin, x + 0.5, ry, w - 0.62, 0.18, size=9, align=2,
                text="15" if coin == "GP" else None)
        p.line(x + 0.5, ry + 0.2, x + w - 0.12, ry + 0.2, width=0.4, color="#b8a888")

    y = 5.9
    section(p, "Armour", x, y, w, 1.26)
    p.field("Armour", x + 0.08, y + 0.3, w - 0.16, 0.19, size=9, choices="armour",
            text="Chain mail")
    p.line(x + 0.08, y + 0.5, x + w - 0.08, y + 0.5, width=0.5)
    p.field("ArmourInfo", x + 0.08, y + 0.53, w - 0.16, 0.15, size=6, color=GREY,
            source='if(Armour = "", "", "Base " + lookup("armour", Armour, "Base") + '
                   'if(lookup("armour", Armour, "DexCap") = "99", " + Dex", '
                   'if(lookup("armour", Armour, "DexCap") = "0", "", " + Dex (max " + '
                   'lookup("armour", Armour, "DexCap") + ")")))')
    p.check("Shield", x + 0.1, y + 0.8, s=0.15)
    p.text("Shield (+2)", x + 0.32, y + 0.81, size=8)
    caption(p, "Sets the armour class on page 1", x + 0.08, y + 1.06)

    y = 7.3
    section(p, "Treasure", x, y, w, 9.08 - y)
    p.field("Treasure", x + 0.08, y + 0.3, w - 0.16, 9.08 - y - 0.38, size=8, multiline=True)

    y = 9.18
    section(p, "Backstory", X0, y, X1 - X0, 10.5 - y)
    p.field("Backstory", X0 + 0.08, y + 0.3, X1 - X0 - 0.16, 10.5 - y - 0.38, size=8,
            multiline=True)


def spell_page(p):
    page_title(p, "Spells")
    cells = [("SpellClass", "Spellcasting class", None, {"text": None}),
             ("CastAbility", "Casting ability", None, {"choices": "CastingAbilities",
                                                       "text": "Intelligence"}),
             ("CastMod", "Ability modifier",
              signed('if(CastAbility = "Intelligence", IntMod, if(CastAbility = "Wisdom", '
                     'WisMod, if(CastAbility = "Charisma", ChaMod, 0)))'), {}),
             ("SpellDC", "Spell save DC", "8 + (ProfBonus + CastMod)", {}),
             ("SpellAttack", "Spell attack bonus", signed("ProfBonus + CastMod"), {})]
    w = (X1 - X0 - 4 * 0.09) / 5
    for k, (name, label, source, kw) in enumerate(cells):
        x = X0 + k * (w + 0.09)
        p.box(x, 1.2, w, 0.55, line=INK, width=1.25, fill=PAPER)
        p.text(label.upper(), x, 1.25, size=5.5, bold=True, color=INK, align="center", width=w)
        p.field(name, x + 0.06, 1.42, w - 0.12, 0.26, size=11 if source else 10,
                bold=bool(source), font=SERIF, align=1, source=source,
                numeric=name in ("CastMod", "SpellDC"), **kw)

    y = 1.88
    section(p, "Spell slots", X0, y, X1 - X0, 0.86)
    cw = (X1 - X0 - 0.16) / 9
    for lvl in range(1, 10):
        cx = X0 + 0.08 + (lvl - 1) * cw
        p.text(f"LEVEL {lvl}", cx, y + 0.27, size=5.5, bold=True, color=INK, align="center",
               width=cw - 0.04)
        p.box(cx + 0.04, y + 0.4, 0.28, 0.22, line=INK, width=0.75, fill=WHITE)
        p.field(f"Slots{lvl}", cx + 0.05, y + 0.42, 0.26, 0.18, size=9, align=1, numeric=True,
                text={1: "2"}.get(lvl))
        p.box(cx + 0.38, y + 0.4, 0.28, 0.22, line=INK, width=0.75, fill=WHITE)
        p.field(f"Used{lvl}", cx + 0.39, y + 0.42, 0.26, 0.18, size=9, align=1, numeric=True)
        p.field(f"Left{lvl}", cx, y + 0.64, cw - 0.04, 0.14, size=5.5, align=1, color=GREY,
                source=f'if(Slots{lvl} = 0, "", max(0, Slots{lvl} - Used{lvl}) + " left")')

    y, rows = 2.88, 26
    section(p, "Spells known and prepared", X0, y, X1 - X0, 0.5 + rows * 0.264)
    cols = [("Prep", 0.08), ("Spell", 0.33), ("Lvl", 2.55), ("School", 2.9), ("Time", 3.95),
            ("Range", 5.0), ("Duration", 6.05)]
    for label, cx in cols:
        caption(p, label, X0 + cx, y + 0.27)
    for n in range(1, rows + 1):
        ry = y + 0.42 + (n - 1) * 0.264
        sp = f"Spell{n}"

        def look(col):
            return f'lookup("spells", {sp}, "{col}")'
        p.check(f"Spell{n}Prep", X0 + 0.1, ry + 0.03, s=0.13)
        p.field(sp, X0 + 0.33, ry, 2.15, 0.19, size=8.5, choices="spells", open_list=True,
                text={1: "Ember Flick", 2: "Glow", 3: "Arcane Dart", 4: "Ward of Will"}.get(n))
        p.field(f"Spell{n}Level", X0 + 2.55, ry + 0.02, 0.3, 0.17, size=7.5, align=1,
                source=f'if({look("Level")} = "0", "C", {look("Level")})')
        for col, cx, cw in [("School", 2.9, 1.0), ("Time", 3.95, 1.0), ("Range", 5.0, 1.0),
                            ("Duration", 6.05, 1.1)]:
            p.field(f"Spell{n}{col}", X0 + cx, ry + 0.02, cw, 0.17, size=7.5, source=look(col))
        p.line(X0 + 0.08, ry + 0.215, X1 - 0.08, ry + 0.215, width=0.4, color="#b8a888")
    caption(p, "C: cantrip. Pick a spell from the list or type your own.", X0, 10.32)


def build():
    s = Sheet("Fantasy d20: three pages for the common d20 fantasy games. Abilities with their "
              "modifiers, saving throws and eighteen skills with proficiency, armour class, "
              "hit points, attacks from a weapons table, equipment with its load, spell slots "
              "and a spell list, a portrait and dice buttons.")
    s.script = SCRIPT
    s.add_list("Classes", ["Barbarian", "Bard", "Cleric", "Druid", "Fighter", "Monk", "Paladin",
                           "Ranger", "Rogue", "Sorcerer", "Warlock", "Wizard"])
    s.add_list("Ancestries", ["Dragonborn", "Dwarf", "Elf", "Gnome", "Half-elf", "Halfling",
                              "Half-orc", "Human", "Tiefling"])
    s.add_list("Alignments", ["Lawful good", "Neutral good", "Chaotic good", "Lawful neutral",
                              "Neutral", "Chaotic neutral", "Lawful evil", "Neutral evil",
                              "Chaotic evil"])
    s.add_list("CastingAbilities", ["Intelligence", "Wisdom", "Charisma"])
    character_page(s.page("Character"))
    gear_page(s.page("Gear & Story"))
    spell_page(s.page("Spells"))
    for store in ["weapons", "armour", "spells"]:
        s.add_store(f"{store}.csv")
    return s
