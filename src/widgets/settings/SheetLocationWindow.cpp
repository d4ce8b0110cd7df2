/*
 * Shows the first-start question of where character sheets are kept. TLocationPanel is a white,
 * clickable panel that emits Clicked with its tag when it or its title or text label is pressed.
 * TfrmSheetLocation holds two panels, tag 1 for desktop and tag 2 for portable, and SelectPanel
 * keeps SelectedIndex and each panel's Selected flag in step, repainting the frames.
 * ChooseSheetDirectory only opens the dialog when no sheet directory is found, and it turns the
 * confirmed choice into a path.
 */
#include "widgets/settings/SheetLocationWindow.h"

#include "widgets/modal/ModalHook.h"
#include "widgets/settings/SheetDirectory.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ff {

const char* const NoSheetDirectoryMessage =
    "No Character Sheet directories have been created.  Please re-run the program to create "
    "the directories";

TLocationPanel::TLocationPanel(int nTag, const QString& sTitle, const QString& sText,
                               QWidget* parent)
    : QWidget(parent), FTag(nTag)
{
    // Without auto-fill the white Window colour set below would not be painted behind the labels.
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    auto* title = new QLabel(sTitle, this);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);
    auto* text = new QLabel(sText, this);
    text->setWordWrap(true);
    FNote = new QLabel(this);
    FNote->setWordWrap(true);
    FNote->hide();
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(12, 10, 12, 10);
    lay->addWidget(title);
    lay->addWidget(text);
    lay->addWidget(FNote);
    lay->addStretch();
    // The title and text labels get the hand cursor and the event filter, so a press on them also
    // emits Clicked. The note label gets neither.
    for (QLabel* l : {title, text}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    setMinimumSize(260, 130);
}

void TLocationPanel::SetNote(const QString& sNote)
{
    FNote->setText(sNote);
    FNote->setVisible(!sNote.isEmpty());
}

QString TLocationPanel::Note() const
{
    // A hidden note reads as empty even if text was set on it.
    return FNote->isHidden() ? QString() : FNote->text();
}

void TLocationPanel::paintEvent(QPaintEvent*)
{
    // Unselected panels draw only the auto-filled background.
    if (!Selected) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(108, 225, 255), 1));
    p.setBrush(Qt::NoBrush);
    // The 2.5-pixel inset keeps the 1-pixel antialiased frame inside the widget and centred on
    // pixel rows.
    p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 4, 4);
}

void TLocationPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) emit Clicked(FTag);
}

bool TLocationPanel::eventFilter(QObject*, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        emit Clicked(FTag);
    // Returning false lets the label still receive the press.
    return false;
}

TfrmSheetLocation::TfrmSheetLocation(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Character Sheet Location");
    auto* heading = new QLabel("Saved Character Sheet Location", this);
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    heading->setFont(hf);
    heading->setStyleSheet("color: navy");
    auto* question = new QLabel("Where would you like to save your Character Sheets?", this);
    // Panel(n) relies on FPanels[n - 1] holding the panel tagged n, so this order and these tags
    // must stay matched.
    FPanels[0] = new TLocationPanel(
        1, "Standard Desktop Installation",
        "Your Character Sheets are stored within your \"My Documents\" folder.", this);
    FPanels[1] = new TLocationPanel(
        2, "Portable Installation",
        "Your Character Sheets are stored within the program's folder structure.  Select this "
        "option when installing onto a removable drive or into a Dropbox, Google Drive, or other "
        "file syncing folder.",
        this);
    FContinue = new QPushButton("Continue", this);
    FContinue->setDefault(true);
    connect(FContinue, &QPushButton::clicked, this, &QDialog::accept);
    auto* panels = new QHBoxLayout;
    for (TLocationPanel* p : FPanels) {
        panels->addWidget(p);
        connect(p, &TLocationPanel::Clicked, this, &TfrmSheetLocation::SelectPanel);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FContinue);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(heading);
    lay->addWidget(question);
    lay->addLayout(panels);
    lay->addLayout(buttons);
    // The dialog opens with the desktop panel selected, matching SelectedIndex's default of 1.
    SelectPanel(1);
}

void TfrmSheetLocation::SetPortablePossible(bool bPossible)
{
    TLocationPanel* portable = FPanels[1];
    // Repeating the current state changes nothing, so the note is only rewritten when availability
    // actually flips.
    if (portable->isEnabled() == bPossible) return;
    portable->setEnabled(bPossible);
    portable->SetNote(bPossible ? QString()
                                : "Not available for this installation: the program's folder "
                                  "cannot keep sheets.");
    // If the portable panel was chosen and is now disabled, the selection falls back to desktop,
    // so a disabled choice can never be returned.
    if (!bPossible && SelectedIndex == 2) SelectPanel(1);
}

void TfrmSheetLocation::SelectPanel(int nTag)
{
    // Only an existing, disabled panel blocks the call. A tag without a panel passes, so
    // SelectedIndex takes it and both panels are drawn unselected.
    if (TLocationPanel* p = Panel(nTag); p && !p->isEnabled()) return;
    SelectedIndex = nTag;
    for (TLocationPanel* p : FPanels) {
        p->Selected = p->Tag() == nTag;
        p->update();
    }
}

TLocationPanel* TfrmSheetLocation::Panel(int nTag) const
{
    return (nTag == 1 || nTag == 2) ? FPanels[nTag - 1] : nullptr;
}

std::string ChooseSheetDirectory(const TAppFolders& f, QWidget* parent)
{
    std::string s = FindSheetDirectory(f);
    if (!s.empty()) return s;
    TfrmSheetLocation dlg(parent);
    dlg.SetPortablePossible(PortableLocationPossible(f));
    if (QScreen* scr = dlg.screen()) {
        // adjustSize runs first so rect() reflects the laid-out size before the centre is
        // computed.
        dlg.adjustSize();
        dlg.move(scr->availableGeometry().center() - dlg.rect().center());
    }
    if (ExecModal(dlg) != QDialog::Accepted) return {};
    // Any index other than 2 maps to the desktop path.
    return dlg.SelectedIndex == 2 ? PortableSheetPath(f) : DesktopSheetPath(f);
}

} // namespace ff
