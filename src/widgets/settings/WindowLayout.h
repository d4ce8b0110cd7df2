// The size and place of a main window, the layout of its tool bars and the sizes of its named
// splitters, kept between runs in the program's own settings (QSettings in the native format,
// group "Window", or an ini file of its own for a portable installation), not in a document or
// in cs.ini.
#pragma once

#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace ff {

struct TWindowLayoutStore
{
    QString Organization;
    QString Application;
    QString Group = "Window";
    // When set, the layout is kept in this ini file instead of the native settings.
    QString IniFile;
};

// The size a main window starts at before anything was kept: what it asks for, but small
// enough that the window, with the title bar and frame a window manager adds, fits the free
// area of its screen (status bar included).
QSize FittingWindowSize(QSize wanted, QSize available);
void ResizeToFitScreen(QWidget& w, QSize wanted);

void SaveWindowLayout(const QMainWindow& w, const TWindowLayoutStore& store);
// Puts back what SaveWindowLayout kept; false (and nothing changed) when nothing was kept.
// Call it once the tool bars and splitters exist, before the window is shown.
bool RestoreWindowLayout(QMainWindow& w, const TWindowLayoutStore& store);

} // namespace ff
