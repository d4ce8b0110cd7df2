// The viewer program: command line, application, main window, message loop.
#pragma once

#include <QStringList>
#include <string>

namespace ff {

struct TViewerArgs
{
    std::string File; // a sheet definition or a character file, empty for none
    bool bTest = false; // "/t": started by the designer's "Test in Viewer"
    bool bHelp = false;
    bool bVersion = false;
    std::string Error; // a usage error, one line
};

// "/t" (any case, also "-t") marks a test start; the first other argument names the file.
TViewerArgs ParseViewerArgs(const QStringList& args);

int RunViewer(int argc, char** argv);

} // namespace ff
