// The object scripts call into: unit functions and variables, and the fields, properties and
// methods of TCSObject objects by number. Field objects are the sheet's own objects of the
// running operation (ids from 0); objects made by scripts (Create, Clone) belong to the bridge
// until the operation ends (negative ids).
#pragma once

#include <QJSValue>
#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QJSEngine;

namespace ff {

class TCSObject;
struct TScriptMember;
struct TScriptValue;

class TScriptBridge : public QObject
{
    Q_OBJECT
public:
    explicit TScriptBridge(QJSEngine& engine);
    ~TScriptBridge() override;

    // The unit functions and variables in the order the prelude numbers them.
    std::vector<const TScriptMember*> Functions;
    std::vector<const TScriptMember*> Variables;
    std::vector<TCSObject*> Fields; // of the running operation; null where not offered
    std::map<int, std::unique_ptr<TCSObject>> Owned;

    void EndOperation();

    Q_INVOKABLE QJSValue callFn(int nIndex, const QJSValue& args);
    Q_INVOKABLE QJSValue getVar(int nIndex);
    Q_INVOKABLE void setVar(int nIndex, const QJSValue& v);
    Q_INVOKABLE QJSValue get(int nId, int nField);
    Q_INVOKABLE void set(int nId, int nField, const QJSValue& v);
    Q_INVOKABLE QJSValue invoke(int nId, int nMethod, const QJSValue& args);
    Q_INVOKABLE int create();

    QJSValue ToJS(const TScriptValue& v);
    TScriptValue FromJS(const QJSValue& v);

private:
    TCSObject* Object(int nId);
    int Adopt(std::unique_ptr<TCSObject> o);
    void Throw(const std::string& sMessage);

    QJSEngine& FEngine;
    int FNextOwned = 1;
};

} // namespace ff
