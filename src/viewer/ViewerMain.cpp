/*
 * Builds the viewer's main window, with page tabs above a scroll area holding the page view, a
 * status bar, and the File, Edit and View menus, and routes every command to the owned document
 * FDoc. Each way of loading a character (OpenFile, NewCharacter, a restored recovery copy) ends in
 * AfterDocumentLoaded, which resets script errors, rebuilds the tabs and caption and defers the
 * sheet's pending scripts to the event loop. Commands that read the character first commit the
 * in-place field editor, and commands that replace or close the character first pass CloseQuery.
 * The tab bar and the page view each follow the other, and FSyncingTabs keeps a tab change made by
 * code from feeding back into the view. Auto-recovery is started in the constructor and its copy
 * is discarded after each successful open, new character, save and clean close.
 */
#include "viewer/ViewerMain.h"

#include "output/QtPdfExport.h"
#include "widgets/export/FormPdfCommand.h"
#include "model/files/CharacterFile.h"
#include "support/Files.h"
#include "support/streams/ByteStream.h"
#include "viewer/FieldEditor.h"
#include "viewer/PageView.h"
#include "viewer/ViewerZoom.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/print/PrintSheetForm.h"
#include "widgets/recovery/AutoRecovery.h"
#include "widgets/recovery/RecoveryOffer.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/SheetLocationWindow.h"
#include "widgets/settings/StarterSheets.h"
#include "widgets/settings/WindowLayout.h"
#include "widgets/text/UnstorableTextPrompt.h"
#include "widgets/zoom/ZoomBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QToolButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <optional>

namespace ff {

namespace {

const char* const kAppTitle = "Quillbox";
const char* const kCharacterFilter = "Characters (*.chr);;All Files (*)";
const char* const kOpenFilter =
    "Characters and Sheets (*.chr *.csd);;Characters (*.chr);;Character Sheet Definitions "
    "(*.csd);;All Files (*)";
const char* const kSaveQuestion = "This character has changed.  Save changes?";
// The program's name in the owner records of recovery copies.
const char* const kProgram = "Quillbox2";

// Compares the first three bytes with CS_CHARACTER_SIGNATURE; a missing or unreadable file, or one
// shorter than three bytes, gives false, so OpenFile treats it as a sheet definition.
bool HasCharacterSignature(const std::string& sFile)
{
    TFileStream f(sFile, TFileMode::Read);
    char sig[3] = {};
    return f.IsOpen() && f.Read(sig, 3) == 3 && std::string(sig, 3) == CS_CHARACTER_SIGNATURE;
}

} // namespace

TfrmViewerMain::TfrmViewerMain(const TViewerEnvironment& env, QWidget* parent)
    : QMainWindow(parent), FEnv(env)
{
    setWindowIcon(QIcon::fromTheme("folioforge"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTabs = new QTabBar(central);
    FTabs->setExpanding(false);
    FTabs->setDocumentMode(true);
    FTabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(FTabs);
    FScroll = new QScrollArea(central);
    FScroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FScroll->setBackgroundRole(QPalette::Dark);
    FScroll->setFocusPolicy(Qt::NoFocus);
    // The view draws FDoc's pages, and being the scroll area's widget it is scrolled by it.
    FView = new TViewerPageView(FDoc, FScroll);
    FScroll->setWidget(FView);
    // Lets eventFilter offer viewport wheel events to the zoom before the scroll area scrolls with
    // them.
    FScroll->viewport()->installEventFilter(this);
    layout->addWidget(FScroll, 1);
    setCentralWidget(central);
    FStatus = new QLabel(this);
    FStatus->setObjectName("StatusMessage");
    statusBar()->addWidget(FStatus, 1);
    FErrorsButton = new QToolButton(this);
    FErrorsButton->setObjectName("ScriptErrors");
    FErrorsButton->setAutoRaise(true);
    FErrorsButton->setToolTip("Show the Scripting Debug Log");
    FErrorsButton->setVisible(false);
    statusBar()->addPermanentWidget(FErrorsButton);
    connect(FErrorsButton, &QToolButton::clicked, this, &TfrmViewerMain::ShowScriptLog);
    connect(&FScriptLog, &TViewerScriptLog::MessageChanged, FStatus, &QLabel::setText);
    connect(&FScriptLog, &TViewerScriptLog::ErrorCountChanged, this,
            &TfrmViewerMain::ShowScriptErrors);
    FZoomBox = new TZoomBox(this);
    statusBar()->addPermanentWidget(FZoomBox);

    // Ignored while FSyncingTabs is set, so an index set by code in PageShown or SyncTabs does not
    // ask the view to show the page again.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int n) {
        if (!FSyncingTabs) FView->ShowPage(n);
    });
    connect(FView, &TViewerPageView::PageShown, this, [this](int n) {
        FSyncingTabs = true;
        FTabs->setCurrentIndex(n);
        FSyncingTabs = false;
    });
    connect(FView, &TViewerPageView::DocumentChanged, this, [this] { UpdateCaption(); });
    connect(FView, &TViewerPageView::StatusMessage, FStatus, &QLabel::setText);
    // A script operation that a limit stopped: the log has the details.
    FDoc.OnScriptStopped = [this](const std::string& s) {
        FStatus->setText(QString::fromStdString(s));
    };

    // FZoom must exist before CreateMenus, which adds its actions to the View menu.
    FZoom = new TViewerZoom(*FView, *FScroll, *FZoomBox, FEnv.MRUIniFile, this);
    FView->SetZoom(FZoom->SavedZoom());
    CreateMenus();
    // Runs after FView exists, because the recovery callbacks and connections use it.
    StartRecovery();
    FMRU.Application = "Quillbox";
    FMRU.NewestFirst = true;
    // An empty ini path selects native user settings instead of a file.
    FMRU.UseRegistry = FEnv.MRUIniFile.empty();
    FMRU.IniFile = FEnv.MRUIniFile;
    FMRU.IniSection = "Recent";
    // The three recent-file actions and the divider are created in CreateMenus, so this must come
    // after it; Load then fills them.
    FMRU.MenuItem1 = FMRUItems[0];
    FMRU.MenuItem2 = FMRUItems[1];
    FMRU.MenuItem3 = FMRUItems[2];
    FMRU.Divider = FMRUDivider;
    FMRU.Load();
    // Never larger than the screen: on a high-resolution screen scaled by 2 a 1000-pixel
    // window would not fit a 1080-pixel display.
    ResizeToFitScreen(*this, QSize(900, 1000));
    // Comes after the default size, so a stored layout overrides it.
    RestoreWindowLayout(*this, WindowLayoutStore());
    SyncTabs();
    UpdateCaption();
}

TfrmViewerMain::~TfrmViewerMain() = default;

void TfrmViewerMain::CreateMenus()
{
    FFileMenu = menuBar()->addMenu("&File");
    FNewMenu = FFileMenu->addMenu("&New Character");
    connect(FNewMenu, &QMenu::aboutToShow, this, &TfrmViewerMain::FillNewCharacterMenu);
    // Filled once now and again each time the menu opens, so sheets installed after start-up
    // appear.
    FillNewCharacterMenu();
    FFileMenu->addAction("&Open...", QKeySequence::Open, this, [this] { Open(); });
    FSaveAction = FFileMenu->addAction("&Save", QKeySequence::Save, this, [this] { Save(); });
    FFileMenu->addAction("Save &As...", QKeySequence::SaveAs, this, [this] { SaveAs(); });
    FFileMenu->addSeparator();
    FFileMenu->addAction("&Print...", QKeySequence::Print, this, [this] { Print(); });
    QMenu* exportMenu = FFileMenu->addMenu("&Export");
    exportMenu->addAction("&PDF...", this, [this] { ExportPdf(); });
    connect(AddFillablePdfAction(exportMenu), &QAction::triggered, this,
            [this] { ExportFillablePdf(); });
    // The divider and the three recent slots start hidden; FMRU, which is given them in the
    // constructor, manages them from then on.
    FMRUDivider = FFileMenu->addSeparator();
    FMRUDivider->setVisible(false);
    for (int i = 0; i < 3; ++i) {
        // Slots are 1-based, so item 0 opens FMRU.Slot(1); an empty slot does nothing, and
        // CloseQuery must agree before the current character is replaced.
        FMRUItems[i] = FFileMenu->addAction(QString(), this, [this, i] {
            const std::string sFile = FMRU.Slot(i + 1);
            if (!sFile.empty() && CloseQuery()) OpenFile(sFile);
        });
        FMRUItems[i]->setVisible(false);
    }
    FFileMenu->addSeparator();
    FFileMenu->addAction("E&xit", QKeySequence::Quit, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    // With a field editor open, Undo cancels the typing instead; see Undo.
    FUndoAction = edit->addAction("&Undo", QKeySequence::Undo, this, [this] { Undo(); });

    QMenu* view = menuBar()->addMenu("&View");
    FZoom->AddActions(*view);
    view->addSeparator();
    view->addAction("Scripting &Debug Log", this, &TfrmViewerMain::ShowScriptLog)
        ->setObjectName("ScriptingDebugLog");
}

void TfrmViewerMain::StartRecovery()
{
    FRecovery = std::make_unique<TAutoRecovery>(
        QString::fromStdString(FEnv.Folders.Recovery), kProgram, this);
    // What is typed but not yet committed is the player's work too.
    auto editorValue = [this](std::string* psValue) {
        // Yields the edited object only when its typed text passes Refusal and its converted value
        // differs from the stored FText, leaving that value in psValue; with no editor, refused
        // text or an unchanged value it yields nullptr.
        TFieldEditor* ed = FView->Editor();
        if (!ed || !TFieldEditor::Refusal(FDoc.Sheet(), ed->Object(), ed->Text()).isEmpty())
            return static_cast<TCSObject*>(nullptr);
        *psValue = TFieldEditor::Value(ed->Object(), ed->Text());
        return *psValue == ed->Object().FText ? nullptr : &ed->Object();
    };
    FRecovery->HasUnsavedWork = [this, editorValue] {
        std::string s;
        // Unsaved means a modified document or an editor holding a storable change.
        return FDoc.Modified() || editorValue(&s) != nullptr;
    };
    FRecovery->TakeSnapshot = [this, editorValue]() -> std::optional<TRecoverySnapshot> {
        std::string sTyped;
        TCSObject* o = editorValue(&sTyped);
        // Swaps the typed value in so the snapshot includes it, and swaps it back after, so taking
        // a snapshot leaves the document as it was.
        if (o) std::swap(o->FText, sTyped);
        std::string sError;
        TRecoverySnapshot snap;
        snap.Bytes = FDoc.Snapshot(&sError);
        // Swapped back before the error check, so the object is restored on failure too.
        if (o) std::swap(o->FText, sTyped);
        // A snapshot error gives no snapshot at all.
        if (!sError.empty()) return std::nullopt;
        snap.Document = QString::fromStdString(FDoc.DataFile());
        snap.Title = DocumentTitle();
        return snap;
    };
    // Both document changes and keystrokes in the editor count as changes for recovery.
    connect(FView, &TViewerPageView::DocumentChanged, FRecovery.get(), &TAutoRecovery::NoteChange);
    connect(FView, &TViewerPageView::EditorTextChanged, FRecovery.get(),
            &TAutoRecovery::NoteChange);
    // Started only after both callbacks are set, because they are what it calls.
    FRecovery->Start();
}

bool TfrmViewerMain::OfferRecoveredWork()
{
    // The restore function reports failure through psError; a restored character is not added to
    // the recent files, and the file it came from is taken from the copy's owner record.
    return OfferRecovery(this, *FRecovery,
                         [this](const TRecoveryCopy& c, const std::string& bytes, QString* psError) {
                             std::string sError;
                             if (!FDoc.RestoreCharacter(bytes, c.Owner.Document.toStdString(),
                                                        &sError)) {
                                 *psError = QString::fromStdString(sError);
                                 return false;
                             }
                             AfterDocumentLoaded(false);
                             return true;
                         });
}

void TfrmViewerMain::ShowScriptLog()
{
    FScriptLog.ShowWindow(this);
}

void TfrmViewerMain::ShowScriptErrors(int n)
{
    // For example, 1 gives "1 script error", 3 gives "3 script errors", and 0 hides the button.
    FErrorsButton->setText(n == 1 ? QString("1 script error") : QString("%1 script errors").arg(n));
    FErrorsButton->setVisible(n > 0);
}

QString TfrmViewerMain::ReadSetting(const QString& sGroup, const QString& sKey) const
{
    // Same choice as FMRU.UseRegistry: with an ini file the group is its section; otherwise native
    // settings store the key as "Group/Key".
    if (!FEnv.MRUIniFile.empty())
        return QString::fromStdString(
            TAppConfig(FEnv.MRUIniFile, sGroup.toStdString()).GetString(sKey.toStdString(), ""));
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, FMRU.Organization,
                  FMRU.Application);
    return reg.value(sGroup + "/" + sKey).toString();
}

void TfrmViewerMain::WriteSetting(const QString& sGroup, const QString& sKey,
                                  const QString& sValue)
{
    if (!FEnv.MRUIniFile.empty()) {
        TAppConfig(FEnv.MRUIniFile, sGroup.toStdString())
            .SetString(sKey.toStdString(), sValue.toStdString());
        return;
    }
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, FMRU.Organization,
                  FMRU.Application);
    reg.setValue(sGroup + "/" + sKey, sValue);
}

std::vector<std::string> TfrmViewerMain::InstalledSheets() const
{
    // Without a sheet directory the New Character menu falls back to starter sheets.
    if (FSheetPath.empty()) return {};
    return ListFiles(FSheetPath, ".csd");
}

void TfrmViewerMain::FillNewCharacterMenu()
{
    // Cleared first so repeated openings do not duplicate entries.
    FNewMenu->clear();
    const std::vector<std::string> sheets = InstalledSheets();
    if (sheets.empty()) {
        // Nothing installed yet: the starter sheets give a first character a sheet to live on.
        const auto starters = FindStarterSheets(StarterSheetFolders(FEnv.Folders.ExePath));
        // A disabled line that only labels what follows.
        FNewMenu->addAction(starters.empty() ? "(no sheets installed)"
                                             : "No sheets installed yet; starter sheets:")
            ->setEnabled(false);
        for (const TStarterSheet& s : starters) {
            // The path is copied into the lambda because the loop variable is gone when the action
            // fires.
            const std::string sPath = s.Path;
            connect(FNewMenu->addAction(QString::fromStdString(s.Title)), &QAction::triggered,
                    this, [this, sPath] {
                        if (CloseQuery()) NewCharacter(sPath);
                    });
        }
        return;
    }
    for (const std::string& s : sheets) {
        QAction* a = FNewMenu->addAction(QFileInfo(QString::fromStdString(s)).completeBaseName());
        // FSheetPath ends with a slash (FormCreate adds it), so joining by concatenation gives a
        // full path.
        const std::string sPath = FSheetPath + s;
        connect(a, &QAction::triggered, this, [this, sPath] {
            if (CloseQuery()) NewCharacter(sPath);
        });
    }
}

void TfrmViewerMain::FormCreate(const std::string& sFile, bool bTest)
{
    FSheetPath = ChooseSheetDirectory(FEnv.Folders, this);
    // Without a sheet directory the viewer still opens characters (their embedded copies).
    if (!FSheetPath.empty()) {
        CreateSheetDirectory(FSheetPath, FEnv.Folders);
        // The trailing slash is needed by the concatenation in FillNewCharacterMenu and by
        // SetDefinitionRoot.
        FSheetPath = IncludeTrailingSlash(FSheetPath);
    }
    FDoc.SetDefinitionRoot(FSheetPath);
    // bTest keeps the file out of the recent list.
    if (!sFile.empty()) OpenFile(sFile, !bTest);
    // Offered after any command-line file, so a restored character replaces it.
    OfferRecoveredWork();
}

void TfrmViewerMain::ShowError(const QString& s)
{
    // Kept so LastError can report what was shown.
    FLastError = s;
    ShowMessageBox(this, QMessageBox::Warning, kAppTitle, s);
}

bool TfrmViewerMain::OpenFile(const std::string& sFile, bool bAddToRecent)
{
    // A file without the signature is taken as a definition, and NewCharacter adds that definition
    // path to the recent list.
    if (!HasCharacterSignature(sFile)) return NewCharacter(sFile, bAddToRecent);
    // Without a sheet directory, definitions are looked for beside the character.
    if (FSheetPath.empty()) FDoc.SetDefinitionRoot(IncludeTrailingSlash(ExtractFileDir(sFile)));
    std::string sError;
    if (!FDoc.OpenCharacter(sFile, &sError, true)) {
        ShowError(QString::fromStdString(sError));
        return false;
    }
    // Discarded only after the open succeeds, so a failed open keeps the earlier character's copy.
    FRecovery->Discard(); // the character before is saved or given up
    AfterDocumentLoaded(bAddToRecent);
    return true;
}

bool TfrmViewerMain::NewCharacter(const std::string& sDefinition, bool bAddToRecent)
{
    std::string sError;
    if (!FDoc.NewCharacter(sDefinition, &sError, true)) {
        ShowError(QString::fromStdString(sError));
        return false;
    }
    FRecovery->Discard();
    // Passes false and adds sDefinition itself, so the recent list records the definition path
    // rather than FDoc.DataFile().
    AfterDocumentLoaded(false);
    if (bAddToRecent) AddRecent(sDefinition);
    return true;
}

void TfrmViewerMain::AfterDocumentLoaded(bool bAddToRecent)
{
    // Errors are cleared before the deferred scripts run, so the count covers only the new
    // character.
    FScriptLog.ResetErrors();
    FView->DocumentReplaced();
    SyncTabs();
    UpdateCaption();
    FScroll->verticalScrollBar()->setValue(0);
    if (bAddToRecent) AddRecent(FDoc.DataFile());
    FView->setFocus();
    // The sheet's scripts run once the character is on screen; the worker started meanwhile.
    QTimer::singleShot(0, this, [this] {
        // Refreshes and updates the caption only when RunPendingScripts returns true.
        if (FDoc.RunPendingScripts()) {
            FView->Refresh();
            UpdateCaption();
        }
    });
}

void TfrmViewerMain::AddRecent(const std::string& sFile)
{
    FMRU.AddFile(sFile);
    // Written on every addition, not only at exit.
    FMRU.Save();
}

void TfrmViewerMain::SyncTabs()
{
    // Held for the whole rebuild so the index changes from removeTab and addTab do not move the
    // view.
    FSyncingTabs = true;
    while (FTabs->count() > 0)
        FTabs->removeTab(0);
    const auto& pages = FDoc.Sheet().Pages;
    for (size_t i = 0; i < pages.size(); ++i)
        // "&" would mark a shortcut on a tab; a page named "Gear & Story" shows as written.
        FTabs->addTab(pages[i]->Name.empty()
                          ? QString("Page %1").arg(i + 1)
                          : QString::fromStdString(pages[i]->Name).replace('&', "&&"));
    // Selects the sheet's stored current page.
    FTabs->setCurrentIndex(FDoc.Sheet().CurrentPage);
    // A single-page sheet shows no tab bar.
    FTabs->setVisible(pages.size() > 1);
    FSyncingTabs = false;
}

QString TfrmViewerMain::DocumentTitle() const
{
    const TCharacterSheet& sh = FDoc.Sheet();
    // Precedence: the saved file's name; else the definition's base name, for example "New
    // character (Fighter)"; else "No character".
    if (!sh.DataFile.empty()) return QFileInfo(QString::fromStdString(sh.DataFile)).fileName();
    if (!sh.FileName.empty())
        return "New character (" +
               QFileInfo(QString::fromStdString(sh.FileName)).completeBaseName() + ")";
    return "No character";
}

void TfrmViewerMain::UpdateCaption()
{
    const TCharacterSheet& sh = FDoc.Sheet();
    // Qt replaces "[*]" with a modified mark only when setWindowModified is true, for example
    // "Bob.chr* - Quillbox".
    setWindowTitle(DocumentTitle() + "[*] - " + kAppTitle);
    setWindowModified(sh.Modified);
    if (FUndoAction) FUndoAction->setEnabled(FDoc.CanUndo());
}

bool TfrmViewerMain::Open()
{
    if (!CloseQuery()) return false;
    QFileDialog dlg(this, "Open Character", QString::fromStdString(FSheetPath), kOpenFilter);
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Cancelling here still keeps any save CloseQuery made.
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    return OpenFile(dlg.selectedFiles().first().toStdString());
}

std::string TfrmViewerMain::AskSaveFile(const QString& sCaption, const QString& sFilter,
                                        const QString& sSuggested)
{
    QFileDialog dlg(this, sCaption, sSuggested, sFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The suggested name's suffix is the default, so with "Bob.chr" suggested, typing "Bob2" saves
    // "Bob2.chr".
    dlg.setDefaultSuffix(QFileInfo(sSuggested).suffix());
    // An empty string means cancelled.
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first().toStdString();
}

bool TfrmViewerMain::Save()
{
    // A character never saved goes to the Save As dialog.
    if (FDoc.DataFile().empty()) return SaveAs();
    return SaveAs(FDoc.DataFile());
}

bool TfrmViewerMain::SaveAs(const std::string& sTarget)
{
    // What is being typed belongs to the character; a refused value stops the save.
    if (!FView->CommitEdit()) {
        ShowError(FView->LastRefusal());
        return false;
    }
    std::string sFile = sTarget;
    if (sFile.empty()) {
        const TCharacterSheet& sh = FDoc.Sheet();
        // For example, a new character from "/sheets/Fighter.csd" with sheet path "/sheets/"
        // suggests "/sheets/Fighter.chr"; with no sheet path the Documents folder is used.
        QString sSuggested = QString::fromStdString(
            !sh.DataFile.empty() ? sh.DataFile
                                 : JoinPath(FSheetPath.empty() ? FEnv.Folders.Documents
                                                               : FSheetPath,
                                            ChangeFileExt(ExtractFileName(sh.FileName), ".chr")));
        sFile = AskSaveFile("Save Character", kCharacterFilter, sSuggested);
        if (sFile.empty()) return false;
    }
    std::string sError;
    // Values that scripts or an older file put in are asked about once the on-save event has
    // had its say.
    auto confirm = [this] {
        return ConfirmUnstorableText(this, FDoc.Sheet(), "Character files", "These values");
    };
    // The view is refreshed on failure too, because the on-save event may have run; a failure with
    // no error text shows no message.
    if (!FDoc.SaveCharacter(sFile, &sError, confirm)) {
        FView->Refresh();
        if (!sError.empty()) ShowError(QString::fromStdString(sError));
        return false;
    }
    FRecovery->Discard();
    AddRecent(sFile);
    UpdateCaption();
    FView->Refresh(); // the on-save event may have changed values
    FStatus->setText("Saved " + QString::fromStdString(sFile));
    return true;
}

bool TfrmViewerMain::Print()
{
    if (!FView->CommitEdit()) return false;
    // The dialog is created once and kept; the preferred printer is read only then.
    if (!FPrint) {
        FPrint = std::make_unique<TfrmPrintSheet>(this);
        FPrint->PreferredPrinter = ReadSetting("Printing", "LastPrinter");
    }
    TCharacterSheet& sh = FDoc.Sheet();
    // Each page's Print tick is recorded before the dialog, which can change them.
    std::vector<bool> flags;
    for (const auto& p : sh.Pages)
        flags.push_back(p->Print);
    std::string sError;
    const bool bOk = RunPrintCommand(*FPrint, sh, &sError);
    // The printer is stored whenever the dialog is accepted, even when printing then fails.
    if (FPrint->result() == QDialog::Accepted)
        WriteSetting("Printing", "LastPrinter", FPrint->ChosenPrinter());
    // The page ticks are part of the character.
    for (size_t i = 0; i < flags.size() && i < sh.Pages.size(); ++i)
        if (sh.Pages[i]->Print != flags[i]) sh.Modified = true;
    // Shows the modified mark when a changed tick set sh.Modified; the loop is bounded by both
    // sizes.
    UpdateCaption();
    FView->Refresh();
    if (!bOk) ShowError(QString::fromStdString(sError));
    return bOk;
}

bool TfrmViewerMain::ExportPdf(const std::string& sTarget)
{
    if (!FView->CommitEdit()) return false;
    TCharacterSheet& sh = FDoc.Sheet();
    std::string sFile = sTarget;
    if (sFile.empty()) {
        // For example, "/chars/Bob.chr" suggests "/chars/Bob.pdf"; an unsaved character uses the
        // definition's file name.
        const std::string sBase = !sh.DataFile.empty() ? sh.DataFile : ExtractFileName(sh.FileName);
        sFile = AskSaveFile("Export PDF", "PDF Files (*.pdf);;All Files (*)",
                            QString::fromStdString(ChangeFileExt(sBase, ".pdf")));
        if (sFile.empty()) return false;
    }
    // The pages' current Print ticks go to the export; no dialog changes them here.
    std::vector<bool> ticks;
    for (const auto& p : sh.Pages)
        ticks.push_back(p->Print);
    std::string sError;
    const bool bOk = ExportSheetPdf(sh, sFile, ticks, false, &sError);
    FView->Refresh();
    if (!bOk) {
        ShowError(QString::fromStdString(sError));
        return false;
    }
    FStatus->setText("Exported " + QString::fromStdString(sFile));
    return true;
}

std::string TfrmViewerMain::ExportFillablePdf()
{
    // A refused edit returns "", the same as a cancel.
    if (!FView->CommitEdit()) return {};
    TCharacterSheet& sh = FDoc.Sheet();
    const std::string sBase = !sh.DataFile.empty() ? sh.DataFile : ExtractFileName(sh.FileName);
    std::vector<bool> ticks;
    for (const auto& p : sh.Pages)
        ticks.push_back(p->Print);
    // Asks for the file itself and returns "" when nothing was written.
    const std::string sFile = RunFillablePdfExport(
        this, sh, ticks, QString::fromStdString(ChangeFileExt(sBase, ".pdf")));
    FView->Refresh();
    if (!sFile.empty()) FStatus->setText("Exported " + QString::fromStdString(sFile));
    return sFile;
}

void TfrmViewerMain::Undo()
{
    // With an editor open, Undo only drops the typing; a second Undo reaches the document.
    if (FView->Editor()) {
        FView->CancelEdit();
        return;
    }
    if (FDoc.Undo()) {
        FView->Refresh();
        UpdateCaption();
    }
}

// Zoom commands forward to FZoom.
void TfrmViewerMain::ZoomIn()
{
    FZoom->ZoomIn();
}

void TfrmViewerMain::ZoomOut()
{
    FZoom->ZoomOut();
}

void TfrmViewerMain::ActualSize()
{
    FZoom->ActualSize();
}

void TfrmViewerMain::FitWidth()
{
    FZoom->FitWidth();
}

void TfrmViewerMain::FitPage()
{
    FZoom->FitPage();
}

bool TfrmViewerMain::CloseQuery()
{
    // Commits only when an editor is open.
    if (FView->Editor() && !FView->CommitEdit()) {
        // Keep the window and the typed text; the reason is on screen.
        ShowError(FView->LastRefusal());
        return false;
    }
    // An unmodified character closes without a question.
    if (!FDoc.Modified()) return true;
    switch (ShowMessageBox(this, QMessageBox::Question, kAppTitle, kSaveQuestion,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        // A cancelled Save As or a failed save returns false and keeps the character.
        return Save();
    case QMessageBox::No:
        return true;
    // Cancel, or closing the box, keeps the window.
    default:
        return false;
    }
}

void TfrmViewerMain::closeEvent(QCloseEvent* e)
{
    if (!CloseQuery()) {
        e->ignore();
        return;
    }
    // Saved or given up: a clean close leaves no recovery copy.
    FRecovery->Discard();
    FRecovery->Flush();
    // The layout is stored only when the close is accepted.
    SaveWindowLayout(*this, WindowLayoutStore());
    e->accept();
}

TWindowLayoutStore TfrmViewerMain::WindowLayoutStore() const
{
    // A portable installation (recent files in an ini file) keeps it in a file beside them.
    TWindowLayoutStore store;
    store.Organization = FMRU.Organization;
    store.Application = FMRU.Application;
    // For example, "/portable/recent.ini" gives "/portable/window-layout.ini"; without an ini file
    // only the organization and application names are set.
    if (!FEnv.MRUIniFile.empty())
        store.IniFile = QFileInfo(QString::fromStdString(FEnv.MRUIniFile)).absolutePath() + "/window-layout.ini";
    return store;
}

bool TfrmViewerMain::eventFilter(QObject* o, QEvent* e)
{
    // Returns true to consume the wheel event when FZoom handles it; otherwise the scroll area
    // scrolls as usual.
    if (o == FScroll->viewport() && e->type() == QEvent::Wheel &&
        FZoom->Wheel(*static_cast<QWheelEvent*>(e)))
        return true;
    return QMainWindow::eventFilter(o, e);
}

} // namespace ff
