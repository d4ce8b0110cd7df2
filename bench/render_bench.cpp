// A full redraw of a dense sheet page onto the page bitmap, as the canvas repaints it: 300
// labels, 300 edit fields, 100 boxes, 50 check boxes, 20 images and 20 buttons on a letter
// page. Goal: under 8 ms at 96 DPI. The same page without any text gives the share of text;
// the 300 DPI print-mode run is what one printed page costs; the design run adds the grid.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <string>

#include "DenseSheet.h"
#include "model/ClassCharSheet.h"
#include "support/imaging/Bitmap.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "rendering/bitmaps/QtImageCodec.h"

namespace {

using namespace ff;
using benchdata::DenseSheet;

void Redraw(benchmark::State& state, bool bText, int nDpi, bool bPrint, bool bDesign = false)
{
    auto sheet = DenseSheet(bText);
    sheet->PrintMode = bPrint;
    sheet->DesignMode = bDesign;
    sheet->GridVisible = bDesign;
    const int saved = CS_DPI;
    CS_DPI = nDpi;
    sheet->GetPageBitmap(0); // first draw decodes the images and loads the fonts
    for (auto _ : state) {
        auto bmp = sheet->GetPageBitmap(0);
        benchmark::DoNotOptimize(bmp->Pixels.data());
    }
    CS_DPI = saved;
    state.counters["objects"] = double(sheet->Pages[0]->Objects.size());
}

void BM_DensePage96(benchmark::State& state)
{
    Redraw(state, true, 96, false);
}
void BM_DensePage96NoText(benchmark::State& state)
{
    Redraw(state, false, 96, false);
}
void BM_DensePage300Print(benchmark::State& state)
{
    Redraw(state, true, 300, true);
}
// As the designer draws it: grid marks every 1/8 inch, margin frame, highlighted fields.
void BM_DensePage96Design(benchmark::State& state)
{
    Redraw(state, true, 96, false, true);
}

BENCHMARK(BM_DensePage96)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePage96NoText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePage300Print)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DensePage96Design)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ff::InstallQtImageCodec();
    ff::InstallQtGraphicsDevice();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
