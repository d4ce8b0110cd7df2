/*
 * Runs a sheet's script in one QJSEngine that outlives the operations. The constructor feeds the
 * units, field rows and method rows to the prelude and keeps the helpers it returns. Activate
 * offers the field objects, compiles the script and the expected field sources into one factory
 * when anything changed, and calls that factory to get a fresh evaluator, source functions and
 * function table. Eval and EvalFunc use those, and Deactivate drops them and has the prelude
 * restore the global object. Calls into script code run under an armed watchdog, and failures land
 * in TScriptFailure with the line mapped back to its own source.
 */
#include "scripting/QtSheetEngine.h"

#include "expression/Dice.h"
#include "scripting/QtScriptPrelude.h"
#include "scripting/ScriptObjectFields.h"
#include "scripting/ScriptUnits.h"
#include "scripting/host/ScriptLimits.h"
#include "support/Text.h"

#include <QJSManagedValue>
#include <QStringList>

#include <unordered_set>

namespace ff {

namespace {

const QString kProgramFile = QStringLiteral("sheet-script");

// ASCII letters, '_' and '$' only; digits are allowed after the first character.
bool IsIdentChar(char c, bool bFirst)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' ||
           (!bFirst && c >= '0' && c <= '9');
}

// Line terminators as JavaScript counts them: CR LF, CR, LF, U+2028, U+2029.
std::vector<std::string> JsLines(const std::string& s)
{
    // Starts with one empty line, so "" gives one line and a trailing terminator gives an empty
    // last line: "a\r\nb\n" gives "a", "b", "".
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one terminator, not two.
            if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else if (c == '\xE2' && i + 2 < s.size() && s[i + 1] == '\x80' &&
                   (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
            i += 2;
            lines.emplace_back();
        } else
            lines.back() += c;
    }
    return lines;
}

int Terminators(const std::string& s)
{
    // One fewer than the line count: "a\nb\n" has 2.
    return static_cast<int>(JsLines(s).size()) - 1;
}

// Names after "function" in the code: the top-level functions EvalFunc calls without compiling
// a lookup. Others (nested ones, names inside strings) come out undefined and are harmless.
std::vector<std::string> FunctionNames(const std::string& s)
{
    std::vector<std::string> names;
    std::unordered_set<std::string> seen;
    const std::string kw = "function";
    for (size_t p = s.find(kw); p != std::string::npos; p = s.find(kw, p + kw.size())) {
        // A keyword preceded by an identifier character ("myfunction") is part of another name and
        // is skipped.
        if (p > 0 && IsIdentChar(s[p - 1], false)) continue;
        size_t i = p + kw.size();
        // Whitespace must follow, so "function(" (anonymous) and "functions" are skipped.
        if (i >= s.size() || !(s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            continue;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            ++i;
        size_t j = i;
        while (j < s.size() && IsIdentChar(s[j], j == i))
            ++j;
        // The first occurrence fixes the order; "function f(){} function f(){}" yields "f" once.
        if (j > i && seen.insert(s.substr(i, j - i)).second) names.push_back(s.substr(i, j - i));
    }
    return names;
}

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

TQtSheetEngine::TQtSheetEngine()
    : FBridge(Engine), FWatchdog([this] {
          // Runs on the watchdog's thread: it interrupts the engine and sets the flag that ends a
          // dice roll in progress.
          Engine.setInterrupted(true);
          DiceInterrupted = true;
      })
{
    // C++ ownership keeps the engine's garbage collector from deleting the bridge, which is a
    // member of this object.
    QJSEngine::setObjectOwnership(&FBridge, QJSEngine::CppOwnership);
    QJSValue members = Engine.newArray();
    quint32 n = 0;
    for (const TScriptUnit& u : ScriptUnits())
        for (const TScriptMember& m : u.Members) {
            // Each row is [name, kind, value or index], with the kinds numbered 0 to 3 as the
            // prelude expects.
            QJSValue row = Engine.newArray(3);
            row.setProperty(0, Q(m.Name));
            switch (m.Kind) {
            case TScriptMemberKind::Constant:
                row.setProperty(1, 0);
                row.setProperty(2, FBridge.ToJS(m.Value));
                break;
            case TScriptMemberKind::Variable:
                row.setProperty(1, 1);
                // The index is the member's position in Variables, which is what getVar and setVar
                // later receive.
                row.setProperty(2, static_cast<int>(FBridge.Variables.size()));
                FBridge.Variables.push_back(&m);
                break;
            case TScriptMemberKind::Function:
                row.setProperty(1, 2);
                row.setProperty(2, static_cast<int>(FBridge.Functions.size()));
                FBridge.Functions.push_back(&m);
                break;
            case TScriptMemberKind::Type:
                row.setProperty(1, 3);
                // Type rows carry no third element; the prelude picks the type by its name.
                break;
            }
            members.setProperty(n++, row);
        }
    QJSValue fields = Engine.newArray();
    const auto& rows = ScriptObjectFieldRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each row is [name, index, image flag]; image fields get the prelude's byte-length check
        // before the bridge sees the value.
        QJSValue row = Engine.newArray(3);
        row.setProperty(0, Q(rows[i].Name));
        row.setProperty(1, static_cast<int>(i));
        row.setProperty(2, rows[i].bImage);
        fields.setProperty(static_cast<quint32>(i), row);
    }
    QJSValue methods = Engine.newArray();
    const auto& ms = TCSObjectScriptMethods();
    for (size_t i = 0; i < ms.size(); ++i) {
        QJSValue row = Engine.newArray(2);
        row.setProperty(0, QString::fromLatin1(ms[i].Name));
        row.setProperty(1, static_cast<int>(i));
        methods.setProperty(static_cast<quint32>(i), row);
    }
    QJSValue prelude =
        Engine.evaluate(QString::fromUtf8(kScriptPrelude), QStringLiteral("folioforge-units"));
    // Without a callable prelude the constructor stops here and FReady is never set true; every
    // later entry point checks FReady.
    if (!prelude.isCallable()) return;
    FHelpers = prelude.call({Engine.globalObject(), Engine.newQObject(&FBridge), members, fields,
                             methods, static_cast<double>(kMaxScriptImageBytes)});
    FReady = FHelpers.isObject() && !FHelpers.isError();
    if (!FReady) return;
    // A field named by a reserved word would break the var declarations of the compiled prologue,
    // so such names are never offered.
    static const char* const kReserved[] = {
        "break", "case", "catch", "class", "const", "continue", "debugger", "default", "delete",
        "do", "else", "enum", "export", "extends", "false", "finally", "for", "function", "if",
        "import", "in", "instanceof", "new", "null", "return", "super", "switch", "this",
        "throw", "true", "try", "typeof", "var", "void", "while", "with", "yield", "let",
        "static", "implements", "interface", "package", "private", "protected", "public",
        "await", "arguments", "eval"};
    for (const char* w : kReserved)
        FTakenNames.insert(w);
    // The globals (built-ins and unit members) are taken too: a field of the same name would hide
    // them inside the script.
    const QStringList globals =
        FHelpers.property(QStringLiteral("globalNames")).call().toVariant().toStringList();
    for (const QString& n : globals)
        FTakenNames.insert(n.toStdString());
}

TQtSheetEngine::~TQtSheetEngine() = default;

bool TQtSheetEngine::Call(const QJSValue& fn, const QJSValueList& args, int nTimeLimitMs,
                          QJSValue& result, TScriptFailure& f, const std::string& sEvalCode)
{
    // Arming before the call bounds it by the limit; the watchdog's interrupt makes the engine
    // throw out of running script code.
    FWatchdog.Arm(nTimeLimitMs);
    QJSManagedValue m(fn, &Engine);
    result = m.call(args);
    const bool bError = Engine.hasError();
    // The error is described while the limit still holds: reading a thrown value may run
    // script code (a Proxy's traps), and that must not run unbounded.
    if (bError) Describe(Engine.catchError(), f, sEvalCode);
    // Disarming comes after Describe, so describing the thrown value is bounded by the same limit.
    const bool bFired = FWatchdog.Disarm();
    // When the limit fired, the interrupt flag and any pending error are cleared so the next call
    // can run, and a time-limit failure replaces whatever the script threw.
    if (bFired) {
        Engine.setInterrupted(false);
        DiceInterrupted = false;
        if (Engine.hasError()) Engine.catchError();
        f = TScriptFailure();
        f.Message = TimeLimitMessage(nTimeLimitMs);
        f.bTimeLimit = true;
        return false;
    }
    return !bError;
}

bool TQtSheetEngine::ToText(const QJSValue& r, int nTimeLimitMs, std::string& v,
                            TScriptFailure& f)
{
    // Undefined counts as success with empty text.
    if (r.isUndefined()) {
        v.clear();
        return true;
    }
    // Null fails with this message.
    if (r.isNull()) {
        f = TScriptFailure();
        f.Message = "Could not convert variant of type (Null) into type (String)";
        return false;
    }
    if (r.isBool()) {
        // Booleans become "True" or "False".
        v = r.toBool() ? "True" : "False";
        return true;
    }
    if (r.isNumber()) {
        v = ScriptNumberToText(r.toNumber());
        return true;
    }
    if (r.isString()) {
        v = r.toString().toStdString();
        return true;
    }
    // Objects, arrays, dates and functions: JavaScript's own text of the value.
    QJSValue s;
    // The text helper runs through Call, so a huge or deeply nested array is bounded by the limit;
    // past a depth of 1000 it throws a RangeError instead.
    if (!Call(FHelpers.property(QStringLiteral("toText")), {r}, nTimeLimitMs, s, f, std::string()))
        return false;
    v = s.toString().toStdString();
    return true;
}

void TQtSheetEngine::Describe(const QJSValue& err, TScriptFailure& f, const std::string& sEvalCode)
{
    f = TScriptFailure();
    // This call is not armed here; within Call it runs under the caller's armed limit.
    QJSValue d = FHelpers.property(QStringLiteral("describe")).call({err});
    // An error from describing itself is caught so it does not show up in the next hasError check.
    if (Engine.hasError()) Engine.catchError();
    if (!d.isArray()) {
        // The description itself failed (the limit passed, or the engine's stack ran out).
        f.Message = "The script failed with a value that cannot be shown";
        return;
    }
    f.Message = d.property(0).toString().toStdString();
    const QString sStack = d.property(1).toString();
    // The innermost frame in the sheet's code or in evaluated code tells the line.
    QString sFile;
    int nLine = 0;
    const QStringList frames = sStack.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& frame : frames) {
        const qsizetype at = frame.lastIndexOf(QLatin1Char('@'));
        const qsizetype colon = frame.lastIndexOf(QLatin1Char(':'));
        if (at < 0 || colon <= at) continue;
        const QString file = frame.mid(at + 1, colon - at - 1);
        // The first frame from the program or from evaluated code wins; frames from the prelude or
        // syntax checks are passed over.
        if (file.endsWith(kProgramFile) || file == QStringLiteral("eval code")) {
            sFile = file;
            nLine = frame.mid(colon + 1).toInt();
            break;
        }
    }
    // Without a matching frame the error's own file name and line are used, and the line is kept
    // only for the program or evaluated code.
    if (sFile.isEmpty()) {
        sFile = d.property(2).toString();
        nLine = d.property(3).toInt();
        if (!sFile.endsWith(kProgramFile) && sFile != QStringLiteral("eval code")) nLine = 0;
    }
    if (nLine <= 0) return;
    std::vector<std::string> lines;
    int nRel = nLine;
    if (sFile.endsWith(kProgramFile)) {
        if (nLine <= FCodeLines)
            lines = JsLines(FCode);
        else
            // In a compiled field source: the line within that source.
            for (size_t k = FSources.size(); k-- > 0;)
                if (FSourceFirstLine[k] <= nLine) {
                    nRel = nLine - FSourceFirstLine[k] + 1;
                    lines = JsLines(FSources[k]);
                    break;
                }
    } else
        lines = JsLines(sEvalCode);
    f.Line = nRel;
    // A line outside the text keeps its number but gets no line text.
    if (nRel >= 1 && static_cast<size_t>(nRel) <= lines.size()) {
        f.LineText = lines[static_cast<size_t>(nRel - 1)];
        f.bHasLineText = true;
    }
}

bool TQtSheetEngine::IsExpression(const std::string& sSource)
{
    auto it = FExpressionChecks.find(sSource);
    if (it != FExpressionChecks.end()) return it->second;
    // The cache is emptied wholesale once it passes 20000 entries, which bounds its memory.
    if (FExpressionChecks.size() > 20000) FExpressionChecks.clear();
    // Both forms must parse: "a), (b" passes "return (a), (b\n);" but fails "return [a), (b\n];",
    // so it is rejected.
    QJSValue r = FHelpers.property(QStringLiteral("isExpression")).call({Q(sSource)});
    const bool b = r.isBool() && r.toBool();
    FExpressionChecks.emplace(sSource, b);
    return b;
}

void TQtSheetEngine::Compile(const std::string& sCode, const std::vector<std::string>& sources,
                             int nTimeLimitMs)
{
    ++ProgramCompilations;
    FCode = sCode;
    // Counts the code's lines, a last line without a terminator included.
    FCodeLines = static_cast<int>(JsLines(sCode).size());
    FLoadFailed = false;
    FLoadFailure = TScriptFailure();
    std::string sTable;
    // For a name f the entry is "f":(typeof f==="function"?f:undefined); typeof gives undefined
    // rather than a ReferenceError when f was not declared at top level.
    for (const std::string& n : FunctionNames(sCode))
        sTable += "\"" + n + "\":(typeof " + n + "===\"function\"?" + n + ":undefined),";

    // The fields are variables of an outer function, so that the global object stays small
    // and a script cannot replace them for a later operation. The code's first line is the
    // program's first line, so that line numbers agree.
    std::string sPrologue = "(function(){";
    for (size_t i = 0; i < FFieldNames.size(); ++i)
        sPrologue += (i ? "," : "var ") + FFieldNames[i] + "=arguments[0][" + std::to_string(i) + "]";
    sPrologue += FFieldNames.empty() ? "return function(){" : ";return function(){";
    auto build = [&](const std::vector<std::string>& srcs) {
        // The evaluator is declared inside the inner function, so eval sees the fields and the
        // script's top-level declarations.
        std::string text = sPrologue + sCode + "\n;return [function(){return eval(arguments[0]);},[";
        int nLine = 1 + Terminators(sCode) + 1;
        FSourceFirstLine.clear();
        for (const std::string& s : srcs) {
            FSourceFirstLine.push_back(++nLine);
            text += "\nfunction(){return (" + s + "\n);},";
            nLine += Terminators(s) + 1;
        }
        text += "\n],{" + sTable + "}];\n}})";
        return text;
    };
    FSources = sources;
    FSourceIndex.clear();
    // The old factory is dropped first, so any failure below leaves none.
    FFactory = QJSValue();
    // Code that closes the wrapper early would run outside it, before any limit: it must be a
    // function body on its own before the wrapped program is evaluated at all.
    if (!CheckSheetScript(sCode, nTimeLimitMs, FLoadFailure)) {
        FLoadFailed = true;
        return;
    }
    // Evaluating the wrapped program only makes a function; the limit holds all the same.
    auto evaluate = [&](const std::string& sText, QJSValue& fn) {
        FWatchdog.Arm(nTimeLimitMs);
        fn = Engine.evaluate(Q(sText), kProgramFile, 1);
        if (FWatchdog.Disarm()) {
            Engine.setInterrupted(false);
            if (Engine.hasError()) Engine.catchError();
            FLoadFailure = TScriptFailure();
            FLoadFailure.Message = TimeLimitMessage(nTimeLimitMs);
            FLoadFailure.bTimeLimit = true;
            return false;
        }
        return true;
    };
    QJSValue fn;
    if (!evaluate(build(FSources), fn)) {
        FLoadFailed = true;
        return;
    }
    // When the sources cause the error, the program is rebuilt without them; every expected source
    // then goes through eval.
    if (fn.isError() && !FSources.empty()) {
        // A source that does not fit the code's mode (strict code) must not stop the code.
        FSources.clear();
        if (!evaluate(build(FSources), fn)) {
            FLoadFailed = true;
            return;
        }
    }
    // Maps each compiled source's text to its index in the returned source array; it stays empty
    // after the retry without sources.
    for (size_t k = 0; k < FSources.size(); ++k)
        FSourceIndex.emplace(FSources[k], static_cast<int>(k));
    if (Engine.hasError()) Engine.catchError();
    if (fn.isError() || !fn.isCallable()) {
        FLoadFailed = true;
        Describe(fn, FLoadFailure, std::string());
        return;
    }
    FFactory = fn;
}

bool TQtSheetEngine::CheckSheetScript(const std::string& sCode, int nTimeLimitMs,
                                      TScriptFailure& f)
{
    f = TScriptFailure();
    if (!FReady) {
        f.Message = "The script engine could not be set up";
        return false;
    }
    QJSValue r;
    // checkBody compiles the code as a function body without running it and returns null when it
    // parses.
    if (!Call(FHelpers.property(QStringLiteral("checkBody")), {Q(sCode)}, nTimeLimitMs, r, f,
              std::string()))
        return false;
    if (r.isNull()) return true;
    // The engine's function constructor tells no place; parsing the code as a program that
    // stops at its first statement does, and runs nothing of it.
    f.Message = "SyntaxError: " + r.toString().toStdString();
    // The leading "throw 0;" stops the program before any of the code runs.
    DescribeSyntax("throw 0;\n" + sCode, nTimeLimitMs, f);
    return false;
}

bool TQtSheetEngine::CheckFieldSource(const std::string& sSource, int nTimeLimitMs,
                                      TScriptFailure& f)
{
    f = TScriptFailure();
    if (!FReady) {
        f.Message = "The script engine could not be set up";
        return false;
    }
    // Expressions pass without running anything.
    if (IsExpression(sSource)) return true;
    // Not an expression: the source runs as evaluated code, a program of its own.
    f.Message = "SyntaxError: Parse error";
    // A non-expression that still parses as a program passes too; it will run through eval.
    return DescribeSyntax("throw 0;\n" + sSource, nTimeLimitMs, f);
}

bool TQtSheetEngine::DescribeSyntax(const std::string& sProgram, int nTimeLimitMs,
                                    TScriptFailure& f)
{
    FWatchdog.Arm(nTimeLimitMs);
    QJSValue r = Engine.evaluate(Q(sProgram), QStringLiteral("syntax-check"), 0);
    const bool bFired = FWatchdog.Disarm();
    if (Engine.hasError()) Engine.catchError();
    if (bFired) {
        Engine.setInterrupted(false);
        f.Message = TimeLimitMessage(nTimeLimitMs);
        f.bTimeLimit = true;
        return false;
    }
    // The program stopped at its first statement: it parsed.
    if (r.isNumber()) return true;
    // Any other non-error result fails with the message the caller set.
    if (!r.isError()) return false;
    f.Message = r.toString().toStdString();
    f.Line = r.property(QStringLiteral("lineNumber")).toInt();
    const std::vector<std::string> lines = JsLines(sProgram);
    if (f.Line >= 1 && static_cast<size_t>(f.Line) < lines.size()) {
        f.LineText = lines[static_cast<size_t>(f.Line)];
        f.bHasLineText = true;
    } else {
        f.Line = 0;
    }
    return false;
}

bool TQtSheetEngine::Activate(const std::vector<TScriptObjectEntry>& objects,
                              const std::string& sCode, const std::vector<std::string>& expected,
                              int nTimeLimitMs)
{
    FRunFailed = false;
    if (!FReady) {
        FLoadFailed = true;
        FLoadFailure = TScriptFailure();
        FLoadFailure.Message = "The script engine could not be set up";
        return false;
    }
    // The first of several objects with the same name ignoring case wins; names of globals
    // (built-ins, unit members) and reserved words are not offered.
    bool bSameNames = FRawNames.size() == objects.size();
    for (size_t i = 0; bSameNames && i < objects.size(); ++i)
        bSameNames = FRawNames[i] == objects[i].Name;
    bool bNewFields = false;
    if (!bSameNames) {
        FRawNames.clear();
        FOffered.clear();
        std::vector<std::string> names;
        std::unordered_set<std::string> seen;
        seen.reserve(objects.size() * 2);
        for (size_t i = 0; i < objects.size(); ++i) {
            FRawNames.push_back(objects[i].Name);
            // Names are compared in upper case, so of "Hp", "HP" and "x" objects 0 and 2 are
            // offered. A taken name still claims its case-folded form, which blocks a later
            // variant of it.
            if (!seen.insert(UpperCase(objects[i].Name)).second) continue;
            if (FTakenNames.count(objects[i].Name)) continue;
            FOffered.push_back(i);
            names.push_back(objects[i].Name);
        }
        // The wrappers are remade only when the offered names change; fieldArray also resets the
        // prelude's table of field wrappers.
        if (names != FFieldNames) {
            ++FieldRegistrations;
            FFieldNames = std::move(names);
            FFieldArray = FHelpers.property(QStringLiteral("fieldArray"))
                              .call({static_cast<int>(FFieldNames.size())});
            bNewFields = true;
        }
    }
    // The object pointers are refreshed on every activation, even when the names are unchanged.
    FBridge.Fields.resize(FOffered.size());
    for (size_t i = 0; i < FOffered.size(); ++i)
        FBridge.Fields[i] = objects[FOffered[i]].Object;

    std::vector<std::string> sources;
    std::unordered_set<std::string> seenSources;
    // Duplicate and non-expression sources are dropped; those run through eval instead.
    for (const std::string& s : expected)
        if (seenSources.insert(s).second && IsExpression(s)) sources.push_back(s);
    // Recompiles when the fields, the code or the sources changed, when there is no factory, or
    // when the last load failed.
    if (bNewFields || !FFactory.isCallable() || FLoadFailed || sCode != FCode ||
        sources != FSources)
        Compile(sCode, sources, nTimeLimitMs);
    if (FLoadFailed) return false;

    QJSValue inner, inst;
    // The factory binds the fields and returns the inner function; running that inner function
    // runs the sheet code afresh and returns [evaluator, source functions, function table].
    if (!Call(FFactory, {FFieldArray}, nTimeLimitMs, inner, FRunFailure, std::string()) ||
        !Call(inner, {}, nTimeLimitMs, inst, FRunFailure, std::string())) {
        FRunFailed = true;
        return false;
    }
    FEvalFn = inst.property(0);
    FSourceFns = inst.property(1);
    FFunctionTable = inst.property(2);
    return true;
}

void TQtSheetEngine::Deactivate()
{
    // Dropping the per-operation values first means nothing of this operation is reachable while
    // the globals are put back.
    FInstance = FEvalFn = FSourceFns = FFunctionTable = QJSValue();
    QJSValue r;
    TScriptFailure f;
    // Cleanup gets a fixed 2000 ms. A failure or timeout marks the engine Broken, and InitEngine
    // then builds a new one.
    if (FReady && !Call(FHelpers.property(QStringLiteral("cleanup")), {}, 2000, r, f, std::string()))
        Broken = true;
    FBridge.EndOperation();
}

bool TQtSheetEngine::Eval(const std::string& s, int nTimeLimitMs, std::string& v,
                          TScriptFailure& f)
{
    v.clear();
    // A load or run failure is reported again for every call until the next Activate.
    if (FLoadFailed || FRunFailed) {
        f = FLoadFailed ? FLoadFailure : FRunFailure;
        return false;
    }
    QJSValue r;
    // A precompiled source runs without compiling anything; any other text goes through eval.
    auto it = FSourceIndex.find(s);
    const bool bOk = it != FSourceIndex.end()
                         ? Call(FSourceFns.property(static_cast<quint32>(it->second)), {},
                                nTimeLimitMs, r, f, s)
                         : Call(FEvalFn, {Q(s)}, nTimeLimitMs, r, f, s);
    return bOk && ToText(r, nTimeLimitMs, v, f);
}

bool TQtSheetEngine::EvalFunc(const std::string& s, int nTimeLimitMs, std::string& v,
                              TScriptFailure& f)
{
    v.clear();
    if (FLoadFailed || FRunFailed) {
        f = FLoadFailed ? FLoadFailure : FRunFailure;
        return false;
    }
    const QString name = Q(s);
    QJSValue fn;
    // Only own properties count, so a name inherited from Object.prototype, such as toString, is
    // not taken from the table.
    if (FFunctionTable.hasOwnProperty(name)) fn = FFunctionTable.property(name);
    if (!fn.isCallable()) {
        // Otherwise the name itself is evaluated, which finds functions the table lacks, such as
        // ones assigned at run time.
        if (!Call(FEvalFn, {name}, nTimeLimitMs, fn, f, s)) return false;
        if (!fn.isCallable()) {
            f = TScriptFailure();
            f.Message = "TypeError: " + s + " is not a function";
            return false;
        }
    }
    QJSValue r;
    // The function is called with no arguments, and its result is converted to text like Eval's.
    return Call(fn, {}, nTimeLimitMs, r, f, s) && ToText(r, nTimeLimitMs, v, f);
}

} // namespace ff
