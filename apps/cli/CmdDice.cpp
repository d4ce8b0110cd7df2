// folioforge-cli dice: rolls a dice notation, or replaces the notations in braces of a text.
#include "CliCommand.h"

#include "expression/Dice.h"

#include <cstdio>
#include <string>

namespace {

const char* kUsage =
    "Usage: folioforge-cli dice [--seed N] [--] TEXT...\n"
    "\n"
    "Rolls TEXT as a dice notation (3d6+2, 1d20, 2d6-1, 1d4*10, 1d8/2) and prints the result,\n"
    "or, when TEXT contains '{', prints it with each notation in braces (at most ten)\n"
    "replaced by its roll. A part that is not a whole number prints 'error: MESSAGE' and the\n"
    "exit status is 1.\n"
    "\n"
    "  --seed N  start the random generator at the 32-bit state N (0 .. 4294967295), so that\n"
    "            the rolls can be repeated\n"
    "  --help    show this help\n"
    "\n"
    "Several TEXT words are joined with blanks.\n";

// Collects the words and options, then returns 0 with the roll printed, 1 when evaluation fails,
// or 2 for a usage mistake.
int RunDice(const ff::cli::CliArgs& args)
{
    std::string sText;
    bool bOptions = true, bHasText = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // After '--', every argument is text, even one that looks like --seed or --help.
        if (bOptions && a == "--") {
            bOptions = false;
        } else if (bOptions && (a == "--help" || a == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (bOptions && a == "--seed") {
            std::uint32_t n = 0;
            if (i + 1 >= args.size() || !ff::cli::ParseSeed(args[++i], n)) {
                std::fprintf(stderr, "folioforge-cli dice: --seed needs a number from 0 to "
                                     "4294967295\n");
                return 2;
            }
            // Sets the shared generator's state globally. With several --seed options, the last
            // one wins.
            ff::RandSeed = n;
        } else if (bOptions && a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9')) {
            std::fprintf(stderr, "folioforge-cli dice: unknown option '%s'\n", a.c_str());
            return 2;
        } else {
            // Words are joined with one blank, so the words 3d6, + and 2 are evaluated as '3d6 +
            // 2'.
            if (bHasText) sText += ' ';
            sText += a;
            bHasText = true;
        }
    }
    if (!bHasText) {
        std::fprintf(stderr, "folioforge-cli dice: no dice text given (see --help)\n");
        return 2;
    }
    std::string sError;
    // Any '{' switches to substitution of the braced notations; otherwise the whole text must be
    // one notation.
    if (sText.find('{') != std::string::npos) {
        std::string sResult;
        if (!ff::EvalDiceInString(sText, sResult, sError)) {
            // Evaluation errors go to standard output, not standard error, with status 1.
            std::printf("error: %s\n", sError.c_str());
            return 1;
        }
        std::printf("%s\n", sResult.c_str());
        return 0;
    }
    std::int32_t n = 0;
    if (!ff::EvalDice(sText, n, sError)) {
        std::printf("error: %s\n", sError.c_str());
        return 1;
    }
    std::printf("%d\n", n);
    return 0;
}

ff::cli::CliCommandRegistration reg("dice", "roll a dice notation such as 3d6+2", RunDice);

} // namespace
