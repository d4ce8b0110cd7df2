// TMRU: the three most recently opened files, kept in the user's settings (QSettings in the
// native format, organisation "KELD Software", group "CurrentVersion", values "MRU1".."MRU3")
// or in an ini file, and mirrored in three menu items with a separator above them. The
// designer keeps the original order (newest at the bottom, a reopened file stays where it is);
// NewestFirst gives the order people expect (newest on top, a reopened file moves up).
#pragma once

#include <QString>
#include <string>
#include <vector>

class QAction;

namespace ff {

class TMRU
{
public:
    std::string IniFile;
    std::string IniSection;
    bool UseRegistry = false;
    bool NewestFirst = false;
    // The settings location in registry mode: organisation and application, then the group.
    QString Organization = "KELD Software";
    QString Application = "Folioforge";
    QString RegistryKey = "CurrentVersion";
    QAction* MenuItem1 = nullptr;
    QAction* MenuItem2 = nullptr;
    QAction* MenuItem3 = nullptr;
    QAction* Divider = nullptr;
    std::string File1, File2, File3;
    int FileCount = 0;

    void AddFile(const std::string& sFile);
    void Clear() {} // has no effect, as ever
    void Load();
    void Save();
    void LoadFromRegistry();
    void SaveToRegistry();

    // The path in slot n (1..3), empty for another n.
    const std::string& Slot(int n) const;

private:
    void AddOnTop(const std::string& sFile);
    void LoadSlots(const std::vector<std::string>& files);
    void ShowItems();
};

} // namespace ff
