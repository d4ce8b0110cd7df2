// The File menu and its tool bar: New, Edit Installed Sheet, Open, Save, Save As, Save and
// Install, Preferences, Print (wired by the printing part), recent files, Exit.
#include "designer/app/CSDesignMain.h"

#include "designer/app/PreferencesWindow.h"
#include "designer/canvas/PageTabs.h"
#include "model/ClassCharSheet.h"
#include "widgets/settings/AppConfig.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

namespace ff {

namespace {

// The Edit Installed Sheet submenu has this many fixed slots. FillInstalledSheets fills them from
// the sheet folder, so any sheet after the 20th is not listed.
constexpr int kInstalledItems = 20;

// Shows a submenu's entry once something has been put into it.
class TShowWhenFilled : public QObject
{
public:
    using QObject::QObject;
    // Returns false so the menu still handles every event itself. Once an action is added the
    // entry is shown, and nothing here hides it again.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ActionAdded) static_cast<QMenu*>(o)->menuAction()->setVisible(true);
        return false;
    }
};

} // namespace

void TfrmCSDesignMain::BuildFileMenu()
{
    QStyle* st = style();
    FFileMenu = menuBar()->addMenu("&File");
    FFileMenu->setObjectName("menuFile");
    FFileMenu->menuAction()->setObjectName("menuFile");
    QAction* aNew = FFileMenu->addAction(st->standardIcon(QStyle::SP_FileIcon), "New", this,
                                         &TfrmCSDesignMain::CmdNew);
    aNew->setObjectName("actFileNew");
    aNew->setShortcut(QKeySequence("Ctrl+N"));
    FInstalledMenu = FFileMenu->addMenu("Edit Installed Sheet");
    FInstalledMenu->setObjectName("menuInstalledSheets");
    FInstalledMenu->menuAction()->setObjectName("menuInstalledSheets");
    // The slots are made once and stay hidden until FillInstalledSheets labels them. Each slot
    // keeps the plain file name in its data, and the trigger appends that name to FSheetPath.
    for (int i = 0; i < kInstalledItems; ++i) {
        QAction* a = FInstalledMenu->addAction(QString());
        a->setObjectName(QString("actFileInstalledSheet%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            // Opens by data() rather than text(), because the text has "&" doubled for display.
            // ConfirmDiscard runs first, so refusing it leaves the current sheet open.
            if (ConfirmDiscard()) OpenFile(FSheetPath + a->data().toString().toStdString());
        });
        FInstalledItems.push_back(a);
    }
    // Listed again whenever the File menu opens: Qt does not open a submenu whose items are
    // all hidden, so filling it only when it opens would never show a sheet installed since.
    connect(FFileMenu, &QMenu::aboutToShow, this, &TfrmCSDesignMain::FillInstalledSheets);
    connect(FInstalledMenu, &QMenu::aboutToShow, this, &TfrmCSDesignMain::FillInstalledSheets);
    QAction* aOpen = FFileMenu->addAction(st->standardIcon(QStyle::SP_DialogOpenButton), "Open",
                                          this, &TfrmCSDesignMain::CmdOpen);
    aOpen->setObjectName("actFileOpen");
    aOpen->setShortcut(QKeySequence("Ctrl+O"));
    QAction* aSave = FFileMenu->addAction(st->standardIcon(QStyle::SP_DialogSaveButton), "Save",
                                          this, [this] { SaveSheet(false); });
    aSave->setObjectName("actFileSave");
    aSave->setShortcut(QKeySequence("Ctrl+S"));
    FFileMenu->addAction("Save As", this, [this] { SaveSheet(true); })->setObjectName("actFileSaveAs");
    FFileMenu->addAction("Save and Install", this, &TfrmCSDesignMain::CmdSaveAndInstall)
        ->setObjectName("actFileSaveAndInstall");
    FExportMenu = FFileMenu->addMenu("Export");
    FExportMenu->setObjectName("menuExport");
    FExportMenu->menuAction()->setObjectName("menuExport");
    // Export starts hidden. The filter is parented to the menu, so it is deleted with the menu,
    // and it shows the entry as soon as any action is added.
    FExportMenu->menuAction()->setVisible(false);
    FExportMenu->installEventFilter(new TShowWhenFilled(FExportMenu));
    FFileMenu->addSeparator();
    FFileMenu->addAction("Preferences", this, &TfrmCSDesignMain::CmdPreferences)
        ->setObjectName("actFilePreferences");
    // Print starts disabled, and no triggered handler is connected to it in this function.
    FPrintAction = FFileMenu->addAction("&Print");
    FPrintAction->setObjectName("actFilePrint");
    FPrintAction->setShortcut(QKeySequence("Ctrl+P"));
    FPrintAction->setIcon(QIcon::fromTheme("document-print"));
    FPrintAction->setEnabled(false);
    FFileMenu->addSeparator();
    // Three recent-file slots, hidden until filled. The trigger opens the action's text as the
    // path, so whatever fills a slot must put the full, unescaped path in its text.
    for (int i = 0; i < 3; ++i) {
        QAction* a = FFileMenu->addAction(QString());
        a->setObjectName(QString("actFileRecent%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            if (ConfirmDiscard()) OpenFile(a->text().toStdString());
        });
        FMRUItems[i] = a;
    }
    // The divider below the recent files starts hidden, like the slots.
    FMRUDivider = FFileMenu->addSeparator();
    FMRUDivider->setVisible(false);
    // Exit goes through close(), the same route as closing the window.
    FFileMenu->addAction("Exit", this, &QWidget::close)->setObjectName("actFileExit");

    FFileToolbar = new QToolBar("File Menu", this);
    FFileToolbar->setObjectName("FileMenu");
    // The tool bar's New is a separate action with its own text that forwards to the menu's New.
    // Open, Save and Print are the menu actions themselves, so the tool bar shares their shortcuts
    // and enabled state.
    QAction* tNew = FFileToolbar->addAction(aNew->icon(), "New Character");
    tNew->setObjectName("actToolbarNewCharacter");
    connect(tNew, &QAction::triggered, aNew, &QAction::trigger);
    FFileToolbar->addAction(aOpen);
    FFileToolbar->addAction(aSave);
    FFileToolbar->addAction(FPrintAction);
}

// Hides every slot first, so names from an earlier listing never linger. Slots are then filled in
// the order ListFiles returns. Example: 25 files show the first 20; no files leave every slot
// hidden and the submenu disabled.
void TfrmCSDesignMain::FillInstalledSheets()
{
    for (QAction* a : FInstalledItems)
        a->setVisible(false);
    const std::vector<std::string> names = ListFiles(FSheetPath, ".csd");
    for (std::size_t i = 0; i < names.size() && i < FInstalledItems.size(); ++i) {
        // Shown exactly as the file is named: "&" would otherwise mark an access key.
        const QString sName = QString::fromStdString(names[i]);
        FInstalledItems[i]->setText(QString(sName).replace("&", "&&"));
        FInstalledItems[i]->setData(sName);
        FInstalledItems[i]->setVisible(true);
    }
    // Greyed while there is nothing to open.
    FInstalledMenu->menuAction()->setEnabled(!names.empty());
}

void TfrmCSDesignMain::CmdNew()
{
    // When ConfirmDiscard returns false, the current sheet and its unsaved work are kept.
    if (!ConfirmDiscard()) return;
    NewDocument();
}

void TfrmCSDesignMain::CmdOpen()
{
    if (!ConfirmDiscard()) return;
    // The open dialog starts in the installed-sheet folder. An empty result means the dialog was
    // cancelled, so nothing is opened.
    const QString s = AskFileName(false, QString::fromStdString(FSheetPath));
    if (!s.isEmpty()) OpenFile(s.toStdString());
}

// Makes sure the installed-sheet folder exists, then runs Save As with FSaveDialogDir pointing at
// it. The field is cleared afterwards so it applies to this one save only.
void TfrmCSDesignMain::CmdSaveAndInstall()
{
    // The result of mkpath is not checked, so the dialog still opens if the folder could not be
    // made.
    QDir().mkpath(QString::fromStdString(FSheetPath));
    FSaveDialogDir = FSheetPath;
    SaveSheet(true);
    FSaveDialogDir.clear();
}

void TfrmCSDesignMain::CmdPreferences()
{
    // The config changes only when the dialog is accepted.
    PreferencesWindow().Execute(*FAppConfig);
}

} // namespace ff
