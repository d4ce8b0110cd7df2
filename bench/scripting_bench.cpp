// The field update as the viewer runs it on every keystroke: a sheet of 500 named fields (400
// native sources, 100 "js:" sources reading other fields and calling the 200-line sheet
// script), one input changed, UpdateFields until the texts settle. Goal: at most 3 ms.
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/host/ScriptDebugLog.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace ff;

class TNullLog : public TScriptLogSink
{
public:
    void AddLine(const std::string&) override {}
};

void AddField(TCharacterSheet& sh, const std::string& sName, const std::string& sSource,
              const std::string& sText = "")
{
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = sName;
    o->FText = sText;
    o->FisNumeric = true;
    o->SetFieldSource(sSource);
    // Inserted at the bottom, so AllObjects visits them in the order added.
    sh.Pages[0]->Objects.insert(sh.Pages[0]->Objects.begin(), std::move(o));
}

std::unique_ptr<TCharacterSheet> MakeSheet()
{
    auto sh = std::make_unique<TCharacterSheet>();
    std::string s;
    for (int f = 0; f < 40; ++f) // 40 functions of 5 lines: 200 lines
        s += "function helper" + std::to_string(f) + "(x) {\r\n  var y = x * " +
             std::to_string(f + 1) + ";\r\n  if (y > 1000) y = 1000;\r\n  return y % 7;\r\n}\r\n";
    sh->Script = s;
    // The inputs, typed by the user; they have no source and do not count among the 500.
    for (int i = 0; i < 10; ++i)
        AddField(*sh, "In" + std::to_string(i), "", std::to_string(10 + i));
    for (int i = 0; i < 400; ++i) {
        std::string src = i < 10 ? "In" + std::to_string(i) + " * 2"
                                 : "floor((N" + std::to_string(i - 10) + " - 10) / 2) + " +
                                       std::to_string(i % 5);
        AddField(*sh, "N" + std::to_string(i), src);
    }
    for (int k = 0; k < 100; ++k)
        AddField(*sh, "J" + std::to_string(k),
                 "js:N" + std::to_string(k * 4) + ".Value + N" + std::to_string(k * 4 + 1) +
                     ".Value + helper" + std::to_string(k % 40) + "(N" + std::to_string(k * 4 + 2) +
                     ".Value)");
    sh->FieldNamesChanged();
    return sh;
}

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
