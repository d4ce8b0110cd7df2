/*
 * Rolls dice with a linear congruential generator whose state is the shared RandSeed.
 * EvalDiceInString hands each braced notation to EvalDice, which filters and splits the text,
 * validates it with CheckDiceRange, and only then calls RollDice, which calls RollDiceOpen, which
 * calls Random. RollDiceOpen checks DiceInterrupted every 65536 dice.
 */
#include "expression/Dice.h"

#include "support/Numbers.h"
#include "support/Text.h"

#include <chrono>

namespace ff {

namespace {

std::uint32_t ClockSeed()
{
    auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the 64-bit tick count into 32 bits by XOR-ing its high half into its low half.
    return static_cast<std::uint32_t>(t) ^ static_cast<std::uint32_t>(t >> 32);
}

// Integer arithmetic wraps as the run-time's does; done unsigned so that it is defined.
std::int32_t Wrap(std::int64_t v)
{
    // Keeps the low 32 bits as two's complement, e.g. 2147483648 becomes -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

bool StrictInt(std::string_view s, std::int32_t& n, std::string& sError)
{
    if (TryTextToInteger(s, n)) return true;
    sError = InvalidIntegerMessage(s);
    return false;
}

// The interrupt flag is polled every so many dice so that the check costs nothing per die.
constexpr std::int64_t kPollMask = 0xFFFF;

} // namespace

std::uint32_t RandSeed = ClockSeed();
std::atomic<bool> DiceInterrupted{false};

std::int32_t Random(std::int32_t n)
{
    // Unsigned overflow makes this step modulo 2^32.
    RandSeed = RandSeed * 134775813u + 1u;
    // The range is taken as an unsigned 32-bit number, as the run-time's multiply does.
    std::uint64_t v = static_cast<std::uint64_t>(static_cast<std::uint32_t>(n)) * RandSeed;
    // The high half of n * state scales the state into 0 .. n-1, e.g. n = 6 and state 2^31 give 6
    // * 2^31 = 3 * 2^32, so 3.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32));
}

std::string InvalidIntegerMessage(std::string_view sPart)
{
    return "'" + std::string(sPart) + "' is not a valid integer value";
}

bool CheckDiceRange(std::int64_t nCount, std::int64_t nSides, std::int64_t nModifier, bool bOpen,
                    std::string& sError)
{
    if (nCount <= 0) return true;
    const std::string sDice = std::to_string(nCount) + "d" + std::to_string(nSides);
    if (nSides < 1) {
        sError = sDice + ": a die needs at least one side";
        return false;
    }
    // Each die shows 1 .. sides, an open-ended one up to its rerolls more.
    const std::int64_t nMaxFace = nSides * (bOpen ? 1 + kMaxOpenRerolls : 1);
    constexpr std::int64_t kMax = 2147483647, kMin = -kMax - 1;
    // The division test runs first so that the product cannot overflow. Every die shows at least
    // 1, so count + modifier is the lowest total and count * max face + modifier is the highest.
    const bool bFits = nCount <= kMax / nMaxFace && nCount * nMaxFace + nModifier <= kMax &&
                       nCount + nModifier >= kMin;
    if (!bFits) {
        sError = sDice + (nModifier ? (nModifier > 0 ? "+" : "") + std::to_string(nModifier) : "") +
                 ": the total can leave the range of a whole number (" + std::to_string(kMin) +
                 " to " + std::to_string(kMax) + ")";
        return false;
    }
    return true;
}

std::int32_t RollDice(std::int32_t nCount, std::int32_t nSides, std::int32_t nModifier)
{
    return RollDiceOpen(nCount, nSides, nModifier, false);
}

bool isOpenResult(std::int32_t nValue, std::int32_t nSides)
{
    // A d100 is open on 96 to 100; any other die is open only on its highest face.
    return nSides == 100 ? nValue > 95 : nValue == nSides;
}

std::int32_t RollDiceOpen(std::int32_t nCount, std::int32_t nSides, std::int32_t nModifier,
                          bool bOpen)
{
    std::int64_t nSum = 0;
    for (std::int64_t i = 0; i < nCount; ++i) {
        // The first check is at die 65535. On an interrupt, the partial sum plus the modifier is
        // returned.
        if ((i & kPollMask) == kPollMask && DiceInterrupted.load(std::memory_order_relaxed)) break;
        std::int32_t nRoll = Wrap(static_cast<std::int64_t>(Random(nSides)) + 1);
        std::int64_t nDie = nRoll;
        if (bOpen)
            for (int k = 0; k < kMaxOpenRerolls && isOpenResult(nRoll, nSides); ++k) {
                nRoll = Wrap(static_cast<std::int64_t>(Random(nSides)) + 1);
                nDie += nRoll;
            }
        // Wrapping each die keeps the sum within 32 bits, even for callers that skipped
        // CheckDiceRange.
        nSum = Wrap(nSum + nDie);
    }
    return Wrap(nSum + nModifier);
}

bool EvalDice(std::string_view sIn, std::int32_t& nResult, std::string& sError)
{
    std::string s;
    // Lower-casing first keeps "D", and dropping every other character turns "3 D 6 + 2" into
    // "3d6+2".
    for (char c : LowerCase(sIn))
        if ((c >= '0' && c <= '9') || c == 'd' || c == '+' || c == '-' || c == '*' || c == '/')
            s += c;
    const size_t nD = s.find('d');
    if (nD == std::string::npos) {
        std::int32_t n = 0;
        // Without a "d" the text is a plain number, or 0 with no error when it does not convert.
        nResult = TryTextToInteger(s, n) ? n : 0;
        return true;
    }
    char cOp = 0;
    size_t nOp = std::string::npos;
    // The operator is picked by this search order, not by position: in "3d6-2+1" the "+" wins, so
    // the sides text "6-2" fails to convert.
    for (char c : {'+', '-', '*', '/'})
        if ((nOp = s.find(c)) != std::string::npos) {
            cOp = c;
            break;
        }
    std::int32_t nCount = 0, nSides = 0, nNumber = 0;
    if (!StrictInt(std::string_view(s).substr(0, nD), nCount, sError)) return false;
    std::string_view sSides;
    if (!cOp)
        sSides = std::string_view(s).substr(nD + 1);
    else if (nOp > nD) // an operator before the "d" leaves no sides text
        sSides = std::string_view(s).substr(nD + 1, nOp - nD - 1);
    if (!StrictInt(sSides, nSides, sError)) return false;
    if (cOp && !StrictInt(std::string_view(s).substr(nOp + 1), nNumber, sError)) return false;

    // Negating in 64 bits means -(-2147483648) cannot overflow here.
    const std::int64_t nModifier = cOp == '+' ? nNumber : cOp == '-' ? -std::int64_t{nNumber} : 0;
    if (!CheckDiceRange(nCount, nSides, nModifier, false, sError)) return false;
    if (nModifier > 2147483647) { // "-" with the smallest integer
        sError = InvalidIntegerMessage("-" + std::to_string(nModifier));
        return false;
    }
    // For "*" and "/" the range check used a modifier of 0; the product is checked after the roll.
    std::int64_t r = RollDice(nCount, nSides, static_cast<std::int32_t>(nModifier));
    if (cOp == '*') {
        r *= nNumber;
        if (r > 2147483647 || r < -2147483648LL) {
            sError = std::string(s) + ": the product leaves the range of a whole number";
            return false;
        }
    }
    // Dividing by 0 leaves the roll unchanged; the integer division truncates toward zero.
    if (cOp == '/' && nNumber != 0) r /= nNumber;
    nResult = Wrap(r);
    return true;
}

bool EvalDiceInString(std::string_view sIn, std::string& sResult, std::string& sError)
{
    std::string s(sIn);
    if (s.find('{') != std::string::npos)
        for (int i = 0; i < 10; ++i) {
            // The first "{" and the first "}" are paired; a "}" that comes before the "{" ends the
            // replacing.
            size_t a = s.find('{'), b = s.find('}');
            if (a == std::string::npos || b == std::string::npos || b < a) break;
            std::int32_t n = 0;
            // One bad notation fails the whole text, and sResult is left untouched.
            if (!EvalDice(std::string_view(s).substr(a + 1, b - a - 1), n, sError)) return false;
            s.replace(a, b - a + 1, std::to_string(n));
        }
    sResult = std::move(s);
    return true;
}

bool ParseDiceExpression(std::string_view sIn, std::int32_t& nCount, std::int32_t& nSides)
{
    std::string s = Trim(sIn);
    std::string sCount, sSides;
    bool bSides = false;
    for (char c : s) {
        if (c >= '0' && c <= '9')
            (bSides ? sSides : sCount) += c;
        else if ((c == 'd' || c == 'D') && !bSides)
            bSides = true;
        else
            return false;
    }
    if (s.empty() || (sCount.empty() && sSides.empty())) return false;
    // Defaults fill whichever part is missing: "d8" gives 1 and 8, "4" gives 4 and 6, and "3d"
    // gives 3 and 6.
    std::int32_t c = 1, d = 6;
    if (!sCount.empty() && !TryTextToInteger(sCount, c)) return false;
    if (!sSides.empty() && !TryTextToInteger(sSides, d)) return false;
    nCount = c;
    nSides = d;
    return true;
}

} // namespace ff
