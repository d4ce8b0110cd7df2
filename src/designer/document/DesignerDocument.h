// TDesignerDocument: the designer's editing state in one place, the sheet, its undo history
// (a QUndoStack of one step per user gesture) and the selection, and the one voice that tells
// the views what changed. The canvas, rulers, tabs, toolbars, field tree and caption subscribe
// to Changed, ModifiedChanged and FileNameChanged instead of being refreshed one by one.
//
// Every change of the sheet's content goes through Edit (or BeginEdit/CommitEdit for a gesture
// spanning several events); selection and page switches go through ChangeSelection and
// SetCurrentPage. "Modified" is true exactly when the undo stack is away from its saved index
// or the script editor has unsaved typing.
#pragma once

#include "designer/document/DocumentChange.h"
#include "designer/document/SheetEdit.h"

#include <QObject>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <string>

namespace ff {

class TCharacterSheet;

class TDesignerDocument : public QObject
{
    Q_OBJECT
public:
    // Steps kept by the undo history; each holds only what its gesture changed.
    static constexpr int UndoLimit = 100;

    explicit TDesignerDocument(QObject* parent = nullptr);
    ~TDesignerDocument() override;

    TCharacterSheet& Sheet() { return *FSheet; }
    const TCharacterSheet& Sheet() const { return *FSheet; }
    QUndoStack& UndoStack() { return FUndo; }

    // ---- editing: one undo step per call ----
    // Runs f as one step named sText ("%n" stands for the objects it changed: "Move %n" becomes
    // "Move 3 objects"); nothing is recorded when f changes nothing. True when a step was made.
    bool Edit(const QString& sText, unsigned nScope, const std::function<void(TSheetEdit&)>& f);
    // A gesture spanning several events (a drag): begun at its start, committed at its end.
    std::unique_ptr<TSheetEdit> BeginEdit(unsigned nScope);
    // Steps with the same merge id (not -1) made within one burst become one step.
    bool CommitEdit(std::unique_ptr<TSheetEdit> e, const QString& sText, int nMergeId = -1);
    // Ends the current burst: the next mergeable step starts a new one.
    void EndBurst() { ++FBurst; }

    // ---- no undo steps: what the user looks at ----
    // Runs f, which changes selection flags only, and tells the views when it changed.
    void ChangeSelection(const std::function<void(TCharacterSheet&)>& f);
    void SetCurrentPage(int n);
    // The script editor's text became sText (typing has its own undo in the editor).
    void SetScriptText(const std::string& sText);
    // Whether the script editor has typing that is not saved.
    void SetScriptModified(bool b);
    // Tells the views about a change made to the sheet outside the edits (tests, start-up).
    void Announce(const TDocumentChange& c) { emit Changed(c); }

    // ---- the document as a whole ----
    void NewDocument();
    // False with the reason when the file cannot be read; the open document stays then.
    bool Open(const std::string& sFile, std::string* psError = nullptr);
    // Opens a recovery copy as the sheet sFileName (empty: an unsaved one); modified until the
    // next save, whatever is undone, since none of it is saved.
    bool OpenRecovered(const std::string& sCopy, const std::string& sFileName,
                       std::string* psError = nullptr);
    // False with the reason when it cannot be written; the document stays modified then.
    bool Save(const std::string& sFile, std::string* psError = nullptr);
    bool IsModified() const { return FModified; }

    // Grid steps the next paste lands below and right of the copied objects.
    int NextPasteOffset = 1;

signals:
    void Changed(const TDocumentChange& c);
    void ModifiedChanged(bool bModified);
    void FileNameChanged();
    // The document was written: the script editor's text is now the saved one.
    void Saved();

private:
    void StepApplied(const TDocumentChange& c);
    void UpdateModified();
    void Replaced();

    std::unique_ptr<TCharacterSheet> FSheet;
    QUndoStack FUndo;
    bool FScriptModified = false;
    bool FModified = false;
    quint64 FBurst = 0;
};

} // namespace ff
