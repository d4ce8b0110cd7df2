/*
 * Runs a sheet's script operations in a separate worker process started through QProcess.
 * TWorkerRunner, installed as the script runner, gives each sheet that needs it a TWorkerSession
 * kept in the sheet's ScriptSession; the session owns one TWorkerProcess and a TSheetMirror that
 * tracks what the worker already holds of the sheet. An operation goes out as one frame of
 * settings, the operation and the sheet's changes; the session then waits for a Done or Stopped
 * frame while passing log frames to the debug log and watching a deadline and the worker's
 * resident memory. When anything else ends the wait, nothing of the operation is applied, the stop
 * is logged and noted, and the worker is restarted with a full sync.
 */
#include "scripting/worker/QtScriptWorker.h"

#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "model/FieldUpdate.h"
#include "scripting/host/KELDScripterBase.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptLimits.h"
#include "scripting/worker/QtScriptWorkerProgress.h"
#include "scripting/worker/SheetMirror.h"
#include "scripting/worker/WireFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace ff {

namespace {

using TClock = std::chrono::steady_clock;

// Set by SetScriptWorkerProgram; empty means the program beside the application.
std::string gProgram;
// Logged ahead of a stopped script code or button call.
const std::string kSeparator(59, '-');

// How long a worker may take to set up its engine before the program gives up on it: a loaded
// machine, or a build with sanitizers, is slow to start a process.
constexpr int kStartAllowanceMs = 20000;

// Reads the second field of /proc/<pid>/statm, the resident size in pages, times the page size;
// any read failure gives 0, so an unreadable file never trips the memory limit.
std::int64_t ResidentBytes(qint64 nPid)
{
    QFile f(QStringLiteral("/proc/%1/statm").arg(nPid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    if (parts.size() < 2) return 0;
    // Asked once, on the first call.
    static const long nPage = sysconf(_SC_PAGESIZE);
    return parts[1].toLongLong() * nPage;
}

// One worker process.
class TWorkerProcess
{
public:
    ~TWorkerProcess() { Kill(); }

    // The worker gets the progress page's descriptor, when there is one, and the grace time on its
    // command line.
    bool Start()
    {
        const std::string sProgram = ScriptWorkerProgram();
        QStringList args;
        if (FProgress.Descriptor() >= 0) args << "--progress-fd" << QString::number(FProgress.Descriptor());
        args << "--grace" << QString::number(ScriptGraceMs);
        FProcess.setProgram(QString::fromStdString(sProgram));
        FProcess.setArguments(args);
        // The worker's own complaints (sanitizers, Qt) go where the program's go.
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A worker never outlives its program.
        FProcess.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        FProcess.start(QIODevice::ReadWrite);
        // A process not started within the allowance makes Start fail; the session then discards
        // this object.
        if (!FProcess.waitForStarted(kStartAllowanceMs)) return false;
        FStarted = TClock::now();
        return true;
    }

    // QProcess buffers the write; it goes out while the waitForReadyRead calls in Wait run.
    void Send(TWorkerFrame type, std::string_view payload)
    {
        const std::string frame = MakeFrame(type, payload);
        FProcess.write(frame.data(), static_cast<qint64>(frame.size()));
    }

    enum class TEnd { Frame, Died, Damaged, Deadline, Memory };

    // Waits for the next frame that is not a log line (log lines go to onLog), for the end of
    // the process, for the deadline or for the memory limit, whichever comes first.
    TEnd Wait(TClock::time_point deadline, TWorkerFrame& type, std::string& payload,
              const std::function<void(const std::string&)>& onLog)
    {
        // Hello frames only set FHello and log frames are consumed here, a log payload that does
        // not decode being dropped. Memory is checked at most every 10 ms, and each wait is
        // clamped to 1 to 10 ms so the deadline and memory are checked even with no output: 3 ms
        // before the deadline waits 3 ms, 2 s before waits 10.
        auto lastCheck = TClock::now();
        for (;;) {
            while (FReader.Next(type, payload)) {
                if (type == TWorkerFrame::Hello) {
                    FHello = true;
                    continue;
                }
                if (type != TWorkerFrame::Log) return TEnd::Frame;
                TWireReader r(payload);
                const std::string s = r.Str();
                if (!r.Failed()) onLog(s);
            }
            // A broken framing leaves nothing further in the stream readable.
            if (FReader.Damaged()) return TEnd::Damaged;
            // After the process ends its remaining output is drained and parsed before Died is
            // reported, so a last Done frame written just before exit is still seen.
            if (FProcess.state() == QProcess::NotRunning) {
                const QByteArray rest = FProcess.readAllStandardOutput();
                if (rest.isEmpty()) return TEnd::Died;
                FReader.Append(std::string_view(rest.constData(), static_cast<size_t>(rest.size())));
                continue;
            }
            const auto now = TClock::now();
            if (now >= deadline) return TEnd::Deadline;
            if (now - lastCheck >= std::chrono::milliseconds(10)) {
                lastCheck = now;
                if (ResidentBytes(FProcess.processId()) > ScriptMemoryLimitBytes) return TEnd::Memory;
            }
            const auto nWait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
            FProcess.waitForReadyRead(static_cast<int>(std::clamp<long long>(nWait, 1, 10)));
            const QByteArray bytes = FProcess.readAllStandardOutput();
            if (!bytes.isEmpty())
                FReader.Append(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
    }

    void Kill()
    {
        // After killing, waits up to 5 s for the process to finish.
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }

    bool Hello() const { return FHello; }
    // 0 when the process is not running.
    qint64 Pid() const { return FProcess.state() == QProcess::NotRunning ? 0 : FProcess.processId(); }
    TScriptStep Step() const { return FProgress.Step(); }
    std::int32_t Object() const { return FProgress.Object(); }

private:
    TScriptProgressPage FProgress;
    QProcess FProcess;
    TFrameReader FReader{kMaxWorkerFrameBytes};
    TClock::time_point FStarted;
    bool FHello = false;
};

// Names the operation for stop notes; e.g. RunEvent with Context "OnLoad Event" and Code "Init"
// gives "OnLoad Event Init", and a button position outside AllObjects gives just "Button".
std::string OperationName(const TCharacterSheet& sh, const TScriptOperation& op)
{
    switch (op.Kind) {
    case TScriptOperationKind::UpdateFields:
    case TScriptOperationKind::UpdateFields2:
        return "Field update";
    case TScriptOperationKind::RunEvent:
        return op.Context + " " + op.Code;
    case TScriptOperationKind::RunCode:
        return "Script code";
    case TScriptOperationKind::ButtonClick: {
        const std::vector<TCSObject*> objs = sh.AllObjects();
        if (op.Object >= 0 && static_cast<size_t>(op.Object) < objs.size())
            return "Button " + objs[static_cast<size_t>(op.Object)]->FFieldName;
        return "Button";
    }
    }
    return "Script operation";
}

// One sheet's worker and what it knows of the sheet.
class TWorkerSession : public TScriptSession
{
public:
    // After a failed start Prepare does not try again, though the next operation does, as RunOnce
    // starts a worker whenever FProcess is null.
    void Prepare(TCharacterSheet& sh)
    {
        if (FProcess || FStartFailed) return;
        Start(sh);
    }

    // The result of the second run is not checked, so a field update is rerun at most once.
    void Run(TCharacterSheet& sh, const TScriptOperation& op)
    {
        // A field that brought the worker down is marked now: the update runs once more in
        // the fresh worker, so that the other fields still settle on this change.
        if (RunOnce(sh, op) == TRunEnd::FieldStopped &&
            (op.Kind == TScriptOperationKind::UpdateFields ||
             op.Kind == TScriptOperationKind::UpdateFields2))
            RunOnce(sh, op);
    }

    enum class TRunEnd { Done, Stopped, FieldStopped };

    // A failed start is reported only on the first failure of this session; later ones return
    // Stopped without a log or note.
    TRunEnd RunOnce(TCharacterSheet& sh, const TScriptOperation& op)
    {
        if (!FProcess && !Start(sh)) {
            if (!FStartReported) {
                FStartReported = true;
                Stopped(sh, op, kWorkerStartMessage, TScriptStep::Idle, -1);
            }
            return TRunEnd::Stopped;
        }
        // Settings, the operation and the mirror's changes since the last send travel together in
        // this order in one Operation frame.
        TWireWriter w;
        WriteWorkerSettings(w, CurrentWorkerSettings());
        WriteScriptOperation(w, op);
        FMirror.WriteChanges(sh, w);
        FProcess->Send(TWorkerFrame::Operation, w.Bytes());

        // Lines past kMaxLogLinesPerOperation are dropped, with a single kLogLinesDropped line
        // logged at the first dropped one.
        int nLines = 0;
        auto onLog = [&](const std::string& s) {
            if (++nLines <= kMaxLogLinesPerOperation) ScriptDebugLog(s);
            else if (nLines == kMaxLogLinesPerOperation + 1) ScriptDebugLog(kLogLinesDropped);
        };
        // The worker stops every call at its limit and the operation at its budget; this is
        // for a worker that does neither.
        const int nMs = ScriptOperationBudgetMs + 2 * ScriptGraceMs + 1000;
        auto deadline = TClock::now() + std::chrono::milliseconds(nMs);
        TWorkerFrame type;
        std::string payload;
        TWorkerProcess::TEnd end;
        // Until Hello arrives the wait gets kStartAllowanceMs more; when Hello arrives during a
        // wait, the deadline restarts at nMs from then. Frames other than Done and Stopped send
        // the loop back to waiting.
        for (;;) {
            const bool bHello = FProcess->Hello();
            end = FProcess->Wait(bHello ? deadline : deadline + std::chrono::milliseconds(kStartAllowanceMs),
                                 type, payload, onLog);
            // Time spent starting does not count against the operation.
            if (!bHello && FProcess->Hello()) deadline = TClock::now() + std::chrono::milliseconds(nMs);
            if (end != TWorkerProcess::TEnd::Frame || type == TWorkerFrame::Done ||
                type == TWorkerFrame::Stopped)
                break;
        }
        // Read after the wait ends, so the step and object say where the worker was when it
        // stopped or died.
        const TScriptStep step = FProcess->Step();
        const std::int32_t nObject = FProcess->Object();
        switch (end) {
        case TWorkerProcess::TEnd::Frame: {
            TWireReader r(payload);
            if (type == TWorkerFrame::Stopped) {
                std::string sWhy = r.Str();
                if (r.Failed() || sWhy.empty()) sWhy = kWorkerDiedMessage;
                return Stopped(sh, op, sWhy, step, nObject);
            }
            // A Done payload holds the random seed, the stop note and then the changes, read in
            // that order.
            const std::uint32_t nSeed = r.U32();
            const std::string sNote = r.Str();
            std::string sError;
            // The worker may change what scripts can change, nothing else.
            if (r.Failed() || !FMirror.ReadChanges(sh, r, {false, false}, sError)) {
                return Stopped(sh, op, kWorkerDiedMessage, step, nObject);
            }
            // The seed the worker ended with is taken over, so later rolls here continue from it.
            RandSeed = nSeed;
            if (!sNote.empty()) NoteScriptStop(sNote);
            return TRunEnd::Done;
        }
        case TWorkerProcess::TEnd::Memory:
            return Stopped(sh, op, kMemoryLimitMessage, step, nObject);
        case TWorkerProcess::TEnd::Deadline:
            // Running out of time before Hello counts as a failed start, not as a script running
            // too long.
            return Stopped(sh, op,
                           FProcess->Hello() ? TimeLimitMessage(ScriptOperationBudgetMs)
                                             : std::string(kWorkerStartMessage),
                           step, nObject);
        case TWorkerProcess::TEnd::Died:
        case TWorkerProcess::TEnd::Damaged:
            return Stopped(sh, op, kWorkerDiedMessage, step, nObject);
        }
        return TRunEnd::Stopped;
    }

    // Sends kind, code and the per-call time limit; the deadline has the same shape as an
    // operation's but is built on ScriptTimeLimitMs, plus the start allowance before Hello.
    // Anything other than a well-formed SyntaxResult restarts the worker; a Stopped frame's reason
    // becomes the message, Memory gets its own, and everything else, a deadline included, gets the
    // died message.
    TSyntaxCheckResult CheckSyntax(TCharacterSheet& sh, TSyntaxCheckKind kind, const std::string& sCode)
    {
        TSyntaxCheckResult res;
        if (!FProcess && !Start(sh)) {
            res.Message = kWorkerStartMessage;
            return res;
        }
        TWireWriter w;
        w.U8(static_cast<std::uint8_t>(kind));
        w.Str(sCode);
        w.I32(ScriptTimeLimitMs);
        FProcess->Send(TWorkerFrame::CheckSyntax, w.Bytes());
        const auto deadline = TClock::now() + std::chrono::milliseconds(
                                                  ScriptTimeLimitMs + 2 * ScriptGraceMs + 1000 +
                                                  (FProcess->Hello() ? 0 : kStartAllowanceMs));
        TWorkerFrame type;
        std::string payload;
        // Log lines sent during a syntax check are discarded.
        auto end = FProcess->Wait(deadline, type, payload, [](const std::string&) {});
        if (end == TWorkerProcess::TEnd::Frame && type == TWorkerFrame::SyntaxResult) {
            TWireReader r(payload);
            ReadSyntaxResult(r, res);
            if (!r.Failed()) return res;
        } else if (end == TWorkerProcess::TEnd::Frame && type == TWorkerFrame::Stopped) {
            TWireReader r(payload);
            res.Message = r.Str();
        }
        res.bOk = false;
        if (res.Message.empty())
            res.Message = end == TWorkerProcess::TEnd::Memory ? kMemoryLimitMessage : kWorkerDiedMessage;
        Restart(sh);
        return res;
    }

    qint64 Pid() const { return FProcess ? FProcess->Pid() : 0; }

private:
    // A new process and a reset mirror each time, so the first Sync carries the whole sheet and
    // later operations only changes.
    bool Start(TCharacterSheet& sh)
    {
        FProcess = std::make_unique<TWorkerProcess>();
        FMirror.Reset();
        if (!FProcess->Start()) {
            FProcess.reset();
            FStartFailed = true;
            return false;
        }
        FStartFailed = false;
        // The document's state goes ahead, so that the first operation sends only changes.
        TWireWriter w;
        FMirror.WriteChanges(sh, w);
        FProcess->Send(TWorkerFrame::Sync, w.Bytes());
        return true;
    }

    void Restart(TCharacterSheet& sh)
    {
        // The old process is killed before the new one starts, so a sheet never has two workers.
        if (FProcess) FProcess->Kill();
        FProcess.reset();
        Start(sh);
    }

    // The operation did not finish: nothing of it reaches the document. The log and the
    // program's note say which operation and why; a field that brought the worker down is
    // marked, as a failing field script is, so that the next update passes it by.
    TRunEnd Stopped(TCharacterSheet& sh, const TScriptOperation& op, const std::string& sWhy,
                    TScriptStep step, std::int32_t nObject)
    {
        bool bFieldMarked = false;
        const std::vector<TCSObject*> objs = sh.AllObjects();
        TCSObject* o = nObject >= 0 && static_cast<size_t>(nObject) < objs.size()
                           ? objs[static_cast<size_t>(nObject)]
                           : nullptr;
        std::string sNote = OperationName(sh, op) + " stopped: " + sWhy;
        switch (op.Kind) {
        case TScriptOperationKind::UpdateFields:
        case TScriptOperationKind::UpdateFields2:
            ScriptDebugLog("Scripting Error");
            ScriptDebugLog("   Context: Field Update");
            if (step == TScriptStep::Field && o) {
                o->ScriptError = true;
                bFieldMarked = true;
                ScriptDebugLog("   Field: " + o->FFieldName);
                // The first three characters of the field source are left out of the log; a
                // shorter source logs an empty script.
                ScriptDebugLog("   Script: " + (o->FFieldSource.size() > 3 ? o->FFieldSource.substr(3) : std::string()));
                // When a field is known, the note names the field instead of the operation, e.g.
                // "Field Str stopped: ran too long (2 s)".
                sNote = "Field " + o->FFieldName + " stopped: " + sWhy;
            } else if (step == TScriptStep::UpdateEvent) {
                ScriptDebugLog("   Source: " + sh.EventOnUpdate);
                sNote = "OnUpdate Event " + sh.EventOnUpdate + " stopped: " + sWhy;
            } else if (step == TScriptStep::PostUpdateEvent) {
                ScriptDebugLog("   Source: " + sh.EventOnPostUpdate);
                sNote = "OnPostUpdate Event " + sh.EventOnPostUpdate + " stopped: " + sWhy;
            } else if (step == TScriptStep::SheetScript) {
                ScriptDebugLog("   Source: the sheet script");
            }
            ScriptDebugLog("   Error: " + sWhy);
            break;
        case TScriptOperationKind::RunEvent:
            ScriptDebugLog("Scripting Error");
            ScriptDebugLog("   Context: " + op.Context);
            ScriptDebugLog("   Source: " + op.Code);
            ScriptDebugLog("   Error: " + sWhy);
            break;
        case TScriptOperationKind::RunCode:
        case TScriptOperationKind::ButtonClick:
            ScriptDebugLog(kSeparator);
            ScriptDebugLog("JavaScript Runtime Error");
            // Script code and buttons log in the layout SetNoEngineError builds, with line and
            // position always 0.
            ScriptDebugLog(sWhy + "\r\nLine: 0 Pos: 0\r\nEval'd Code: " + op.Code);
            ScriptDebugLog("   Error: " + sWhy);
            break;
        }
        NoteScriptStop(sNote);
        // A fresh worker with the document's state, ready for the next operation.
        Restart(sh);
        // FieldStopped only when a field was marked, which is what lets Run rerun a field update.
        return bFieldMarked ? TRunEnd::FieldStopped : TRunEnd::Stopped;
    }

    std::unique_ptr<TWorkerProcess> FProcess;
    TSheetMirror FMirror;
    bool FStartFailed = false;
    bool FStartReported = false;
};

TWorkerSession* SessionOf(TCharacterSheet& sh, bool bMake)
{
    // A session of another type in ScriptSession is replaced when bMake is set; with bMake clear
    // the result is null.
    auto* s = dynamic_cast<TWorkerSession*>(sh.ScriptSession.get());
    if (!s && bMake) {
        auto made = std::make_unique<TWorkerSession>();
        s = made.get();
        sh.ScriptSession = std::move(made);
    }
    return s;
}

class TWorkerRunner : public TScriptRunner
{
public:
    bool Run(TCharacterSheet& sh, const TScriptOperation& op) override
    {
        // Script code from outside (a button, a command line) always needs a worker; the
        // operations of a sheet without scripts run here, natively.
        const bool bScripts = op.Kind == TScriptOperationKind::RunCode ||
                              op.Kind == TScriptOperationKind::ButtonClick || SheetHasScripts(sh);
        TWorkerSession* s = SessionOf(sh, bScripts);
        // False leaves the operation to run in this process.
        if (!s) return false;
        s->Run(sh, op);
        return true;
    }
    void Prepare(TCharacterSheet& sh) override
    {
        // A sheet without scripts gets no session and no worker here.
        if (SheetHasScripts(sh)) SessionOf(sh, true)->Prepare(sh);
    }
};

} // namespace

void SetScriptWorkerProgram(const std::string& sPath)
{
    gProgram = sPath;
}

std::string ScriptWorkerProgram()
{
    if (!gProgram.empty()) return gProgram;
    // The default worker program lies in the same directory as the application's executable.
    return (QCoreApplication::applicationDirPath() + "/folioforge-script-worker").toStdString();
}

void InstallScriptWorker()
{
    // One static runner for the program's lifetime; installing again sets the same pointer.
    static TWorkerRunner runner;
    SetScriptRunner(&runner);
}

void PrepareScriptWorker(TCharacterSheet& sh)
{
    if (TScriptRunner* r = GetScriptRunner()) r->Prepare(sh);
}

TSyntaxCheckResult CheckScriptSyntax(TCharacterSheet& sh, TSyntaxCheckKind kind, const std::string& sCode)
{
    // Makes a session even for a sheet without scripts, so a check always has a worker to ask.
    return SessionOf(sh, true)->CheckSyntax(sh, kind, sCode);
}

TScriptSyntaxChecker WorkerSyntaxChecker(TCharacterSheet& sh)
{
    // Captures the sheet by reference, so the checker must not outlive sh.
    return [&sh](bool bSheetScript, const std::string& sCode) {
        const TSyntaxCheckResult r = CheckScriptSyntax(
            sh, bSheetScript ? TSyntaxCheckKind::SheetScript : TSyntaxCheckKind::FieldSource, sCode);
        return TScriptSyntax{r.bOk, r.Message, r.Line};
    };
}

long long ScriptWorkerProcessId(const TCharacterSheet& sh)
{
    // 0 when the sheet has no worker session or its worker is not running.
    auto* s = dynamic_cast<const TWorkerSession*>(sh.ScriptSession.get());
    return s ? s->Pid() : 0;
}

} // namespace ff
