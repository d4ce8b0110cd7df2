/*
 * Starts a downloaded installer as a detached process, passing the install folder and a silent
 * flag. It first checks that the file exists and, outside Windows, sets the file's permissions to
 * owner-only with execute rights.
 */
#include "update/QtInstallerLaunch.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace ff {

QStringList InstallerArguments(const QString& sExePath)
{
    return {QStringLiteral("/DIR=") + sExePath, QStringLiteral("/SILENT")};
}

bool LaunchInstaller(const QString& sFile, const QString& sExePath, QString* pError)
{
    const QFileInfo info(sFile);
    if (!info.isFile()) {
        if (pError) *pError = QStringLiteral("the installer \"%1\" does not exist").arg(sFile);
        return false;
    }
#ifndef Q_OS_WIN
    // Only the owner may run or change it: the folder is the user's own.
    if (!QFile::setPermissions(sFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (pError) *pError = QStringLiteral("the installer \"%1\" cannot be made executable").arg(sFile);
        return false;
    }
#endif
    QProcess proc;
    proc.setProgram(info.absoluteFilePath());
    proc.setArguments(InstallerArguments(sExePath));
    // The installer runs from its own folder. With startDetached, this program neither waits for
    // the installer nor owns it.
    proc.setWorkingDirectory(info.absolutePath());
    if (!proc.startDetached()) {
        if (pError) *pError = QStringLiteral("the installer \"%1\" did not start").arg(sFile);
        return false;
    }
    return true;
}

} // namespace ff
