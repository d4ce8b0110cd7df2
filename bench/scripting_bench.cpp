// The field update as the viewer runs it on every keystroke: a sheet of 500 named fields (400
// native sources, 100 "js:" sources reading other fields and calling the 200-line sheet
// script), one input changed, UpdateFields until the texts settle. Goal: at most 3 ms.
#include "FieldUpdateSheet.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/host/ScriptDebugLog.h"

#include <QCoreApplication>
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
    sh->UpdateFields();
    TCSObject* in = sh->GetField("In3");
    int n = 0;
    for (auto _ : state) {
        in->FText = std::to_string(10 + (++n % 2));
        sh->UpdateFields();
    }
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    InstallQtScriptEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
