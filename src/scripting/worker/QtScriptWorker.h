// The program's side of the script workers: every script operation of a sheet that has scripts
// runs in a worker process of its own (one per document, started ahead), which a limit, a crash
// or a kill may end: that costs the operation, never the document. The program keeps its values,
// says in the log which operation stopped and why, and starts a fresh worker with the
// document's state for the next one.
#pragma once

#include "model/sources/SourceCheck.h"
#include "scripting/worker/ScriptWorkerProtocol.h"

#include <string>

namespace ff {

class TCharacterSheet;

// The worker program: "folioforge-script-worker" beside this program's executable, unless set
// (tests and benchmarks set the one their build made).
void SetScriptWorkerProgram(const std::string& sPath);
std::string ScriptWorkerProgram();

// From now on every sheet's script operations go through a worker of its own. Call once at
// start, after the QCoreApplication exists.
void InstallScriptWorker();

// Starts sh's worker ahead of its first operation, when sh has scripts.
void PrepareScriptWorker(TCharacterSheet& sh);

// Syntax checks that run nothing, in sh's worker (the checks' own parsing can fail natively on
// hostile input): the sheet script, or a field source's code without "js:".
TSyntaxCheckResult CheckScriptSyntax(TCharacterSheet& sh, TSyntaxCheckKind kind,
                                     const std::string& sCode);
// The same check for the source checker (model/sources/SourceCheck.h); sh must outlive it.
TScriptSyntaxChecker WorkerSyntaxChecker(TCharacterSheet& sh);

// The process id of sh's worker, 0 when it has none running (tests, benchmarks).
long long ScriptWorkerProcessId(const TCharacterSheet& sh);

} // namespace ff
