// TfrmViewerMain: the viewer's main window. File menu (New Character from the installed sheets,
// Open, recent files, Save, Save As, Print, Export > PDF), Edit > Undo, View (zoom, debug log),
// page tabs above the page, a status bar with the latest script message and the number of
// script errors, and the question before unsaved changes are dropped.
#pragma once

#include "viewer/ViewerDocument.h"
#include "viewer/ViewerScriptLog.h"
#include "widgets/settings/MRU.h"
#include "widgets/settings/SheetDirectory.h"
#include "widgets/settings/WindowLayout.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTabBar;
class QToolButton;

namespace ff {

class TAutoRecovery;
class TfrmPrintSheet;
class TViewerPageView;
class TViewerZoom;
class TZoomBox;

struct TViewerEnvironment
{
    TAppFolders Folders;
    // Recent files, the zoom and the last printer go to the user's settings; tests use an ini
    // file instead.
    std::string MRUIniFile;
};

class TfrmViewerMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmViewerMain(const TViewerEnvironment& env, QWidget* parent = nullptr);
    ~TfrmViewerMain() override;

    // Start-up: finds (or asks for) the sheet directory, then opens the file of the command
    // line, if any. bTest: the designer's "Test in Viewer" (not added to the recent files).
    void FormCreate(const std::string& sFile, bool bTest);

    TViewerDocument& Document() { return FDoc; }
    TViewerPageView& PageView() { return *FView; }
    QTabBar& Tabs() { return *FTabs; }
    // Script lines: RunViewer installs it as the sink of the script debug log.
    TViewerScriptLog& ScriptLog() { return FScriptLog; }
    QLabel* StatusLabel() const { return FStatus; }
    QToolButton* ScriptErrorsButton() const { return FErrorsButton; }
    const std::string& SheetPath() const { return FSheetPath; }

    // Commands, also used by tests. Each reports its failure in a message box and returns
    // false; a cancelled question or dialog returns false without a message.
    // A .chr (by its signature) opens as a character, anything else starts a new one.
    bool OpenFile(const std::string& sFile, bool bAddToRecent = true);
    bool NewCharacter(const std::string& sDefinition, bool bAddToRecent = true);
    bool Open();
    bool Save();
    bool SaveAs(const std::string& sFile = {});
    bool Print();
    bool ExportPdf(const std::string& sFile = {});
    // File > Export > Fillable PDF...: the character as a PDF form; the file written, or "".
    std::string ExportFillablePdf();
    void Undo();
    void ZoomIn();
    void ZoomOut();
    void ActualSize();
    void FitWidth();
    void FitPage();
    TViewerZoom& Zoom() { return *FZoom; }
    QScrollArea& ScrollArea() { return *FScroll; }
    // View > Scripting Debug Log.
    void ShowScriptLog();
    // At start-up: offers the work a viewer that ended without closing left unsaved; true when
    // a character was restored.
    bool OfferRecoveredWork();
    TAutoRecovery& Recovery() { return *FRecovery; }
    // What the open character is called in the caption and in its recovery copy.
    QString DocumentTitle() const;
    // Asks about unsaved changes: true when the window may close (or drop the character).
    bool CloseQuery();

    // The installed sheet definitions offered by File > New Character.
    std::vector<std::string> InstalledSheets() const;
    QMenu* FileMenu() const { return FFileMenu; }
    QMenu* NewCharacterMenu() const { return FNewMenu; }
    QAction* SaveAction() const { return FSaveAction; }
    // The last failure shown to the user (tests read it).
    const QString& LastError() const { return FLastError; }

protected:
    void closeEvent(QCloseEvent* e) override;
    TWindowLayoutStore WindowLayoutStore() const;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CreateMenus();
    void FillNewCharacterMenu();
    void AfterDocumentLoaded(bool bAddToRecent);
    void SyncTabs();
    void UpdateCaption();
    void AddRecent(const std::string& sFile);
    void ShowError(const QString& s);
    void ShowScriptErrors(int n);
    void StartRecovery();
    QString ReadSetting(const QString& sGroup, const QString& sKey) const;
    void WriteSetting(const QString& sGroup, const QString& sKey, const QString& sValue);
    std::string AskSaveFile(const QString& sCaption, const QString& sFilter,
                            const QString& sSuggested);

    TViewerEnvironment FEnv;
    std::string FSheetPath;
    TViewerDocument FDoc;
    TViewerPageView* FView = nullptr;
    QScrollArea* FScroll = nullptr;
    QTabBar* FTabs = nullptr;
    QLabel* FStatus = nullptr;
    QToolButton* FErrorsButton = nullptr;
    TViewerScriptLog FScriptLog;
    std::unique_ptr<TAutoRecovery> FRecovery;
    TZoomBox* FZoomBox = nullptr;
    TViewerZoom* FZoom = nullptr;
    QMenu* FFileMenu = nullptr;
    QMenu* FNewMenu = nullptr;
    QAction* FSaveAction = nullptr;
    QAction* FUndoAction = nullptr;
    QAction* FMRUItems[3] = {nullptr, nullptr, nullptr};
    QAction* FMRUDivider = nullptr;
    TMRU FMRU;
    std::unique_ptr<TfrmPrintSheet> FPrint;
    QString FLastError;
    bool FSyncingTabs = false;
};

} // namespace ff
