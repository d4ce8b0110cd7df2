// The compiler of TKELDExpression: lexemes, their classification and the sequence in reverse
// Polish order.
#include "expression/KELDExpression.h"

#include "expression/BuiltinFunctions.h"
#include "support/Numbers.h"
#include "support/Text.h"

#include <algorithm>

namespace ff {

namespace {

// Operand kinds, which BuildRPN sends straight to the output. True and false are not listed
// because IDLexemes has already turned them into tkBool.
bool IsValueKind(TTokenID t)
{
    return t == tkVariable || t == tkBool || t == tkNumber || t == tkText;
}

// Relies on the six comparison IDs lying in one contiguous range, from tkEq to tkGTE.
bool IsComparison(TTokenID t)
{
    return t >= tkEq && t <= tkGTE;
}

} // namespace

namespace {
// Every sheet object owns an engine, so what all engines share is kept once.
const std::string& SharedDelimChars()
{
    // Whitespace is in the set, so a blank ends a name or number. The '.' is not a delimiter, so
    // "2.5" stays one lexeme.
    static const std::string s(" =()+-*/%;:,'\"^<>&{}[]\t\n\v\r");
    return s;
}
constexpr size_t kUsualFunctionCount = 16; // the built-ins plus lookup and a few more
} // namespace

TKELDExpression::TKELDExpression()
{
    // The built-ins are registered first, so they take the lowest indexes. Because FindFunction
    // returns the first match, they win over any later AddFunction of the same name.
    FFunctionList.reserve(kUsualFunctionCount);
    RegisterBuiltinFunctions(*this);
}

const std::string& TKELDExpression::DelimChars() const
{
    return SharedDelimChars();
}

TKELDExpression::~TKELDExpression() = default;

void TKELDExpression::SetExpression(std::string_view sEx)
{
    // Clearing the flags and the short form stops the next evaluation from running the sequence of
    // the old text.
    FExpression.assign(sEx.data(), sEx.size());
    FCompiled = false;
    FNumericReady = false;
    FShort = TShortForm();
}

bool TKELDExpression::isDelim(char c) const
{
    return SharedDelimChars().find(c) != std::string::npos;
}

// A higher value binds tighter. Values, parentheses, commas and function names get 0.
int TKELDExpression::Precedence(TTokenID t)
{
    switch (t) {
    case tkNeg:
    case tkPos:
    case tkNot:
        return 6;
    case tkPow:
    case tkMod:
        return 5;
    case tkMult:
    case tkDiv:
    case tkAnd:
    case tkOr:
    case tkXOR:
        return 4;
    case tkAdd:
    case tkSubtract:
        return 3;
    case tkEq:
    case tkNE:
    case tkLT:
    case tkLTE:
    case tkGT:
    case tkGTE:
        return 2;
    case tkAssign:
        return 1;
    default:
        return 0;
    }
}

// The first argument is the kind of the previous lexeme and the second is the kind of the next
// one. The tkNone case covers the start of the source.
bool TKELDExpression::CanFollow(TTokenID a, TTokenID b)
{
    // A ")" is accepted at the start or right after "(". IDLexemes then rejects an unmatched one,
    // and an empty pair unless it follows a function name.
    if (a == tkNone || a == tkParenOpen)
        return IsValueKind(b) || b == tkNeg || b == tkPos || b == tkNot || b == tkParenOpen ||
               b == tkParenClose || b == tkFunction;
    if (IsValueKind(a) || a == tkParenClose) {
        switch (b) {
        case tkAdd:
        case tkSubtract:
        case tkMult:
        case tkDiv:
        case tkPow:
        case tkMod:
        case tkNeg:
        case tkPos:
        case tkAnd:
        case tkOr:
        case tkXOR:
        case tkParenClose:
        case tkComma:
            return true;
        case tkAssign:
            // Assignment is allowed only directly after a name, as in x := 3.
            return a == tkVariable;
        default:
            return IsComparison(b);
        }
    }
    if (a == tkComma)
        return IsValueKind(b) || b == tkNeg || b == tkPos || b == tkNot || b == tkParenOpen ||
               b == tkFunction;
    // After an operator or a function name, anything is accepted here.
    return true; // after an operator or a function name
}

TToken* TKELDExpression::NewToken(std::string_view sText, TTokenID id)
{
    // FAllTokens owns the token. The returned pointer stays valid until SplitLexemes clears
    // FAllTokens or the engine is destroyed.
    FAllTokens.push_back(std::make_unique<TToken>(sText, id));
    return FAllTokens.back().get();
}

void TKELDExpression::SetError(std::string_view s)
{
    isError = true;
    ErrorMsg.assign(s.data(), s.size());
}

void TKELDExpression::SetErrorAt(std::string_view s, int nLexeme)
{
    SetError(s);
    // An index outside the lexemes gives a span with Start -1.
    ErrorSpan = LexemeSpan(nLexeme);
}

bool TKELDExpression::Compile()
{
    FCompiled = false;
    FNumericOK = false;
    // FCompiled becomes true only after both stages succeed and the numeric program is built.
    if (!ParseExpression() || !BuildRPN()) return false;
    BuildNumericProgram();
    FCompiled = true;
    return true;
}

bool TKELDExpression::ParseExpression()
{
    // Clearing first means an error left by an earlier run does not make this parse look failed.
    ClearError();
    return SplitLexemes(FExpression) && IDLexemes();
}

bool TKELDExpression::SplitLexemes(std::string_view sExpression)
{
    // A new compilation replaces everything the previous one made; nothing else refers to
    // those tokens, and keeping them would let a sheet that re-evaluates a failing source grow
    // without bound.
    FCompiled = false;
    FNumericOK = false;
    FNumProgram.clear();
    FNumVars.clear();
    FLexemes.Clear();
    FSpans.clear();
    FStack.Clear();
    FAllTokens.clear();
    FLog.clear();
    FBindings.clear();
    FBoundBy = nullptr;
    FBoundGeneration = 0;
    FShort = TShortForm();
    FSlotsReady = false;
    FNumericReady = false;
    ErrorSpan = TSpan();

    // The three padding blanks let the lookahead at s[i + 1] and s[i + 2] stay in bounds while i <
    // n. The loop stops at n, so the padding never becomes a lexeme.
    const std::string s = std::string(sExpression) + "   ";
    const size_t n = sExpression.size();
    std::string acc;
    size_t nAccStart = 0; // where the accumulated lexeme began
    char cQuote = 0;
    const auto push = [&](std::string_view sText, size_t nStart, size_t nEnd) {
        FLexemes.Push(NewToken(sText, tkNone));
        FSpans.push_back({static_cast<int>(nStart), static_cast<int>(nEnd - nStart)});
    };
    // i is where the character after the lexeme lies.
    const auto flush = [&](size_t i) {
        if (!acc.empty()) {
            push(acc, nAccStart, i);
            acc.clear();
        }
    };
    size_t i = 0;
    while (i < n) {
        const char c = s[i], d = s[i + 1];
        if (cQuote == 0 && (c == '\'' || c == '"')) {
            flush(i);
            cQuote = c;
            // A text lexeme keeps both quote characters. IDLexeme recognises it by the leading
            // quote, and IDLexemes strips the first and last characters.
            acc = c;
            nAccStart = i;
            i += 1;
        } else if (cQuote != 0) {
            // A backslash is dropped and the character after it is taken literally. This includes
            // the quote character, which then does not end the text.
            if (c == '\\') {
                acc += d;
                i += 2;
            } else if (c != cQuote) {
                acc += c;
                i += 1;
            } else {
                acc += c;
                flush(i + 1);
                cQuote = 0;
                i += 1;
            }
        } else if (isWhiteSpace(c) && acc.empty()) {
            i += 1;
        } else if (isDelim(c)) {
            flush(i);
            // These are the two-character operators "<>", "<=", ">=" and "==". Each pushes one
            // lexeme and steps past both characters.
            if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') ||
                (c == '=' && d == '=')) {
                push(s.substr(i, 2), i, i + 2);
                i += 2;
            } else if (c == ':' && d == '=') {
                // Both ":=" and ":==" are pushed whole; IDLexeme maps both to tkAssign.
                if (s[i + 2] == '=') {
                    push(":==", i, i + 3);
                    i += 3;
                } else {
                    push(":=", i, i + 2);
                    i += 2;
                }
            } else {
                if (!isWhiteSpace(c)) push(std::string_view(&s[i], 1), i, i + 1);
                i += 1;
            }
        } else {
            // The start is recorded at the first character so the span covers the whole name or
            // number.
            if (acc.empty()) nAccStart = i;
            acc += c;
            i += 1;
        }
    }
    // A backslash as the last character leaves i at n + 1. The clamp keeps the lexeme's span
    // inside the source.
    flush(std::min(i, n));
    if (cQuote != 0) {
        SetError("Mismatched Quotes");
        // The span runs from the opening quote to the end. For the source x + 'abc (n = 8, quote
        // at 4), it is Start 4, Length 4.
        ErrorSpan = {static_cast<int>(nAccStart), static_cast<int>(n - nAccStart)};
        return false;
    }
    return true;
}

TTokenID TKELDExpression::IDLexeme(const TToken& tk) const
{
    const std::string& t = tk.Text;
    // The quote test comes first, so a quoted keyword such as 'and' stays text.
    if (!t.empty() && (t[0] == '\'' || t[0] == '"')) return tkText;
    struct TKeyword
    {
        const char* Text;
        TTokenID ID;
    };
    static const TKeyword keywords[] = {
        {"+", tkAdd},       {"-", tkSubtract},  {"*", tkMult},       {"/", tkDiv},
        {"^", tkPow},       {"%", tkMod},       {":=", tkAssign},    {":==", tkAssign},
        {"=", tkEq},        {"==", tkEq},       {"<>", tkNE},        {"<", tkLT},
        {"<=", tkLTE},      {">", tkGT},        {">=", tkGTE},       {"and", tkAnd},
        {"or", tkOr},       {"xor", tkXOR},     {"not", tkNot},      {"true", tkTrue},
        {"false", tkFalse}, {"(", tkParenOpen}, {")", tkParenClose}, {",", tkComma},
    };
    // No keyword is longer than five characters, so longer lexemes skip the lower-casing. Matching
    // ignores case: "AND" and "And" both give tkAnd.
    if (t.size() <= 5) {
        const std::string sLower = LowerCase(t);
        for (const auto& k : keywords)
            if (sLower == k.Text) return k.ID;
    }
    if (IsNumericText(t)) return tkNumber;
    return tkVariable;
}

bool TKELDExpression::IDLexemes()
{
    TTokenID prevKind = tkNone;
    std::string prevText;
    std::vector<int> openParens; // lexeme indexes of the "(" not yet closed
    const int nCount = FLexemes.Count();
    for (int i = 0; i < nCount; ++i) {
        TToken& tk = *FLexemes[i];
        // The previous lexeme's kind is read after its own reclassification, so later checks see
        // tkNeg, tkBool or tkFunction rather than the raw kind.
        if (i > 0) {
            prevKind = FLexemes[i - 1]->TypeID;
            prevText = FLexemes[i - 1]->Text;
        }
        tk.TypeID = IDLexeme(tk);
        switch (tk.TypeID) {
        case tkNumber:
            tk.SetDblVal(TextToNumber(tk.Text));
            break;
        case tkTrue:
        case tkFalse:
            tk.SetBoolVal(tk.TypeID == tkTrue);
            tk.TypeID = tkBool;
            break;
        case tkText:
            tk.SetTextVal(std::string_view(tk.Text).substr(1, tk.Text.size() - 2));
            break;
        case tkVariable:
            // Any name directly followed by "(" is a call. Its text is lowered and its index in
            // FFunctionList is stored on the token for BuildRPN.
            if (i + 1 < nCount && FLexemes[i + 1]->Text == "(") {
                tk.TypeID = tkFunction;
                tk.Text = LowerCase(tk.Text);
                tk.CallbackIndex = FindFunction(tk.Text);
                if (tk.CallbackIndex < 0) {
                    SetErrorAt("Unknown function " + tk.Text + "()", i);
                    return false;
                }
            }
            break;
        case tkSubtract:
        case tkAdd:
            // A sign is unary at the start, or after "(", "," or an operator. In 2 * -3 the "-"
            // becomes tkNeg with text "neg"; after ")" or a value it stays binary.
            if (prevKind == tkNone || prevKind == tkParenOpen || prevKind == tkComma ||
                isOp(prevKind)) {
                const bool bNeg = tk.TypeID == tkSubtract;
                tk.TypeID = bNeg ? tkNeg : tkPos;
                tk.Text = bNeg ? "neg" : "pos";
            }
            break;
        default:
            break;
        }
        if (!CanFollow(prevKind, tk.TypeID)) {
            SetErrorAt("invalid expression near " + prevText + " " + tk.Text, i);
            return false;
        }
        // BuildRPN compares these stored precedences rather than calling Precedence again.
        tk.Precedence = Precedence(tk.TypeID);
        if (tk.TypeID == tkParenOpen) openParens.push_back(i);
        if (tk.TypeID == tkParenClose) {
            // A closing parenthesis without an open one would otherwise slip through when a
            // later one balances the count, as in 1) + (2.
            if (openParens.empty()) {
                SetErrorAt("mismatched parenthesis", i);
                return false;
            }
            openParens.pop_back();
            // An empty pair "()" is accepted only as f(). The i < 2 test covers a "(" that is
            // lexeme 0.
            if (prevKind == tkParenOpen && (i < 2 || FLexemes[i - 2]->TypeID != tkFunction)) {
                SetErrorAt("Bad Expression near " + prevText + " )", i);
                return false;
            }
        }
    }
    if (!openParens.empty()) {
        // The innermost parenthesis left open is the one the next ")" would close.
        SetErrorAt("mismatched parenthesis", openParens.back());
        return false;
    }
    return true;
}

bool TKELDExpression::BuildRPN()
{
    ClearError();
    // Only Compile makes a built sequence the one that evaluations run.
    FCompiled = false;
    FNumericOK = false;
    FStack.Clear();
    FShort = TShortForm();
    FSlotsReady = false;
    FNumericReady = false;
    FBindings.clear();
    FBoundBy = nullptr;
    FBoundGeneration = 0;
    TTokenStack ops, counts;
    TTokenID prevKind = tkNone;
    const int nCount = FLexemes.Count();
    for (int i = 0; i < nCount; ++i) {
        TToken* tk = FLexemes[i];
        const TTokenID kind = tk->TypeID;
        if (i > 0) prevKind = FLexemes[i - 1]->TypeID;
        // Adjacency is checked again here, on the classified kinds, so BuildRPN also rejects these
        // sequences when it runs on its own.
        if (!CanFollow(prevKind, kind)) {
            SetErrorAt("invalid expression near " + tk->Text, i);
            return false;
        }
        // The first lexeme inside a group pushes an argument counter, starting at 1, above that
        // group's "(". An empty call therefore has no counter, and its count stays 0.
        if (kind != tkParenClose && !counts.Empty() && counts.Peek()->TypeID == tkParenOpen) {
            TToken* one = NewToken("1", tkNumber);
            one->SetDblVal(1);
            counts.Push(one);
        }
        if (IsValueKind(kind)) {
            FStack.Push(tk);
            FLog.push_back("output " + tk->Text);
        } else if (kind == tkFunction) {
            ops.Push(tk);
            counts.Push(tk);
        } else if (kind == tkComma) {
            // Each comma increases the current group's counter. In f(a, b, c) it ends at 3. A
            // nested group such as f((a), b) has its own counter above its own "(", so it does not
            // disturb f's count.
            if (!counts.Empty() && counts.Peek()->TypeID == tkNumber)
                counts.Peek()->SetDblVal(counts.Peek()->FDblVal + 1);
            // The operators pending in the current argument move to the output, up to the "(" of
            // the call.
            while (!ops.Empty() && ops.Peek()->TypeID != tkParenOpen) {
                FLog.push_back("move " + ops.Peek()->Text);
                FStack.Push(ops.Pop());
            }
        } else if (isOp(kind)) {
            while (!ops.Empty() && isOp(ops.Peek()->TypeID) &&
                   ops.Peek()->Precedence > tk->Precedence) {
                FLog.push_back("move " + ops.Peek()->Text);
                FStack.Push(ops.Pop());
            }
            ops.Push(tk);
        } else if (kind == tkParenOpen) {
            ops.Push(tk);
            counts.Push(tk);
        } else if (kind == tkParenClose) {
            if (!counts.Empty()) {
                int nArgs = 0;
                // Counters are popped down to the group's "(". The last counter read gives the
                // argument count.
                while (TToken* c = counts.Pop()) {
                    if (c->TypeID == tkParenOpen) break;
                    if (c->TypeID == tkNumber) nArgs = static_cast<int>(c->FDblVal);
                }
                if (!counts.Empty() && counts.Peek()->TypeID == tkFunction) {
                    TToken* f = counts.Pop();
                    // ParamCount is set before the limits are checked, so a rejected call still
                    // carries the count it was given.
                    f->ParamCount = nArgs;
                    // The function's name is where the author looks for a wrong call.
                    const int nAt = LexemeIndexOf(f);
                    if (f->CallbackIndex < 0 ||
                        f->CallbackIndex >= static_cast<int>(FFunctionList.size())) {
                        SetErrorAt("Unknown function " + f->Text + "()", nAt);
                        return false;
                    }
                    const TECFunctionRec& rec =
                        FFunctionList[static_cast<size_t>(f->CallbackIndex)];
                    // A limit of 0 means no limit. A function with MaxParams 1 called with two
                    // arguments fails here.
                    if (rec.MinParams > 0 && nArgs < rec.MinParams) {
                        SetErrorAt("too few parameters for function " + f->Text, nAt);
                        return false;
                    }
                    if (rec.MaxParams > 0 && nArgs > rec.MaxParams) {
                        SetErrorAt("too many parameters for function " + f->Text, nAt);
                        return false;
                    }
                }
            }
            if (!ops.Empty()) {
                while (!ops.Empty() && ops.Peek()->TypeID != tkParenOpen) {
                    FLog.push_back("move " + ops.Peek()->Text);
                    FStack.Push(ops.Pop());
                }
                // Once the group's operators have moved to the output, the "(" is discarded. If a
                // function token sits under it, the call goes to the output after its arguments.
                ops.Pop(); // the "("
                if (!ops.Empty() && ops.Peek()->TypeID == tkFunction) {
                    FLog.push_back("call " + ops.Peek()->Text);
                    FStack.Push(ops.Pop());
                }
            }
        }
    }
    // The operators left at the end go to the output topmost first.
    while (!ops.Empty()) {
        FLog.push_back("flush " + ops.Peek()->Text);
        FStack.Push(ops.Pop());
    }
    return !isError;
}

void TKELDExpression::AddFunction(std::string_view sFunctionName, TECFunction f, int minParams,
                                  int maxParams, void* pUserData)
{
    // Names are not checked for duplicates. FindFunction returns the first match, so a repeated
    // name never replaces an earlier record.
    FFunctionList.push_back({LowerCase(sFunctionName), f, minParams, maxParams, pUserData});
}

int TKELDExpression::FindFunction(std::string_view sFunctionName) const
{
    const std::string sLower = LowerCase(sFunctionName);
    for (size_t i = 0; i < FFunctionList.size(); ++i)
        if (FFunctionList[i].Name == sLower) return static_cast<int>(i);
    return -1;
}

int TKELDExpression::LexemeIndexOf(const TToken* tk) const
{
    // The search compares pointers, so argument counters and other tokens that are not lexemes
    // give -1.
    for (int i = 0; i < FLexemes.Count(); ++i)
        if (FLexemes[static_cast<size_t>(i)] == tk) return i;
    return -1;
}

std::vector<int> TKELDExpression::NameLexemes() const
{
    std::vector<int> names;
    const int nCount = FLexemes.Count();
    for (int i = 0; i < nCount; ++i) {
        const TToken& tk = *FLexemes[static_cast<size_t>(i)];
        // Classified lexemes keep their kind; the rest are classified as the compiler would.
        TTokenID kind = tk.TypeID != tkNone ? tk.TypeID : IDLexeme(tk);
        // This is the same call rule as IDLexemes: a name followed by "(" is a function, not a
        // variable.
        if (kind == tkVariable && i + 1 < nCount && FLexemes[static_cast<size_t>(i + 1)]->Text == "(")
            kind = tkFunction;
        if (kind == tkVariable) names.push_back(i);
    }
    return names;
}

std::string TKELDExpression::ReportLexemes() const
{
    std::string s;
    for (const TToken* tk : FLexemes)
        s += tk->Text + " (" + std::to_string(static_cast<int>(tk->TypeID)) + ")\n";
    return s;
}

std::string TKELDExpression::ReportRPN() const
{
    std::string s;
    // FStack is printed in output order, which is the order an evaluation reads the sequence.
    for (const TToken* tk : FStack)
        s += tk->Text + " ";
    s += "\n";
    return s;
}

} // namespace ff
