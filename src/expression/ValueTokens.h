// Value tokens of the evaluator's stack, reused from one evaluation to the next.
#pragma once

#include "expression/Tokens.h"

namespace ff {

// Makes v a fresh token of this kind, its Text left as it was; clearing the strings keeps
// their buffers for the next use.
inline void ResetValueKeepingText(TToken& v, TTokenID kind)
{
    v.FDblVal = 0;
    v.FBoolVal = false;
    if (!v.FTextVal.empty()) v.FTextVal.clear();
    v.TypeID = kind;
    v.DataType = dtUndef;
    v.Precedence = 0;
    v.ParamCount = 0;
    v.CallbackIndex = -1;
}

// Makes v a fresh token.
inline void ResetValue(TToken& v)
{
    ResetValueKeepingText(v, tkNone);
    if (!v.Text.empty()) v.Text.clear();
}

// Makes v a number (or boolean) value: kind tkNone, the data type and its value field. The
// other fields keep what they held, which the data type leaves without meaning, so that an
// engine answering over and over writes three fields instead of nine.
inline void SetNumberValue(TToken& v, double d)
{
    v.TypeID = tkNone;
    v.DataType = dtNumber;
    v.FDblVal = d;
}
inline void SetBoolValue(TToken& v, bool b)
{
    v.TypeID = tkNone;
    v.DataType = dtBool;
    v.FBoolVal = b;
}

// Moves a function's answer down onto the slot of its first argument.
inline void MoveValue(TToken& dst, TToken& src)
{
    dst.FDblVal = src.FDblVal;
    dst.FBoolVal = src.FBoolVal;
    dst.TypeID = src.TypeID;
    dst.DataType = src.DataType;
    dst.Precedence = src.Precedence;
    dst.ParamCount = src.ParamCount;
    dst.CallbackIndex = src.CallbackIndex;
    if (!src.FTextVal.empty())
        dst.FTextVal.swap(src.FTextVal);
    else if (!dst.FTextVal.empty())
        dst.FTextVal.clear();
    if (!src.Text.empty())
        dst.Text.swap(src.Text);
    else if (!dst.Text.empty())
        dst.Text.clear();
}

// A text of 1 to 9 decimal digits as its number: the shortcut of a bound name's DigitsText.
// Field values of one or two digits are the common case, so those go without a loop.
inline bool ReadDigitsText(const std::string& s, double& d)
{
    const size_t n = s.size();
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    if (n == 2) {
        const unsigned a = p[0] - 48u, b = p[1] - 48u;
        if ((a > 9) | (b > 9)) return false;
        d = a * 10 + b;
        return true;
    }
    if (n - 1 >= 9) return false; // empty or too long for the shortcut
    unsigned v = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned c = p[i] - 48u;
        if (c > 9) return false;
        v = v * 10 + c;
    }
    d = v;
    return true;
}

} // namespace ff
