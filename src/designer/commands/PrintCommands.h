// The designer's printing commands: File > Print (Ctrl+P, toolbar "Print") through the shared
// print window, and File > Export > PDF... for the whole sheet at true size.
#pragma once

namespace ff {

class TfrmCSDesignMain;
class TfrmPrintSheet;

// Creates the print window (owned by the main window), enables Print and adds Export > PDF....
void InstallPrintCommands(TfrmCSDesignMain& w);

// The commands themselves, for tests and other callers.
void CmdPrint(TfrmCSDesignMain& w, TfrmPrintSheet& frm);
void CmdExportPdf(TfrmCSDesignMain& w);

} // namespace ff
