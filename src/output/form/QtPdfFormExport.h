// A sheet exported as a fillable PDF form: the pages as the PDF export prints them, without the
// field contents, with a form field over every fillable object (output/form/FormPlan.h). The
// designer's and viewer's File > Export > Fillable PDF and `folioforge-cli pdf --form`.
#pragma once

#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;

// Exports the pages whose entry in vTicks is true (every page when vTicks is empty) into sFile,
// which appears only complete. *psComputedOnly receives the message naming what only Folioforge
// computes ("computed only in Folioforge: ..."), or "". False with a one-line reason on failure
// (no page ticked is one); the sheet is left as it was either way.
bool ExportSheetFormPdf(TCharacterSheet& cs, const std::string& sFile,
                        const std::vector<bool>& vTicks, std::string* psComputedOnly = nullptr,
                        std::string* psError = nullptr);

} // namespace ff
