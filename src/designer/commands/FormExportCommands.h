// The designer's File > Export > Fillable PDF...: the sheet as a PDF form with its texts.
#pragma once

#include <string>

namespace ff {

class TfrmCSDesignMain;

// Adds Export > Fillable PDF... after the entries already there.
void InstallFormExportCommands(TfrmCSDesignMain& w);

// The command: asks for the file beside the sheet; returns the file written, or "".
std::string CmdExportFillablePdf(TfrmCSDesignMain& w);

} // namespace ff
