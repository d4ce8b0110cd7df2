// TfrmCSDesignMain: the designer's main window. It owns the designer document (the one sheet of
// the run, its undo history and selection) and binds the canvas, rulers, page tabs, script
// editor and caption to the document's change signals; other parts of the designer add their
// commands and panels through the public accessors below (see DesignerInstallers.cpp).
#pragma once

#include "designer/app/DesignerPanels.h"
#include "designer/canvas/CanvasHost.h"
#include "widgets/settings/MRU.h"
#include "widgets/settings/SheetDirectory.h"
#include "widgets/settings/WindowLayout.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;

namespace ff {

class TAppConfig;
class TCanvasMouse;
class TCharacterSheet;
class TDesignerDocument;
struct TDocumentChange;
class TDrawingTools;
class TPageRenderer;
class TPageTabs;
class TPageView;
class TRulerPanel;
class TScriptEditor;
class TfrmCSPreferences;
class TfrmEditField;
class TZoomBox;
class TZoomController;

// Where start-up looks; SystemFolders() for the real program, temporary folders in tests.
struct TDesignerEnvironment
{
    TAppFolders Folders;
};

class TfrmCSDesignMain : public QMainWindow, public ICanvasHost
{
    Q_OBJECT
public:
    explicit TfrmCSDesignMain(const TDesignerEnvironment& env, QWidget* parent = nullptr);
    ~TfrmCSDesignMain() override;

    // Start-up: folders, settings, document, command line. False when the program has to end
    // (no sheet directory chosen); the reason has then been shown.
    bool FormCreate(const QStringList& args);

    // The document and the settings.
    TDesignerDocument& Document() { return *FDoc; }
    TCharacterSheet& Sheet();
    TAppConfig& AppConfig() { return *FAppConfig; }
    TMRU& MRU() { return FMRU; }
    const std::string& SheetPath() const { return FSheetPath; }
    const std::string& ExePath() const { return FExePath; }
    const TDesignerEnvironment& Environment() const { return FEnv; }

    // Document handling.
    void UpdateCaption();
    // False when the file could not be read (the reason was shown; nothing changed).
    bool OpenFile(const std::string& sFile);
    // The same for a starter sheet: the document is a new, untitled and unchanged copy of it.
    bool OpenAsUntitled(const std::string& sFile);
    // True when a file name was present and the sheet was written.
    bool SaveSheet(bool bSaveAs);
    // Asks "Save changes?" when the document is modified; false when the user cancelled (or
    // the save failed), so the caller must not discard the document.
    bool ConfirmDiscard();
    void NewDocument();
    // A sheet from a recovery copy: modified, belonging to sFileName (empty: untitled). False
    // with the reason when the bytes are no sheet; the open document then stays.
    bool RestoreDocument(const std::string& sBytes, const std::string& sFileName,
                         std::string* psError);
    void AssignFont(QWidget* w) const;
    static QString AppExceptionText(const QString& sMessage);
    void AppException(const QString& sMessage);

    // Views. They follow the document's changes by themselves; tests that change the sheet
    // directly call them (or announce the change through the document).
    void RefreshDisplay() override;
    void RefreshObjects(const std::vector<const TCSObject*>& objects) override;
    void RepaintCanvas() override;
    void PositionRulers();
    void UpdateRulers() override;
    void SyncTabPages();
    void TabChanged(int nIndex);
    // Shows page n in the canvas, as clicking its tab does.
    void ShowPage(int n);
    bool ScriptTabActive() const;

    // Menus and toolbars, for the parts that add commands.
    QMenu* FileMenu() const { return FFileMenu; }
    QMenu* ExportMenu() const { return FExportMenu; } // shown once it has an action
    QMenu* EditMenu() const { return FEditMenu; }
    QMenu* ViewMenu() const { return FViewMenu; }
    QMenu* SheetMenu() const { return FSheetMenu; }
    QMenu* ObjectMenu() const { return FObjectMenu; }
    QMenu* HelpMenu() const { return FHelpMenu; }
    QMenu* DebugMenu() const { return FDebugMenu; } // never shown
    QMenu* ObjectPopupMenu() const { return FObjectPopup; }
    QToolBar* FileToolbar() const { return FFileToolbar; }
    // The "View" tool bar with the zoom box.
    QToolBar* ViewToolbar() const { return FViewToolbar; }
    TZoomBox* ZoomBox() const { return FZoomBox; }
    // "&Print" (Ctrl+P, also on the File toolbar): disabled until the printing part enables it
    // and connects its triggered signal.
    QAction* PrintAction() const { return FPrintAction; }
    QAction* UndoAction() const { return FUndoAction; }
    QAction* RedoAction() const { return FRedoAction; }
    // The window's action with this object name ("actEditPaste"), or null. Actions are found by
    // their names, never by their captions.
    QAction* FindAction(const QString& sName) const;

    // Panels (property toolbars and field tree).
    void SetPanels(std::unique_ptr<IDesignerPanels> panels);
    IDesignerPanels& Panels() { return *FPanels; }
    void SetObjectSpecs(TCSObject* o) override { FPanels->SetObjectSpecs(o); }
    void PopupObjectMenu(const QPoint& globalPos) override;

    // Closing: handlers run once, after the save question, only when the window really
    // closes (after the recent files are saved).
    void AddCloseHandler(std::function<void()> f) { FCloseHandlers.push_back(std::move(f)); }
    bool FormCloseQuery();
    bool UpdaterLaunching = false;
    std::string UpdaterToLaunch;

    // Widgets, for commands and tests.
    TPageView* PageView() const { return FPageView; }
    TPageRenderer& Renderer() { return *FRenderer; }
    TRulerPanel* HorzRuler() const { return FHorzRuler; }
    TRulerPanel* VertRuler() const { return FVertRuler; }
    TPageTabs* PageTabs() const { return FTabs; }
    TScriptEditor* ScriptEditor() const { return FScript; }
    TDrawingTools* DrawingTools() const { return FTools; }
    TCanvasMouse& CanvasMouse() { return *FMouse; }
    // The canvas's zoom commands (View menu, Ctrl+wheel, the zoom box).
    TZoomController& Zoom() { return *FZoom; }
    QLabel* StatusPanel(int n) const { return n == 0 ? FStatus0 : FStatus1; }
    QWidget* DesignerPanel() const { return FDesignerPanel; }
    QWidget* ScriptPanel() const { return FScriptPanel; }
    QMenu* InstalledSheetsMenu() const { return FInstalledMenu; }
    TfrmEditField& EditFieldWindow();
    TfrmCSPreferences& PreferencesWindow();

    // ICanvasHost
    void PressPointerTool() override;
    void FocusScrollBox() override;
    bool EditLabelField(std::string& sText, std::string& sName, std::string& sSource,
                        const TCSObject* pBeside = nullptr) override;

    // File dialogs go through this, so that tests can answer them. Empty: cancelled.
    std::function<QString(bool bSave, const QString& sDir)> FileDialogHook;

signals:
    void DocumentChanged(); // after New and Open (the document's Changed says more)

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void InitApp();
    void InitParams(const QStringList& args);
    void LoadPreferences();
    void SavePreferences();
    // Where the window's size, place and tool-bar layout are kept between runs.
    TWindowLayoutStore WindowLayoutStore() const;
    void FormClose();
    void BuildWidgets();
    void BuildMenus();
    void BuildFileMenu();
    void ToolChosen(int tool);
    void FillInstalledSheets();
    void AfterDocumentLoaded();
    void OnDocumentChanged(const TDocumentChange& c);
    void ConnectDocument();
    // Opens sFile into the document (untitled: as a new sheet); says why it cannot.
    bool LoadDocument(const std::string& sFile, bool bUntitled);
    QString AskFileName(bool bSave, const QString& sDir);
    bool ConfirmLossyText();

    // File commands.
    void CmdNew();
    void CmdOpen();
    void CmdSaveAndInstall();
    void CmdPreferences();

    // The zoom the canvas had when the designer last ran (1 when none), and remembering it.
    double SavedZoom() const;
    void SaveZoom(double dZoom) const;

    TDesignerDocument* FDoc = nullptr; // a child of the window
    std::string FSheetPath;
    std::string FExePath;
    std::unique_ptr<TAppConfig> FAppConfig;
    TDesignerEnvironment FEnv;
    TMRU FMRU;
    bool FClosed = false;
    std::string FSaveDialogDir; // where the save dialog starts instead of the file's folder

    std::unique_ptr<IDesignerPanels> FPanels;
    std::unique_ptr<TPageRenderer> FRenderer;
    std::unique_ptr<TCanvasMouse> FMouse;
    std::vector<std::function<void()>> FCloseHandlers;

    QStackedWidget* FWorkArea = nullptr;
    QWidget* FDesignerPanel = nullptr;
    QWidget* FScriptPanel = nullptr;
    TPageView* FPageView = nullptr;
    TRulerPanel* FHorzRuler = nullptr;
    TRulerPanel* FVertRuler = nullptr;
    TPageTabs* FTabs = nullptr;
    TScriptEditor* FScript = nullptr;
    TDrawingTools* FTools = nullptr;
    QLabel* FStatus0 = nullptr;
    QLabel* FStatus1 = nullptr;

    QMenu* FFileMenu = nullptr;
    QMenu* FInstalledMenu = nullptr;
    QMenu* FExportMenu = nullptr;
    QMenu* FEditMenu = nullptr;
    QMenu* FViewMenu = nullptr;
    QMenu* FSheetMenu = nullptr;
    QMenu* FObjectMenu = nullptr;
    QMenu* FHelpMenu = nullptr;
    QMenu* FDebugMenu = nullptr;
    QMenu* FObjectPopup = nullptr;
    QToolBar* FFileToolbar = nullptr;
    QToolBar* FViewToolbar = nullptr;
    TZoomBox* FZoomBox = nullptr;
    TZoomController* FZoom = nullptr;
    QAction* FPrintAction = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FRedoAction = nullptr;
    QAction* FMRUItems[3] = {nullptr, nullptr, nullptr};
    QAction* FMRUDivider = nullptr;
    std::vector<QAction*> FInstalledItems;

    TfrmEditField* FEditField = nullptr;
    TfrmCSPreferences* FPreferences = nullptr;
};

// Adds the commands and panels of the other parts of the designer (one line each).
void InstallDesignerExtensions(TfrmCSDesignMain& w);

} // namespace ff
