// Dice: the run-time's pseudo-random generator, dice rolls with modifiers, open-ended rolls, the
// small NdM+K notation and its replacement inside braces. Scripts reach these through the Dice
// unit; failures come back as a false result with the run-time's message.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace ff {

// The generator's state; seeded from the high-resolution clock when the program starts.
// Assigning it makes every later roll reproducible.
extern std::uint32_t RandSeed;

// Advances the state and returns the integer part of n * state / 2^32 (0 .. n-1, 0 for n = 0).
std::int32_t Random(std::int32_t n);

// A running roll gives up when this is set (the script watchdog sets it, so that a script that
// asks for two billion dice is stopped like a script loop).
extern std::atomic<bool> DiceInterrupted;

// An open-ended die is rolled again at most this many times, so that a one-sided die, every
// roll of which is open, still ends.
constexpr int kMaxOpenRerolls = 100;

// Whether count dice of that many sides (rolled open-ended or not) plus the modifier always give
// a total a 32-bit integer holds: false with the reason otherwise (a die needs at least one
// side). A count of 0 or less always passes: it gives the modifier.
bool CheckDiceRange(std::int64_t nCount, std::int64_t nSides, std::int64_t nModifier, bool bOpen,
                    std::string& sError);

std::int32_t RollDice(std::int32_t nCount, std::int32_t nSides, std::int32_t nModifier);
std::int32_t RollDiceOpen(std::int32_t nCount, std::int32_t nSides, std::int32_t nModifier,
                          bool bOpen);
bool isOpenResult(std::int32_t nValue, std::int32_t nSides);

// Rolls a notation such as "3d6+2". False with the conversion message in sError when a part is
// not a whole number ("'6-2' is not a valid integer value"), or with CheckDiceRange's reason
// when the dice (or the product with a multiplier) could leave the 32-bit range.
bool EvalDice(std::string_view s, std::int32_t& nResult, std::string& sError);

// Replaces at most ten notations in braces with their rolls.
bool EvalDiceInString(std::string_view s, std::string& sResult, std::string& sError);

// Splits a bare notation ("3d6", "d8", "4") into count and sides; both keep their values when
// the result is false.
bool ParseDiceExpression(std::string_view s, std::int32_t& nCount, std::int32_t& nSides);

// The message of the run-time's strict integer conversion for a part that is not a number.
std::string InvalidIntegerMessage(std::string_view sPart);

} // namespace ff
