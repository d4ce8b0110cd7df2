#include "expression/ExpressionJs.h"

#include "expression/KELDExpression.h"
#include "support/Text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace ff {

namespace {

constexpr const char* kFails = "R.fail()";

const char* OperatorCall(TTokenID t)
{
    switch (t) {
    case tkAdd:
        return "R.add";
    case tkSubtract:
        return "R.sub";
    case tkMult:
        return "R.mul";
    case tkDiv:
        return "R.div";
    case tkPow:
        return "R.pow";
    case tkMod:
        return "R.mod";
    case tkNeg:
        return "R.neg";
    case tkPos:
        return "R.pos";
    case tkEq:
        return "R.eq";
    case tkNE:
        return "R.ne";
    case tkLT:
        return "R.lt";
    case tkLTE:
        return "R.le";
    case tkGT:
        return "R.gt";
    case tkGTE:
        return "R.ge";
    case tkAnd:
        return "R.and";
    case tkOr:
        return "R.or";
    case tkXOR:
        return "R.xor";
    case tkNot:
        return "R.not";
    default:
        return nullptr; // ":=" and anything else
    }
}

// The functions every field's engine has: the twelve built-ins and lookup.
const char* FunctionCall(const std::string& sName)
{
    static const char* const kNames[] = {"max",   "min",  "sqrt",   "abs",  "round",
                                         "floor", "ceil", "sign",   "length", "trim",
                                         "substr", "lookup"};
    if (sName == "if") return "R[\"if\"]";
    for (const char* s : kNames)
        if (sName == s) return s;
    return nullptr;
}

// A name of the source: the field and its selector ("", "text", "value" or anything else).
std::string VariableCall(const std::string& sIdentifier, const TJsFieldResolver& fnResolve)
{
    const size_t nDot = sIdentifier.find('.');
    const std::string_view sId = sIdentifier;
    const std::string_view sName = nDot == std::string::npos ? sId : sId.substr(0, nDot);
    const std::string sSelector =
        nDot == std::string::npos ? std::string() : LowerCase(sId.substr(nDot + 1));
    const int n = fnResolve ? fnResolve(sName) : -1;
    if (n < 0) return kFails;
    const int nSel = sSelector.empty() ? 0 : sSelector == "text" ? 1 : sSelector == "value" ? 2 : 3;
    return "R.v(" + std::to_string(n) + "," + std::to_string(nSel) + ")";
}

} // namespace

std::string JsStringLiteral(std::string_view sUtf8)
{
    std::string out = "\"";
    for (char16_t c : Utf8ToUtf16(sUtf8)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string JsNumberLiteral(double d)
{
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    std::string s = buf;
    // A literal as an argument: a leading minus needs no parentheses, -0 keeps its sign.
    if (d == 0 && std::signbit(d)) return "-0";
    return s;
}

std::string ExpressionToJs(TKELDExpression& e, const TJsFieldResolver& fnResolve)
{
    if (!e.Compiled() && !e.Compile()) return kFails;
    // The evaluator's value stack, run once over the sequence with texts in place of values:
    // its shape does not depend on the values, and any failure ends the whole evaluation.
    std::vector<std::string> stack;
    for (const TToken* tk : e.Stack()) {
        switch (tk->TypeID) {
        case tkNumber:
            stack.push_back(JsNumberLiteral(tk->FDblVal));
            continue;
        case tkBool:
            stack.push_back(tk->FBoolVal ? "true" : "false");
            continue;
        case tkText:
            stack.push_back(JsStringLiteral(tk->FTextVal));
            continue;
        case tkVariable:
            stack.push_back(VariableCall(tk->Text, fnResolve));
            continue;
        default:
            break;
        }
        size_t nArgs;
        std::string sCall;
        if (tk->TypeID == tkFunction) {
            const char* f = FunctionCall(tk->Text);
            if (!f || tk->ParamCount < 0) return kFails;
            nArgs = static_cast<size_t>(tk->ParamCount);
            sCall = tk->Text == "if" ? f : std::string("R.") + f;
        } else if (isOp(tk->TypeID)) {
            nArgs = static_cast<size_t>(TKELDExpression::OpParamCount(tk->TypeID));
            // An assignment never succeeds in a field's source: the sheet's lookup turns every
            // name into a number or a text, and only a name can be assigned to.
            const char* op = OperatorCall(tk->TypeID);
            if (!op) return kFails;
            sCall = op;
        } else {
            return kFails;
        }
        if (stack.size() < nArgs) return kFails;
        std::string sArgs;
        for (size_t i = stack.size() - nArgs; i < stack.size(); ++i) {
            if (!sArgs.empty()) sArgs += ",";
            sArgs += stack[i];
        }
        stack.resize(stack.size() - nArgs);
        stack.push_back(sCall + "(" + sArgs + ")");
    }
    if (stack.size() != 1) return kFails;
    return stack.front();
}

} // namespace ff
