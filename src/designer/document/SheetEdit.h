// One edit of the sheet as one undo step. TSheetEdit records what the sheet looks like before a
// change; TSheetEditCommand keeps only what the change did: the page structure where it
// changed (the objects and pages taken out stay alive in the step), the attributes that
// changed (ObjectDiff.h) and the sheet's settings when they changed. Undo and redo swap those
// in and out, so objects and pages keep their identity.
#pragma once

#include "designer/document/DocumentChange.h"
#include "designer/document/ObjectDiff.h"
#include "model/ClassCharSheet.h"

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace ff {

class TCSDataStore;

// What an edit records beyond the page structure (pages, their names and print flags, and the
// objects of each page in order), which every edit records.
enum TEditScope : unsigned {
    esSelected = 1u << 0, // attributes of the selected objects of the current page
    esSettings = 1u << 1, // page setup, grid, author, events, script files, lists, data stores
};

// Which pages hold which objects, in which order.
struct TSheetShape
{
    struct TPage
    {
        TCharacterSheetPage* Page = nullptr;
        std::string Name;
        bool Print = true;
        bool operator==(const TPage&) const = default;
    };
    std::vector<TPage> Pages;
    std::vector<std::vector<TCSObject*>> Objects; // of each page of Pages
    std::int32_t CurrentPage = 0;

    static TSheetShape Of(const TCharacterSheet& cs);
};

// The settings an undo step may exchange: the stored header except the script text (which
// the script editor and its own undo keep), the lists and the data stores.
struct TSheetSettings
{
    TCSSheetHeader Header;
    std::vector<std::string> ListNames;
    std::vector<std::string> ListItems;
    std::vector<std::unique_ptr<TCSDataStore>> DataStores;

    TSheetSettings();
    ~TSheetSettings();
    static std::unique_ptr<TSheetSettings> Of(const TCharacterSheet& cs);
    // TDocumentChange flags (Setup, Lists, Scripts) of what differs from the sheet.
    unsigned DiffersFrom(const TCharacterSheet& cs) const;
    void SwapWith(TCharacterSheet& cs);
};

class TSheetEdit
{
public:
    TSheetEdit(TCharacterSheet& cs, unsigned nScope);
    ~TSheetEdit();
    TSheetEdit(const TSheetEdit&) = delete;
    TSheetEdit& operator=(const TSheetEdit&) = delete;

    TCharacterSheet& Sheet() const { return FSheet; }
    // Records o's attributes before they change. The selected objects of the current page are
    // recorded by esSelected; others that the edit changes must be touched first.
    void Touch(TCSObject* o);

    // Objects and pages that the edit takes out of the sheet go here instead of being freed
    // (DeleteSelected, CopySelectedToClipboard, DeletePage), so that undo can put them back.
    TCSObjectList Removed;
    TCSPageList RemovedPages;

    // The objects selected at the start, on every page.
    const std::vector<const TCSObject*>& SelectionBefore() const { return FSelection; }

private:
    friend class TSheetEditCommand;
    TCharacterSheet& FSheet;
    TSheetShape FBefore;
    std::vector<std::pair<TCSObject*, TCSObjectFields>> FCaptures;
    std::unordered_set<const TCSObject*> FCaptured;
    std::unique_ptr<TSheetSettings> FSettings;
    std::vector<const TCSObject*> FSelection;
};

// The selected objects of every page, in page and stacking order.
std::vector<const TCSObject*> SelectedObjects(const TCharacterSheet& cs);

// "Move %n" with 3 objects: "Move 3 objects"; with one: "Move 1 object".
QString StepText(const QString& sTemplate, int nObjects);

class TSheetEditCommand : public QUndoCommand
{
public:
    using TAppliedHook = std::function<void(const TDocumentChange&)>;

    // The undo step of a finished edit, or null when the edit changed nothing. The edit's
    // change is already done: the first redo, which QUndoStack::push runs, does nothing.
    // Steps with the same merge id (not -1) and burst merge into one.
    static std::unique_ptr<TSheetEditCommand> Make(TSheetEdit& e, const QString& sTemplate,
                                                   TAppliedHook onApplied, int nMergeId = -1,
                                                   quint64 nBurst = 0);
    ~TSheetEditCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return FMergeId; }
    bool mergeWith(const QUndoCommand* other) override;

    // What the step changes, for the views.
    TDocumentChange Change() const;
    // Objects the step changes, adds or removes.
    int ObjectCount() const { return FObjectCount; }

private:
    TSheetEditCommand(TCharacterSheet& cs) : FSheet(cs) {}
    void Apply(bool bUndo);
    bool AttributesOnly() const;

    TCharacterSheet& FSheet;
    TAppliedHook FOnApplied;
    // Page structure, only where it changed.
    std::vector<TSheetShape::TPage> FPagesBefore, FPagesAfter; // empty: the page list stays
    std::vector<TCharacterSheetPage*> FListPages;                // pages whose objects changed
    std::vector<std::vector<TCSObject*>> FListsBefore, FListsAfter;
    std::int32_t FCurrentBefore = 0, FCurrentAfter = 0;
    // What the document does not hold in the current state: removed objects and pages after
    // a redo, added ones after an undo.
    TCSObjectList FLimbo;
    TCSPageList FLimboPages;
    std::vector<TFieldSwap> FSwaps;
    std::unique_ptr<TSheetSettings> FSettings;
    TDocumentChange FChange; // its objects: those the structure changes (the swaps add theirs)
    int FObjectCount = 0;
    int FMergeId = -1;
    quint64 FBurst = 0;
    bool FApplied = true; // the edit did the first redo
};

} // namespace ff
