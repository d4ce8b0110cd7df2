/*
 * Holds one character sheet in viewer mode and puts every player change through the same path.
 * Pending on-load scripts run first, an undo step records the old text or image, the object
 * changes, and Changed marks the sheet modified, updates the fields and reports script stops.
 * Every load goes through Reset, which empties the undo list, selects the first page, clears
 * Modified, prepares the script runner and runs the on-load event now or leaves it pending.
 * ReadingOrder turns each page's fillable objects into keyboard order for TabOrder.
 */
#include "viewer/ViewerDocument.h"

#include "scripting/host/ScriptRunner.h"

#include <algorithm>

namespace ff {

namespace {

// Undo reaches this many changes back.
constexpr size_t kUndoDepth = 200;

} // namespace

TViewerDocument::TViewerDocument() : FSheet(std::make_unique<TCharacterSheet>())
{
    FSheet->DesignMode = false;
    FSheet->ShowFields = true;
    // The on-load event runs once the character is complete and, in the window, shown.
    FSheet->DeferLoadEvent = true;
}

void TViewerDocument::SetDefinitionRoot(const std::string& sDir)
{
    FSheet->DefinitionRootDirectory = sDir;
}

void TViewerDocument::Reset(bool bDeferScripts)
{
    // Undo steps point into the previous sheet's objects, so they cannot outlive a load.
    FUndo.clear();
    // -1 stands for a sheet with no pages.
    FSheet->CurrentPage = FSheet->Pages.empty() ? -1 : 0;
    FSheet->Modified = false;
    // The worker starts now, while the window shows the character.
    if (TScriptRunner* r = GetScriptRunner()) r->Prepare(*FSheet);
    // Set before the call below, so one path runs the pending work both now and when it is
    // deferred.
    FScriptsPending = true;
    if (!bDeferScripts) RunPendingScripts();
}

bool TViewerDocument::RunPendingScripts()
{
    if (!FScriptsPending) return false;
    // Cleared before the event runs, so each load runs its on-load event at most once.
    FScriptsPending = false;
    // Saved and restored, so on-load scripts and the first field update do not make a freshly
    // loaded character count as modified.
    const bool bModified = FSheet->Modified;
    FSheet->RunOnLoadEvent();
    UpdateFields();
    FSheet->Modified = bModified;
    ReportScriptStops();
    return true;
}

void TViewerDocument::ReportScriptStops()
{
    const std::string s = TakeScriptStopNote();
    if (!s.empty() && OnScriptStopped) OnScriptStopped(s);
}

bool TViewerDocument::NewCharacter(const std::string& sDefinition, std::string* psError,
                                   bool bDeferScripts)
{
    if (!FSheet->LoadFromFile(sDefinition, psError)) return false;
    // The sheet remembers no file for a new character, so DataFile() is empty.
    FSheet->DataFile.clear();
    Reset(bDeferScripts);
    return true;
}

bool TViewerDocument::OpenCharacter(const std::string& sFile, std::string* psError,
                                    bool bDeferScripts)
{
    if (!FSheet->LoadDataFromFile(sFile, psError)) return false;
    Reset(bDeferScripts);
    return true;
}

bool TViewerDocument::SaveCharacter(const std::string& sFile, std::string* psError,
                                    const std::function<bool()>& confirm)
{
    // Pending on-load work runs first, so the on-save event sees a complete character.
    RunPendingScripts();
    FSheet->RunOnSaveDataEvent();
    // A refusal from confirm leaves bOk false and psError untouched.
    bool bOk = !confirm || confirm();
    if (bOk) bOk = FSheet->WriteDataToFile(sFile, psError);
    // Stops are reported whether or not the file was written.
    ReportScriptStops();
    return bOk;
}

std::string TViewerDocument::Snapshot(std::string* psError)
{
    TMemoryStream ms;
    // An empty string means failure; psError tells why.
    if (!FSheet->WriteDataSnapshot(ms, psError)) return {};
    return ms.Bytes();
}

bool TViewerDocument::RestoreCharacter(const std::string& sBytes, const std::string& sDataFile,
                                       std::string* psError)
{
    TMemoryStream ms(sBytes);
    if (!FSheet->LoadDataFromStream(ms, false, psError)) return false;
    // Reset clears Modified and DataFile's meaning for undo, so both are set after it.
    Reset(false);
    FSheet->DataFile = sDataFile;
    FSheet->Modified = true;
    return true;
}

void TViewerDocument::UpdateFields()
{
    FSheet->UpdateFields();
}

void TViewerDocument::PushUndo(TCSObject* o, bool bImage)
{
    TUndoStep step;
    step.Object = o;
    step.bImage = bImage;
    if (bImage) {
        // An empty field stores no stream, so undoing sets Image back to null.
        if (o->Image) step.Image = std::make_unique<TMemoryStream>(o->Image->Bytes());
    } else {
        step.Text = o->FText;
    }
    // At 200 steps the oldest goes first: the 201st change drops the very first step.
    if (FUndo.size() >= kUndoDepth) FUndo.erase(FUndo.begin());
    FUndo.push_back(std::move(step));
}

void TViewerDocument::Changed()
{
    FSheet->Modified = true;
    UpdateFields();
    ReportScriptStops();
}

bool TViewerDocument::SetFieldText(TCSObject* o, const std::string& sText)
{
    RunPendingScripts();
    // Checked after pending scripts, since the on-load event may already have set this text.
    if (!o || o->FText == sText) return false;
    PushUndo(o, false);
    o->FText = sText;
    Changed();
    return true;
}

bool TViewerDocument::ToggleCheckBox(TCSObject* o)
{
    RunPendingScripts();
    if (!o || o->FTypeID != CS_CHECKBOX) return false;
    PushUndo(o, false);
    o->SetChecked(!o->GetChecked());
    Changed();
    return true;
}

bool TViewerDocument::SetFieldImage(TCSObject* o, const std::string& sImageBytes)
{
    RunPendingScripts();
    if (!o || o->FTypeID != CS_IMAGESELECT) return false;
    // The same image bytes again is no change and records no step.
    if (o->Image && o->Image->Bytes() == sImageBytes) return false;
    PushUndo(o, true);
    TMemoryStream ms(sImageBytes);
    FSheet->SetImage(o, ms);
    Changed();
    return true;
}

bool TViewerDocument::RemoveFieldImage(TCSObject* o)
{
    if (!o || o->FTypeID != CS_IMAGESELECT || !o->Image) return false;
    PushUndo(o, true);
    o->Image.reset();
    Changed();
    return true;
}

void TViewerDocument::ClickButton(TCSObject* o)
{
    RunPendingScripts();
    if (!o || o->FTypeID != CS_BUTTON) return;
    FSheet->RunButtonClick(o);
    // A button's script may change any field; there is no cheap way to tell.
    Changed();
}

TCSObject* TViewerDocument::Undo()
{
    RunPendingScripts();
    if (FUndo.empty()) return nullptr;
    // The step is removed, so each call goes one change further back; nothing is kept for redo.
    TUndoStep step = std::move(FUndo.back());
    FUndo.pop_back();
    TCSObject* o = step.Object;
    if (step.bImage)
        o->Image = std::move(step.Image);
    else
        o->FText = step.Text;
    Changed();
    return o;
}

// Edit fields use their own editability test; the other three kinds need only be visible and not
// read-only.
bool TViewerDocument::IsFillable(const TCSObject& o)
{
    switch (o.FTypeID) {
    case CS_EDIT:
        return o.isEditable();
    case CS_CHECKBOX:
    case CS_IMAGESELECT:
    case CS_BUTTON:
        return o.FVisible && !o.FReadOnly;
    default:
        return false;
    }
}

// A linear search over every page's objects.
int TViewerDocument::PageOf(const TCSObject* o) const
{
    for (size_t i = 0; i < FSheet->Pages.size(); ++i)
        for (const auto& p : FSheet->Pages[i]->Objects)
            if (p.get() == o) return static_cast<int>(i);
    return -1;
}

// Pages in order, each page's fillable objects in reading order, so tabbing runs page by page.
std::vector<TCSObject*> TViewerDocument::TabOrder() const
{
    std::vector<TCSObject*> order;
    for (const auto& page : FSheet->Pages) {
        std::vector<TCSObject*> fillable;
        for (const auto& o : page->Objects)
            if (IsFillable(*o)) fillable.push_back(o.get());
        for (TCSObject* o : ReadingOrder(fillable))
            order.push_back(o);
    }
    return order;
}

std::vector<TCSObject*> ReadingOrder(const std::vector<TCSObject*>& objects)
{
    struct TItem
    {
        TCSObject* Object;
        TRectF Box;
    };
    std::vector<TItem> items;
    items.reserve(objects.size());
    for (TCSObject* o : objects) {
        // Corners may come in any order; the box is normalised so Top is the smaller y and Left
        // the smaller x.
        TRectF r = o->BoundBox();
        items.push_back({o, {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom),
                             std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)}});
    }
    // Top first, then left; the stable sort keeps the input order for equal boxes.
    std::stable_sort(items.begin(), items.end(), [](const TItem& a, const TItem& b) {
        return a.Box.Top < b.Box.Top || (a.Box.Top == b.Box.Top && a.Box.Left < b.Box.Left);
    });
    std::vector<TCSObject*> out;
    out.reserve(items.size());
    auto height = [](const TItem& it) { return it.Box.Bottom - it.Box.Top; };
    for (size_t i = 0; i < items.size();) {
        // Tops that differ by less than half the smaller height are one row, so fields that
        // sit a little higher or lower than their neighbours still read left to right.
        double dMinHeight = height(items[i]);
        size_t j = i + 1;
        // The threshold is measured from the row's first top. Example: first top 100, height 20,
        // next top 104, height 10: min(20,10)/2 = 5 and 104 < 105, so it joins the row; a top of
        // 106 would start the next row.
        while (j < items.size() &&
               items[j].Box.Top < items[i].Box.Top + std::min(dMinHeight, height(items[j])) / 2) {
            dMinHeight = std::min(dMinHeight, height(items[j]));
            ++j;
        }
        // Within the row only left positions count, so a field set slightly higher still follows
        // its left neighbour.
        std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                         items.begin() + static_cast<std::ptrdiff_t>(j),
                         [](const TItem& a, const TItem& b) { return a.Box.Left < b.Box.Left; });
        for (size_t k = i; k < j; ++k)
            out.push_back(items[k].Object);
        i = j;
    }
    return out;
}

} // namespace ff
