/*
 * Runs the worker process's loop. Frames go out on a duplicate of the standard output, guarded by
 * TFrameOut, and the program's frames are read from the standard input into a TFrameReader. Each
 * Sync or Operation frame is applied to a local TCharacterSheet through a TSheetMirror. An
 * Operation is then run with the settings it carries and answered by Done with the generator's
 * state, a stop note and the scripts' changes; a CheckSyntax frame is answered by SyntaxResult.
 * TFrameLog sends log lines as Log frames while an operation runs, and the watchdog's overrun
 * handler sends Stopped and ends the process with code 3.
 */
#include "scripting/worker/QtScriptWorkerMain.h"

#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "model/FieldUpdate.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/QtScriptWatchdog.h"
#include "scripting/QtSheetEngine.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptLimits.h"
#include "scripting/worker/QtScriptWorkerProgress.h"
#include "scripting/worker/ScriptWorkerProtocol.h"
#include "scripting/worker/SheetMirror.h"
#include "scripting/worker/WireFormat.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <unistd.h>

namespace ff {

namespace {

// Frames go out whole, from the main thread and, once, from the watchdog's.
class TFrameOut
{
public:
    explicit TFrameOut(int fd) : FFd(fd) {}
    // The frame is built before the lock is taken, so the lock covers only the write and frames
    // from two threads never interleave. Returns false when the write fails, which the main loop
    // takes as the program having gone.
    bool Send(TWorkerFrame type, std::string_view payload)
    {
        const std::string frame = MakeFrame(type, payload);
        std::lock_guard<std::mutex> lock(FMutex);
        return WriteAll(frame);
    }
    // From the watchdog's thread while the main thread may hang in native code: waits a
    // little for a frame being written, then gives up.
    void SendLast(TWorkerFrame type, std::string_view payload)
    {
        const std::string frame = MakeFrame(type, payload);
        // At most 100 tries 1 ms apart, about 100 ms in all. If the main thread still holds the
        // lock by then, the frame is not sent, since the caller ends the process right after.
        for (int i = 0; i < 100; ++i) {
            if (FMutex.try_lock()) {
                WriteAll(frame);
                FMutex.unlock();
                return;
            }
            usleep(1000);
        }
    }

private:
    // Loops until every byte is written, retrying on EINTR. A zero or any other error returns
    // false, possibly with part of the frame already written.
    bool WriteAll(const std::string& s)
    {
        std::size_t n = 0;
        while (n < s.size()) {
            const ssize_t k = write(FFd, s.data() + n, s.size() - n);
            if (k < 0 && errno == EINTR) continue;
            if (k <= 0) return false;
            n += static_cast<std::size_t>(k);
        }
        return true;
    }

    int FFd;
    std::mutex FMutex;
};

// Points at the TFrameOut on RunScriptWorker's stack; it is set before the log sink and the
// overrun handler that use it are installed.
TFrameOut* gOut = nullptr;

class TFrameLog : public TScriptLogSink
{
public:
    void AddLine(const std::string& s) override
    {
        if (++FLines > kMaxLogLinesPerOperation) {
            if (FLines == kMaxLogLinesPerOperation + 1) gOut->Send(TWorkerFrame::Log, kLogLinesDropped);
            return;
        }
        TWireWriter w;
        w.Str(s);
        gOut->Send(TWorkerFrame::Log, w.Bytes());
    }
    void NewOperation() { FLines = 0; }

private:
    int FLines = 0;
};

// Returns sh's TQtSheetEngine, creating the engine state on first use; null when the state holds
// no engine of that type, which CheckSyntax reports as a failure.
TQtSheetEngine* EngineOf(TCharacterSheet& sh)
{
    if (!dynamic_cast<TQtSheetEngine*>(sh.ScriptEngineState.get())) {
        // Made through a host, as an operation would make it.
        auto host = NewScriptHost(sh.ScriptEngineState);
    }
    return dynamic_cast<TQtSheetEngine*>(sh.ScriptEngineState.get());
}

TSyntaxCheckResult CheckSyntax(TCharacterSheet& sh, TSyntaxCheckKind kind, const std::string& sCode,
                               int nTimeLimitMs)
{
    TSyntaxCheckResult res;
    TQtSheetEngine* e = EngineOf(sh);
    TScriptFailure f;
    if (!e)
        f.Message = "The script engine could not be set up";
    else
        res.bOk = kind == TSyntaxCheckKind::SheetScript ? e->CheckSheetScript(sCode, nTimeLimitMs, f)
                                                         : e->CheckFieldSource(sCode, nTimeLimitMs, f);
    if (!res.bOk) {
        res.Message = f.Message;
        res.Line = f.Line;
        res.LineText = f.LineText;
    }
    return res;
}

} // namespace

int RunScriptWorker(int argc, char** argv)
{
    int nProgressFd = -1;
    int nGraceMs = ScriptGraceMs;
    // Options are read in pairs, and a flag given last without its value is ignored. atoi gives 0
    // for a value that is not a number, so a bad --grace becomes the 1 ms passed to the watchdog.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--progress-fd") == 0) nProgressFd = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--grace") == 0) nGraceMs = std::atoi(argv[++i]);
    }
    // The frames get a descriptor of their own; the standard output becomes the standard error,
    // so that nothing else printed can break a frame.
    const int nOut = dup(STDOUT_FILENO);
    // Code 2 when the descriptors can't be set up; no frame has been sent at that point.
    if (nOut < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 2;
    // Keeps the frame descriptor out of any program this process executes.
    fcntl(nOut, F_SETFD, FD_CLOEXEC);
    TFrameOut out(nOut);
    gOut = &out;

    // The engine's machine-code compiler crashes now and then when a compiled function is
    // interrupted at its limit (Qt 6.4); the interpreter stops cleanly wherever it is stopped.
    qputenv("QV4_FORCE_INTERPRETER", "1");
    QCoreApplication app(argc, argv);
    InstallQtScriptEngine();
    // Progress is published only when the program passed a shared page.
    if (nProgressFd >= 0) PublishScriptProgressTo(nProgressFd);
    TFrameLog log;
    SetScriptLogSink(&log);
    // The handler runs on the watchdog's thread while the main thread may still be inside the
    // script, so it uses SendLast, and _exit skips the destructors and exit handlers that could
    // wait on the stuck thread.
    TScriptWatchdog::SetOverrunHandler(
        [](int nLimitMs) {
            TWireWriter w;
            w.Str(TimeLimitMessage(nLimitMs));
            gOut->SendLast(TWorkerFrame::Stopped, w.Bytes());
            _exit(3);
        },
        nGraceMs > 0 ? nGraceMs : 1);

    // The worker's own copy of the document, filled by the first Sync or Operation; the header
    // that comes with it may set DesignMode again.
    TCharacterSheet sheet;
    sheet.DesignMode = false;
    TSheetMirror mirror;
    // The engine is set up before the first operation asks for it.
    EngineOf(sheet);
    // Hello tells the program the engine is ready. If it can't be sent, the program is gone and
    // the worker ends with 0.
    if (!out.Send(TWorkerFrame::Hello, {})) return 0;

    // The program's frames are limited only by the 32-bit length itself.
    TFrameReader in(0xFFFFFFFFu);
    std::string buf(1 << 16, '\0');
    TWorkerFrame type;
    std::string payload, sError;
    for (;;) {
        while (in.Next(type, payload)) {
            TWireReader r(payload);
            switch (type) {
            case TWorkerFrame::Sync:
                if (!mirror.ReadChanges(sheet, r, {}, sError)) return 4;
                break;
            case TWorkerFrame::Operation: {
                TWorkerSettings settings;
                ReadWorkerSettings(r, settings);
                TScriptOperation op;
                ReadScriptOperation(r, op);
                // The settings and the operation are read first; the short-circuit means a damaged
                // reader stops here before the sheet is touched.
                if (r.Failed() || !mirror.ReadChanges(sheet, r, {}, sError)) return 4;
                ApplyWorkerSettings(settings);
                log.NewOperation();
                // Discards any note left from earlier, so the note taken after the run belongs to
                // this operation.
                TakeScriptStopNote();
                RunScriptOperationHere(sheet, op);
                TWireWriter w;
                // RandSeed after the run goes back to the program, so the generator continues from
                // where the scripts left it.
                w.U32(RandSeed);
                w.Str(TakeScriptStopNote());
                // Sends only what changed since the mirror last matched the sheet, or the whole
                // sheet when objects or pages were added, removed or reordered.
                mirror.WriteChanges(sheet, w);
                if (!out.Send(TWorkerFrame::Done, w.Bytes())) return 0;
                break;
            }
            case TWorkerFrame::CheckSyntax: {
                const auto kind = static_cast<TSyntaxCheckKind>(r.U8());
                const std::string sCode = r.Str();
                const std::int32_t nLimit = r.I32();
                if (r.Failed()) return 4;
                TWireWriter w;
                // A limit of 0 or less becomes 1 ms.
                WriteSyntaxResult(w, CheckSyntax(sheet, kind, sCode, nLimit > 0 ? nLimit : 1));
                if (!out.Send(TWorkerFrame::SyntaxResult, w.Bytes())) return 0;
                break;
            }
            default:
                return 4;
            }
        }
        // Whole frames ahead of a bad length are still handled before this check ends the worker
        // with 4.
        if (in.Damaged()) return 4;
        const ssize_t n = read(STDIN_FILENO, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) continue;
        // End of input or a read error ends the loop, and the worker exits with 0.
        if (n <= 0) break; // the program closed the pipe or went away
        in.Append(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    // The sink points at a local that goes away when this function returns.
    SetScriptLogSink(nullptr);
    return 0;
}

} // namespace ff
