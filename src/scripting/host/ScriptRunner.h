// How the sheet's script operations reach a script worker process without the core knowing
// processes: the program installs a runner, which takes each operation of a sheet that has
// scripts and runs it elsewhere (its own copy of the sheet in a worker of ours), then brings the
// results back into the sheet. Without a runner, and inside the worker itself, the operations run
// in this process.
#pragma once

#include <cstdint>
#include <string>

namespace ff {

class TCharacterSheet;

enum class TScriptOperationKind : std::int32_t {
    UpdateFields = 1,
    UpdateFields2,
    RunEvent,    // Code: the function's name; Context: "OnLoad Event", "OnSave Event", "Event"
    RunCode,     // Code: the script code
    ButtonClick, // Object: the button's position in AllObjects
};

struct TScriptOperation
{
    TScriptOperationKind Kind = TScriptOperationKind::UpdateFields;
    std::string Code;
    std::string Context;
    std::int32_t Object = -1;
};

// Whatever a runner keeps for one sheet (its worker); owned by the sheet, so that each document
// has its own and a document that goes takes it along.
class TScriptSession
{
public:
    virtual ~TScriptSession() = default;
};

class TScriptRunner
{
public:
    virtual ~TScriptRunner() = default;
    // Runs op for sh elsewhere and applies its results; false when this runner leaves the
    // sheet to this process (a sheet without scripts).
    virtual bool Run(TCharacterSheet& sh, const TScriptOperation& op) = 0;
    // Gets ready for sh's scripts ahead of the first operation (starts its worker), so that
    // the first keystroke does not wait; nothing for a sheet without scripts.
    virtual void Prepare(TCharacterSheet& sh) = 0;
};

// Not owned; nullptr runs every operation in this process.
void SetScriptRunner(TScriptRunner* pRunner);
TScriptRunner* GetScriptRunner();

// What an operation is doing, published by the worker so that the program can tell, should the
// worker die, which part of the operation it was.
enum class TScriptStep : std::int32_t {
    Idle = 0,
    SheetScript,     // the sheet script's top level, run as an operation starts
    UpdateEvent,     // the on-update event of a field update
    Field,           // a field's source; the object is its position in AllObjects
    PostUpdateEvent, // the after-update event
    Operation,       // the operation's own call: an event, script code or a button
};
using TScriptProgressHook = void (*)(TScriptStep step, std::int32_t nObject);

// Which operation a limit stopped and why ("Field update stopped at field Str: ran too long
// (2 s)"), for a program to show once beside the log; the last one is kept until taken.
void NoteScriptStop(const std::string& s);
std::string TakeScriptStopNote();
// Not owned; null reports nowhere (the default).
void SetScriptProgressHook(TScriptProgressHook fn);
void ReportScriptProgress(TScriptStep step, std::int32_t nObject = -1);

} // namespace ff
