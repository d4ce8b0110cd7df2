/*
 * Before a save, lists up to five texts of the sheet that the file would store as "?" and asks
 * whether to save anyway.
 */
#include "widgets/text/UnstorableTextPrompt.h"

#include "model/files/UnstorableText.h"
#include "widgets/modal/ModalHook.h"

namespace ff {

bool ConfirmUnstorableText(QWidget* parent, const TCharacterSheet& sheet, const QString& sFiles,
                           const QString& sTexts)
{
    std::size_t nTotal = 0;
    // At most five places are returned, and nTotal receives the count of all of them.
    const std::vector<std::string> places = FindLossyText(sheet, 5, &nTotal);
    if (places.empty()) return true;
    QString s = sFiles + " can only hold Western European characters. " + sTexts +
                " contain others, which would be saved as \"?\":\n";
    for (const std::string& p : places)
        s += "\n\u2022 " + QString::fromStdString(p);
    // For example, with nTotal 8 and five listed, the message ends "… and 3 more."
    if (nTotal > places.size()) s += QString("\n\u2026 and %1 more.").arg(nTotal - places.size());
    s += "\n\nSave anyway?";
    return ShowMessageBox(parent, QMessageBox::Warning, "Save Changes", s,
                          QMessageBox::Save | QMessageBox::Cancel) == QMessageBox::Save;
}

} // namespace ff
