// Source checking as the designer does it while the author types, on the 500-field sheet: one
// source checked and shown in a real Source box (target: at most 1 ms for a native source),
// the same for a "js:" source parsed by the script worker, and the whole sheet's problems as
// the Problems panel lists them.
#include "FieldUpdateSheet.h"
#include "designer/sources/LiveSourceCheck.h"
#include "model/sources/SourceCheck.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QApplication>
#include <QLineEdit>

namespace {

using namespace ff;

// Types the source (and then the same with a blank more, so that every round changes the
// text) into a box whose live check runs at once, as it does when a pause ends.
void CheckInBox(benchmark::State& state, TCharacterSheet& sh, const QString& sSource,
                bool bScripts)
{
    TSourceChecker checker(sh);
    if (bScripts) checker.ScriptChecker = WorkerSyntaxChecker(sh);
    QLineEdit box;
    TLiveSourceCheck live(&box, [&](const std::string& s) { return checker.Check(s); });
    const QString texts[] = {sSource, sSource + " "};
    size_t n = 0;
    for (auto _ : state) {
        box.setText(texts[n++ % 2]);
        benchmark::DoNotOptimize(live.Problems().data());
    }
    if (live.Problems().empty() == (state.range(0) == 1)) state.SkipWithError("unexpected result");
    state.SetLabel(sSource.toStdString());
}

const char* const kNative[] = {"floor((N120 - 10) / 2) + max(N7, In3.value) + 1",
                               "if(N399 > 5, Missing - 1, floor((N3 - 10) / 2)"};

void BM_LiveCheckNativeSource(benchmark::State& state)
{
    auto sh = benchdata::MakeSheet();
    CheckInBox(state, *sh, kNative[state.range(0)], false);
}
BENCHMARK(BM_LiveCheckNativeSource)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_LiveCheckScriptSource(benchmark::State& state)
{
    auto sh = benchdata::MakeSheet();
    const char* const sources[] = {"js:N7.Value + helper3(N9.Value)", "js:N7.Value + (helper3(1)"};
    CheckInBox(state, *sh, sources[state.range(0)], true);
}
BENCHMARK(BM_LiveCheckScriptSource)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Every problem of the sheet, its 100 script sources and the sheet script parsed by the worker.
void BM_SheetProblemsWithScripts(benchmark::State& state)
{
    auto sh = benchdata::MakeSheet();
    const TScriptSyntaxChecker js = WorkerSyntaxChecker(*sh);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckSheetSources(*sh, js));
}
BENCHMARK(BM_SheetProblemsWithScripts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ff::SetScriptWorkerProgram(FF_SCRIPT_WORKER);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
