// The viewer's document: one character on a sheet in viewer mode, and every change a player
// makes to it (typed values, check boxes, images, button clicks) with its undo step and the
// field update that follows. Windows call these and redraw; tests call them without clicking.
#pragma once

#include "model/ClassCharSheet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ff {

class TViewerDocument
{
public:
    TViewerDocument();

    TCharacterSheet& Sheet() { return *FSheet; }
    const TCharacterSheet& Sheet() const { return *FSheet; }

    // The folder installed definitions are looked up in (ends in "/" when not empty).
    void SetDefinitionRoot(const std::string& sDir);

    // A new character from a sheet definition; on failure the open character stays. The sheet's
    // script worker starts at once; its on-load event and the first field update run before
    // this returns, or, with bDeferScripts, when RunPendingScripts is called (the window calls
    // it once it shows the character) or before the first change, whichever comes first.
    bool NewCharacter(const std::string& sDefinition, std::string* psError,
                      bool bDeferScripts = false);
    // Opens a character file; on failure the open character stays. As NewCharacter.
    bool OpenCharacter(const std::string& sFile, std::string* psError, bool bDeferScripts = false);
    // Runs the on-save event, lets confirm (when given) look at the values it left and cancel
    // (false without an error), then writes the file.
    bool SaveCharacter(const std::string& sFile, std::string* psError,
                       const std::function<bool()>& confirm = {});
    // The character as its file would hold it now, without the on-save event; Modified stays.
    std::string Snapshot(std::string* psError = nullptr);
    // A character from a snapshot: modified, with sDataFile as its file (empty: a new one). Its
    // on-load event and field update run as when a file is opened.
    bool RestoreCharacter(const std::string& sBytes, const std::string& sDataFile,
                          std::string* psError);

    // Runs the on-load event and the field update a deferred opening left; false when none
    // were left.
    bool RunPendingScripts();
    bool ScriptsPending() const { return FScriptsPending; }

    // Told which script operation a limit stopped and why, once for each stop (the viewer
    // shows it in its status bar; the log has the details).
    std::function<void(const std::string&)> OnScriptStopped;

    bool Modified() const { return FSheet->Modified; }
    // The character file, empty for a new character.
    const std::string& DataFile() const { return FSheet->DataFile; }

    // Changes by the player; each records an undo step, marks the character modified and runs
    // the field update. False when nothing changed.
    bool SetFieldText(TCSObject* o, const std::string& sText);
    bool ToggleCheckBox(TCSObject* o);
    bool SetFieldImage(TCSObject* o, const std::string& sImageBytes);
    // Empties an image-select field again; false when it holds no image.
    bool RemoveFieldImage(TCSObject* o);
    // Runs the button's script, then the field update.
    void ClickButton(TCSObject* o);

    bool CanUndo() const { return !FUndo.empty(); }
    // Puts back the field's text or image before the last change, then updates the fields.
    TCSObject* Undo();

    // The objects a player fills in, in keyboard order over all pages.
    std::vector<TCSObject*> TabOrder() const;
    // The page that holds o, or -1.
    int PageOf(const TCSObject* o) const;

    // Whether the player can change this object: an editable edit field, a visible check box,
    // image-select field or button that is not read-only.
    static bool IsFillable(const TCSObject& o);

    // Runs after every change (field update); tests may count or time it.
    void UpdateFields();

private:
    struct TUndoStep
    {
        TCSObject* Object = nullptr;
        std::string Text;
        bool bImage = false;
        std::unique_ptr<TMemoryStream> Image;
    };
    void PushUndo(TCSObject* o, bool bImage);
    void Changed();
    void Reset(bool bDeferScripts);
    void ReportScriptStops();

    std::unique_ptr<TCharacterSheet> FSheet;
    std::vector<TUndoStep> FUndo;
    bool FScriptsPending = false;
};

// Keyboard order of fillable objects on one page: rows from top to bottom, left to right within
// a row. Sorted by their tops, an object joins the current row when its top lies less than half
// the height of the smaller of it and the row's smallest object below the top of the row's
// first object; otherwise it starts the next row.
std::vector<TCSObject*> ReadingOrder(const std::vector<TCSObject*>& objects);

} // namespace ff
