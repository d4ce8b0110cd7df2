// The ClassCSObject unit: the sheet constants, the three assignable settings, and the methods
// of the script class TCSObject. The record TCSDrawParams and the class itself are types the
// engine binding builds (the class's fields and properties come from the object field table).
#include "model/ClassCSObject.h"
#include "scripting/ScriptUnits.h"

namespace ff {

namespace {

// Builds a named constant member holding v.
TScriptMember Const(const char* sName, TScriptValue v)
{
    TScriptMember m;
    m.Name = sName;
    m.Kind = TScriptMemberKind::Constant;
    m.Value = std::move(v);
    return m;
}

// Every integer constant reaches scripts as a number (a double).
TScriptMember Int(const char* sName, double d)
{
    return Const(sName, TScriptValue::FromNumber(d));
}

// A variable member reads through get and writes through set; set returns false with a message in
// its error text.
TScriptMember Var(const char* sName, TScriptVarGet get, TScriptVarSet set)
{
    TScriptMember m;
    m.Name = sName;
    m.Kind = TScriptMemberKind::Variable;
    m.Get = get;
    m.Set = set;
    return m;
}

// Only the name is registered here.
TScriptMember Type(const char* sName)
{
    TScriptMember m;
    m.Name = sName;
    m.Kind = TScriptMemberKind::Type;
    return m;
}

// On a conversion failure the colour keeps its old value and sError holds the message; any 32-bit
// integer is accepted and cast to TColor.
bool SetColor(TColor& c, const TScriptValue& v, std::string& sError)
{
    std::int32_t n = 0;
    if (!ScriptValueToInt(v, n, sError)) return false;
    c = static_cast<TColor>(n);
    return true;
}

// Arguments of the methods.
bool D(TScriptCall& c, size_t i, double& d)
{
    // Reads argument i as a double, putting the message in c.Error on failure.
    return ScriptValueToDouble(c.Args[i], d, c.Error);
}
bool I(TScriptCall& c, size_t i, std::int32_t& n)
{
    // The same for a 32-bit integer.
    return ScriptValueToInt(c.Args[i], n, c.Error);
}

// Reads x and y from arguments 0 and 1 and calls member M; if either fails the object is left
// unchanged.
template <void (TCSObject::*M)(double, double)> bool XY(TCSObject& o, TScriptCall& c)
{
    double x, y;
    if (!D(c, 0, x) || !D(c, 1, y)) return false;
    (o.*M)(x, y);
    return true;
}

// Reads an index from argument 0 as an integer and x, y from arguments 1 and 2, and only then
// calls m, so a bad argument changes nothing.
template <class M> bool NXY(TCSObject& o, TScriptCall& c, M m)
{
    std::int32_t n;
    double x, y;
    if (!I(c, 0, n) || !D(c, 1, x) || !D(c, 2, y)) return false;
    m(o, n, x, y);
    return true;
}

// The bridge's invoke picks a method by its position in this vector, and each entry's argument
// counts are checked before its function runs.
const std::vector<TScriptMethod> kMethods = {
    {"Clone", 0, 0,
     [](TCSObject& o, TScriptCall& c) {
         // The new object is handed to the caller through NewObject; the bridge adopts it and
         // returns its id to the script.
         c.NewObject = o.Clone();
         return true;
     }},
    {"CopyTo", 1, 1,
     [](TCSObject& o, TScriptCall& c) {
         // A script null arrives as an object value with no object, so it is rejected here as well
         // as any non-object.
         if (c.Args[0].Kind != TScriptValue::svObject || !c.Args[0].Object)
             return c.Fail("CopyTo expects a TCSObject");
         o.CopyTo(*c.Args[0].Object);
         return true;
     }},
    {"SetValue", 1, 1,
     [](TCSObject& o, TScriptCall& c) {
         double d;
         if (!D(c, 0, d)) return false;
         o.SetValue(d);
         return true;
     }},
    {"GetValue", 0, 0,
     [](TCSObject& o, TScriptCall& c) {
         c.Result = TScriptValue::FromNumber(o.GetValue());
         return true;
     }},
    {"ClearImage", 0, 0,
     [](TCSObject& o, TScriptCall&) {
         o.ClearImage();
         return true;
     }},
    {"SetChecked", 1, 1,
     [](TCSObject& o, TScriptCall& c) {
         // Any value is accepted; ScriptValueToBool has no failure path.
         o.SetChecked(ScriptValueToBool(c.Args[0]));
         return true;
     }},
    {"GetChecked", 0, 0,
     [](TCSObject& o, TScriptCall& c) {
         c.Result = TScriptValue::FromBool(o.GetChecked());
         return true;
     }},
    {"AddPixelPoint", 2, 2, XY<&TCSObject::AddPixelPoint>},
    {"SetPixelPoint", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         return NXY(o, c, [](TCSObject& p, int n, double x, double y) { p.SetPixelPoint(n, x, y); });
     }},
    {"AddPoint", 2, 2, XY<&TCSObject::AddPoint>},
    {"SetPoint", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         return NXY(o, c, [](TCSObject& p, int n, double x, double y) { p.SetPoint(n, x, y); });
     }},
    {"FinalizePoints", 0, 0,
     [](TCSObject& o, TScriptCall&) {
         o.FinalizePoints();
         return true;
     }},
    {"DefaultPoints", 0, 0,
     [](TCSObject& o, TScriptCall&) {
         o.DefaultPoints();
         return true;
     }},
    {"Move", 2, 2, XY<&TCSObject::Move>},
    {"SnapToGrid", 1, 1,
     [](TCSObject& o, TScriptCall& c) {
         double g;
         if (!D(c, 0, g)) return false;
         o.SnapToGrid(g);
         return true;
     }},
    {"EditNode", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         return NXY(o, c, [](TCSObject& p, int n, double x, double y) { p.EditNode(n, x, y); });
     }},
    {"BoxEditNode", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         return NXY(o, c, [](TCSObject& p, int n, double x, double y) { p.BoxEditNode(n, x, y); });
     }},
    {"isEditable", 0, 0,
     [](TCSObject& o, TScriptCall& c) {
         c.Result = TScriptValue::FromBool(o.isEditable());
         return true;
     }},
    // Scripts have no drawing device to pass; the method exists so that calling it tells so.
    {"Draw", 2, 2,
     [](TCSObject&, TScriptCall& c) {
         // Always fails with a message, whatever the arguments.
         return c.Fail("Draw: scripts have no drawing device (hdc) to draw on");
     }},
    {"SelectedHandleColor", 0, 0,
     [](TCSObject& o, TScriptCall& c) {
         // The colour goes to scripts as a number.
         c.Result = TScriptValue::FromNumber(static_cast<double>(o.SelectedHandleColor()));
         return true;
     }},
    {"ClickedOn", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         double x, y, t;
         if (!D(c, 0, x) || !D(c, 1, y) || !D(c, 2, t)) return false;
         // The three arguments must all convert to numbers before ClickedOn is called.
         c.Result = TScriptValue::FromBool(o.ClickedOn(x, y, t));
         return true;
     }},
    {"SelectNode", 3, 3,
     [](TCSObject& o, TScriptCall& c) {
         double x, y, t;
         if (!D(c, 0, x) || !D(c, 1, y) || !D(c, 2, t)) return false;
         // SelectNode's result is handed back as a number.
         c.Result = TScriptValue::FromNumber(o.SelectNode(x, y, t));
         return true;
     }},
};

} // namespace

const std::vector<TScriptMethod>& TCSObjectScriptMethods()
{
    // The same vector the bridge indexes in invoke, so its order fixes the method numbers.
    return kMethods;
}

TScriptUnit MakeClassCSObjectUnit()
{
    // Constants come first, then the three variables, then the two types.
    TScriptUnit u{"ClassCSObject", {}};
    auto& m = u.Members;
    // CS_BASE_FONT and CS_IMAGE_PROMPT are the only text constants; the rest are numbers.
    m.push_back(Const("CS_BASE_FONT", TScriptValue::FromText(CS_BASE_FONT)));
    m.push_back(Int("CS_BASE_DPI", CS_BASE_DPI));
    m.push_back(Int("CS_BASE_HIGHLIGHT_COLOR", CS_BASE_HIGHLIGHT_COLOR));
    m.push_back(Int("CS_ANYTYPE", CS_ANYTYPE));
    m.push_back(Int("CS_ORTHLINE", CS_ORTHLINE));
    m.push_back(Int("CS_BOX", CS_BOX));
    m.push_back(Int("CS_LABEL", CS_LABEL));
    m.push_back(Int("CS_EDIT", CS_EDIT));
    m.push_back(Int("CS_IMAGE", CS_IMAGE));
    m.push_back(Int("CS_CHECKBOX", CS_CHECKBOX));
    m.push_back(Int("CS_LINE", CS_LINE));
    m.push_back(Int("CS_IMAGESELECT", CS_IMAGESELECT));
    m.push_back(Int("CS_BUTTON", CS_BUTTON));
    m.push_back(Int("CS_ALIGN_LEFT", CS_ALIGN_LEFT));
    m.push_back(Int("CS_ALIGN_CENTER", CS_ALIGN_CENTER));
    m.push_back(Int("CS_ALIGN_RIGHT", CS_ALIGN_RIGHT));
    m.push_back(Int("CS_IMAGE_BESTFIT", CS_IMAGE_BESTFIT));
    m.push_back(Int("CS_IMAGE_ASIS", CS_IMAGE_ASIS));
    m.push_back(Int("CS_IMAGE_STRETCH", CS_IMAGE_STRETCH));
    m.push_back(Const("CS_IMAGE_PROMPT", TScriptValue::FromText(CS_IMAGE_PROMPT)));
    m.push_back(Int("CS_BUTTONSTATE_UP", CS_BUTTONSTATE_UP));
    m.push_back(Int("CS_BUTTONSTATE_DOWN", CS_BUTTONSTATE_DOWN));
    m.push_back(Int("CS_BUTTONSTATE_HOVER", CS_BUTTONSTATE_HOVER));
    m.push_back(Int("CS_BUTTONSTATE_HOVERDOWN", CS_BUTTONSTATE_HOVERDOWN));
    m.push_back(Int("CS_LISTSTYLE_FIXED", CS_LISTSTYLE_FIXED));
    m.push_back(Int("CS_LISTSTYLE_OPEN", CS_LISTSTYLE_OPEN));
    // The getter reads the global each time and the setter writes it directly, so an assignment
    // outlasts the script run.
    m.push_back(Var(
        "CSSelectedHandleColor",
        [] { return TScriptValue::FromNumber(static_cast<double>(CSSelectedHandleColor)); },
        [](const TScriptValue& v, std::string& e) { return SetColor(CSSelectedHandleColor, v, e); }));
    m.push_back(Var(
        "CSLockedHandleColor",
        [] { return TScriptValue::FromNumber(static_cast<double>(CSLockedHandleColor)); },
        [](const TScriptValue& v, std::string& e) { return SetColor(CSLockedHandleColor, v, e); }));
    // A value that is not an integer fails the conversion; 0 or -5 is rejected with a message
    // naming it, and CS_DPI keeps its value.
    m.push_back(Var(
        "CS_DPI", [] { return TScriptValue::FromNumber(CS_DPI); },
        [](const TScriptValue& v, std::string& e) {
            std::int32_t n = 0;
            if (!ScriptValueToInt(v, n, e)) return false;
            // Every pixel conversion divides by it.
            if (n <= 0) {
                e = "CS_DPI must be a positive number of pixels per inch, not " +
                    std::to_string(n);
                return false;
            }
            CS_DPI = n;
            return true;
        }));
    // The engine binding builds these two types.
    m.push_back(Type("TCSDrawParams"));
    m.push_back(Type("TCSObject"));
    return u;
}

} // namespace ff
