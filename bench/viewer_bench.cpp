// The viewer on the 500-field sheet: committing a typed value (the field update and the page
// drawn again, goal one frame: 16 ms; with the scripts in this process, and through the script
// worker as the viewer runs them), a zoom step (goal 50 ms), loading and saving a character
// of that sheet (goal 20 ms each), and its recovery copy: a keystroke while a copy is due (goal
// one frame: 16 ms), the snapshot taken on the user-interface thread and the write done in the
// background.
#include "FieldUpdateSheet.h"

#include "rendering/bitmaps/QtImageCodec.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptRunner.h"
#include "scripting/worker/QtScriptWorker.h"
#include "viewer/FieldEditor.h"
#include "viewer/PageView.h"
#include "viewer/ViewerDocument.h"
#include "widgets/recovery/AutoRecovery.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ff;

class TNullLog : public TScriptLogSink
{
public:
    void AddLine(const std::string&) override {}
};

struct TFixture
{
    QTemporaryDir Dir;
    std::string Definition, Character;
    TNullLog Log;

    TFixture()
    {
        SetScriptLogSink(&Log);
        auto sh = benchdata::MakeSheet();
        benchdata::LayOutFields(*sh);
        Definition = (Dir.path() + "/dense.csd").toStdString();
        Character = (Dir.path() + "/dense.chr").toStdString();
        std::string sError;
        if (!sh->SaveToFile(Definition, &sError)) std::abort();
        TViewerDocument doc;
        if (!doc.NewCharacter(Definition, &sError) || !doc.SaveCharacter(Character, &sError))
            std::abort();
    }
    ~TFixture() { SetScriptLogSink(nullptr); }
};

TFixture& Fixture()
{
    static TFixture f;
    return f;
}

// A value typed into an input field and committed with Enter, as the page view does it:
// the editor's text stored, UpdateFields, the page drawn again and painted.
void BM_ViewerCommitTypedValue(benchmark::State& state)
{
    if (state.range(0)) InstallScriptWorker();
    struct TRunnerReset
    {
        ~TRunnerReset() { SetScriptRunner(nullptr); }
    } reset;
    TViewerDocument doc;
    std::string sError;
    if (!doc.NewCharacter(Fixture().Definition, &sError)) return state.SkipWithError("load");
    TViewerPageView view(doc);
    view.show();
    TCSObject* in = doc.Sheet().GetField("In3");
    int n = 0;
    for (auto _ : state) {
        if (!view.BeginEdit(in)) return state.SkipWithError("no editor");
        view.Editor()->Line()->setText(QString::number(10 + (++n % 2)));
        if (!view.CommitEdit()) return state.SkipWithError("refused");
        view.repaint();
    }
    if (doc.Sheet().GetField("J0")->ScriptError) state.SkipWithError("a script field failed");
}
BENCHMARK(BM_ViewerCommitTypedValue)
    ->ArgName("worker")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

// A zoom step on the dense page (goal 50 ms): the page drawn again at the new scale and
// painted, stepping between two neighbouring levels (the argument: the larger one in percent).
// QT_SCALE_FACTOR=2 measures a high-resolution screen.
void BM_ViewerZoomStep(benchmark::State& state)
{
    TViewerDocument doc;
    std::string sError;
    if (!doc.NewCharacter(Fixture().Definition, &sError)) return state.SkipWithError("load");
    // In a window of the viewer's size, scrolled to the middle of the page.
    QScrollArea area;
    area.resize(900, 1000);
    auto* view = new TViewerPageView(doc);
    area.setWidget(view);
    area.show();
    QApplication::processEvents();
    const double high = state.range(0) / 100.0, low = PreviousZoomLevel(high);
    int n = 0;
    for (auto _ : state) {
        view->SetZoom(++n % 2 ? low : high);
        area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
        area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
        view->repaint();
    }
    state.counters["pixel_ratio"] = view->devicePixelRatioF();
}
BENCHMARK(BM_ViewerZoomStep)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_CharacterLoad(benchmark::State& state)
{
    TCharacterSheet sh;
    sh.DefinitionRootDirectory = Fixture().Dir.path().toStdString() + "/missing/";
    std::string sError;
    for (auto _ : state)
        if (!sh.LoadDataFromFile(Fixture().Character, &sError)) return state.SkipWithError("load");
}
BENCHMARK(BM_CharacterLoad)->Unit(benchmark::kMillisecond);

void BM_CharacterSave(benchmark::State& state)
{
    TCharacterSheet sh;
    std::string sError;
    if (!sh.LoadDataFromFile(Fixture().Character, &sError)) return state.SkipWithError("load");
    const std::string sOut = Fixture().Dir.path().toStdString() + "/out.chr";
    for (auto _ : state)
        if (!sh.SaveDataToFile(sOut, &sError)) return state.SkipWithError("save");
}
BENCHMARK(BM_CharacterSave)->Unit(benchmark::kMillisecond);

// The character's copy as the viewer takes it on the user-interface thread.
void BM_RecoverySnapshot(benchmark::State& state)
{
    TViewerDocument doc;
    std::string sError;
    if (!doc.NewCharacter(Fixture().Definition, &sError)) return state.SkipWithError("load");
    size_t nBytes = 0;
    for (auto _ : state)
        nBytes = doc.Snapshot(&sError).size();
    state.counters["bytes"] = double(nBytes);
}
BENCHMARK(BM_RecoverySnapshot)->Unit(benchmark::kMillisecond);

// Writing that copy, done in the background (temporary file, rename).
void BM_RecoveryWrite(benchmark::State& state)
{
    TViewerDocument doc;
    std::string sError;
    if (!doc.NewCharacter(Fixture().Definition, &sError)) return state.SkipWithError("load");
    const std::string bytes = doc.Snapshot(&sError);
    TRecoveryStore store(Fixture().Dir.path() + "/recovery");
    const QString sPath = store.NewSlot("bench");
    const TRecoveryOwner owner = TRecoveryStore::ThisProcess("bench");
    for (auto _ : state)
        if (!TRecoveryStore::Write(sPath, owner, bytes)) return state.SkipWithError("write");
}
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond);

// A key typed into a field while a recovery copy is due: the copy's snapshot (taken when the
// timer fires) and its write in the background, the key event, the editor and page repainted.
void BM_KeystrokeWhileRecoveryDue(benchmark::State& state)
{
    TViewerDocument doc;
    std::string sError;
    if (!doc.NewCharacter(Fixture().Definition, &sError)) return state.SkipWithError("load");
    TViewerPageView view(doc);
    view.resize(900, 1000);
    view.show();
    if (!view.BeginEdit(doc.Sheet().GetField("In3"))) return state.SkipWithError("no editor");
    QLineEdit* line = view.Editor()->Line();
    TAutoRecovery recovery(Fixture().Dir.path() + "/recovery", "bench");
    qint64 nClock = 0;
    recovery.Now = [&] { return nClock; };
    recovery.HasUnsavedWork = [] { return true; };
    recovery.TakeSnapshot = [&]() -> std::optional<TRecoverySnapshot> {
        return TRecoverySnapshot{doc.Snapshot(), {}, "bench"};
    };
    recovery.Start(0);
    int n = 0;
    for (auto _ : state) {
        // A change, a pause, the interval over: the timer finds a copy due.
        doc.Sheet().GetField("In5")->FText = std::to_string(++n);
        recovery.NoteChange();
        nClock += 60000;
        recovery.Check();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, "1");
        QCoreApplication::sendEvent(line, &press);
        line->repaint();
        view.repaint();
    }
    recovery.Flush();
    state.counters["write_ms"] = recovery.LastWriteMs();
    state.counters["snapshot_ms"] = recovery.LastSnapshotMs();
}
BENCHMARK(BM_KeystrokeWhileRecoveryDue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CS_DPI = 96;
    InstallQtImageCodec();
    InstallQtScriptEngine();
    SetScriptWorkerProgram(FF_SCRIPT_WORKER);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
