#include "widgets/settings/MRU.h"

#include "widgets/settings/AppConfig.h"

#include <QAction>
#include <QSettings>

namespace ff {

namespace {
const std::string kEmpty;

void ShowItem(QAction* a, const std::string& s)
{
    if (!a) return;
    a->setText(QString::fromStdString(s));
    a->setVisible(!s.empty());
}
} // namespace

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
    if (sFile.empty() || sFile == File1 || sFile == File2 || sFile == File3) return;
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
    default:
        File1 = File2;
        File2 = File3;
        File3 = sFile;
        break;
    }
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
    for (const char* key : {"MRU1", "MRU2", "MRU3"}) {
        const std::string s = ini.GetString(key, "");
        if (!s.empty()) AddFile(s);
    }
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
    if (!reg.childGroups().contains(RegistryKey)) return;
    reg.beginGroup(RegistryKey);
    for (const char* key : {"MRU1", "MRU2", "MRU3"}) {
        const QString s = reg.value(key).toString();
        if (!s.isEmpty()) AddFile(s.toStdString());
    }
}

void TMRU::SaveToRegistry()
{
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, Organization, Application);
    reg.beginGroup(RegistryKey);
    reg.setValue("MRU1", QString::fromStdString(File1));
    reg.setValue("MRU2", QString::fromStdString(File2));
    reg.setValue("MRU3", QString::fromStdString(File3));
    reg.endGroup();
    reg.sync();
}

} // namespace ff
