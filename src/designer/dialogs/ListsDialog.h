// TfrmLists: the list manager. Shows one named list of the sheet at a time in a memo; edits are
// written back whenever another list is chosen, a list is added, or the dialog closes.
#pragma once

#include "widgets/modal/ModalForm.h"

#include <string>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace ff {

class TCharacterSheet;

class TfrmLists : public TModalForm
{
    Q_OBJECT
public:
    explicit TfrmLists(QWidget* owner);

    void SetSheet(TCharacterSheet* cs);
    void done(int r) override;

    TCharacterSheet* CharSheet = nullptr;
    std::string LastList;

    QComboBox* cmbListName = nullptr;
    QPlainTextEdit* mItems = nullptr;
    QPushButton* bNewList = nullptr;
    QPushButton* bDeleteList = nullptr;
    QPushButton* bRename = nullptr; // no action in this design
    QPushButton* bClose = nullptr;

private:
    void ListChosen(int index);
    void NewListClick();
    void DeleteListClick();
    void StoreMemo();
    void ShowList(const std::string& sName);
    void UpdateMemoEnabled();
};

} // namespace ff
