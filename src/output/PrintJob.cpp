/*
 * One file-local pointer, overwritten by SetPrinter and returned unchanged by Printer.
 */
#include "output/PrintJob.h"

namespace ff {

namespace {
TPrintJob* gPrinter = nullptr;
}

void SetPrinter(TPrintJob* pPrinter)
{
    gPrinter = pPrinter;
}

TPrintJob* Printer()
{
    return gPrinter;
}

} // namespace ff
