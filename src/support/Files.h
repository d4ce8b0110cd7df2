// Whole-file helpers over the standard library.
#pragma once

#include <optional>
#include <string>

namespace ff {

// The bytes of a file, or nothing when it cannot be read.
std::optional<std::string> ReadFileBytes(const std::string& sFile);

// Writes the bytes to a temporary file beside sFile (".NAME.tmp" and digits), flushes it and
// renames it over sFile, then syncs the folder, so a failure never leaves a half-written
// target. Temporaries of earlier saves to the same target that were killed first are removed
// (RemoveStaleTemporaries). On failure sError says why.
bool WriteFileAtomically(const std::string& sFile, const std::string& sBytes, std::string& sError);

// Removes the temporaries WriteFileAtomically left beside sFile when it was killed: plain files
// named ".NAME.tmp" and digits, owned by this user and last written before this process
// started. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& sFile);

bool FileExists(const std::string& sFile);
std::string ExtractFileDir(const std::string& sFile);  // folder without trailing separator
std::string ExtractFileName(const std::string& sFile); // name with extension
std::string ExtractFileExt(const std::string& sFile);  // ".ext" or empty
std::string ChangeFileExt(const std::string& sFile, const std::string& sExt);
std::string JoinPath(const std::string& sDir, const std::string& sName);

} // namespace ff
