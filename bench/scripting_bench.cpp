// The field update as the viewer runs it on every keystroke: a sheet of 500 named fields (400
// native sources, 100 "js:" sources reading other fields and calling the 200-line sheet
// script), one input changed, UpdateFields until the texts settle. Goal: at most 3 ms, also
// through the script worker (wall time; the worker's own CPU time is the worker_cpu_ms
// counter). And the worker's start: until it answers, and the first update of a new document.
#include "FieldUpdateSheet.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptRunner.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <unistd.h>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ff;
using benchdata::MakeSheet;

class TNullLog : public TScriptLogSink
{
public:
    void AddLine(const std::string&) override {}
};

void BM_UpdateFieldsAfterOneChange(benchmark::State& state)
{
    TNullLog log;
    SetScriptLogSink(&log);
    auto sh = MakeSheet();
    benchdata::TimeUpdatesAfterOneChange(state, *sh);
    if (sh->GetField("J0")->ScriptError) state.SkipWithError("a script field failed");
    SetScriptLogSink(nullptr);
}
BENCHMARK(BM_UpdateFieldsAfterOneChange)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// For comparison: the same with a new engine every time (units, objects and code set up anew).
void BM_UpdateFieldsFreshEngine(benchmark::State& state)
{
    TNullLog log;
    SetScriptLogSink(&log);
    auto sh = MakeSheet();
    sh->UpdateFields();
    TCSObject* in = sh->GetField("In3");
    int n = 0;
    for (auto _ : state) {
        sh->ScriptEngineState.reset();
        in->FText = std::to_string(10 + (++n % 2));
        sh->UpdateFields();
    }
    SetScriptLogSink(nullptr);
}
BENCHMARK(BM_UpdateFieldsFreshEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An operation that only runs an event handler: the fixed cost of one operation.
void BM_RunEvent(benchmark::State& state)
{
    auto sh = MakeSheet();
    sh->RunEvent("helper1");
    for (auto _ : state)
        sh->RunEvent("helper1");
}
BENCHMARK(BM_RunEvent)->Unit(benchmark::kMicrosecond);

// CPU seconds the worker process has used so far.
double WorkerCpuSeconds(long long nPid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(nPid));
    if (!nPid || !f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> parts = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields, 12th and 13th after the name.
    if (parts.size() < 13) return 0;
    return (parts[11].toDouble() + parts[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct TWorkerScope
{
    TWorkerScope() { InstallScriptWorker(); }
    ~TWorkerScope() { SetScriptRunner(nullptr); }
};

void BM_WorkerUpdateFieldsAfterOneChange(benchmark::State& state)
{
    TNullLog log;
    SetScriptLogSink(&log);
    TWorkerScope worker;
    auto sh = MakeSheet();
    sh->UpdateFields();
    TCSObject* in = sh->GetField("In3");
    const long long nPid = ScriptWorkerProcessId(*sh);
    const double dCpu0 = WorkerCpuSeconds(nPid);
    int n = 0;
    for (auto _ : state) {
        in->FText = std::to_string(10 + (++n % 2));
        sh->UpdateFields();
    }
    state.counters["worker_cpu_ms"] = benchmark::Counter(
        (WorkerCpuSeconds(nPid) - dCpu0) * 1000.0 / static_cast<double>(state.iterations()));
    if (sh->GetField("J0")->ScriptError || ScriptWorkerProcessId(*sh) != nPid)
        state.SkipWithError("a script field failed or the worker ended");
    SetScriptLogSink(nullptr);
}
BENCHMARK(BM_WorkerUpdateFieldsAfterOneChange)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// A new document: its worker started, the whole sheet sent, the code compiled, the first update.
void BM_WorkerStartAndFirstUpdate(benchmark::State& state)
{
    TNullLog log;
    SetScriptLogSink(&log);
    TWorkerScope worker;
    for (auto _ : state) {
        state.PauseTiming();
        auto sh = MakeSheet();
        state.ResumeTiming();
        sh->UpdateFields();
        state.PauseTiming();
        sh.reset();
        state.ResumeTiming();
    }
    SetScriptLogSink(nullptr);
}
BENCHMARK(BM_WorkerStartAndFirstUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The same when the worker was started ahead (as the viewer does when a document opens): the
// first update once the worker is ready.
void BM_WorkerFirstUpdateStartedAhead(benchmark::State& state)
{
    TNullLog log;
    SetScriptLogSink(&log);
    TWorkerScope worker;
    for (auto _ : state) {
        state.PauseTiming();
        auto sh = MakeSheet();
        PrepareScriptWorker(*sh);
        sh->RunCode(" "); // nothing to run
        QThread::msleep(1500);
        state.ResumeTiming();
        sh->UpdateFields();
        state.PauseTiming();
        sh.reset();
        state.ResumeTiming();
    }
    SetScriptLogSink(nullptr);
}
BENCHMARK(BM_WorkerFirstUpdateStartedAhead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Until a new worker answers a trivial operation.
void BM_WorkerStartToFirstAnswer(benchmark::State& state)
{
    TWorkerScope worker;
    for (auto _ : state) {
        TCharacterSheet sh;
        sh.RunCode("1");
    }
}
BENCHMARK(BM_WorkerStartToFirstAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallQtScriptEngine();
    SetScriptWorkerProgram(FF_SCRIPT_WORKER);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
