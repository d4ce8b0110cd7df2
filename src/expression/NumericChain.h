// Running a chain of operations on one value (TKELDExpression::TNumChain), shared by the numeric
// evaluator and the one-name sequences that Execute runs without the step loop.
#pragma once

#include "expression/Arithmetic.h"
#include "expression/BuiltinFunctions.h"
#include "expression/KELDExpression.h"

#include <cmath>

namespace ff {

// round, floor, ceil or abs of r in a chain; false when floor or ceil leave the 32-bit range.
// Apart, so that chains of plain arithmetic do not carry the constants these need.
[[gnu::noinline]] inline bool TKELDExpression::ChainFunction(TChainOp op, double& r)
{
    constexpr double kMinInt = -2147483648.0, kMaxInt = 2147483647.0;
    switch (op) {
    case coRound:
        r = RoundWholeHalfEven(r);
        return true;
    case coAbs:
        r = std::fabs(r);
        return true;
    default:
        // Whole numbers of 32 bits, without a negative zero, as the functions give them.
        r = op == coFloor ? std::floor(r) : std::ceil(r);
        if (!(r >= kMinInt && r <= kMaxInt)) return false;
        r = r == 0 ? 0.0 : r;
        return true;
    }
}

[[gnu::always_inline]] inline int TKELDExpression::RunChain(const TNumChain& c, double& v,
                                                            const char*& pError)
{
    double r = v;
    for (int i = 0; i < c.Count; ++i) {
        switch (c.Ops[i]) {
        case coAdd:
            r += c.K[i];
            break;
        case coSubtract:
            r -= c.K[i];
            break;
        case coMult:
            r *= c.K[i];
            break;
        case coDiv:
            r /= c.K[i];
            break;
        default:
            if (!ChainFunction(c.Ops[i], r)) [[unlikely]]
                return ChainFault(c, v, pError);
            break;
        }
    }
    // A comparison alone takes any number, as its step would.
    if (c.Count > 0 && !std::isfinite(r)) [[unlikely]]
        return ChainFault(c, v, pError);
    if (c.Compare != tkNone) r = CompareNumbers(c.Compare, r, c.CompareK) ? 1 : 0;
    v = r;
    return orOK;
}

} // namespace ff
