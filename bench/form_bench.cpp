// Exporting the 500-field sheet as a fillable PDF form (goal: under 1 s): the plan with its
// translated sources and appearances, the page picture and the form written with qpdf; and the
// plan alone.
#include "FieldUpdateSheet.h"

#include "output/form/FormPlan.h"
#include "output/form/QtFormFontMetrics.h"
#include "output/form/QtPdfFormExport.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace ff;

void BM_ExportFormOf500Fields(benchmark::State& state)
{
    auto sh = benchdata::MakeSheet();
    benchdata::LayOutFields(*sh);
    QTemporaryDir dir;
    const std::string sFile = (dir.path() + "/form.pdf").toStdString();
    for (auto _ : state) {
        std::string sError;
        if (!ExportSheetFormPdf(*sh, sFile, {}, nullptr, &sError)) state.SkipWithError(sError.c_str());
    }
}
BENCHMARK(BM_ExportFormOf500Fields)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PlanFormOf500Fields(benchmark::State& state)
{
    auto sh = benchdata::MakeSheet();
    benchdata::LayOutFields(*sh);
    const TQtFormFontMetrics metrics;
    for (auto _ : state)
        benchmark::DoNotOptimize(PlanForm(*sh, {}, metrics));
}
BENCHMARK(BM_PlanFormOf500Fields)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    InstallQtImageCodec();
    InstallQtGraphicsDevice();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
