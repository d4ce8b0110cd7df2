// Starting a downloaded installer when the designer closes.
#pragma once

#include <QString>
#include <QStringList>

namespace ff {

// "/DIR=" + the program's directory (with its trailing separator) and "/SILENT".
QStringList InstallerArguments(const QString& sExePath);

// Makes the file executable for its owner (on this platform a download is not) and starts it
// detached with InstallerArguments. False with a reason when the file is missing or does not
// start.
bool LaunchInstaller(const QString& sFile, const QString& sExePath, QString* pError = nullptr);

} // namespace ff
