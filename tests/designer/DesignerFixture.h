// A designer main window started in temporary folders, with every message box and modal
// dialog answered through the hooks and a recording stand-in for the panels.
#pragma once

#include "designer/app/CSDesignMain.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageView.h"
#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

namespace fftest {

using namespace ff;

// Stands in for the window's panels and counts what the window asks of them instead of showing
// anything.
struct TRecordingPanels : IDesignerPanels
{
    int ObjectSpecs = 0, Popups = 0;
    QPoint LastPopup;
    // Only non-null objects are counted, so clearing the specs leaves ObjectSpecs unchanged.
    void SetObjectSpecs(TCSObject* o) override { ObjectSpecs += o != nullptr; }
    void PopupObjectMenu(const QPoint& p) override
    {
        ++Popups;
        LastPopup = p;
    }
};

class DesignerTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    TDesignerEnvironment env;
    std::unique_ptr<TfrmCSDesignMain> w;
    // Set by Start when the panels are handed to the window. It is only a pointer, usable while w
    // exists.
    TRecordingPanels* panels = nullptr;
    std::vector<TMessageRequest> messages;
    std::vector<TDocumentChange> changes; // what the document told the views
    std::deque<QMessageBox::StandardButton> answers; // popped per message; Ok when empty
    std::function<int(QDialog&)> onDialog;           // answers modal dialogs; reject when unset
    TDialogHook savedDialogHook;
    TMessageHook savedMessageHook;

    std::string Dir() const { return tmp.path().toStdString() + "/"; }

    void SetUp() override
    {
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        // Settings the window reads or writes in the native format for the user land in the
        // temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, tmp.path() + "/config");
        env.Folders = {Dir() + "exe/", Dir() + "docs/", Dir() + "data/", Dir() + "tmp/"};
        std::filesystem::create_directories(Dir() + "exe");
        std::filesystem::create_directories(Dir() + "docs/KELD Character Sheets");
        // The previous hook is kept and put back in TearDown, only after the window has closed, so
        // messages raised while closing are still recorded and answered here.
        savedMessageHook = SetMessageHook([this](const TMessageRequest& r) {
            messages.push_back(r);
            if (answers.empty()) return QMessageBox::Ok;
            const auto a = answers.front();
            answers.pop_front();
            return a;
        });
        savedDialogHook = SetDialogHook([this](QDialog& d) {
            return onDialog ? onDialog(d) : int(QDialog::Rejected);
        });
    }

    void TearDown() override
    {
        if (w) {
            // Cleared so the close does not see the sheet as changed by the test.
            w->Sheet().Modified = false;
            w->close();
            w.reset();
        }
        SetMessageHook(savedMessageHook);
        SetDialogHook(savedDialogHook);
    }

    // Creates and starts the window (with FormCreate) on this command line.
    bool Start(const QStringList& args = {})
    {
        w = std::make_unique<TfrmCSDesignMain>(env);
        auto p = std::make_unique<TRecordingPanels>();
        panels = p.get();
        // The panels and the Changed connection are set before FormCreate, so whatever the start
        // itself does is recorded too.
        w->SetPanels(std::move(p));
        QObject::connect(&w->Document(), &TDesignerDocument::Changed,
                         [this](const TDocumentChange& c) { changes.push_back(c); });
        const bool ok = w->FormCreate(args);
        // The window is sized and shown only when it started.
        if (ok) {
            w->resize(1000, 800);
            w->show();
        }
        return ok;
    }

    TCharacterSheet& Sheet() { return w->Sheet(); }
    QUndoStack& Undo() { return w->Document().UndoStack(); }
    // How many of the recorded changes carry one of these flags.
    int Told(unsigned nFlags) const
    {
        int n = 0;
        for (const TDocumentChange& c : changes)
            n += (c.What & nFlags) != 0;
        return n;
    }
    // A real change of the document, as one undo step.
    void MakeModified()
    {
        // Goes through the document's Edit, unlike AddEdit, which changes the page directly.
        w->Document().Edit("Test change", 0, [](TSheetEdit& e) {
            e.Sheet().GetCurrentPage()->Objects.push_back(NewCSObject(CS_BOX));
        });
    }
    QWidget* Image() { return w->PageView()->Image(); }
    TCharacterSheetPage& Page() { return *Sheet().Pages[Sheet().CurrentPage]; }

    void Tool(int t) { w->DrawingTools()->ToolButton(t)->trigger(); }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(Image(), b, m, p);
    }
    void Move(QPoint p) { QTest::mouseMove(Image(), p); }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(Image(), b, m, p);
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
    {
        Press(from, Qt::LeftButton, m);
        // Passing through the middle point gives the image move events between press and release.
        // A Click is a drag of zero length.
        Move((from + to) / 2);
        Move(to);
        Release(to, Qt::LeftButton, m);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {}) { Drag(p, p, m); }

    // An edit field at (x, y) inches of w x h inches, on the current page.
    TCSObject* AddEdit(double x, double y, double wd, double ht, const std::string& name)
    {
        auto o = NewCSObject(CS_EDIT);
        // The corners run from the top-left, down, across, and up.
        o->Points = {{x, y}, {x, y + ht}, {x + wd, y + ht}, {x + wd, y}};
        o->FFieldName = name;
        TCSObject* p = o.get();
        Page().Objects.push_back(std::move(o));
        // The page's objects were changed outside the document, so the field names and the display
        // are refreshed here.
        Sheet().FieldNamesChanged();
        w->RefreshDisplay();
        return p;
    }
    // Inches to pixels at 96 per inch, truncated: (1.5, 2) gives (144, 192).
    static QPoint Px(double x, double y) { return QPoint(int(x * 96), int(y * 96)); }
};

} // namespace fftest
