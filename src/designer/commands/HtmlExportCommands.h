// The designer's HTML export: File > Export > HTML... asks where to write the page; the hidden
// Debug menu's "HTML" writes a.htm in the system's temporary folder.
#pragma once

#include <string>

namespace ff {

class TfrmCSDesignMain;

void InstallHtmlExportCommands(TfrmCSDesignMain& w);

// The Debug menu's fixed target: the temporary folder + "a.htm".
std::string DebugHtmlFile();

// Writes the sheet to sFile; a failure goes to the window's error handler. Records no
// modification and does not redraw.
bool ExportSheetHtml(TfrmCSDesignMain& w, const std::string& sFile);
// Asks for the file name (the file dialog hook answers in tests) and exports there; false when
// cancelled or failed.
bool CmdExportHtml(TfrmCSDesignMain& w);

} // namespace ff
