// The main window's widgets and views: canvas, rulers, tabs, script editor, menus, tool bars.
#include "designer/app/CSDesignMain.h"

#include "designer/app/PreferencesWindow.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/DrawingTools.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/canvas/RulerPanel.h"
#include "designer/commands/TextEditingKeys.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "designer/document/DesignerDocument.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/settings/AppConfig.h"
#include "widgets/settings/WindowLayout.h"
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomController.h"
#include "widgets/zoom/ZoomLevels.h"

#include <algorithm>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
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
    FDoc = new TDesignerDocument(this);
    FRenderer = std::make_unique<TPageRenderer>();
    FMouse = std::make_unique<TCanvasMouse>(*FDoc, *FRenderer, *this);
    BuildWidgets();
    BuildMenus();
    ConnectDocument();
    qApp->installEventFilter(this);
    UpdateCaption();
    InstallDesignerExtensions(*this);
}

TfrmCSDesignMain::~TfrmCSDesignMain()
{
    // The panels and commands hold on to the document; they go with the widgets, and the
    // document after them.
    disconnect(FDoc, nullptr, this, nullptr);
}

TCharacterSheet& TfrmCSDesignMain::Sheet()
{
    return FDoc->Sheet();
}

void TfrmCSDesignMain::ConnectDocument()
{
    connect(FDoc, &TDesignerDocument::Changed, this, &TfrmCSDesignMain::OnDocumentChanged);
    connect(FDoc, &TDesignerDocument::ModifiedChanged, this, &TfrmCSDesignMain::UpdateCaption);
    connect(FDoc, &TDesignerDocument::FileNameChanged, this, &TfrmCSDesignMain::UpdateCaption);
    // The script editor has its own undo; the document hears whether its text is the saved one.
    connect(FScript, &TScriptEditor::UserEdited, this,
            [this] { FDoc->SetScriptText(FScript->text().toStdString()); });
    connect(FScript, &QsciScintilla::modificationChanged, FDoc,
            &TDesignerDocument::SetScriptModified);
    connect(FDoc, &TDesignerDocument::Saved, FScript, [this] { FScript->setModified(false); });
}

void TfrmCSDesignMain::OnDocumentChanged(const TDocumentChange& c)
{
    if (c.What & TDocumentChange::Replaced)
        FScript->SetScript(QString::fromStdString(Sheet().Script));
    if (c.Has(TDocumentChange::PageList | TDocumentChange::CurrentPage)) SyncTabPages();
    if (c.ContentOf(Sheet().GetCurrentPage()) ||
        c.Has(TDocumentChange::Selection | TDocumentChange::CurrentPage | TDocumentChange::Setup))
        RefreshDisplay();
    if (c.Has(TDocumentChange::Setup | TDocumentChange::CurrentPage)) UpdateRulers();
}

void TfrmCSDesignMain::BuildWidgets()
{
    ResizeToFitScreen(*this, QSize(1100, 800));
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

    FZoomBox = new TZoomBox;
    FViewToolbar = new QToolBar("View", this);
    FViewToolbar->setObjectName("ViewToolbar");
    FViewToolbar->addWidget(FZoomBox);
    FZoom = new TZoomController(*FPageView, *FPageView, *FZoomBox, this);
    FPageView->PageSize = [this] { return QSizeF(Sheet().Width, Sheet().Height); };
    FPageView->OnScaleChanged = [this] {
        RefreshDisplay();
        UpdateRulers();
    };
    FPageView->Image()->OnStale = [this] {
        // After the paint that noticed it: a redraw inside a paint event is not allowed.
        QMetaObject::invokeMethod(this, [this] { FPageView->OnScaleChanged(); }, Qt::QueuedConnection);
    };
    connect(FPageView, &TPageView::ZoomChanged, FZoom, &TZoomController::ZoomShown);
    connect(FZoom, &TZoomController::ZoomChanged, this, &TfrmCSDesignMain::SaveZoom);
    connect(FPageView, &TPageView::PagePlaced, this, &TfrmCSDesignMain::UpdateRulers);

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
    FPageView->OnKeyPress = [this](QKeyEvent* e) {
        return FMouse->KeyPress(e->key(), e->modifiers(), e->isAutoRepeat());
    };
    connect(FPageView, &TPageView::MouseReleasedInBox, this, &TfrmCSDesignMain::UpdateRulers);
    connect(FPageView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmCSDesignMain::UpdateRulers);
    connect(FPageView->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TfrmCSDesignMain::UpdateRulers);
    connect(FTabs, &QTabBar::currentChanged, this, &TfrmCSDesignMain::TabChanged);
    connect(FTools, &TDrawingTools::ToolChosen, this, &TfrmCSDesignMain::ToolChosen);
    // Both redo keys of the window redo the script's typing too.
    if (QsciCommand* redo = FScript->standardCommands()->find(QsciCommand::Redo);
        redo && redo->alternateKey() == 0)
        redo->setAlternateKey((Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined());
    FScript->IsMenuShortcut = [this](const QKeySequence& k) {
        // Copy, paste, undo and their kin edit the script's text, as in every editor.
        if (IsTextEditingKey(k)) return false;
        for (QAction* a : findChildren<QAction*>())
            if (a->isEnabled() && a->shortcuts().contains(k)) return true;
        return false;
    };
}

void TfrmCSDesignMain::BuildMenus()
{
    BuildFileMenu();
    FEditMenu = menuBar()->addMenu("&Edit");
    FEditMenu->setObjectName("menuEdit");
    // Named after the step they undo or redo ("&Undo Move 3 objects"), enabled while there is one.
    FUndoAction = FDoc->UndoStack().createUndoAction(this, "&Undo");
    FUndoAction->setObjectName("actEditUndo");
    FUndoAction->setShortcut(QKeySequence("Ctrl+Z"));
    FRedoAction = FDoc->UndoStack().createRedoAction(this, "&Redo");
    FRedoAction->setObjectName("actEditRedo");
    FRedoAction->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    FEditMenu->addAction(FUndoAction);
    FEditMenu->addAction(FRedoAction);
    FEditMenu->addSeparator();
    // Every menu has an access key (Alt+S, Alt+O), as Linux desktop programs do.
    FViewMenu = menuBar()->addMenu("&View");
    FViewMenu->setObjectName("menuView");
    FViewMenu->addSeparator(); // the panels' items go above
    FZoom->AddActions(*FViewMenu);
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
    FSheetMenu->setObjectName("menuSheet");
    FObjectMenu = menuBar()->addMenu("&Object");
    FObjectMenu->setObjectName("menuObject");
    FHelpMenu = menuBar()->addMenu("&Help");
    FHelpMenu->setObjectName("menuHelp");
    FDebugMenu = new QMenu("Debug", this); // never on the menu bar
    FDebugMenu->setObjectName("menuDebug");
    FObjectPopup = new QMenu(this);
    FObjectPopup->setObjectName("menuObjectPopup");
    for (QMenu* m : {FEditMenu, FViewMenu, FSheetMenu, FObjectMenu, FHelpMenu, FDebugMenu})
        m->menuAction()->setObjectName(m->objectName());

    addToolBar(Qt::TopToolBarArea, FFileToolbar);
    addToolBar(Qt::TopToolBarArea, FTools);
    addToolBar(Qt::TopToolBarArea, FViewToolbar);
}

QAction* TfrmCSDesignMain::FindAction(const QString& sName) const
{
    return findChild<QAction*>(sName);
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
    // The screen's pixel ratio may have changed since the last draw (another screen).
    const TViewScale scale = FPageView->Scale();
    FMouse->SetScale(scale);
    FRenderer->Render(Sheet(), scale, FPageView->ShownArea());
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
    // The rulers run beside the scroll box's viewport: their zero is the page's corner there,
    // wherever scrolling and centring put it.
    const QPoint corner = FPageView->Image()->mapTo(FPageView->viewport(), QPoint(0, 0));
    for (TRulerPanel* r : {FHorzRuler, FVertRuler}) {
        r->RulerMode = Sheet().SizeUnit;
        r->PageX = pp.x();
        r->PageY = pp.y();
        r->DPI = FPageView->Scale().ScreenPixelsPerInch();
    }
    FHorzRuler->baseShiftX = corner.x();
    FHorzRuler->PageWidth = FPageView->Image()->width();
    FVertRuler->baseShiftY = corner.y();
    FVertRuler->PageHeight = FPageView->Image()->height();
    FHorzRuler->update();
    FVertRuler->update();
}

void TfrmCSDesignMain::SyncTabPages()
{
    FTabs->SyncTabPages(Sheet());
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
    // As a click on the canvas does: a box being typed in commits before its page goes.
    if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget()); box && box->window() == this)
        FPageView->setFocus(Qt::OtherFocusReason);
    FDoc->SetCurrentPage(nIndex);
    RefreshDisplay();
}

void TfrmCSDesignMain::ShowPage(int n)
{
    if (n < 0 || n >= FTabs->count() - 1) return;
    FTabs->SelectSilently(n);
    TabChanged(n);
}

void TfrmCSDesignMain::ToolChosen(int tool)
{
    Sheet().CurrentTool = TCSDrawTool(tool);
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

namespace {

// Puts the dialog just below the rectangle (global coordinates), or above it, or to its right
// or left, within the screen's free area, so that it does not hide what it edits; where none
// has room, on the side with the most, as near as it fits.
void PlaceBeside(QWidget& dlg, const QRect& r)
{
    const QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    dlg.adjustSize();
    const QSize size = dlg.frameGeometry().size().expandedTo(dlg.size());
    constexpr int kGap = 8;
    const int x = std::clamp(r.left(), free.left(), std::max(free.left(), free.right() - size.width()));
    const int y = std::clamp(r.top(), free.top(), std::max(free.top(), free.bottom() - size.height()));
    struct TSide
    {
        QPoint At;
        int Room;
        int Need;
    };
    const TSide sides[] = {
        {{x, r.bottom() + kGap}, free.bottom() - r.bottom() - kGap, size.height()},
        {{x, r.top() - kGap - size.height()}, r.top() - kGap - free.top(), size.height()},
        {{r.right() + kGap, y}, free.right() - r.right() - kGap, size.width()},
        {{r.left() - kGap - size.width(), y}, r.left() - kGap - free.left(), size.width()},
    };
    const TSide* best = &sides[0];
    for (const TSide& side : sides) {
        if (side.Room >= side.Need) {
            dlg.move(side.At);
            return;
        }
        if (side.Room - side.Need > best->Room - best->Need) best = &side;
    }
    const QPoint at(std::clamp(best->At.x(), free.left(), std::max(free.left(), free.right() - size.width())),
                    std::clamp(best->At.y(), free.top(), std::max(free.top(), free.bottom() - size.height())));
    dlg.move(at);
}

} // namespace

bool TfrmCSDesignMain::EditLabelField(std::string& sText, std::string& sName, std::string& sSource,
                                      const TCSObject* pBeside)
{
    TfrmEditField& dlg = EditFieldWindow();
    dlg.SetValues(QString::fromStdString(sText), QString::fromStdString(sName),
                  QString::fromStdString(sSource));
    if (pBeside && FWorkArea->currentWidget() == FDesignerPanel) {
        // Where the canvas shows the object at its zoom; only when some of it is in view.
        const TRectF b = pBeside->BoundBox();
        const TCanvasGeometry& g = FMouse->Geometry();
        QRect onImage = QRectF(g.ToWidget({std::min(b.Left, b.Right), std::min(b.Top, b.Bottom)}),
                               g.ToWidget({std::max(b.Left, b.Right), std::max(b.Top, b.Bottom)}))
                            .toAlignedRect();
        const QRect shown(FPageView->Image()->mapFrom(FPageView->viewport(), QPoint(0, 0)),
                          FPageView->viewport()->size());
        if (onImage.intersects(shown))
            PlaceBeside(dlg, QRect(FPageView->Image()->mapToGlobal(onImage.topLeft()), onImage.size()));
    }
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
    const auto* we = static_cast<QWheelEvent*>(e);
    // Ctrl+wheel zooms about the mouse, over the page or the rulers, whatever has the focus.
    QWidget* vp = FPageView->viewport();
    if (FDesignerPanel->isAncestorOf(w) &&
        FZoom->Wheel(*we, vp->mapFromGlobal(we->globalPosition())))
        return true;
    // A closed drop-down list with the focus swallows the wheel, so it is not changed by
    // accident while the user scrolls the page.
    if (auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
        combo && combo->window() == this && !(combo->view() && combo->view()->isVisible()))
        return true;
    if (!FDesignerPanel->isAncestorOf(w)) return false;
    QScrollBar* sb = FPageView->verticalScrollBar();
    sb->setValue(sb->value() - we->angleDelta().y());
    UpdateRulers();
    return true;
}

double TfrmCSDesignMain::SavedZoom() const
{
    const QSettings reg(QSettings::NativeFormat, QSettings::UserScope, FMRU.Organization,
                        FMRU.Application);
    return ClampZoom(reg.value("View/Zoom", 1.0).toDouble());
}

void TfrmCSDesignMain::SaveZoom(double dZoom) const
{
    QSettings reg(QSettings::NativeFormat, QSettings::UserScope, FMRU.Organization,
                  FMRU.Application);
    reg.setValue("View/Zoom", dZoom);
}

} // namespace ff
