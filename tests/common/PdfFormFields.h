// Reads the form fields of a PDF file with qpdf, for the tests of the fillable PDF export:
// name -> value (a check box's state as "/Yes" or "/Off").
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>

#include <map>
#include <string>

namespace ff::test {

inline std::map<std::string, std::string> PdfFormFields(const std::string& sFile)
{
    std::map<std::string, std::string> fields;
    QPDF pdf;
    pdf.processFile(sFile.c_str());
    QPDFAcroFormDocumentHelper form(pdf);
    for (QPDFFormFieldObjectHelper& f : form.getFormFields()) {
        QPDFObjectHandle v = f.getValue();
        fields[f.getFullyQualifiedName()] =
            v.isName() ? v.getName() : v.isString() ? v.getUTF8Value() : std::string();
    }
    return fields;
}

} // namespace ff::test
