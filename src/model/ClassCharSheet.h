// The sheet document: pages of sheet objects, page geometry and grid, scripts and events, named
// lists, data stores, and the designer's working state (tool, object being drawn, clipboard,
// undo history).
#pragma once

#include "model/ClassCSObject.h"
#include "model/ObjectKinds.h"
#include "model/SheetHeaderTable.h"
#include "model/ViewScale.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ff {

class TCSDataStore;
class TCharacterSheet;
class TAppStreamWriter;
class TBitmap;
class TScriptEngineState;
class TScriptSession;
class TSheetNameBinder;
class TToken;

// The sheet the script functions and the expression function lookup work on.
extern TCharacterSheet* ActiveScriptSheet;

// Looks on while a page's objects are drawn one by one: Before may leave an object out (false),
// After follows each one drawn.
class TObjectDrawObserver
{
public:
    virtual ~TObjectDrawObserver() = default;
    virtual bool Before(const TCSObject& o) = 0;
    virtual void After(const TCSObject& o) = 0;
};

class TCharacterSheetPage
{
public:
    std::string Name;
    bool Print = true;
    std::vector<std::unique_ptr<TCSObject>> Objects; // index 0 is the bottom
    bool Expanded = false;                           // field-tree state; not stored or cloned

    // Same name and print flag, a clone of every object in order.
    std::unique_ptr<TCharacterSheetPage> Clone() const;
    void Clear();
    // The page record of the sheet definition (model/files/); false when it is damaged.
    // afterPart, when given, runs after the name (with null) and after each object's record, so
    // a caller can tell which part the writer refused.
    void SaveToStream(TAppStreamWriter& w,
                      const std::function<void(const TCSObject*)>& afterPart = {}) const;
    bool LoadFromStream(TAppStreamWriter& w);
};

using TCSPageList = std::vector<std::unique_ptr<TCharacterSheetPage>>;
using TCSObjectList = std::vector<std::unique_ptr<TCSObject>>;
using TCSIteratePageFunc = std::function<void(TCharacterSheetPage& page, TCSObject& o, int index)>;

// The stored header fields are the members of TCSSheetHeader (model/SheetHeaderTable.h).
class TCharacterSheet : public TCSSheetHeader
{
public:
    TCharacterSheet();
    ~TCharacterSheet();
    TCharacterSheet(const TCharacterSheet&) = delete;
    TCharacterSheet& operator=(const TCharacterSheet&) = delete;

    std::string Name;
    std::string FileName;
    std::string DataFile;
    std::string DefinitionRootDirectory;
    bool Modified = false;
    std::vector<TCSPageList> UndoHistory; // snapshots, oldest first, at most 10
    bool SkipUndo = false;
    std::int32_t CurrentPage = 0;
    bool DesignMode = false;
    bool DebugMode = false;
    bool PrintMode = false;
    TColor HighlightColor = CS_BASE_HIGHLIGHT_COLOR;
    TCSPageList Pages;
    TCSObjectList Clipboard;
    std::vector<std::string> ListNames;
    std::vector<std::string> ListItems; // items of list i, each line ending in CR LF
    std::vector<std::unique_ptr<TCSDataStore>> DataStores;
    TCSDrawTool CurrentTool = dtSelect;
    std::unique_ptr<TCSObject> ActiveDrawingObject; // being drawn, not yet on a page
    TCSObject* ActiveEditingObject = nullptr;       // whose node is dragged; not owned
    std::int32_t SelectedNode = 0;
    bool ShowFields = false;

    // Life cycle.
    void Clear();
    void NewDoc();
    void Modify();

    // Drawing (rendering/): background and the current page onto a device, on screen at the
    // view's scale (CS_DPI x zoom x device pixel ratio), on a printer at its own resolution;
    // one page as a new bitmap at CS_DPI, null for a page number out of range.
    void Draw(TGraphicsDevice& Canvas, const TViewScale& view = {});
    void DrawBackground(TGraphicsDevice& Canvas, const TViewScale& view = {});
    // What Draw puts over the background: the current page's objects and the one being drawn.
    void DrawPage(TGraphicsDevice& Canvas, const TViewScale& view = {},
                  TObjectDrawObserver* pObserver = nullptr);
    std::unique_ptr<TBitmap> GetPageBitmap(int nPage);

    // Printing (output/): every page whose Print flag is set, one printer page each, at true
    // size on the current printer (output/PrintJob.h); nothing when no page is ticked. With
    // bExistingJob the caller has started the job and ends it. False with a one-line reason
    // when there is no printer or it fails; mode flags and current page come back either way.
    bool Print(bool bShowFields, bool bExistingJob, std::string* psError = nullptr);

    // Pages.
    TCharacterSheetPage* GetCurrentPage() const;
    TCharacterSheetPage* NewPage();
    // pRemoved, when given, receives the page instead of it being freed (the designer's undo
    // keeps it).
    void DeletePage(int n, TCSPageList* pRemoved = nullptr);
    void MoveCurrentPageUp();
    void MoveCurrentPageBack();
    void IteratePage(const TCSIteratePageFunc& f);
    // Every object: pages in order, each page from its top object down. Not owning.
    std::vector<TCSObject*> AllObjects() const;

    // Units.
    double p2u(int p) const;
    int u2p(double d) const;
    double SnapCoord(double n) const;

    // Drawing-tool state.
    void NewActiveDrawingObject(TCSDrawTool dt);
    void AddActiveDrawingPoint(int x, int y);
    void SetActiveDrawingPoint(int n, int x, int y);
    // The same at a point in inches, snapped to the grid when snapping is on: a zoomed view
    // maps the mouse through its TViewScale and calls these.
    void AddActiveDrawingPointAt(TPointF p);
    void SetActiveDrawingPointAt(int n, TPointF p);
    void AddToPage();

    // Selection and hit testing (inches).
    bool SelectObjects(double x, double y, double d, bool bAccum);
    void SelectInRect(double x1, double y1, double x2, double y2);
    void SelectAll(bool b);
    void SelectAllGlobal(bool b);
    void InvertSelection();
    void SelectByName(const std::string& sFieldName);
    TCSObject* GetFirstSelected() const;
    TCSObject* HoverSelect(double x, double y, double d) const;
    int SelectNode(double x, double y, double d);
    TCSObject* TabField(const TCSObject* o, bool bForward) const;

    // Field lookup.
    TCSObject* GetField(std::string_view sField) const;
    TCSObject* GetFieldOfType(std::string_view sField, int nTypeID) const;
    int GetFieldPage(std::string_view sField) const;
    TCharacterSheetPage* GetObjectPage(const TCSObject* o) const;
    void SetField(std::string_view sField, const std::string& sVal);
    std::string GatherNotes() const;
    // The field index is this sheet's own: its operations mark it stale, and objects added to
    // or removed from its pages directly are noticed. Code that renames objects already on a
    // page, or swaps objects in place, without the sheet's own operations calls this.
    void FieldNamesChanged() const;
    // Binds the names of native sources to fields once; the field update installs it in every
    // engine. Its bindings are invalidated with the field index.
    TSheetNameBinder& NameBinder() const { return *FNameBinder; }

    // Lists.
    int FindList(std::string_view s) const;
    void AddList(const std::string& s);
    std::string GetList(std::string_view s) const;
    void SetList(const std::string& s, const std::string& t);
    void DeleteList(std::string_view s);
    TCSDataStore* GetDataStore(std::string_view sName) const;

    // Sheet definition files (model/files/). Failures return false with a one-line reason in
    // *psError. LoadFromStream clears the sheet first and leaves it empty when the record is
    // bad; LoadFromFile keeps the open document on any failure; a failed save keeps the old
    // file, FileName and Modified.
    bool SaveToStream(TStream& s, std::string* psError = nullptr);
    bool LoadFromStream(TStream& s, std::string* psError = nullptr);
    bool SaveToFile(const std::string& sFile, std::string* psError = nullptr);
    bool LoadFromFile(const std::string& sFile, std::string* psError = nullptr);
    std::int32_t GetRevisionFromFile(const std::string& sFile) const;

    // Character data files (persistence/): one character's values, page print flags and
    // chosen images, with a copy of the definition. Failures return false with a one-line
    // reason in *psError; a failed load leaves the open sheet as it was, a failed save keeps
    // the previous file, DataFile and Modified.
    bool SaveDataToStream(TStream& s, std::string* psError = nullptr);
    bool SaveDataToFile(const std::string& sFile, std::string* psError = nullptr);
    bool LoadDataFromStream(TStream& s, bool bPreferFile, std::string* psError = nullptr);
    bool LoadDataFromFile(const std::string& sFile, std::string* psError = nullptr,
                          bool bPreferFile = false);
    // SaveDataToFile without the on-save event, for callers that run the event first and check
    // the values it leaves before writing.
    bool WriteDataToFile(const std::string& sFile, std::string* psError = nullptr);
    // The character file as it stands, without the event and leaving Modified and DataFile
    // alone: a copy of the work in progress.
    bool WriteDataSnapshot(TStream& s, std::string* psError = nullptr);

    // The whole sheet as one web page in sFile, its images as <id>.png beside it (output/).
    // False with the file system's reason in *psError when the page or an image cannot be
    // written; the previous page is then left as it was.
    bool SaveAsHTML(const std::string& sFile, std::string* psError = nullptr);

    // Data stores and the list operations scripts use (model/files/).
    void CompileDataStores();
    void ClearDataStores();
    void LoadList(const std::string& sList, const std::string& sCol);
    void CombineDataStore(const std::string& sTarget, const std::string& sSource);
    std::string Lookup(std::string_view sStore, std::string_view sKey, std::string_view sCol) const;
    void AddToList(const std::string& sList, const std::string& sItem);

    // Script files and events around loading and saving.
    void CompileExternalScriptFiles();
    // The files the script-file and data-store lists name that exist outside the sheet's
    // folder: what a shared sheet could make a save read from the user's computer. Each name
    // once, in list order, with the file it reaches. The sheet's folder is that of FileName,
    // or of sSaveTarget for a sheet not saved yet.
    struct TOutsideFile
    {
        std::string Name; // as listed, trimmed
        std::string Path;
    };
    std::vector<TOutsideFile> OutsideFiles(const std::string& sSaveTarget = {}) const;
    // The listed names (as OutsideFiles gives them) that gathering may read although they
    // lie outside the sheet's folder; every other such file is skipped. Not stored; emptied
    // with the document.
    std::vector<std::string> AllowedOutsideFiles;
    void RunOnLoadEvent();
    void RunOnSaveDataEvent();

    // Field update (FieldUpdate.cpp): evaluates the field sources until no text changes, runs
    // event handlers, button scripts and script code, with the trace in the script debug log.
    void UpdateFields();
    void UpdateFields2();
    bool GetExpressionVar(const std::string& sIdentifier, TToken& tVal);
    void RunEvent(const std::string& sCode);
    void RunCode(const std::string& sCode);
    void RunButtonClick(TCSObject* o);
    // The script engine's state for this sheet (compiled code, offered objects), kept between
    // operations by the engine binding; null until a script first runs.
    std::unique_ptr<TScriptEngineState> ScriptEngineState;
    // The script worker that runs this sheet's scripts (scripting/host/ScriptRunner.h); null
    // until the program's runner starts one. Clear drops both: a new document starts afresh.
    std::unique_ptr<TScriptSession> ScriptSession;
    // Loading leaves the on-load event to the caller (the viewer runs it once its window shows
    // the character).
    bool DeferLoadEvent = false;

    // Images.
    TCSObject* InsertImage(TMemoryStream& s);
    TCSObject* InsertImage(const std::string& sFile);
    void SetImage(TCSObject* o, TMemoryStream& s);
    void SetImage(TCSObject* o, const std::string& sFile);

    std::string UniqueFieldName(const std::string& s) const;

    // Editing operations on the selected objects of the current page.
    void Undo();
    void ClearUndo();
    void MoveSelected(double dx, double dy);
    void SnapSelected();
    // pRemoved, when given, receives the removed objects instead of them being freed.
    void DeleteSelected(TCSObjectList* pRemoved = nullptr);
    void BringSelectedToFront();
    void SendSelectedToBack();
    void MoveSelectedForward();
    void MoveSelectedBack();
    void AlignSelectedLeft();
    void AlignSelectedRight();
    void AlignSelectedTop();
    void AlignSelectedBottom();
    void SpaceSelectedVert();
    void SpaceSelectedHorz();
    void CopySelectedToClipboard(bool bCut, TCSObjectList* pRemoved = nullptr);
    void Paste();
    void ClearClipboard();
    void AddBulkLabels(const std::vector<std::string>& s, const std::string& FontName,
                       double FontSize);
    void ConfigureObjects(int nAttrib, const std::string& sVal, int nVal, double dVal, bool bVal);
    void ConfigBool(int nAttrib, bool bVal);
    void ConfigInt(int nAttrib, int nVal);
    void ConfigDouble(int nAttrib, double dVal);
    void ConfigStr(int nAttrib, const std::string& sVal);
    static TRectF GetGroupBounds(const std::vector<TCSObject*>& List);

    // Placement beyond the alignments above (PlacementOperations.cpp), on the selected objects
    // of the current page, locked ones included as the alignments do.
    // Centres on one vertical line (Horz) or one horizontal line (Vert): the centre line of the
    // objects' common bounds.
    void AlignSelectedHorzCentres();
    void AlignSelectedVertCentres();
    // Each object takes the width (height) of the first selected object, its left (top) edge
    // staying. Labels keep the size of their text; objects without extent on that axis stay.
    void SizeSelectedSameWidth();
    void SizeSelectedSameHeight();
    // The common bounding box of the selected objects; false without a selected object.
    bool SelectedBounds(TRectF& r) const;
    // Moves and scales the selected objects so that their common bounding box becomes r
    // (inches). An axis whose box has no extent only moves.
    void PlaceSelected(const TRectF& r);
    static void ClearList(TCSObjectList& s);
    static void ClearList(TCSPageList& s);

private:
    void AlignSelected(bool bHorizontal, bool bMin);
    void SpaceSelected(bool bVertical);

    // Field index: every object under a case-blind hash of its name, sorted by hash and then
    // by AllObjects order, with its position so that a hit can be verified without touching a
    // freed object.
    struct TFieldIndexEntry
    {
        std::uint64_t Hash;
        std::int32_t Seq;
        TCSObject* Object;
        std::int32_t Page;
        std::int32_t Index;
    };
    void RebuildFieldIndex() const;
    bool EntryValid(const TFieldIndexEntry& e) const;
    template <class Pred>
    const TFieldIndexEntry* FindIndexed(std::string_view sField, Pred pred) const;

    mutable std::vector<TFieldIndexEntry> FFieldIndex;
    // Object count of each page when the index was built: objects added to or taken from a
    // page without the sheet's operations show there.
    mutable std::vector<std::size_t> FFieldIndexShape;
    bool FieldIndexShapeChanged() const;
    mutable bool FFieldIndexBuilt = false;
    std::unique_ptr<TSheetNameBinder> FNameBinder;
};

} // namespace ff
