/*
 * Runs the list manager over one sheet. SetSheet fills the name box and shows the first list, and
 * LastList records which list the memo holds. StoreMemo uses it to write the memo back before a
 * switch, an addition or a close. Lines are stored joined with CRLF, and deleting a list clears
 * LastList so the removed list is not written back.
 */
#include "designer/dialogs/ListsDialog.h"

#include "model/ClassCharSheet.h"
#include "support/Text.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

namespace {
QPushButton* PlainButton(const QString& s, QWidget* parent)
{
    auto* b = new QPushButton(s, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfrmLists::TfrmLists(QWidget* owner) : TModalForm(owner)
{
    setWindowTitle("Lists");
    cmbListName = new QComboBox(this);
    cmbListName->setMinimumWidth(200);
    mItems = new QPlainTextEdit(this);
    bNewList = PlainButton("New List", this);
    bDeleteList = PlainButton("Delete List", this);
    bRename = PlainButton("Rename", this);
    bClose = PlainButton("Close", this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("List Name:", this));
    top->addWidget(cmbListName, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(bNewList);
    side->addWidget(bDeleteList);
    side->addWidget(bRename);
    side->addStretch();
    side->addWidget(bClose);
    auto* body = new QHBoxLayout;
    body->addWidget(mItems, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body);
    resize(440, 420);

    connect(cmbListName, &QComboBox::activated, this, &TfrmLists::ListChosen);
    connect(bNewList, &QPushButton::clicked, this, &TfrmLists::NewListClick);
    connect(bDeleteList, &QPushButton::clicked, this, &TfrmLists::DeleteListClick);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmLists::ShowList(const std::string& sName)
{
    // Set first so the next StoreMemo targets this list. With no sheet or an empty name the memo
    // is simply emptied.
    LastList = sName;
    QStringList lines;
    if (CharSheet && !sName.empty())
        for (const std::string& line : SplitLines(CharSheet->GetList(sName)))
            lines << QString::fromStdString(line);
    mItems->setPlainText(lines.join('\n'));
}

void TfrmLists::StoreMemo()
{
    // Without a shown list there is nothing to store (an empty name would create a list).
    if (!CharSheet || LastList.empty()) return;
    // Splitting and rejoining turns whatever line breaks the memo holds into CRLF between lines.
    CharSheet->SetList(LastList, JoinLinesCrLf(SplitLines(mItems->toPlainText().toStdString())));
}

// With no lists the memo is greyed out, since anything typed there would belong to no list.
void TfrmLists::UpdateMemoEnabled() { mItems->setEnabled(cmbListName->count() > 0); }

void TfrmLists::SetSheet(TCharacterSheet* cs)
{
    CharSheet = cs;
    cmbListName->clear();
    if (cs)
        for (const std::string& sName : cs->ListNames)
            cmbListName->addItem(QString::fromStdString(sName));
    if (cmbListName->count() > 0) cmbListName->setCurrentIndex(0);
    // An empty name still goes through ShowList, so the memo is cleared and LastList reset.
    ShowList(cmbListName->count() > 0 ? cmbListName->currentText().toStdString() : std::string());
    UpdateMemoEnabled();
}

void TfrmLists::ListChosen(int index)
{
    // The old list is saved before ShowList replaces LastList. In the other order the memo's edits
    // would be lost.
    StoreMemo();
    ShowList(cmbListName->itemText(index).toStdString());
}

void TfrmLists::NewListClick()
{
    StoreMemo();
    const auto answer = InputBox(this, "New List", "Select name of list", {});
    // Cancel, an empty answer or a name the sheet already has changes nothing. The previous list's
    // memo has already been stored.
    if (answer && !answer->isEmpty() && CharSheet && CharSheet->FindList(answer->toStdString()) < 0) {
        mItems->clear();
        CharSheet->AddList(answer->toStdString());
        cmbListName->addItem(*answer);
        cmbListName->setCurrentIndex(cmbListName->count() - 1);
        LastList = answer->toStdString();
    }
    UpdateMemoEnabled();
}

void TfrmLists::DeleteListClick()
{
    const QString sName = cmbListName->currentText();
    if (cmbListName->currentIndex() < 0 || !CharSheet) return;
    if (!AskYesNo(this, "Delete List", "Delete list named: " + sName)) return;
    CharSheet->DeleteList(sName.toStdString());
    cmbListName->removeItem(cmbListName->currentIndex());
    mItems->clear();
    // Cleared so that a later StoreMemo, such as the one in done, cannot write the memo back under
    // the deleted name.
    LastList.clear();
    if (cmbListName->count() > 0) {
        cmbListName->setCurrentIndex(0);
        ShowList(cmbListName->currentText().toStdString());
    }
    UpdateMemoEnabled();
}

void TfrmLists::done(int r)
{
    // However the dialog closes, the shown list keeps the memo's edits.
    StoreMemo();
    TModalForm::done(r);
}

} // namespace ff
