// The designer's own speed: one mouse move of a drag over the dense page with the grid shown
// (move, RefreshDisplay and the widget repaint; goal 8 ms), start-up with the example sheet to
// the first painted page (goal 400 ms; the first run is the cold one), opening a sheet of 5000
// objects to its first painted page (goal 200 ms), and one undo or redo on that sheet with
// every view brought up to date (goal 20 ms), with the heap the undo history holds for 100
// steps.
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "DenseSheet.h"
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageView.h"
#include "designer/document/DesignerDocument.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QApplication>

#include <chrono>
#include <filesystem>
#include <malloc.h>

namespace {

using namespace ff;

QTemporaryDir* gTmp = nullptr;
std::string gExample;   // path of the example sheet
std::string gBigSheet;  // 5000 objects
std::string gDenseFile; // the dense page
double gAppMs = 0;      // constructing the QApplication, part of a real cold start

TDesignerEnvironment Env()
{
    const std::string d = gTmp->path().toStdString() + "/";
    TDesignerEnvironment e;
    e.Folders = {d + "exe/", d + "docs/", d + "data/", d + "tmp/"};
    return e;
}

std::unique_ptr<TfrmCSDesignMain> OpenWindow(const std::string& sFile)
{
    auto w = std::make_unique<TfrmCSDesignMain>(Env());
    w->FormCreate(sFile.empty() ? QStringList() : QStringList{QString::fromStdString(sFile)});
    w->resize(1100, 800);
    w->show();
    return w;
}

// Paints the page image now, as the window system would after the change.
void PaintNow(TfrmCSDesignMain& w)
{
    w.PageView()->Image()->repaint();
}

void BM_DragMoveDensePage(benchmark::State& state)
{
    auto w = OpenWindow(gDenseFile);
    TCharacterSheet& s = w->Sheet();
    s.GridVisible = true;
    w->RefreshDisplay();
    // Grab one edit field (not on a node) and drag it to and fro by a few pixels.
    TCSObject* o = nullptr;
    for (auto& p : s.Pages[0]->Objects)
        if (p->FTypeID == CS_EDIT) {
            o = p.get();
            break;
        }
    const QPoint at(int((o->Points[0].X + 0.3) * 96), int((o->Points[0].Y + 0.08) * 96));
    TCanvasMouse& m = w->CanvasMouse();
    m.MouseDown(Qt::LeftButton, false, at, at);
    m.MouseUp(Qt::LeftButton, at);
    m.MouseDown(Qt::LeftButton, false, at, at);
    int k = 0;
    for (auto _ : state) {
        m.MouseMove(false, at + QPoint((k++ & 1) ? 0 : 3, 0));
        PaintNow(*w);
    }
    m.MouseUp(Qt::LeftButton, at);
    state.counters["objects"] = double(s.Pages[0]->Objects.size());
    state.counters["background_draws"] = w->Renderer().BackgroundDraws();
    s.Modified = false;
}

void StartAndPaint(benchmark::State& state)
{
    state.counters["qapplication_ms"] = gAppMs;
    for (auto _ : state) {
        auto w = OpenWindow(gExample);
        PaintNow(*w);
        state.PauseTiming();
        w->Sheet().Modified = false;
        w.reset();
        state.ResumeTiming();
    }
}

void BM_OpenBigSheet(benchmark::State& state)
{
    auto w = OpenWindow("");
    for (auto _ : state) {
        w->OpenFile(gBigSheet);
        PaintNow(*w);
    }
    state.counters["objects"] = double(w->Sheet().AllObjects().size());
    w->Sheet().Modified = false;
}

// The 5000-object sheet with `nSelected` objects selected (every 1667th of them, or all).
std::unique_ptr<TfrmCSDesignMain> BigSheetWindow(int nSelected)
{
    auto w = OpenWindow(gBigSheet);
    auto& objs = w->Sheet().Pages[0]->Objects;
    const std::size_t step = nSelected >= int(objs.size()) ? 1 : objs.size() / std::size_t(nSelected);
    w->Document().ChangeSelection([&](TCharacterSheet&) {
        for (std::size_t i = 0, n = 0; i < objs.size() && int(n) < nSelected; i += step, ++n)
            objs[i]->FSelected = true;
    });
    PaintNow(*w);
    return w;
}

// One step that moves the selection, as a drag or a nudge makes it.
void MoveStep(TfrmCSDesignMain& w, double d)
{
    w.Document().Edit("Move %n", esSelected, [d](TSheetEdit& e) { e.Sheet().MoveSelected(d, 0); });
}

// Undo and redo by turns through their actions, with every view following and the page
// painted: the time of one iteration is that of one undo or one redo.
void UndoRedo(benchmark::State& state, TfrmCSDesignMain& w)
{
    bool bUndo = true;
    for (auto _ : state) {
        (bUndo ? w.UndoAction() : w.RedoAction())->trigger();
        PaintNow(w);
        bUndo = !bUndo;
    }
    state.counters["objects"] = double(w.Sheet().Pages[0]->Objects.size());
    w.Sheet().Modified = false;
}

void BM_UndoRedoMoveOfThreeOn5000(benchmark::State& state)
{
    auto w = BigSheetWindow(3);
    MoveStep(*w, 0.125);
    UndoRedo(state, *w);
}

void BM_UndoRedoMoveOfAll5000(benchmark::State& state)
{
    auto w = BigSheetWindow(5000);
    MoveStep(*w, 0.125);
    UndoRedo(state, *w);
}

// The parts of it: the document's own undo and redo without any view, and one redraw of the
// page, which every change of that page costs.
void BM_UndoRedoMoveOfThreeOn5000DocumentOnly(benchmark::State& state)
{
    auto w = BigSheetWindow(3);
    MoveStep(*w, 0.125);
    const QSignalBlocker quiet(&w->Document());
    QUndoStack& stack = w->Document().UndoStack();
    bool bUndo = true;
    for (auto _ : state) {
        bUndo ? stack.undo() : stack.redo();
        bUndo = !bUndo;
    }
    w->Sheet().Modified = false;
}

void BM_RedrawOf5000(benchmark::State& state)
{
    auto w = BigSheetWindow(3);
    for (auto _ : state) {
        w->RefreshDisplay();
        PaintNow(*w);
    }
}

void BM_UndoRedoDeleteOneOf5000(benchmark::State& state)
{
    auto w = BigSheetWindow(1);
    w->Document().Edit("Delete %n", 0, [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); });
    UndoRedo(state, *w);
}

// The heap the undo history holds for 100 steps on the 5000-object sheet: moves of three
// objects (a drag), moves of all of them (the worst of the usual steps) and single deletes.
void BM_HistoryMemory100Steps(benchmark::State& state)
{
    const int nSelected = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto w = BigSheetWindow(nSelected);
        w->Document().UndoStack().clear();
        const std::size_t before = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 0; i < TDesignerDocument::UndoLimit; ++i) {
            if (state.range(1))
                w->Document().Edit("Delete %n", 0, [](TSheetEdit& e) {
                    auto& objs = e.Sheet().Pages[0]->Objects;
                    objs[objs.size() / 2]->FSelected = true;
                    e.Sheet().DeleteSelected(&e.Removed);
                });
            else
                MoveStep(*w, 0.01);
        }
        state.PauseTiming();
        const std::size_t after = mallinfo2().uordblks;
        state.counters["steps"] = w->Document().UndoStack().count();
        state.counters["history_kib"] = double(after - before) / 1024;
        state.counters["per_step_kib"] = double(after - before) / 1024 / TDesignerDocument::UndoLimit;
        w->Sheet().Modified = false;
        w.reset();
        state.ResumeTiming();
    }
}

// Registered first so that the cold run is really the first designer start of the process.
BENCHMARK(StartAndPaint)->Name("BM_ColdStartToFirstPaint")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StartAndPaint)->Name("BM_WarmStartToFirstPaint")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragMoveDensePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBigSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoMoveOfThreeOn5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoMoveOfThreeOn5000DocumentOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawOf5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoMoveOfAll5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoRedoDeleteOneOf5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryMemory100Steps)
    ->Args({3, 0})
    ->Args({5000, 0})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void MakeFiles(const std::string& sExample)
{
    const std::string d = gTmp->path().toStdString() + "/";
    std::filesystem::create_directories(d + "exe");
    std::filesystem::create_directories(d + "docs/KELD Character Sheets");
    gExample = sExample;
    auto dense = benchdata::DenseSheet(true);
    gDenseFile = d + "dense.csd";
    dense->SaveToFile(gDenseFile);
    TCharacterSheet big;
    auto& objs = big.Pages[0]->Objects;
    for (int i = 0; i < 5000; ++i) {
        auto o = NewCSObject(i % 3 == 0 ? CS_LABEL : i % 3 == 1 ? CS_EDIT : CS_BOX);
        const double x = 0.3 + (i % 50) * 0.16, y = 0.3 + (i / 50) * 0.1;
        o->Points = {{x, y}, {x, y + 0.08}, {x + 0.15, y + 0.08}, {x + 0.15, y}};
        o->FFieldName = "F" + std::to_string(i);
        o->FText = i % 3 == 2 ? "" : std::to_string(i);
        o->FFontSize = 5;
        objs.push_back(std::move(o));
    }
    gBigSheet = d + "big.csd";
    big.SaveToFile(gBigSheet);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto t0 = std::chrono::steady_clock::now();
    QApplication app(argc, argv);
    gAppMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    QTemporaryDir tmp;
    gTmp = &tmp;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + "/config");
    ff::InstallQtImageCodec();
    ff::InstallQtGraphicsDevice();
    // No dialog may wait for a user here.
    ff::SetMessageHook([](const ff::TMessageRequest&) { return QMessageBox::No; });
    ff::SetDialogHook([](QDialog&) { return 0; });
    const QString example = tmp.path() + "/example-sheet.csd";
    if (QProcess::execute(FF_MAKE_EXAMPLE, {example, FF_EXAMPLES_DIR "/weapons.csv"}) != 0)
        return 1;
    MakeFiles(example.toStdString());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
