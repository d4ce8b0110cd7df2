// Input boxes, file choosers and the colour dialog, each with a hook like the message boxes of
// ModalHook.h so that tests answer them directly.
#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ff {

struct TInputRequest
{
    QString Caption;
    QString Prompt;
    QString Default;
};
// Returns the answer, or nothing for Cancel.
using TInputHook = std::function<std::optional<QString>(const TInputRequest& r)>;
// Returns the chosen path, or empty for Cancel. The filter is in Qt's ";;" form.
using TOpenFileHook = std::function<QString(const QString& sCaption, const QString& sFilter)>;
using TColorHook = std::function<std::optional<QColor>(const QColor& initial)>;

TInputHook SetInputHook(TInputHook hook);
TOpenFileHook SetOpenFileHook(TOpenFileHook hook);
TColorHook SetColorHook(TColorHook hook);

// An input box; nothing when cancelled.
std::optional<QString> InputBox(QWidget* parent, const QString& sCaption, const QString& sPrompt,
                                const QString& sDefault);
// A file-open dialog; empty when cancelled.
QString OpenFileDialog(QWidget* parent, const QString& sCaption, const QString& sDir,
                       const QString& sFilter);
// The colour dialog preset with `initial`; nothing when cancelled.
std::optional<QColor> ChooseColor(QWidget* parent, const QColor& initial);

// A filter written as "Name|*.a;*.b|Name2|*.c" in Qt's "Name (*.a *.b);;Name2 (*.c)" form.
QString QtFileFilter(const QString& sPipeFilter);

// The caption of the message-box shorthands: the title a program sets at start, else Qt's
// application display name. (A program that sets a display name gets it appended to every
// window caption, so the designer sets only this.)
void SetApplicationTitle(const QString& sTitle);
QString ApplicationTitle();

// Message-box shorthands with the application's title as caption.
void ShowInfo(QWidget* parent, const QString& sText);
bool AskYesNo(QWidget* parent, const QString& sCaption, const QString& sText);

} // namespace ff
