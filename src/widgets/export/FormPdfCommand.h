// File > Export > "Fillable PDF..." of the designer and the viewer: asks where to write the
// form, exports it and names, once, what only Folioforge computes.
#pragma once

#include <QString>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace ff {

class TCharacterSheet;

// Asks for the file (suggested: sSuggested, a path or a bare name) and exports the pages
// ticked in vTicks (all when empty). Returns the file written, or "" when the user cancelled or
// the export failed (a message box then says why).
std::string RunFillablePdfExport(QWidget* parent, TCharacterSheet& cs,
                                 const std::vector<bool>& vTicks, const QString& sSuggested);

// Adds the menu entry (object name "actExportFillablePdf") to an Export menu.
QAction* AddFillablePdfAction(QMenu* exportMenu);

} // namespace ff
