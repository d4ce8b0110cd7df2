// The first-start question where the character sheets go: a desktop installation (documents
// folder) or a portable one (beside the program). "Continue" closes it with OK.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace ff {

class TLocationPanel;

class TfrmSheetLocation : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSheetLocation(QWidget* parent = nullptr);

    int SelectedIndex = 1; // 1 desktop, 2 portable

    // What a click on the panel with this tag does (also used by tests); a disabled panel
    // cannot be chosen.
    void SelectPanel(int nTag);
    // An installed program has no folder of its own to keep sheets in: the portable panel is
    // then disabled and says why.
    void SetPortablePossible(bool bPossible);
    TLocationPanel* Panel(int nTag) const;
    QPushButton* ContinueButton() const { return FContinue; }

private:
    TLocationPanel* FPanels[2] = {nullptr, nullptr};
    QPushButton* FContinue = nullptr;
};

// A white panel with a title and a text; the selected one gets a rounded light-blue frame.
class TLocationPanel : public QWidget
{
    Q_OBJECT
public:
    TLocationPanel(int nTag, const QString& sTitle, const QString& sText, QWidget* parent);
    int Tag() const { return FTag; }
    bool Selected = false;
    // A line below the text, such as why the panel is disabled; empty hides it.
    void SetNote(const QString& sNote);
    QString Note() const;

signals:
    void Clicked(int nTag);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    int FTag;
    QLabel* FNote = nullptr;
};

// Start-up step 1: the sheet directory, asking with the location window when neither one
// exists. Empty when the user did not confirm.
struct TAppFolders;
std::string ChooseSheetDirectory(const TAppFolders& f, QWidget* parent);

// The text start-up shows before it ends when no directory was chosen.
extern const char* const NoSheetDirectoryMessage;

} // namespace ff
