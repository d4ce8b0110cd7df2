/*
 * Connects the QJSEngine to the script units and to sheet objects. The engine reaches unit
 * functions and variables by index through callFn, getVar and setVar, and objects by integer id
 * through get, set, invoke and create. Non-negative ids index Fields, and negative ids key Owned,
 * the objects a script made, which the bridge owns. Values cross through ToJS and FromJS, and
 * every failure becomes a script exception through Throw. EndOperation empties both tables, so an
 * id kept from an earlier operation then finds no object and gets "no longer available".
 */
#include "scripting/QtScriptBridge.h"

#include "model/ClassCSObject.h"
#include "scripting/ScriptObjectFields.h"
#include "scripting/ScriptUnits.h"

#include <QByteArray>
#include <QJSEngine>

namespace ff {

namespace {
// Objects a script may make in one operation: a loop of Create calls is stopped long before it
// has eaten the memory.
constexpr size_t kMaxOwnedObjects = 100000;
} // namespace

TScriptBridge::TScriptBridge(QJSEngine& engine) : FEngine(engine) {}
TScriptBridge::~TScriptBridge() = default;

void TScriptBridge::EndOperation()
{
    // Owned holds unique pointers, so clearing it destroys every object the script made;
    // FNextOwned is not reset, so ids handed out later do not repeat old ones.
    Fields.clear();
    Owned.clear();
}

void TScriptBridge::Throw(const std::string& sMessage)
{
    FEngine.throwError(QString::fromStdString(sMessage));
}

TCSObject* TScriptBridge::Object(int nId)
{
    // A non-negative id is a position in Fields, and one past its end gives null; a negative id is
    // looked up in Owned.
    if (nId >= 0) return static_cast<size_t>(nId) < Fields.size() ? Fields[static_cast<size_t>(nId)] : nullptr;
    auto it = Owned.find(nId);
    return it == Owned.end() ? nullptr : it->second.get();
}

int TScriptBridge::Adopt(std::unique_ptr<TCSObject> o)
{
    // Checked before adopting; after throwing, the call returns 0.
    if (Owned.size() >= kMaxOwnedObjects) {
        Throw("A script may not make more than " + std::to_string(kMaxOwnedObjects) +
              " objects in one run");
        return 0;
    }
    // Negates the counter before incrementing it, so each adopted object gets the next id in turn.
    const int nId = -FNextOwned++;
    Owned[nId] = std::move(o);
    return nId;
}

QJSValue TScriptBridge::ToJS(const TScriptValue& v)
{
    switch (v.Kind) {
    case TScriptValue::svUndefined:
        return QJSValue();
    case TScriptValue::svNull:
        return QJSValue(QJSValue::NullValue);
    case TScriptValue::svBool:
        return QJSValue(v.Bool);
    case TScriptValue::svNumber:
        return QJSValue(v.Number);
    case TScriptValue::svText:
        return QJSValue(QString::fromStdString(v.Text));
    // Objects do not go back to scripts this way; they become null.
    case TScriptValue::svObject:
        return QJSValue(QJSValue::NullValue);
    }
    return QJSValue();
}

TScriptValue TScriptBridge::FromJS(const QJSValue& v)
{
    if (v.isUndefined()) return TScriptValue::Undefined();
    // JS null becomes an object value with no object, which CopyTo rejects.
    if (v.isNull()) return TScriptValue::FromObject(nullptr);
    if (v.isBool()) return TScriptValue::FromBool(v.toBool());
    if (v.isNumber()) return TScriptValue::FromNumber(v.toNumber());
    // An object carrying __ffid maps to the sheet object with that id, or to no object if the id
    // is no longer known.
    if (v.isObject() && v.hasOwnProperty(QStringLiteral("__ffid"))) {
        TScriptValue r;
        r.Kind = TScriptValue::svObject;
        r.Object = Object(v.property(QStringLiteral("__ffid")).toInt());
        return r;
    }
    // Anything else, arrays and plain objects included, arrives as its string form.
    return TScriptValue::FromText(v.toString().toStdString());
}

QJSValue TScriptBridge::callFn(int nIndex, const QJSValue& args)
{
    // An unknown function index gives undefined without an exception.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= Functions.size()) return QJSValue();
    const TScriptMember& m = *Functions[static_cast<size_t>(nIndex)];
    TScriptCall call;
    const int n = args.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i)
        call.Args.push_back(FromJS(args.property(static_cast<quint32>(i))));
    // The argument count is checked before the function runs; either failure throws call.Error.
    if (!CheckArgCount(call, m.Name, m.MinArgs, m.MaxArgs) || !m.Fn(call)) {
        Throw(call.Error);
        return QJSValue();
    }
    for (const auto& [i, val] : call.RefOut) {
        QJSValue a = args.property(static_cast<quint32>(i));
        // Only arguments that are JS objects receive the "value"; others are passed over silently.
        if (a.isObject()) a.setProperty(QStringLiteral("value"), ToJS(val));
    }
    return ToJS(call.Result);
}

QJSValue TScriptBridge::getVar(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= Variables.size()) return QJSValue();
    return ToJS(Variables[static_cast<size_t>(nIndex)]->Get());
}

void TScriptBridge::setVar(int nIndex, const QJSValue& v)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= Variables.size()) return;
    const TScriptMember& m = *Variables[static_cast<size_t>(nIndex)];
    std::string sError;
    // The setter's message is thrown; a rejected value leaves the variable unchanged as far as the
    // setter keeps it.
    if (!m.Set(FromJS(v), sError)) Throw(sError);
}

QJSValue TScriptBridge::get(int nId, int nField)
{
    const auto& rows = ScriptObjectFieldRows();
    TCSObject* o = Object(nId);
    // A stale id and a bad field number give the same message.
    if (!o || nField < 0 || static_cast<size_t>(nField) >= rows.size()) {
        Throw("The object is no longer available to this script");
        return QJSValue();
    }
    const TScriptFieldRow& r = rows[static_cast<size_t>(nField)];
    if (r.bImage) {
        std::string sBytes;
        if (!ReadScriptObjectImage(*o, sBytes)) return QJSValue(QJSValue::NullValue);
        // The bytes reach scripts as an ArrayBuffer, and an object with no image gives null.
        return FEngine.toScriptValue(QByteArray(sBytes.data(), static_cast<qsizetype>(sBytes.size())));
    }
    TScriptValue v;
    std::string sError;
    if (!ReadScriptObjectField(*o, r, v, sError)) {
        Throw(sError);
        return QJSValue();
    }
    return ToJS(v);
}

void TScriptBridge::set(int nId, int nField, const QJSValue& v)
{
    const auto& rows = ScriptObjectFieldRows();
    TCSObject* o = Object(nId);
    if (!o || nField < 0 || static_cast<size_t>(nField) >= rows.size()) {
        Throw("The object is no longer available to this script");
        return;
    }
    const TScriptFieldRow& r = rows[static_cast<size_t>(nField)];
    if (r.bImage) {
        // The object gets a copy of the bytes, so it owns its image alone.
        if (v.isNull() || v.isUndefined()) {
            // null or undefined removes the image.
            WriteScriptObjectImage(*o, nullptr);
            return;
        }
        const QVariant var = v.toVariant();
        // Only an ArrayBuffer, which converts to a QByteArray, is taken as image bytes; text or
        // numbers fall through to the error.
        if (v.isObject() && var.typeId() == QMetaType::QByteArray) {
            const QByteArray a = var.toByteArray();
            const std::string sBytes(a.constData(), static_cast<size_t>(a.size()));
            WriteScriptObjectImage(*o, &sBytes);
            return;
        }
        Throw("Image takes the bytes of an image file (an ArrayBuffer, such as another object's "
              "Image) or null");
        return;
    }
    std::string sError;
    if (!WriteScriptObjectField(*o, r, FromJS(v), sError)) Throw(sError);
}

QJSValue TScriptBridge::invoke(int nId, int nMethod, const QJSValue& args)
{
    const auto& methods = TCSObjectScriptMethods();
    TCSObject* o = Object(nId);
    if (!o || nMethod < 0 || static_cast<size_t>(nMethod) >= methods.size()) {
        Throw("The object is no longer available to this script");
        return QJSValue();
    }
    const TScriptMethod& m = methods[static_cast<size_t>(nMethod)];
    TScriptCall call;
    const int n = args.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < n; ++i)
        call.Args.push_back(FromJS(args.property(static_cast<quint32>(i))));
    if (!CheckArgCount(call, m.Name, m.MinArgs, m.MaxArgs) || !m.Fn(*o, call)) {
        Throw(call.Error);
        return QJSValue();
    }
    if (call.NewObject) {
        // A new object goes back as a plain object with its id under __ffnew.
        QJSValue r = FEngine.newObject();
        r.setProperty(QStringLiteral("__ffnew"), Adopt(std::move(call.NewObject)));
        return r;
    }
    // A Clone that made no object gives null, not its unset result.
    if (std::string(m.Name) == "Clone") return QJSValue(QJSValue::NullValue);
    return ToJS(call.Result);
}

int TScriptBridge::create()
{
    // The new object is a default TCSObject owned by the bridge until EndOperation, under the same
    // limit as clones.
    return Adopt(std::make_unique<TCSObject>());
}

} // namespace ff
