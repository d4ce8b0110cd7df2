// Start-up, the document's life (open, save, modify, caption) and closing.
#include "designer/app/CSDesignMain.h"
#include "designer/update/UpdateCommands.h"

#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/dialogs/OutsideFilesPrompt.h"
#include "designer/document/DesignerDocument.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/SheetLocationWindow.h"
#include "widgets/settings/WindowLayout.h"
#include "widgets/text/UnstorableTextPrompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStackedWidget>
#include <QDir>
#include <QTemporaryFile>

namespace ff {

namespace {
// The title appears in the window caption, in every message box of this file and, through
// SetApplicationTitle, as the application title; Qt's display name is left unset.
const char* const kAppTitle = "KELD Folioforge";
const char* const kSaveQuestion = "This character sheet has changed.  Save changes?";
const char* const kSheetFilter = "Character Sheet Definitions (*.csd);;All Files (*)";
} // namespace

bool TfrmCSDesignMain::FormCreate(const QStringList& args)
{
    // Not Qt's application display name: Qt would append it to the caption set below.
    SetApplicationTitle(kAppTitle);
    // Set before anything is loaded or laid out.
    CS_DPI = 96;
    FExePath = FEnv.Folders.ExePath;
    LoadPreferences();
    // The recent files are loaded before this, so they are in place even when start-up stops here
    // and returns false.
    FSheetPath = ChooseSheetDirectory(FEnv.Folders, this);
    if (FSheetPath.empty()) {
        ShowMessageBox(this, QMessageBox::Information, kAppTitle, NoSheetDirectoryMessage);
        return false;
    }
    // InitApp needs FSheetPath; the window layout is restored after it, and the command line's
    // file is opened last, so that it replaces the empty sheet InitApp has announced.
    InitApp();
    RestoreWindowLayout(*this, WindowLayoutStore());
    InitParams(args);
    UpdateTestDate(*this);
    return true;
}

void TfrmCSDesignMain::InitApp()
{
    // The settings file below lives in this folder, so the folder has to exist first.
    CreateSheetDirectory(FSheetPath, FEnv.Folders);
    UpdaterLaunching = false;
    UpdaterToLaunch.clear();
    // The path is plain concatenation, so FSheetPath is expected to end with a separator.
    FAppConfig = std::make_unique<TAppConfig>(FSheetPath + "cs.ini", "");
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setPointSize(9);
    setFont(f);
    menuBar()->setFont(f);
    Sheet().DefinitionRootDirectory = FEnv.Folders.Temp;
    Sheet().DesignMode = true;
    // A Replaced change makes every view rebuild itself from the sheet, whose DesignMode and
    // definition root were just set.
    TDocumentChange all;
    all.What = TDocumentChange::Replaced;
    FDoc->Announce(all);
    UpdateCaption();
    FPageView->SetZoom(SavedZoom());
    PositionRulers();
    FPageView->setFocus();
}

void TfrmCSDesignMain::InitParams(const QStringList& args)
{
    // Only the first argument other than "/q" (in any letter case) is opened; for {"/Q", "a.csd",
    // "b.csd"} only a.csd is opened. The loop stops even when that open fails, and the failure has
    // then been shown by OpenFile.
    for (const QString& a : args) {
        if (a.compare("/q", Qt::CaseInsensitive) == 0) continue;
        OpenFile(a.toStdString());
        break;
    }
}

void TfrmCSDesignMain::LoadPreferences()
{
    // The three recent-file menu items and the divider are handed over before Load, which fills
    // them from the stored list.
    FMRU.UseRegistry = true;
    FMRU.MenuItem1 = FMRUItems[0];
    FMRU.MenuItem2 = FMRUItems[1];
    FMRU.MenuItem3 = FMRUItems[2];
    FMRU.Divider = FMRUDivider;
    FMRU.Load();
}

void TfrmCSDesignMain::SavePreferences()
{
    FMRU.Save();
}

TWindowLayoutStore TfrmCSDesignMain::WindowLayoutStore() const
{
    // Beside the recent files, in the program's own settings.
    TWindowLayoutStore store;
    store.Organization = FMRU.Organization;
    store.Application = FMRU.Application;
    return store;
}

void TfrmCSDesignMain::AssignFont(QWidget* w) const
{
    if (w) w->setFont(font());
}

// An untitled sheet gives "<title> [Untitled]"; status panel 0 shows "Modified" only while the
// sheet is modified.
void TfrmCSDesignMain::UpdateCaption()
{
    const QString name =
        Sheet().FileName.empty() ? "Untitled" : QString::fromStdString(Sheet().FileName);
    setWindowTitle(QString(kAppTitle) + " [" + name + "]");
    FStatus0->setText(Sheet().Modified ? "Modified" : "");
}

QString TfrmCSDesignMain::AppExceptionText(const QString& sMessage)
{
    // A period is added when the last character's code is above '.': "Disk full" becomes "Disk
    // full.", while "Done." or "Stop!" stay as they are. An empty message stays empty.
    if (!sMessage.isEmpty() && sMessage.back().unicode() > u'.') return sMessage + ".";
    return sMessage;
}

void TfrmCSDesignMain::AppException(const QString& sMessage)
{
    ShowMessageBox(this, QMessageBox::Critical, kAppTitle, AppExceptionText(sMessage));
}

void TfrmCSDesignMain::AfterDocumentLoaded()
{
    // Every label gets its measured size now, not when its page is first shown, so that
    // saving does not depend on which pages were looked at.
    TPageRenderer::LayOutLabels(Sheet());
    // The views follow the document by themselves; an opened sheet is shown on the canvas.
    FTabs->SelectSilently(0);
    // Only opening a sheet switches to the canvas; NewDocument leaves the shown panel alone.
    FWorkArea->setCurrentWidget(FDesignerPanel);
    emit DocumentChanged();
}

bool TfrmCSDesignMain::LoadDocument(const std::string& sFile, bool bUntitled)
{
    std::string sError;
    // On failure the document has not changed. When the document gives no reason, a generic
    // "Cannot open" text with the path is shown.
    if (bUntitled ? FDoc->OpenAsUntitled(sFile, &sError) : FDoc->Open(sFile, &sError))
        return true;
    // The open document stays as it was and the path does not become a recent file.
    ShowMessageBox(this, QMessageBox::Warning, kAppTitle,
                   QString::fromStdString(sError.empty() ? "Cannot open \"" + sFile + "\""
                                                         : sError));
    return false;
}

bool TfrmCSDesignMain::OpenFile(const std::string& sFile)
{
    if (!LoadDocument(sFile, false)) return false;
    AfterDocumentLoaded();
    // The path becomes a recent file only after a successful load.
    FMRU.AddFile(sFile);
    return true;
}

bool TfrmCSDesignMain::RestoreDocument(const std::string& sBytes, const std::string& sFileName,
                                       std::string* psError)
{
    // Through a file, so that the copy is read as an opened sheet is (a damaged one changes
    // nothing).
    QTemporaryFile f(QDir::temp().filePath("folioforge-restore-XXXXXX.csd"));
    // The bytes are flushed so that OpenRecovered, which reads the file by its name, sees all of
    // them. The temporary file is removed when f goes out of scope at the end of this method.
    if (!f.open() || f.write(sBytes.data(), qint64(sBytes.size())) != qint64(sBytes.size()) ||
        !f.flush()) {
        if (psError) *psError = f.errorString().toStdString();
        return false;
    }
    // On failure OpenRecovered fills psError itself; AfterDocumentLoaded runs only for a sheet
    // that was read.
    if (!FDoc->OpenRecovered(f.fileName().toStdString(), sFileName, psError)) return false;
    AfterDocumentLoaded();
    return true;
}

bool TfrmCSDesignMain::OpenAsUntitled(const std::string& sFile)
{
    if (!LoadDocument(sFile, true)) return false;
    AfterDocumentLoaded();
    return true;
}

void TfrmCSDesignMain::NewDocument()
{
    // The shown panel (canvas or script) stays.
    FDoc->NewDocument();
    emit DocumentChanged();
}

QString TfrmCSDesignMain::AskFileName(bool bSave, const QString& sDir)
{
    // Tests answer through the hook; an empty string means cancelled on every path, including a
    // rejected dialog or one with no selected file.
    if (FileDialogHook) return FileDialogHook(bSave, sDir);
    if (!bSave) return QFileDialog::getOpenFileName(this, "Open", sDir, kSheetFilter);
    QFileDialog dlg(this, "Save As", sDir, kSheetFilter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("csd");
    if (ExecModal(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

bool TfrmCSDesignMain::ConfirmLossyText()
{
    return ConfirmUnstorableText(this, Sheet(), "Sheet files", "These texts");
}

bool TfrmCSDesignMain::SaveSheet(bool bSaveAs)
{
    std::string sFile = Sheet().FileName;
    if (bSaveAs || sFile.empty()) {
        // The save dialog starts in FSaveDialogDir when that is set; otherwise in the sheet folder
        // for an untitled sheet, or in the folder of the sheet's own file.
        QString dir = !FSaveDialogDir.empty() ? QString::fromStdString(FSaveDialogDir)
                      : sFile.empty()         ? QString::fromStdString(FSheetPath)
                                              : QFileInfo(QString::fromStdString(sFile)).absolutePath();
        QString s = AskFileName(true, dir);
        if (s.isEmpty()) return false;
        // "mysheet" becomes "mysheet.csd"; a name that already has any suffix, such as "a.txt", is
        // kept as it is.
        if (QFileInfo(s).suffix().isEmpty()) s += ".csd";
        sFile = s.toStdString();
    }
    // The editor's script is copied into the sheet first, so that the lossy-text check and the
    // save both see the current script. A cancel in the check leaves the script copied but writes
    // nothing.
    Sheet().Script = FScript->text().toStdString();
    if (!ConfirmLossyText()) return false;
    TOutsideFilesPrompt::Of(*this).PrepareSave(this, Sheet(), sFile);
    std::string sError;
    // Unlike OpenFile, a save does not add the file to the recent files.
    if (!FDoc->Save(sFile, &sError)) {
        ShowMessageBox(this, QMessageBox::Critical, kAppTitle,
                       AppExceptionText(QString::fromStdString(sError)));
        return false;
    }
    return true;
}

bool TfrmCSDesignMain::ConfirmDiscard()
{
    if (!Sheet().Modified) return true;
    switch (ShowMessageBox(this, QMessageBox::Question, "Save Changes", kSaveQuestion,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    // For an untitled sheet, SaveSheet still asks for a file name; cancelling that dialog or a
    // failed save returns false, so nothing is discarded.
    case QMessageBox::Yes: return SaveSheet(false);
    case QMessageBox::No: return true;
    default: return false;
    }
}

bool TfrmCSDesignMain::FormCloseQuery()
{
    const bool bClose = ConfirmDiscard();
    if (!bClose) {
        // A refused close also cancels any pending updater launch, so the updater does not start
        // while the window stays open.
        UpdaterLaunching = false;
        UpdaterToLaunch.clear();
    }
    return bClose;
}

void TfrmCSDesignMain::FormClose()
{
    // FClosed makes this run only once; it saves the recent files and the window layout, then runs
    // the close handlers in the order they were added.
    if (FClosed) return;
    FClosed = true;
    SavePreferences();
    SaveWindowLayout(*this, WindowLayoutStore());
    for (auto& f : FCloseHandlers)
        f();
}

void TfrmCSDesignMain::closeEvent(QCloseEvent* e)
{
    // Once FormClose has run, a later close event is accepted without asking again.
    if (FClosed) {
        e->accept();
        return;
    }
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
}

} // namespace ff
