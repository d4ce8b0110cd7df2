/*
 * Lists, in a dock titled "Uses", each source that reads one chosen field, one row per reading
 * object with its page, name and source text. FindUsesOf sets the field and refreshes. Fill
 * rebuilds the rows from the sheet, so the list follows renames and deletions.
 */
#include "designer/panels/FindUsesPanel.h"

#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"
#include "model/sources/SourceUses.h"

#include <QTreeWidget>

namespace ff {

TFindUsesPanel::TFindUsesPanel(TDesignerDocument& doc, TSheetListCallbacks callbacks,
                               QWidget* parent)
    : TSheetListDock("Uses", {"Page", "Field", "Source"}, doc, std::move(callbacks), parent)
{
    setObjectName("FindUsesPanel");
}

void TFindUsesPanel::FindUsesOf(const TCSObject* field)
{
    FField = field;
    // The name is kept beside the pointer, so the field can be found again by name after the
    // object is gone.
    FFieldName = field ? QString::fromStdString(field->FFieldName) : QString();
    show();
    raise();
    Refresh();
}

void TFindUsesPanel::Fill()
{
    const TCharacterSheet& cs = FDoc.Sheet();
    // The field may have been renamed since it was asked about, or have gone: then the field
    // of its name, if any (an undo brings a deleted field back as a new object).
    if (FField && !cs.GetObjectPage(FField))
        FField = FFieldName.isEmpty() ? nullptr : cs.GetField(FFieldName.toStdString());
    // The name is refreshed after each lookup, so a rename shows in the title.
    if (FField) FFieldName = QString::fromStdString(FField->FFieldName);
    setWindowTitle(FFieldName.isEmpty() ? QString("Uses") : QString("Uses of %1").arg(FFieldName));
    if (!FField) {
        AddNote(FFieldName.isEmpty() ? QString("No field chosen.")
                                     : QString("The field %1 is gone.").arg(FFieldName));
        return;
    }
    const std::vector<TSourceUse> uses = FindUses(cs, *FField);
    if (uses.empty()) {
        AddNote(QString("No source reads %1.").arg(FFieldName));
        return;
    }
    for (const TSourceUse& u : uses) {
        QString sName = u.Reader->FFieldName.empty() ? QString("(no name)")
                                                     : QString::fromStdString(u.Reader->FFieldName);
        // A use from a script is marked in the name column.
        if (u.bScript) sName += " (script)";
        // Each row is tied to its reading object.
        AddRow({PageName(u.Page), sName, QString::fromStdString(u.Reader->FFieldSource)}, u.Reader);
    }
}

} // namespace ff
