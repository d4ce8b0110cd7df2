/*
 * Keeps, per sheet file, which outside file names the user allowed or skipped, and turns the
 * allowed set into the sheet's AllowedOutsideFiles. Of gives each window one prompt object.
 * PrepareSave asks only about names with no answer yet, and Apply reuses the answers without
 * asking. TrustNewNames allows names the user has just listed.
 */
#include "designer/dialogs/OutsideFilesPrompt.h"

#include "model/ClassCharSheet.h"
#include "support/Text.h"
#include "widgets/modal/ModalHook.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace ff {

namespace {

const QString kAskText =
    QStringLiteral("This sheet reads these files from your computer when it is saved:");

// The same sheet reached by another spelling of its path is the same sheet.
std::string SheetKey(const std::string& sFile)
{
    // An unsaved sheet keys as the empty string, so all unsaved sheets of one window share a set
    // of answers.
    if (sFile.empty()) return {};
    const QFileInfo info(QString::fromStdString(sFile));
    const QString s =
        info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return s.toStdString();
}

void SetAllowed(TCharacterSheet& sheet, const std::set<std::string>& allowed)
{
    sheet.AllowedOutsideFiles.assign(allowed.begin(), allowed.end());
}

} // namespace

TOutsideFilesPrompt& TOutsideFilesPrompt::Of(QWidget& window)
{
    // Only a direct child with this object name counts, so each window has one prompt, and it is
    // deleted with the window.
    auto* p = window.findChild<TOutsideFilesPrompt*>(QStringLiteral("OutsideFilesPrompt"),
                                                     Qt::FindDirectChildrenOnly);
    if (!p) {
        p = new TOutsideFilesPrompt(&window);
        p->setObjectName(QStringLiteral("OutsideFilesPrompt"));
    }
    return *p;
}

TOutsideFilesPrompt::TAnswers& TOutsideFilesPrompt::AnswersFor(const std::string& sSheetFile)
{
    // operator[] creates empty answers the first time a sheet is seen.
    return m_sheets[SheetKey(sSheetFile)];
}

std::set<std::string> TOutsideFilesPrompt::ListedNames(const TCharacterSheet& sheet)
{
    std::set<std::string> names;
    for (const std::string* pList : {&sheet.ExternalScriptFiles, &sheet.DataStoreFiles})
        for (const std::string& sLine : SplitLines(*pList))
            if (!Trim(sLine).empty()) names.insert(Trim(sLine));
    return names;
}

void TOutsideFilesPrompt::TrustNewNames(const TCharacterSheet& sheet,
                                        const std::set<std::string>& before)
{
    TAnswers& a = AnswersFor(sheet.FileName);
    for (const std::string& sName : ListedNames(sheet))
        if (!before.count(sName)) {
            a.Allowed.insert(sName);
            // A name skipped earlier that the user now lists anew moves to Allowed.
            a.Skipped.erase(sName);
        }
}

void TOutsideFilesPrompt::Apply(TCharacterSheet& sheet)
{
    SetAllowed(sheet, AnswersFor(sheet.FileName).Allowed);
}

void TOutsideFilesPrompt::PrepareSave(QWidget* parent, TCharacterSheet& sheet,
                                      const std::string& sTarget)
{
    TAnswers& a = AnswersFor(sheet.FileName);
    std::vector<TCharacterSheet::TOutsideFile> unanswered;
    for (const auto& f : sheet.OutsideFiles(sTarget))
        if (!a.Allowed.count(f.Name) && !a.Skipped.count(f.Name)) unanswered.push_back(f);
    if (!unanswered.empty()) {
        QString sText = kAskText + "\n";
        for (const auto& f : unanswered)
            sText += "\n\u2022 " + QString::fromStdString(f.Path);
        sText += "\n\nAllow puts their contents into the saved sheet; Skip leaves them out.";
        QMessageBox box(QMessageBox::Warning, QStringLiteral("KELD Folioforge"), sText,
                        QMessageBox::NoButton, ModalParent(parent));
        box.setObjectName(QStringLiteral("OutsideFilesQuestion"));
        QPushButton* allow = box.addButton(QStringLiteral("&Allow"), QMessageBox::AcceptRole);
        QPushButton* skip = box.addButton(QStringLiteral("&Skip"), QMessageBox::RejectRole);
        box.setDefaultButton(skip);
        box.setEscapeButton(skip);
        ExecModal(box);
        // Any way of closing other than Allow, Escape included, records the names as skipped.
        const bool bAllow = box.clickedButton() == allow;
        for (const auto& f : unanswered)
            (bAllow ? a.Allowed : a.Skipped).insert(f.Name);
    }
    SetAllowed(sheet, a.Allowed);
    // An unsaved sheet keeps its answers under the file it is being saved as.
    if (sheet.FileName.empty() && !sTarget.empty()) AnswersFor(sTarget) = a;
}

} // namespace ff
