// The main window's widgets and views: canvas, rulers, tabs, script editor, menus, tool bars.
#include "designer/app/CSDesignMain.h"

#include "designer/app/PreferencesWindow.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/canvas/RulerPanel.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ff {

namespace {
constexpr int kRulerSize = 25;
} // namespace

TfrmCSDesignMain::TfrmCSDesignMain(const TDesignerEnvironment& env, QWidget* parent)
    : QMainWindow(parent), FEnv(env), FPanels(std::make_unique<TNullDesignerPanels>())
{
    CharSheet = std::make_unique<TCharacterSheet>();
    CharSheet->DesignMode = true;
    FRenderer = std::make_unique<TPageRenderer>();
    FMouse = std::make_unique<TCanvasMouse>(*CharSheet, *FRenderer, *this);
    BuildWidgets();
    BuildMenus();
    qApp->installEventFilter(this);
    UpdateCaption();
    InstallDesignerExtensions(*this);
}

TfrmCSDesignMain::~TfrmCSDesignMain() = default;

void TfrmCSDesignMain::BuildWidgets()
{
    resize(1100, 800);
    FWorkArea = new QStackedWidget;

    FDesignerPanel = new QWidget;
    FHorzRuler = new TRulerPanel(FDesignerPanel);
    FVertRuler = new TRulerPanel(FDesignerPanel);
    FVertRuler->isVert = true;
    FHorzRuler->setFixedHeight(kRulerSize);
    FVertRuler->setFixedWidth(kRulerSize);
    auto* corner = new QWidget(FDesignerPanel);
    corner->setFixedSize(kRulerSize, kRulerSize);
    corner->setAutoFillBackground(true);
    FPageView = new TPageView(*FRenderer, FDesignerPanel);
    auto* grid = new QGridLayout(FDesignerPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(corner, 0, 0);
    grid->addWidget(FHorzRuler, 0, 1);
    grid->addWidget(FVertRuler, 1, 0);
    grid->addWidget(FPageView, 1, 1);

    FScriptPanel = new QWidget;
    FScript = new TScriptEditor(FScriptPanel);
    auto* sl = new QVBoxLayout(FScriptPanel);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->addWidget(FScript);

    FWorkArea->addWidget(FDesignerPanel);
    FWorkArea->addWidget(FScriptPanel);
    FWorkArea->setCurrentWidget(FDesignerPanel);

    FTabs = new TPageTabs;
    auto* central = new QWidget;
    auto* cl = new QVBoxLayout(central);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    cl->addWidget(FWorkArea, 1);
    cl->addWidget(FTabs);
    setCentralWidget(central);

    FStatus0 = new QLabel;
    FStatus1 = new QLabel;
    FStatus0->setFixedWidth(200);
    FStatus1->setFixedWidth(100);
    statusBar()->addWidget(FStatus0);
    statusBar()->addWidget(FStatus1);

    FTools = new TDrawingTools(this);

    TPageImage* img = FPageView->Image();
    connect(img, &TPageImage::MouseDown, this, [this](QMouseEvent* e) {
        FMouse->MouseDown(e->button(), e->modifiers() & Qt::ShiftModifier, e->position().toPoint(),
                          e->globalPosition().toPoint());
    });
    connect(img, &TPageImage::MouseMove, this, [this](QMouseEvent* e) {
        FMouse->MouseMove(e->modifiers() & Qt::ShiftModifier, e->position().toPoint());
        FPageView->Image()->setCursor(FMouse->Cursor());
    });
    connect(img, &TPageImage::MouseUp, this, [this](QMouseEvent* e) {
        FMouse->MouseUp(e->button(), e->position().toPoint());
    });
    connect(FPageView, &TPageView::MouseReleasedInBox, this, &TfrmCSDesignMain::UpdateRulers);
    connect(FPageView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmCSDesignMain::UpdateRulers);
    connect(FPageView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmCSDesignMain::UpdateRulers);
    connect(FTabs, &QTabBar::currentChanged, this, &TfrmCSDesignMain::TabChanged);
    connect(FTools, &TDrawingTools::ToolChosen, this, &TfrmCSDesignMain::ToolChosen);
    FScript->IsMenuShortcut = [this](const QKeySequence& k) {
        for (QAction* a : findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(k)) return true;
        return false;
    };
    connect(FScript, &TScriptEditor::UserEdited, this, [this] {
        // Script work must not be lost on closing: it marks the document modified.
        if (!CharSheet->Modified) {
            CharSheet->Modified = true;
            UpdateCaption();
        }
    });
}

void TfrmCSDesignMain::BuildMenus()
{
    BuildFileMenu();
    FEditMenu = menuBar()->addMenu("&Edit");
    FUndoAction = FEditMenu->addAction("&Undo", this, &TfrmCSDesignMain::CmdUndo);
    FUndoAction->setShortcut(QKeySequence("Ctrl+Z"));
    FEditMenu->addSeparator();
    connect(FEditMenu, &QMenu::aboutToShow, this,
            [this] { FUndoAction->setEnabled(!CharSheet->UndoHistory.empty()); });
    // Every menu has an access key (Alt+S, Alt+O), as Linux desktop programs do.
    FViewMenu = menuBar()->addMenu("&View");
    FViewMenu->addSeparator();
    // Through the page tabs and the script from the keyboard, round at either end.
    auto step = [this](int d) {
        const int n = FTabs->count();
        if (n > 0) FTabs->setCurrentIndex(((FTabs->currentIndex() + d) % n + n) % n);
    };
    QAction* next = FViewMenu->addAction("Next Tab", this, [step] { step(1); });
    next->setObjectName("actViewNextTab");
    next->setShortcut(QKeySequence("Ctrl+PgDown"));
    QAction* previous = FViewMenu->addAction("Previous Tab", this, [step] { step(-1); });
    previous->setObjectName("actViewPreviousTab");
    previous->setShortcut(QKeySequence("Ctrl+PgUp"));
    FSheetMenu = menuBar()->addMenu("&Sheet");
    FObjectMenu = menuBar()->addMenu("&Object");
    FHelpMenu = menuBar()->addMenu("&Help");
    FDebugMenu = new QMenu("Debug", this); // never on the menu bar
    FObjectPopup = new QMenu(this);

    addToolBar(Qt::TopToolBarArea, FFileToolbar);
    addToolBar(Qt::TopToolBarArea, FTools);
}

QAction* TfrmCSDesignMain::FileAction(const QString& sText) const
{
    for (QAction* a : FFileMenu->actions())
        if (a->text() == sText) return a;
    return nullptr;
}

TfrmEditField& TfrmCSDesignMain::EditFieldWindow()
{
    if (!FEditField) FEditField = new TfrmEditField(this);
    return *FEditField;
}

TfrmCSPreferences& TfrmCSDesignMain::PreferencesWindow()
{
    if (!FPreferences) FPreferences = new TfrmCSPreferences(this);
    return *FPreferences;
}

void TfrmCSDesignMain::SetPanels(std::unique_ptr<IDesignerPanels> panels)
{
    FPanels = panels ? std::move(panels) : std::make_unique<TNullDesignerPanels>();
}

void TfrmCSDesignMain::PopupObjectMenu(const QPoint& globalPos)
{
    FPanels->PopupObjectMenu(globalPos);
}

void TfrmCSDesignMain::RefreshDisplay()
{
    FRenderer->Render(*CharSheet);
    FPageView->ShowBitmap();
}

void TfrmCSDesignMain::RepaintCanvas()
{
    FPageView->Image()->update();
}

void TfrmCSDesignMain::PositionRulers()
{
    // The grid layout keeps rulers and scroll box in place on every resize; only the rulers'
    // page geometry needs refreshing.
    UpdateRulers();
}

void TfrmCSDesignMain::UpdateRulers()
{
    const QPoint pp = FMouse->PagePoint;
    const int sx = FPageView->horizontalScrollBar()->value();
    const int sy = FPageView->verticalScrollBar()->value();
    for (TRulerPanel* r : {FHorzRuler, FVertRuler}) {
        r->RulerMode = CharSheet->SizeUnit;
        r->PageX = pp.x();
        r->PageY = pp.y();
    }
    FHorzRuler->baseShiftX = TPageView::PageOffset - sx;
    FHorzRuler->PageWidth = FPageView->Image()->width();
    FVertRuler->baseShiftY = TPageView::PageOffset - sy;
    FVertRuler->PageHeight = FPageView->Image()->height();
    FHorzRuler->update();
    FVertRuler->update();
}

void TfrmCSDesignMain::SyncTabPages()
{
    FTabs->SyncTabPages(*CharSheet);
    // While the script is shown its tab stays selected, so that tab and panel agree.
    if (FWorkArea->currentWidget() == FScriptPanel) FTabs->SelectSilently(FTabs->count() - 1);
}

bool TfrmCSDesignMain::ScriptTabActive() const
{
    return FTabs->IsScriptTab(FTabs->currentIndex());
}

void TfrmCSDesignMain::TabChanged(int nIndex)
{
    if (nIndex < 0) return;
    if (FTabs->IsScriptTab(nIndex)) {
        FWorkArea->setCurrentWidget(FScriptPanel);
        FScript->setFocus();
        return;
    }
    FWorkArea->setCurrentWidget(FDesignerPanel);
    CharSheet->CurrentPage = nIndex;
    RefreshDisplay();
}

void TfrmCSDesignMain::ToolChosen(int tool)
{
    CharSheet->CurrentTool = TCSDrawTool(tool);
    FPageView->Image()->setCursor(TCanvasMouse::ToolCursor(tool));
}

void TfrmCSDesignMain::PressPointerTool()
{
    FTools->Press(dtSelect);
}

void TfrmCSDesignMain::FocusScrollBox()
{
    FPageView->setFocus(Qt::MouseFocusReason);
}

bool TfrmCSDesignMain::EditLabelField(std::string& sText, std::string& sName, std::string& sSource)
{
    TfrmEditField& dlg = EditFieldWindow();
    dlg.SetValues(QString::fromStdString(sText), QString::fromStdString(sName),
                  QString::fromStdString(sSource));
    if (ExecModal(dlg) != QDialog::Accepted) return false;
    // Memo lines end in CR LF in the sheet, as the files of other installations have them.
    sText = dlg.FieldText().replace("\n", "\r\n").toStdString();
    sName = dlg.FieldName().toStdString();
    sSource = dlg.FieldSource().replace("\n", "\r\n").toStdString();
    return true;
}

bool TfrmCSDesignMain::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::Wheel || !o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (w->window() != this) return false;
    // A closed drop-down list with the focus swallows the wheel, so it is not changed by
    // accident while the user scrolls the page.
    if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        combo && combo->window() == this && !(combo->view() && combo->view()->isVisible()))
        return true;
    if (!FDesignerPanel->isAncestorOf(w)) return false;
    const auto* we = static_cast<QWheelEvent*>(e);
    QScrollBar* sb = FPageView->verticalScrollBar();
    sb->setValue(sb->value() - we->angleDelta().y());
    UpdateRulers();
    return true;
}

} // namespace ff
