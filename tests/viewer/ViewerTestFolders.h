// A viewer's folders for a test: a portable installation in a temporary folder ("Sheets"
// beside the program, holding a copy of the example sheet), documents, application data and
// recent files of its own, so no test touches the user's.
#pragma once

#include "viewer/ViewerMain.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <string>

namespace ff::test {

// Fills env for the folder root (ending in "/") and returns the copied sheet's path, or an
// empty text when it could not be copied.
inline std::string SetUpViewerFolders(const QString& root, TViewerEnvironment& env)
{
    QDir().mkpath(root + "Sheets");
    QDir().mkpath(root + "docs");
    const QString sSheet = root + "Sheets/example-sheet.csd";
    if (!QFile::copy(FF_TEST_DATA_DIR "/viewer/example-sheet.csd", sSheet)) return {};
    env.Folders.ExePath = root.toStdString(); // "Sheets" beside the program: portable
    env.Folders.Documents = (root + "docs/").toStdString();
    env.Folders.AppData = (root + "appdata/").toStdString();
    env.Folders.Temp = (root + "tmp/").toStdString();
    env.MRUIniFile = (root + "recent.ini").toStdString();
    return sSheet.toStdString();
}

} // namespace ff::test
