#include "designer/document/DesignerDocument.h"

#include "model/ClassCharSheet.h"

#include <unordered_set>

namespace ff {

namespace {

// The objects selected in one list and not in the other.
std::vector<const TCSObject*> SelectionDifference(const std::vector<const TCSObject*>& a,
                                                  const std::vector<const TCSObject*>& b)
{
    const std::unordered_set<const TCSObject*> inA(a.begin(), a.end()), inB(b.begin(), b.end());
    std::vector<const TCSObject*> d;
    for (const TCSObject* o : a)
        if (!inB.count(o)) d.push_back(o);
    for (const TCSObject* o : b)
        if (!inA.count(o)) d.push_back(o);
    return d;
}

// A change of which objects are selected.
TDocumentChange SelectionChange(std::vector<const TCSObject*> objects)
{
    TDocumentChange c;
    c.What = TDocumentChange::Selection;
    c.Objects = std::move(objects);
    c.ObjectsListed = true;
    return c;
}

} // namespace

TDesignerDocument::TDesignerDocument(QObject* parent)
    : QObject(parent), FSheet(std::make_unique<TCharacterSheet>())
{
    FSheet->DesignMode = true;
    // The designer's history is the undo stack; the sheet's own snapshots would only cost
    // memory (its Modify then just sets the flag, which UpdateModified corrects).
    FSheet->SkipUndo = true;
    FUndo.setUndoLimit(UndoLimit);
    connect(&FUndo, &QUndoStack::cleanChanged, this, &TDesignerDocument::UpdateModified);
}

TDesignerDocument::~TDesignerDocument()
{
    // The steps hold objects taken out of the sheet; they go first.
    FUndo.clear();
}

bool TDesignerDocument::Edit(const QString& sText, unsigned nScope,
                             const std::function<void(TSheetEdit&)>& f)
{
    auto e = BeginEdit(nScope);
    f(*e);
    return CommitEdit(std::move(e), sText);
}

std::unique_ptr<TSheetEdit> TDesignerDocument::BeginEdit(unsigned nScope)
{
    return std::make_unique<TSheetEdit>(*FSheet, nScope);
}

bool TDesignerDocument::CommitEdit(std::unique_ptr<TSheetEdit> e, const QString& sText,
                                   int nMergeId)
{
    if (!e) return false;
    const auto selected = SelectionDifference(SelectedObjects(*FSheet), e->SelectionBefore());
    const bool bSelection = !selected.empty();
    auto cmd = TSheetEditCommand::Make(
        *e, sText, [this](const TDocumentChange& c) { StepApplied(c); }, nMergeId, FBurst);
    e.reset();
    if (!cmd) {
        UpdateModified(); // the model's own Modify may have set the flag
        if (bSelection) emit Changed(SelectionChange(selected));
        return false;
    }
    TDocumentChange c = cmd->Change();
    if (bSelection) c.What |= TDocumentChange::Selection;
    c.AddObjects(selected);
    FUndo.push(cmd.release()); // may merge into the step before, or vanish when that undoes it
    UpdateModified();
    emit Changed(c);
    return true;
}

void TDesignerDocument::StepApplied(const TDocumentChange& c)
{
    // A step that brings objects back or takes them away says so (Selection): their selection
    // comes and goes with them.
    emit Changed(c);
}

void TDesignerDocument::ChangeSelection(const std::function<void(TCharacterSheet&)>& f)
{
    const auto before = SelectedObjects(*FSheet);
    f(*FSheet);
    auto changed = SelectionDifference(SelectedObjects(*FSheet), before);
    if (changed.empty()) return;
    EndBurst(); // a nudge of other objects is another step
    emit Changed(SelectionChange(std::move(changed)));
}

void TDesignerDocument::SetCurrentPage(int n)
{
    if (FSheet->CurrentPage == n) return;
    FSheet->CurrentPage = n;
    EndBurst();
    TDocumentChange c;
    c.What = TDocumentChange::CurrentPage;
    emit Changed(c);
}

void TDesignerDocument::SetScriptText(const std::string& sText)
{
    if (FSheet->Script == sText) return;
    FSheet->Script = sText;
    TDocumentChange c;
    c.What = TDocumentChange::Scripts;
    emit Changed(c);
}

void TDesignerDocument::SetScriptModified(bool b)
{
    FScriptModified = b;
    UpdateModified();
}

void TDesignerDocument::UpdateModified()
{
    const bool b = !FUndo.isClean() || FScriptModified;
    FSheet->Modified = b;
    if (b == FModified) return;
    FModified = b;
    emit ModifiedChanged(b);
}

void TDesignerDocument::Replaced()
{
    FUndo.clear();
    FScriptModified = false;
    ++FBurst;
    UpdateModified();
    TDocumentChange c;
    c.What = TDocumentChange::Replaced;
    emit Changed(c);
    emit FileNameChanged();
}

void TDesignerDocument::NewDocument()
{
    FSheet->NewDoc();
    Replaced();
}

bool TDesignerDocument::Open(const std::string& sFile, std::string* psError)
{
    if (!FSheet->LoadFromFile(sFile, psError)) return false;
    FSheet->CurrentPage = FSheet->Pages.empty() ? -1 : 0;
    Replaced();
    return true;
}

bool TDesignerDocument::OpenAsUntitled(const std::string& sFile, std::string* psError)
{
    if (!FSheet->LoadFromFile(sFile, psError)) return false;
    FSheet->FileName.clear();
    FSheet->CurrentPage = FSheet->Pages.empty() ? -1 : 0;
    Replaced();
    return true;
}

bool TDesignerDocument::OpenRecovered(const std::string& sCopy, const std::string& sFileName,
                                      std::string* psError)
{
    if (!FSheet->LoadFromFile(sCopy, psError)) return false;
    FSheet->FileName = sFileName;
    FSheet->CurrentPage = FSheet->Pages.empty() ? -1 : 0;
    Replaced();
    FUndo.resetClean();
    UpdateModified();
    return true;
}

bool TDesignerDocument::Save(const std::string& sFile, std::string* psError)
{
    const bool bOk = FSheet->SaveToFile(sFile, psError);
    if (bOk) {
        FUndo.setClean();
        FScriptModified = false;
        emit Saved();
    }
    UpdateModified();
    emit FileNameChanged();
    return bOk;
}

} // namespace ff
