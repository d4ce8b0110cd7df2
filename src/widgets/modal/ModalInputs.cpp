/*
 * Applies the hook pattern of the modal host to input boxes, open-file dialogs and the colour
 * dialog. Each has its own global hook that is consulted before any Qt dialog is opened. The file
 * also converts pipe-separated filters into Qt's form. It keeps the caption used by the
 * message-box shorthands.
 */
#include "widgets/modal/ModalInputs.h"

#include "widgets/modal/ModalHook.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <utility>

namespace ff {

namespace {
TInputHook gInputHook;
TOpenFileHook gOpenFileHook;
TColorHook gColorHook;
} // namespace

TInputHook SetInputHook(TInputHook hook) { return std::exchange(gInputHook, std::move(hook)); }
TOpenFileHook SetOpenFileHook(TOpenFileHook hook)
{
    return std::exchange(gOpenFileHook, std::move(hook));
}
TColorHook SetColorHook(TColorHook hook) { return std::exchange(gColorHook, std::move(hook)); }

std::optional<QString> InputBox(QWidget* parent, const QString& sCaption, const QString& sPrompt,
                                const QString& sDefault)
{
    // The hook's optional answer is returned unchanged, so a hook decides Cancel by returning
    // nullopt.
    if (gInputHook) return gInputHook({sCaption, sPrompt, sDefault});
    bool ok = false;
    const QString s = QInputDialog::getText(ModalParent(parent), sCaption, sPrompt,
                                            QLineEdit::Normal, sDefault, &ok);
    // Cancel is reported through ok, which keeps an accepted empty answer apart from a cancel.
    if (!ok) return std::nullopt;
    return s;
}

QString OpenFileDialog(QWidget* parent, const QString& sCaption, const QString& sDir,
                       const QString& sFilter)
{
    // The hook is given only the caption and the filter; sDir is not passed on.
    if (gOpenFileHook) return gOpenFileHook(sCaption, sFilter);
    return QFileDialog::getOpenFileName(ModalParent(parent), sCaption, sDir, sFilter);
}

std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial)
{
    if (gColorHook) return gColorHook(initial);
    const QColor c = QColorDialog::getColor(initial, ModalParent(parent));
    // QColorDialog::getColor returns an invalid colour on Cancel.
    if (!c.isValid()) return std::nullopt;
    return c;
}

QString QtFileFilter(const QString& sPipeFilter)
{
    const QStringList parts = sPipeFilter.split('|');
    QStringList out;
    // Parts are read as name/pattern pairs, and a trailing name without patterns is dropped.
    // Example: "Sheets (*.a,*.b)|*.a;*.b" gives "Sheets (*.a *.b)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Qt reads the patterns from the name's last parenthesis, so the name's own list
        // (which may be written with commas) gives way to the real patterns.
        QString name = parts[i].trimmed();
        const int open = name.lastIndexOf('(');
        // The check open > 0 keeps a name that starts with the parenthesis; only a trailing
        // "(...)" after some text is removed.
        if (open > 0 && name.endsWith(')')) name = name.left(open).trimmed();
        out << name + " (" + patterns + ")";
    }
    return out.join(";;");
}

namespace {
QString gApplicationTitle;
} // namespace

void SetApplicationTitle(const QString& sTitle)
{
    gApplicationTitle = sTitle;
}

QString ApplicationTitle()
{
    // An empty title, including one that was never set, falls back to Qt's display name.
    return gApplicationTitle.isEmpty() ? QApplication::applicationDisplayName() : gApplicationTitle;
}

void ShowInfo(QWidget* parent, const QString& sText)
{
    ShowMessageBox(parent, QMessageBox::Information, ApplicationTitle(), sText);
}

bool AskYesNo(QWidget* parent, const QString& sCaption, const QString& sText)
{
    // Only Yes gives true; closing the box in any other way counts as No.
    return ShowMessageBox(parent, QMessageBox::Question, sCaption, sText,
                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace ff
