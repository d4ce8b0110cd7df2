// The printer as printing needs it: a job with a title, page breaks and a drawing surface of
// known resolution. The programs install the platform's printer (QtPrintJob); tests a fake.
#pragma once

#include <string>

namespace ff {

class TGraphicsDevice;

class TPrintJob
{
public:
    virtual ~TPrintJob() = default;

    // Each step returns false when the printer fails, with the reason in ErrorText().
    virtual bool BeginDoc(const std::string& sTitle) = 0;
    virtual bool NewPage() = 0;
    virtual bool EndDoc() = 0;
    // Drops a job that failed half-way.
    virtual void Abort() = 0;
    virtual bool Printing() const = 0;
    // The surface of the current page while a job runs, null outside a job. Its DpiX() is the
    // printer's resolution.
    virtual TGraphicsDevice* Canvas() = 0;
    virtual std::string ErrorText() const = 0;
};

// The process's current printer; not owned, nullptr when there is none.
void SetPrinter(TPrintJob* pPrinter);
TPrintJob* Printer();

// Makes a printer the current one for a scope and puts the previous one back.
class TPrinterScope
{
public:
    explicit TPrinterScope(TPrintJob* pPrinter) : m_Previous(Printer()) { SetPrinter(pPrinter); }
    ~TPrinterScope() { SetPrinter(m_Previous); }
    TPrinterScope(const TPrinterScope&) = delete;
    TPrinterScope& operator=(const TPrinterScope&) = delete;

private:
    TPrintJob* m_Previous;
};

} // namespace ff
