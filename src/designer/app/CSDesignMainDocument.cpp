// Start-up, the document's life (open, save, modify, caption) and closing.
#include "designer/app/CSDesignMain.h"
#include "designer/update/UpdateCommands.h"

#include "designer/app/LossyText.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/dialogs/OutsideFilesPrompt.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/SheetLocationWindow.h"
#include "widgets/settings/WindowLayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStackedWidget>

namespace ff {

namespace {
const char* const kAppTitle = "KELD Folioforge";
const char* const kSaveQuestion = "This character sheet has changed.  Save changes?";
const char* const kSheetFilter = "Character Sheet Definitions (*.csd);;All Files (*)";
} // namespace

bool TfrmCSDesignMain::FormCreate(const QStringList& args)
{
    // Not Qt's application display name: Qt would append it to the caption set below.
    SetApplicationTitle(kAppTitle);
    CS_DPI = 96;
    FExePath = FEnv.Folders.ExePath;
    LoadPreferences();
    FSheetPath = ChooseSheetDirectory(FEnv.Folders, this);
    if (FSheetPath.empty()) {
        ShowMessageBox(this, QMessageBox::Information, kAppTitle, NoSheetDirectoryMessage);
        return false;
    }
    InitApp();
    RestoreWindowLayout(*this, WindowLayoutStore());
    InitParams(args);
    UpdateFieldListBox();
    UpdateTestDate(*this);
    return true;
}

void TfrmCSDesignMain::InitApp()
{
    CreateSheetDirectory(FSheetPath, FEnv.Folders);
    UpdaterLaunching = false;
    UpdaterToLaunch.clear();
    FAppConfig = std::make_unique<TAppConfig>(FSheetPath + "cs.ini", "");
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setPointSize(9);
    setFont(f);
    menuBar()->setFont(f);
    CharSheet->DefinitionRootDirectory = FEnv.Folders.Temp;
    CharSheet->DesignMode = true;
    RefreshDisplay();
    UpdateCaption();
    SyncTabPages();
    PositionRulers();
    FPageView->setFocus();
}

void TfrmCSDesignMain::InitParams(const QStringList& args)
{
    for (const QString& a : args) {
        if (a.compare("/q", Qt::CaseInsensitive) == 0) continue;
        OpenFile(a.toStdString());
        break;
    }
}

void TfrmCSDesignMain::LoadPreferences()
{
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
    return {FMRU.Organization, FMRU.Application};
}

void TfrmCSDesignMain::AssignFont(QWidget* w) const
{
    if (w) w->setFont(font());
}

void TfrmCSDesignMain::UpdateCaption()
{
    const QString name =
        CharSheet->FileName.empty() ? "Untitled" : QString::fromStdString(CharSheet->FileName);
    setWindowTitle(QString(kAppTitle) + " [" + name + "]");
    FStatus0->setText(CharSheet->Modified ? "Modified" : "");
}

void TfrmCSDesignMain::Modify()
{
    CharSheet->Modify();
    UpdateCaption();
}

QString TfrmCSDesignMain::AppExceptionText(const QString& sMessage)
{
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
    TPageRenderer::LayOutLabels(*CharSheet);
    FScript->SetScript(QString::fromStdString(CharSheet->Script));
    UpdateCaption();
    SyncTabPages();
    UpdateFieldListBox();
    FTabs->SelectSilently(0);
    CharSheet->CurrentPage = CharSheet->Pages.empty() ? -1 : 0;
    FWorkArea->setCurrentWidget(FDesignerPanel);
    SyncLists();
    RefreshDisplay();
    UpdateRulers(); // the sheet's unit
    emit DocumentChanged();
}

bool TfrmCSDesignMain::OpenFile(const std::string& sFile)
{
    std::string sError;
    if (!CharSheet->LoadFromFile(sFile, &sError)) {
        // The open document stays as it was and the path does not become a recent file.
        ShowMessageBox(this, QMessageBox::Warning, kAppTitle,
                       QString::fromStdString(sError.empty() ? "Cannot open \"" + sFile + "\""
                                                             : sError));
        return false;
    }
    AfterDocumentLoaded();
    FMRU.AddFile(sFile);
    return true;
}

void TfrmCSDesignMain::NewDocument()
{
    CharSheet->NewDoc();
    FScript->SetScript(QString::fromStdString(CharSheet->Script));
    UpdateCaption();
    SyncTabPages();
    SyncLists();
    UpdateFieldListBox();
    RefreshDisplay();
    UpdateRulers();
    emit DocumentChanged();
}

QString TfrmCSDesignMain::AskFileName(bool bSave, const QString& sDir)
{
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
    std::size_t nTotal = 0;
    const std::vector<std::string> places = FindLossyText(*CharSheet, 5, &nTotal);
    if (places.empty()) return true;
    QString s = "Sheet files can only hold Western European characters. These texts contain "
                "others, which would be saved as \"?\":\n";
    for (const std::string& p : places)
        s += "\n\u2022 " + QString::fromStdString(p);
    if (nTotal > places.size()) s += QString("\n\u2026 and %1 more.").arg(nTotal - places.size());
    s += "\n\nSave anyway?";
    return ShowMessageBox(this, QMessageBox::Warning, "Save Changes", s,
                          QMessageBox::Save | QMessageBox::Cancel) == QMessageBox::Save;
}

bool TfrmCSDesignMain::SaveSheet(bool bSaveAs)
{
    std::string sFile = CharSheet->FileName;
    if (bSaveAs || sFile.empty()) {
        QString dir = !FSaveDialogDir.empty() ? QString::fromStdString(FSaveDialogDir)
                      : sFile.empty()         ? QString::fromStdString(FSheetPath)
                                              : QFileInfo(QString::fromStdString(sFile)).absolutePath();
        QString s = AskFileName(true, dir);
        if (s.isEmpty()) return false;
        if (QFileInfo(s).suffix().isEmpty()) s += ".csd";
        sFile = s.toStdString();
    }
    CharSheet->Script = FScript->text().toStdString();
    if (!ConfirmLossyText()) return false;
    TOutsideFilesPrompt::Of(*this).PrepareSave(this, *CharSheet, sFile);
    std::string sError;
    if (!CharSheet->SaveToFile(sFile, &sError)) {
        ShowMessageBox(this, QMessageBox::Critical, kAppTitle,
                       AppExceptionText(QString::fromStdString(sError)));
        UpdateCaption();
        return false;
    }
    UpdateCaption();
    return true;
}

bool TfrmCSDesignMain::ConfirmDiscard()
{
    if (!CharSheet->Modified) return true;
    switch (ShowMessageBox(this, QMessageBox::Question, "Save Changes", kSaveQuestion,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return SaveSheet(false);
    case QMessageBox::No: return true;
    default: return false;
    }
}

bool TfrmCSDesignMain::FormCloseQuery()
{
    const bool bClose = ConfirmDiscard();
    if (!bClose) {
        UpdaterLaunching = false;
        UpdaterToLaunch.clear();
    }
    return bClose;
}

void TfrmCSDesignMain::FormClose()
{
    if (FClosed) return;
    FClosed = true;
    SavePreferences();
    SaveWindowLayout(*this, WindowLayoutStore());
    for (auto& f : FCloseHandlers)
        f();
}

void TfrmCSDesignMain::closeEvent(QCloseEvent* e)
{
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
