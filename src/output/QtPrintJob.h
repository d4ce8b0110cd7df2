// The platform printer behind the print-job port: a QPrinter for a system printer or a PDF
// file, painted through the Qt drawing device so text stays text in the output.
#pragma once

#include "output/PrintJob.h"

#include <QPainter>
#include <QPrinter>
#include <QString>
#include <memory>

namespace ff {

class TQtGraphicsDevice;

class TQtPrintJob : public TPrintJob
{
public:
    TQtPrintJob();
    ~TQtPrintJob() override;

    // The printer whose settings the next job uses (page setup dialogs write into it).
    QPrinter& Device() { return m_Printer; }

    // Jobs go to the named system printer.
    void SelectPrinter(const QString& sName);
    // Jobs go to a PDF file.
    void SelectPdfFile(const QString& sFile);
    bool IsPdf() const { return m_Printer.outputFormat() == QPrinter::PdfFormat; }
    // The whole page is the drawing area: a page of w x h inches without margins.
    void SetTrueSizePage(double dWidth, double dHeight);

    bool BeginDoc(const std::string& sTitle) override;
    bool NewPage() override;
    bool EndDoc() override;
    void Abort() override;
    bool Printing() const override { return m_Painter.isActive(); }
    TGraphicsDevice* Canvas() override;
    std::string ErrorText() const override { return m_Error; }

private:
    bool Failed(const QString& sWhy);
    QString Target() const;

    QPrinter m_Printer;
    QPainter m_Painter;
    std::unique_ptr<TQtGraphicsDevice> m_Device;
    std::string m_Error;
};

} // namespace ff
