// View > Problems: every source problem of the sheet (page, field, problem), in the order the
// field update meets them, then the sheet script's; kept current as the document changes.
#pragma once

#include "designer/panels/SheetListDock.h"
#include "model/sources/SourceCheck.h"

namespace ff {

class TProblemsPanel : public TSheetListDock
{
    Q_OBJECT
public:
    TProblemsPanel(TDesignerDocument& doc, TScriptSyntaxChecker scriptChecker,
                   TSheetListCallbacks callbacks, QWidget* parent = nullptr);

    // The problems the list shows.
    const std::vector<TSheetSourceProblem>& Problems() const { return FProblems; }

protected:
    void Fill() override;

private:
    TScriptSyntaxChecker FScriptChecker;
    std::vector<TSheetSourceProblem> FProblems;
};

} // namespace ff
