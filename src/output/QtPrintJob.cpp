/*
 * Drives one QPrinter through one QPainter. SelectPrinter or SelectPdfFile chooses where jobs go
 * and SetTrueSizePage sets the page. BeginDoc then opens the painter and builds the drawing device
 * over it, NewPage adds page breaks, and EndDoc or Abort drop the device before ending the
 * painter. Each failing step stores its message through Failed and returns false. A job counts as
 * running exactly while the painter is active.
 */
#include "output/QtPrintJob.h"

#include "rendering/device/QtGraphicsDevice.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

namespace ff {

// HighResolution gives the printer its device resolution, which the drawing device takes as its
// scale.
TQtPrintJob::TQtPrintJob() : m_Printer(QPrinter::HighResolution) {}

TQtPrintJob::~TQtPrintJob()
{
    // An open job is aborted, not ended, when the job object goes away.
    if (Printing()) Abort();
}

void TQtPrintJob::SelectPrinter(const QString& sName)
{
    // An empty file name and the native format switch jobs back from PDF output, so IsPdf turns
    // false.
    m_Printer.setOutputFileName(QString());
    m_Printer.setOutputFormat(QPrinter::NativeFormat);
    m_Printer.setPrinterName(sName);
}

void TQtPrintJob::SelectPdfFile(const QString& sFile)
{
    m_Printer.setOutputFormat(QPrinter::PdfFormat);
    m_Printer.setOutputFileName(sFile);
}

void TQtPrintJob::SetTrueSizePage(double dWidth, double dHeight)
{
    // QPageSize keeps a custom size portrait; a wide sheet becomes a landscape layout.
    const bool bLandscape = dWidth > dHeight;
    // A sheet of 11 x 8.5 inches becomes an 8.5 x 11 page laid out landscape.
    const QSizeF size = bLandscape ? QSizeF(dHeight, dWidth) : QSizeF(dWidth, dHeight);
    const QPageSize page(size, QPageSize::Inch, QString(), QPageSize::ExactMatch);
    m_Printer.setFullPage(true);
    m_Printer.setPageLayout(QPageLayout(page,
                                        bLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                        QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
}

QString TQtPrintJob::Target() const
{
    return IsPdf() ? m_Printer.outputFileName() : m_Printer.printerName();
}

bool TQtPrintJob::Failed(const QString& sWhy)
{
    // Always false, so a step can return Failed(...) directly.
    m_Error = sWhy.toStdString();
    return false;
}

bool TQtPrintJob::BeginDoc(const std::string& sTitle)
{
    m_Error.clear();
    // A second BeginDoc leaves the running job and its document name untouched.
    if (Printing()) return Failed(QStringLiteral("A print job is already running."));
    m_Printer.setDocName(QString::fromStdString(sTitle));
    m_Printer.setCreator(QStringLiteral("Folioforge"));
    // A PDF job without a file name is refused before the painter is started.
    if (IsPdf() && m_Printer.outputFileName().isEmpty())
        return Failed(QStringLiteral("No PDF file is named."));
    if (!m_Painter.begin(&m_Printer)) {
        if (IsPdf())
            return Failed(QStringLiteral("Cannot write %1.").arg(m_Printer.outputFileName()));
        return Failed(QStringLiteral("Cannot start printing on %1.").arg(Target()));
    }
    // Logical resolution of a printer is its device resolution; the device reads it from there.
    m_Device = std::make_unique<TQtGraphicsDevice>(m_Painter);
    return true;
}

bool TQtPrintJob::NewPage()
{
    if (!Printing()) return Failed(QStringLiteral("No print job is running."));
    if (!m_Printer.newPage() || m_Printer.printerState() == QPrinter::Error)
        return Failed(QStringLiteral("The printer %1 failed to start a new page.").arg(Target()));
    return true;
}

bool TQtPrintJob::EndDoc()
{
    if (!Printing()) return Failed(QStringLiteral("No print job is running."));
    // The device goes first, so Canvas is null again and nothing draws on an ended painter.
    m_Device.reset();
    const bool bEnded = m_Painter.end();
    if (!bEnded || m_Printer.printerState() == QPrinter::Error) {
        if (IsPdf())
            return Failed(QStringLiteral("Cannot write %1.").arg(m_Printer.outputFileName()));
        return Failed(QStringLiteral("The printer %1 failed to finish the job.").arg(Target()));
    }
    return true;
}

void TQtPrintJob::Abort()
{
    m_Device.reset();
    // Outside a job, Abort only drops the device.
    if (!m_Painter.isActive()) return;
    m_Printer.abort();
    // QPrinter::abort may already have ended the painter; end is called only if it is still
    // active.
    if (m_Painter.isActive()) m_Painter.end();
}

TGraphicsDevice* TQtPrintJob::Canvas()
{
    return m_Device.get();
}

} // namespace ff
