// Answers the programs' modal dialogs, message boxes, input boxes, file choosers and colour
// dialogs from a test, in the order they come, and records what was asked.
#pragma once

#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QDialog>
#include <deque>
#include <functional>
#include <optional>

namespace fftest {

class TModalScript
{
public:
    TModalScript()
    {
        FOldDialog = ff::SetDialogHook([this](QDialog& d) {
            ++DialogsShown;
            if (Dialogs.empty()) return int(QDialog::Rejected);
            auto f = std::move(Dialogs.front());
            Dialogs.pop_front();
            return f(d);
        });
        FOldMessage = ff::SetMessageHook([this](const ff::TMessageRequest& r) {
            Messages.push_back(r);
            if (Answers.empty()) return QMessageBox::Ok;
            auto a = Answers.front();
            Answers.pop_front();
            return a;
        });
        FOldInput = ff::SetInputHook([this](const ff::TInputRequest& r) {
            Inputs.push_back(r);
            // Filled from the QString rather than copied as an optional: GCC 12 takes the copy
            // of an empty optional for a read of uninitialised memory.
            std::optional<QString> a;
            if (InputAnswers.empty()) return a;
            if (InputAnswers.front()) a = *InputAnswers.front();
            InputAnswers.pop_front();
            return a;
        });
        FOldOpen = ff::SetOpenFileHook([this](const QString& sCaption, const QString& sFilter) {
            OpenFilters.push_back(sFilter);
            (void)sCaption;
            return OpenFile;
        });
        FOldColor = ff::SetColorHook([this](const QColor& initial) {
            ColorInitials.push_back(initial);
            return ColorAnswer;
        });
    }
    ~TModalScript()
    {
        ff::SetDialogHook(FOldDialog);
        ff::SetMessageHook(FOldMessage);
        ff::SetInputHook(FOldInput);
        ff::SetOpenFileHook(FOldOpen);
        ff::SetColorHook(FOldColor);
    }

    // Each handler receives the dialog and returns its result (usually after clicking OK).
    std::deque<std::function<int(QDialog&)>> Dialogs;
    int DialogsShown = 0;
    std::deque<QMessageBox::StandardButton> Answers;
    std::vector<ff::TMessageRequest> Messages;
    std::deque<std::optional<QString>> InputAnswers;
    std::vector<ff::TInputRequest> Inputs;
    QString OpenFile;
    std::vector<QString> OpenFilters;
    std::optional<QColor> ColorAnswer;
    std::vector<QColor> ColorInitials;

    QString LastMessage() const { return Messages.empty() ? QString() : Messages.back().Text; }

private:
    ff::TDialogHook FOldDialog;
    ff::TMessageHook FOldMessage;
    ff::TInputHook FOldInput;
    ff::TOpenFileHook FOldOpen;
    ff::TColorHook FOldColor;
};

} // namespace fftest
