/*
 * Builds the version text: the product version, plus "(commit …)" when BuildCommit returns a
 * non-empty text.
 */
#include "support/Version.h"

namespace ff {

std::string VersionText()
{
    std::string s = kProductVersion;
    const std::string sCommit = BuildCommit();
    if (!sCommit.empty()) s += " (commit " + sCommit + ")";
    return s;
}

} // namespace ff
