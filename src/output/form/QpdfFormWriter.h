// Writes a fillable PDF: the page picture (a PDF of the sheet's pages drawn without the field
// contents) with the planned form laid over it: an AcroForm field with its widget and
// appearance streams for every planned field, the calculation order and the document script.
// Built on qpdf, which reads and writes PDF structure exactly and checks what it writes.
#pragma once

#include <string>

namespace ff {

struct TFormPlan;

// Reads sPicturePdf (one page per exported sheet page, each the sheet's size) and writes the
// form into sOutPdf. False with a one-line reason on failure (sOutPdf may then be incomplete:
// the caller writes to a temporary file).
bool WriteFormPdf(const std::string& sPicturePdf, const TFormPlan& plan, const std::string& sOutPdf,
                  std::string* psError = nullptr);

} // namespace ff
