// The messages between the program and its script worker. Each is a frame: a 32-bit length, a
// type byte, then the payload. The program sends the sheet's changes with every operation and
// gets back the log lines as they are written, then the operation's end with the changes the
// scripts made; a worker that a limit stops says why just before it ends.
#pragma once

#include "scripting/host/ScriptRunner.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ff {

class TWireReader;
class TWireWriter;

enum class TWorkerFrame : std::uint8_t {
    // program -> worker
    Sync = 'S',        // the sheet's changes (the whole sheet after a start); no answer
    Operation = 'O',   // settings, the operation, the sheet's changes; answered by Done
    CheckSyntax = 'C', // a syntax check that runs nothing; answered by SyntaxResult
    // worker -> program
    Hello = 'H',        // the engine is set up
    Log = 'L',          // one line of the script debug log
    Done = 'D',         // the random generator's state, a stop note, the scripts' changes
    Stopped = 'X',      // a limit stopped the worker; it ends now; payload: why
    SyntaxResult = 'K', // ok, message, line, the line's text
};

// The program's settings an operation runs with.
struct TWorkerSettings
{
    std::int32_t TimeLimitMs = 2000;
    std::int32_t BudgetMs = 5000;
    std::uint32_t RandSeed = 0;
    std::int32_t Dpi = 96;
    std::uint32_t SelectedHandleColor = 0;
    std::uint32_t LockedHandleColor = 0;
    std::uint8_t DecimalSeparator = '.';
};
TWorkerSettings CurrentWorkerSettings();
// Makes them this process's settings (in the worker).
void ApplyWorkerSettings(const TWorkerSettings& s);
void WriteWorkerSettings(TWireWriter& w, const TWorkerSettings& s);
void ReadWorkerSettings(TWireReader& r, TWorkerSettings& s);

void WriteScriptOperation(TWireWriter& w, const TScriptOperation& op);
void ReadScriptOperation(TWireReader& r, TScriptOperation& op);

// What the syntax checks check: the sheet script, or a field source's code without "js:".
enum class TSyntaxCheckKind : std::uint8_t { SheetScript = 0, FieldSource = 1 };
struct TSyntaxCheckResult
{
    bool bOk = false;
    std::string Message;
    std::int32_t Line = 0; // counted from 1 in the checked code; 0 when unknown
    std::string LineText;
};
void WriteSyntaxResult(TWireWriter& w, const TSyntaxCheckResult& res);
void ReadSyntaxResult(TWireReader& r, TSyntaxCheckResult& res);

// Log lines one operation may send; past it the rest is dropped with a note.
constexpr int kMaxLogLinesPerOperation = 10000;
inline const char* const kLogLinesDropped = "(further log lines of this operation were dropped)";
// The largest frame the program reads from a worker.
constexpr std::uint32_t kMaxWorkerFrameBytes = 256u << 20;

// One frame's bytes.
std::string MakeFrame(TWorkerFrame type, std::string_view payload);

// Collects bytes as they arrive and hands out whole frames.
class TFrameReader
{
public:
    explicit TFrameReader(std::uint32_t nMaxFrame) : FMaxFrame(nMaxFrame) {}
    void Append(std::string_view bytes) { FBuffer.append(bytes); }
    // True with the next whole frame; false when none is complete yet, or when the stream is
    // damaged (Damaged() then tells).
    bool Next(TWorkerFrame& type, std::string& payload);
    bool Damaged() const { return FDamaged; }

private:
    std::string FBuffer;
    std::size_t FPos = 0;
    std::uint32_t FMaxFrame;
    bool FDamaged = false;
};

} // namespace ff
