// TKELDExpression: the native expression engine of a field. It compiles a field source into a
// sequence in reverse Polish order once and evaluates that sequence any number of times, with
// names resolved through the owner's variable callback.
#pragma once

#include "expression/NameBinding.h"
#include "expression/Tokens.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

// A function of the expression language. It fills ans from the arguments (first argument at
// index 0) and returns true on success; on failure it may leave a message in sError. pUserData
// is the pointer given to AddFunction, so that a function can reach its owner without globals.
using TECFunction = bool (*)(TToken& ans, const TTokenStack& params, std::string& sError,
                             void* pUserData);

struct TECFunctionRec
{
    std::string Name; // lower case
    TECFunction Callback = nullptr;
    int MinParams = 0; // 0: no lower limit
    int MaxParams = 0; // 0: no upper limit
    void* UserData = nullptr;
};

// Variable lookup and assignment callback: a plain function plus the object it belongs to.
// As GetVariable it fills tVal with the value of the named variable and returns true, or returns
// false for an unknown name; as SetVariable it receives the assigned name and value.
struct TECGetSetVariable
{
    using TFn = bool (*)(void* pObject, const std::string& sName, TToken& tVal);
    TFn Fn = nullptr;
    void* Object = nullptr;

    bool Assigned() const { return Fn != nullptr; }
    bool operator()(const std::string& sName, TToken& tVal) const
    {
        return Fn(Object, sName, tVal);
    }

    // Binds a member function bool T::Method(const std::string&, TToken&) of pObject:
    //   expr.GetVariable = TECGetSetVariable::Bind<&TCharacterSheet::GetExpressionVar>(this);
    template <auto Method, class T> static TECGetSetVariable Bind(T* pObject)
    {
        return {[](void* p, const std::string& sName, TToken& tVal) -> bool {
                    return (static_cast<T*>(p)->*Method)(sName, tVal);
                },
                pObject};
    }
};

class TKELDExpression
{
public:
    // Registers the twelve built-in functions (indexes 0 to 11 of the function list).
    TKELDExpression();
    ~TKELDExpression();
    TKELDExpression(const TKELDExpression&) = delete;
    TKELDExpression& operator=(const TKELDExpression&) = delete;

    // Stores the source text; the next evaluation compiles it unless Compile is called first.
    void SetExpression(std::string_view sEx);
    const std::string& Expression() const { return FExpression; }

    // ParseExpression, then BuildRPN. False with the message in ErrorMsg on failure.
    bool Compile();
    bool ParseExpression();
    bool SplitLexemes(std::string_view sExpression);
    bool IDLexemes();
    TTokenID IDLexeme(const TToken& tk) const;
    bool BuildRPN();

    // Evaluate the compiled sequence (compiling first when needed). On success Answer holds the
    // value; on failure ErrorMsg holds the message. Calc gives the value as a number (0 on
    // failure).
    bool Execute();
    bool Calc(double& d);

    // Appends a function; the name is stored in lower case and the first record of a name wins.
    void AddFunction(std::string_view sFunctionName, TECFunction f, int minParams, int maxParams,
                     void* pUserData = nullptr);
    // Index of the function with this name ignoring case, or -1.
    int FindFunction(std::string_view sFunctionName) const;
    // Calls the function of a function token with the arguments in params.
    bool FunctionOp(const TToken& ftk, TToken& ans, const TTokenStack& params);

    static bool isWhiteSpace(char c) { return static_cast<unsigned char>(c) <= 32; }
    bool isDelim(char c) const;
    static bool isOp(TTokenID t) { return ff::isOp(t); }
    static int Precedence(TTokenID t);
    static int OpParamCount(TTokenID t) { return t == tkNeg || t == tkPos || t == tkNot ? 1 : 2; }
    static bool CanFollow(TTokenID a, TTokenID b);

    // A new token owned by the engine until the next compilation or its destruction.
    TToken* NewToken(std::string_view sText, TTokenID id);

    void SetError(std::string_view s);
    void ClearError()
    {
        // Evaluations clear the error state every time; when it is clear already, reading it
        // is cheaper than writing it.
        if (isError) isError = false;
        if (!ErrorMsg.empty()) ErrorMsg.clear();
    }

    // Debugging aids: one line "text (kind)" per lexeme; the compiled texts, each followed by a
    // blank, then a line break.
    std::string ReportLexemes() const;
    std::string ReportRPN() const;

    // Where lexeme i of the last compilation stands in the source text, in bytes.
    struct TSpan
    {
        int Start = -1;
        int Length = 0;
    };
    TSpan LexemeSpan(int i) const
    {
        return i >= 0 && i < static_cast<int>(FSpans.size()) ? FSpans[static_cast<size_t>(i)]
                                                             : TSpan();
    }
    // The lexemes of the last compilation that are names of variables (not of functions), in
    // source order; after a failed compilation also those the failure left unclassified.
    std::vector<int> NameLexemes() const;

    const TTokenStack& Lexemes() const { return FLexemes; }
    const TTokenStack& Stack() const { return FStack; }
    const std::vector<TECFunctionRec>& FunctionList() const { return FFunctionList; }
    const std::vector<std::string>& Log() const { return FLog; }
    const std::string& DelimChars() const;
    bool Compiled() const { return FCompiled; }

    bool isError = false;
    std::string ErrorMsg;
    // The part of the source the last failed compilation points at (its Start -1 when the
    // message has no place, and after a successful compilation).
    TSpan ErrorSpan;
    TECGetSetVariable GetVariable;
    // When set, the sequence's names are bound through it once and read through their
    // bindings; names it leaves unbound go to GetVariable. Bindings are made again whenever the
    // binder's generation changes or another binder is set. The binder must outlive every
    // evaluation made with it set; the field update sets its sheet's (SourceNames.h).
    TNameBinder* NameBinder = nullptr;
    TECGetSetVariable SetVariable;
    // The value of the last successful evaluation: its data type and the value field it names.
    // After an assignment its TypeID is tkVariable and Text the assigned name; its other fields
    // have no meaning.
    TToken Answer;

    // Sequences made only of numbers, booleans, names, operators other than ":=" and the
    // numeric built-ins run on plain numbers, handing over to the token evaluator when a name
    // yields a text or no value. Both give the same results; false forces the token evaluator,
    // so that tests and the fuzzer can compare the two.
    bool UseNumericFastPath = true;

private:
    void SetErrorAt(std::string_view s, int nLexeme);
    int LexemeIndexOf(const TToken* tk) const;
    void BindNames();
    void UnbindNames();
    // A fresh variable token var for the name at position nStep of the sequence, filled
    // through its binding or GetVariable; false when the name has no value.
    bool ReadName(int nStep, TToken& var);
    bool Evaluate(double& d);
    bool EvaluateFrom(int nFrom, int nTop, double& d);
    bool EvaluateNumeric(double& d);
    bool ShortFormReady() const;
    bool StepsReady() const;
    bool RunTinyForm(double& d);
    [[gnu::noinline]] bool RunShortForm(double& d);
    bool CalcGeneral(double& d);
    bool CalcSteps(double& d);
    template <bool Checked> bool RunNumericSteps(double& d);
    struct TNumStep;
    // The value of the name of a numeric step, read through its binding or GetVariable: 0 with
    // a number or a boolean in dv, 1 when it is a text or no value (left in FNumVars), -1 when
    // it failed (the error recorded).
    [[gnu::noinline]] int ReadNumericName(const TNumStep& s, double& dv, unsigned char& bBool);
    void BuildNumericProgram();
    void MergeChains();
    void PrepareValues();

    // One step of the numeric evaluator. A number followed by an operator or two numbers
    // followed by "if" share one step, and so do a name (or a value) and the operations with
    // number literals that follow it, so that most sources take only a few steps.
    struct TNumStep
    {
        std::uint8_t Op;    // TNumOp of KELDNumericEvaluator.cpp
        std::uint8_t Bools; // constants: bit 0 set when Num is a boolean, bit 1 for Num2
        std::int32_t N;     // argument count, or the name's index in FNumVars
        std::int32_t Src;   // index of the step's (last) token in FStack; a name's own index
        std::int32_t Chain; // index in FNumChains of the operations after the name or value
        double Num;
        double Num2;
        const TToken* Tok; // the operator, function or name of the step
        const TNameBinding* Bound = nullptr; // a name's binding, when it has one
    };

    // Operations on one value in a row, as in round((Str - 10) / 2 - 0.5) or Lvl > 5: "+", "-",
    // "*" and "/" with finite number literals ("/" not by 0), and after the first of those
    // round, floor, ceil or abs of one argument; then perhaps one comparison with a number
    // literal. A result that is no finite number stays so through such operations, so the
    // chain is checked once at its end.
    static constexpr int kMaxChain = 8;
    enum TChainOp : std::uint8_t { coAdd, coSubtract, coMult, coDiv, coRound, coFloor, coCeil, coAbs };
    struct TNumChain
    {
        int Count = 0;
        TChainOp Ops[kMaxChain] = {};
        double K[kMaxChain] = {};  // the literal of each arithmetic operation
        TTokenID Compare = tkNone; // a comparison after them, or tkNone
        double CompareK = 0;
        const TToken* FirstOp = nullptr; // the first operator token, for messages
    };
    // The chain applied to the number v: a TOpResult with the result in v (1 or 0 after a
    // comparison), or kChainFunctionFault with the function's message in pError. On failure
    // the outcome is the one the operations one by one give.
    static constexpr int kChainFunctionFault = -2;
    static int RunChain(const TNumChain& c, double& v, const char*& pError);
    static int ChainFault(const TNumChain& c, double v, const char*& pError);
    static bool ChainFunction(TChainOp op, double& r);

    // A sequence that is one name, with or without a chain after it (Str + 2, Lvl > 5), runs
    // without the step loop while the name's text is plain digits.
    struct TShortForm
    {
        bool Possible = false;
        int NameStep = 0;                    // the name's position in FStack
        const TNumChain* Chain = nullptr;    // null: the name alone
        const TNameBinding* Bound = nullptr; // set while bound with a digits shortcut
        // The name alone, or with a single "+" or "-" of a literal (Str + 2): the value is the
        // name's number plus K (the negated literal for "-", 0 for the name alone).
        bool Tiny = false;
        double K = 0;
    };

    std::string FExpression;
    std::vector<std::unique_ptr<TToken>> FAllTokens; // tokens of the current compilation
    TTokenStack FLexemes;
    std::vector<TSpan> FSpans; // one per lexeme
    TTokenStack FStack;
    // One binding per position of FStack (used at the names only), made by FBoundBy at its
    // generation FBoundGeneration.
    std::vector<TNameBinding> FBindings;
    const TNameBinder* FBoundBy = nullptr;
    std::uint64_t FBoundGeneration = 0;
    std::vector<std::string> FLog;
    std::vector<TECFunctionRec> FFunctionList;
    bool FCompiled = false;

    // The value stack of evaluations: one slot per token of the sequence plus one for an
    // answer under construction, reused by every evaluation, so that evaluating a numeric
    // expression does not touch the heap once it has grown to its size.
    std::vector<TToken> FSlots;
    bool FSlotsReady = false; // FSlots and the numeric stack fit the sequence
    bool FNumericReady = false; // compiled, numeric program built, FSlotsReady
    TTokenStack FArgs;
    std::vector<TNumStep> FNumProgram;
    std::vector<TNumChain> FNumChains;
    TShortForm FShort;
    bool FNumericOK = false;
    bool FNumChecked = true;  // the numeric steps must count the values on the stack
    std::vector<double> FNum; // the numeric evaluator's stack
    std::vector<unsigned char> FIsBool;
    std::vector<TToken> FNumVars; // one token per name of the numeric program
    std::string FFunctionError;
    bool FEvaluating = false;
};

} // namespace ff
