// The designer's QApplication: errors that escape an event handler reach the main window's
// AppException instead of ending the program.
#pragma once

#include <QApplication>
#include <functional>

namespace ff {

class TDesignerApplication : public QApplication
{
public:
    TDesignerApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* e) override;

    std::function<void(const QString&)> OnException;
};

// The designer program: command line, application, main window, message loop.
int RunDesigner(int argc, char** argv);

} // namespace ff
