/*
 * Fills the Problems list from CheckSheetSources with the given script checker, and keeps the
 * result in FProblems so that Problems() returns exactly what the list shows. Each problem becomes
 * one row carrying its page, its object and its line.
 */
#include "designer/panels/ProblemsPanel.h"

#include "designer/document/DesignerDocument.h"
#include "designer/sources/LiveSourceCheck.h"
#include "model/ClassCSObject.h"

#include <QTreeWidget>

namespace ff {

TProblemsPanel::TProblemsPanel(TDesignerDocument& doc, TScriptSyntaxChecker scriptChecker,
                               TSheetListCallbacks callbacks, QWidget* parent)
    : TSheetListDock("Problems", {"Page", "Field", "Problem"}, doc, std::move(callbacks), parent),
      FScriptChecker(std::move(scriptChecker))
{
    setObjectName("ProblemsPanel");
}

void TProblemsPanel::Fill()
{
    // Each Fill replaces the stored problems with a fresh check of the whole sheet.
    FProblems = CheckSheetSources(FDoc.Sheet(), FScriptChecker);
    if (FProblems.empty()) {
        AddNote("No problems in the sheet's sources.");
        return;
    }
    for (const TSheetSourceProblem& p : FProblems) {
        // A problem with no object belongs to the sheet script, and a field with an empty name is
        // shown as "(no name)".
        const QString sField = !p.Object              ? QString("Sheet script")
                               : p.FieldName.empty() ? QString("(no name)")
                                                     : QString::fromStdString(p.FieldName);
        // The +1 passes Utf16Start to DescribeProblem counted from 1.
        const QString sProblem = DescribeProblem(p.Problem, 0, p.Problem.Utf16Start + 1);
        QTreeWidgetItem* row = AddRow({PageName(p.Page), sField, sProblem}, p.Object,
                                      std::max(1, p.Problem.Line));
        if (p.Object) row->setToolTip(2, sProblem + "\n" + QString::fromStdString(p.Object->FFieldSource));
    }
}

} // namespace ff
