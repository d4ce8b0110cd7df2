/*
 * Keeps up to three recently used file paths in File1 to File3 and mirrors them into three menu
 * actions. AddFile either appends, dropping the oldest once three are held, or, when NewestFirst
 * is set, moves the file to the top. Load reads three stored values from an ini file or from the
 * user's native settings and passes them through LoadSlots to AddFile, so loaded entries follow
 * the same ordering and duplicate rules as new ones. Save writes the three slots back to the same
 * place, empty ones included.
 */
#include "widgets/settings/MRU.h"

#include "widgets/settings/AppConfig.h"

#include <QAction>
#include <QSettings>
#include <algorithm>

namespace ff {

namespace {
const std::string kEmpty;

// A null action is skipped. An empty path hides its action, so free slots never show as blank menu
// entries.
void ShowItem(QAction* a, const std::string& s)
{
    if (!a) return;
    a->setText(QString::fromStdString(s));
    a->setVisible(!s.empty());
}
} // namespace

// Returns a reference to a member, or to the file-scope empty string for any other n, so the
// reference stays valid after the call.
const std::string& TMRU::Slot(int n) const
{
    switch (n) {
    case 1: return File1;
    case 2: return File2;
    case 3: return File3;
    default: return kEmpty;
    }
}

void TMRU::AddFile(const std::string& sFile)
{
    if (sFile.empty()) return;
    if (NewestFirst) {
        AddOnTop(sFile);
        return;
    }
    // In append order a file already in a slot keeps its place and nothing is redrawn.
    if (sFile == File1 || sFile == File2 || sFile == File3) return;
    switch (FileCount) {
    case 0:
        File1 = sFile;
        FileCount = 1;
        if (Divider) Divider->setVisible(true);
        break;
    case 1:
        File2 = sFile;
        FileCount = 2;
        break;
    case 2:
        File3 = sFile;
        FileCount = 3;
        break;
    // Reached with three files held: the oldest leaves from the front. For example, A, B, C plus D
    // gives B, C, D.
    default:
        File1 = File2;
        File2 = File3;
        File3 = sFile;
        break;
    }
    ShowItems();
}

void TMRU::AddOnTop(const std::string& sFile)
{
    // The new file goes first, followed by the earlier non-empty slots minus any copy of it,
    // capped at three. For example, A, B, C plus B gives B, A, C, and plus D gives D, A, B. resize
    // pads a short list with empty strings so all three slots are assigned.
    std::vector<std::string> files{sFile};
    for (const std::string* s : {&File1, &File2, &File3})
        if (!s->empty() && *s != sFile && files.size() < 3) files.push_back(*s);
    files.resize(3);
    File1 = files[0];
    File2 = files[1];
    File3 = files[2];
    // FileCount is recounted from the non-empty slots rather than incremented, because a moved
    // duplicate does not grow the list.
    FileCount = static_cast<int>(std::count_if(files.begin(), files.end(),
                                               [](const std::string& s) { return !s.empty(); }));
    if (Divider) Divider->setVisible(true);
    ShowItems();
}

void TMRU::ShowItems()
{
    ShowItem(MenuItem1, File1);
    ShowItem(MenuItem2, File2);
    ShowItem(MenuItem3, File3);
}

void TMRU::Load()
{
    if (UseRegistry) {
        LoadFromRegistry();
        return;
    }
    TAppConfig ini(IniFile, IniSection);
    LoadSlots({ini.GetString("MRU1", ""), ini.GetString("MRU2", ""), ini.GetString("MRU3", "")});
}

void TMRU::LoadSlots(const std::vector<std::string>& files)
{
    // Newest first: the stored order is the list's order, so the last one goes on top first.
    if (NewestFirst) {
        for (auto it = files.rbegin(); it != files.rend(); ++it)
            AddFile(*it);
        return;
    }
    // Append order adds MRU1 first so it stays in the first slot. AddFile skips empty values, and
    // loading adds to what the slots already hold rather than emptying them first.
    for (const std::string& s : files)
        AddFile(s);
}

void TMRU::Save()
{
    if (UseRegistry) {
        SaveToRegistry();
        return;
    }
    TAppConfig ini(IniFile, IniSection);
    ini.SetString("MRU1", File1);
    ini.SetString("MRU2", File2);
    ini.SetString("MRU3", File3);
}

void TMRU::LoadFromRegistry()
{
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, Organization, Application);
    // When the group was never written, the slots are left untouched instead of being loaded with
    // empty values.
    if (!reg.childGroups().contains(RegistryKey)) return;
    reg.beginGroup(RegistryKey);
    std::vector<std::string> files;
    for (const char* key : {"MRU1", "MRU2", "MRU3"})
        files.push_back(reg.value(key).toString().toStdString());
    LoadSlots(files);
}

void TMRU::SaveToRegistry()
{
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, Organization, Application);
    reg.beginGroup(RegistryKey);
    reg.setValue("MRU1", QString::fromStdString(File1));
    reg.setValue("MRU2", QString::fromStdString(File2));
    reg.setValue("MRU3", QString::fromStdString(File3));
    reg.endGroup();
    // sync writes the values to storage now rather than when the settings object is later flushed.
    reg.sync();
}

} // namespace ff
