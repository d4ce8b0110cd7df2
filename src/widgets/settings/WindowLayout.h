// The size and place of a main window, the layout of its tool bars and the sizes of its named
// splitters, kept between runs in the program's own settings (QSettings in the native format,
// group "Window"), not in a document or in cs.ini.
#pragma once

#include <QString>

class QMainWindow;

namespace ff {

struct TWindowLayoutStore
{
    QString Organization;
    QString Application;
    QString Group = "Window";
};

void SaveWindowLayout(const QMainWindow& w, const TWindowLayoutStore& store);
// Puts back what SaveWindowLayout kept; false (and nothing changed) when nothing was kept.
// Call it once the tool bars and splitters exist, before the window is shown.
bool RestoreWindowLayout(QMainWindow& w, const TWindowLayoutStore& store);

} // namespace ff
