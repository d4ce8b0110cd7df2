// The designer's zoom as an author uses it, on the example sheet, at the screen's pixel ratio
// (the suite runs again with QT_SCALE_FACTOR=2): clicks select the object drawn under them, a
// drag of an inch on screen moves an inch on the sheet as one step, drawing and the rubber band
// land where the mouse was, the page matches `folioforge-cli render --design` at the same
// resolution, the rulers follow, and zooming writes nothing into the sheet.
#include "DesignerFixture.h"
#include "MainWindowFixture.h"
#include "ModalScript.h"
#include "common/PixelCompare.h"

#include "designer/canvas/CanvasMouse.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/RulerPanel.h"
#include "designer/dialogs/EditFieldDialog.h"
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomController.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QToolBar>
#include <QWheelEvent>

#include <cmath>

namespace fftest {
namespace {

// The zoom factors every check runs at.
const double kZooms[] = {0.5, 1.25, 2.0, 4.0};

class DesignerZoomTest : public DesignerTest
{
protected:
    void SetUp() override
    {
        DesignerTest::SetUp();
        SheetFile = tmp.filePath("example-sheet.csd");
        ASSERT_TRUE(QFile::copy(FF_TEST_DATA_DIR "/viewer/example-sheet.csd", SheetFile));
        ASSERT_TRUE(Start({SheetFile}));
        w->resize(1100, 850);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_GT(Sheet().Pages.size(), 1u);
        // The suite runs with QT_SCALE_FACTOR 1 and 2; make sure the ratio really applies.
        const double dScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                  ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                  : 1.0;
        ASSERT_DOUBLE_EQ(Image()->devicePixelRatioF(), dScale);
    }

    TPageView& View() { return *w->PageView(); }
    double Ppi() { return View().Scale().ScreenPixelsPerInch(); }
    // Where a sheet point shows on the page image now.
    QPoint OnImage(TPointF p)
    {
        return QPointF(p.X * Ppi(), p.Y * Ppi()).toPoint();
    }
    // Scrolls so that the sheet points show, as far as the page allows.
    void Reveal(TPointF p, int nMargin = 50)
    {
        const QPoint at = Image()->mapTo(View().widget(), OnImage(p));
        View().ensureVisible(at.x(), at.y(), nMargin, nMargin);
    }
    void ShowPage(int n) { w->ShowPage(n); }

    // What `folioforge-cli render --design` draws of the sheet the designer holds.
    QImage Rendered(int nDpi, int nPage)
    {
        const QString sSheet = tmp.filePath("shown.csd");
        const std::string bytes = Bytes(Sheet());
        QFile f(sSheet);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), qint64(bytes.size()));
        f.close();
        const QString sOut = tmp.filePath(QString("render-%1-%2.png").arg(nDpi).arg(nPage));
        QProcess cli;
        cli.start(FF_CLI, {"render", sSheet, "--page", QString::number(nPage), "--dpi",
                           QString::number(nDpi), "--design", "-o", sOut});
        EXPECT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return QImage(sOut).convertToFormat(QImage::Format_ARGB32);
    }

    int PageOf(const TCSObject* o)
    {
        for (std::size_t n = 0; n < Sheet().Pages.size(); ++n)
            if (Sheet().Pages[n].get() == Sheet().GetObjectPage(o)) return int(n);
        return -1;
    }

    // The objects a player fills in, on every page.
    std::vector<std::pair<int, TCSObject*>> FillableObjects()
    {
        std::vector<std::pair<int, TCSObject*>> out;
        for (std::size_t n = 0; n < Sheet().Pages.size(); ++n)
            for (const auto& o : Sheet().Pages[n]->Objects)
                if (o->FTypeID == CS_EDIT || o->FTypeID == CS_CHECKBOX ||
                    o->FTypeID == CS_IMAGESELECT || o->FTypeID == CS_BUTTON)
                    out.emplace_back(int(n), o.get());
        return out;
    }

    static TPointF Centre(const TCSObject& o)
    {
        const TRectF r = o.BoundBox();
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    std::vector<TCSObject*> Selected()
    {
        std::vector<TCSObject*> out;
        for (const auto& o : Page().Objects)
            if (o->FSelected) out.push_back(o.get());
        return out;
    }

    QString SheetFile;
};

TEST_F(DesignerZoomTest, PageMatchesRenderAtTheSameResolution)
{
    const double dpr = Image()->devicePixelRatioF();
    // Handles are the designer's own marks; the command line draws none.
    w->Document().ChangeSelection([](TCharacterSheet& s) { s.SelectAllGlobal(false); });
    for (double z : kZooms) {
        View().SetZoom(z);
        // Both pages at one zoom; the first at every zoom (a page at 400 % and ratio 2 is 55
        // million pixels, so the largest are not drawn twice).
        for (int nPage = 0; nPage < (z == 1.25 ? 2 : 1); ++nPage) {
            ShowPage(nPage);
            const int nDpi = int(std::lround(96 * z * dpr));
            const QImage rendered = Rendered(nDpi, nPage + 1);
            // A large page is drawn where it shows; the whole of it for the comparison.
            w->Renderer().Render(Sheet(), View().Scale());
            const QImage shown =
                BitmapAsQImage(w->Renderer().Bitmap()).convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(shown.size(), rendered.size()) << z;
            const int nDiffer = DifferingPixels(shown, rendered);
            EXPECT_LE(nDiffer, shown.width() * shown.height() / 2000)
                << "zoom " << z << " page " << nPage + 1 << " at " << nDpi << " DPI";
            // On screen the page takes its size at the zoom, in screen pixels.
            EXPECT_EQ(Image()->width(), int(std::lround(Sheet().Width * 96 * z))) << z;
            EXPECT_EQ(View().Shadow()->size(), Image()->size());
        }
    }
}

// A large page is redrawn only where it shows; what scrolls into view is drawn as the redraw
// would have drawn it.
TEST_F(DesignerZoomTest, LargePageIsDrawnWhereItShows)
{
    w->Document().ChangeSelection([](TCharacterSheet& s) { s.SelectAllGlobal(false); });
    View().SetZoom(4.0);
    TPageRenderer& r = w->Renderer();
    const TBitmap& bmp = r.Bitmap();
    const QRect page(0, 0, bmp.Width, bmp.Height);
    // The part of the page the viewport shows, in device pixels.
    auto visible = [&] {
        const double dpr = Image()->devicePixelRatioF();
        const QRectF v(Image()->mapFrom(View().viewport(), QPoint(0, 0)), View().viewport()->size());
        return QRectF(v.topLeft() * dpr, v.size() * dpr).toAlignedRect() & page;
    };
    auto drawn = [&](const QRect& a) { return QRegion(a).subtracted(r.Drawn()).isEmpty(); };
    w->RefreshDisplay();
    EXPECT_LT(r.Drawn().boundingRect().width() * std::int64_t(r.Drawn().boundingRect().height()),
              std::int64_t(bmp.Width) * bmp.Height / 4);
    EXPECT_TRUE(drawn(visible()));
    // Scroll to the far corner and paint: that part is drawn too, and it is what a drawing
    // of the whole page gives there.
    View().horizontalScrollBar()->setValue(View().horizontalScrollBar()->maximum());
    View().verticalScrollBar()->setValue(View().verticalScrollBar()->maximum());
    const QRect corner = visible();
    ASSERT_FALSE(corner.isEmpty());
    EXPECT_FALSE(drawn(corner));
    Image()->repaint();
    EXPECT_TRUE(drawn(corner));
    const QImage part = BitmapAsQImage(bmp).copy(corner);
    r.Render(Sheet(), View().Scale());
    EXPECT_EQ(DifferingPixels(part.convertToFormat(QImage::Format_ARGB32),
                              BitmapAsQImage(bmp).copy(corner).convertToFormat(QImage::Format_ARGB32)),
              0);
}

// The page layer (background, grid, margin) is drawn once per scale: zooming back to a scale
// seen a moment ago draws none, and a redraw at one scale draws none.
TEST_F(DesignerZoomTest, PageLayerIsKeptPerScale)
{
    TPageRenderer& r = w->Renderer();
    View().SetZoom(2.0);
    const int nAt2 = r.BackgroundDraws();
    w->RefreshDisplay();
    EXPECT_EQ(r.BackgroundDraws(), nAt2);
    View().SetZoom(0.5);
    EXPECT_EQ(r.BackgroundDraws(), nAt2 + 1);
    View().SetZoom(2.0);
    View().SetZoom(0.5);
    EXPECT_EQ(r.BackgroundDraws(), nAt2 + 1);
    // The layer at a scale is the one a fresh drawing at that scale gives.
    const TBitmap cached = r.Bitmap();
    r.UseBackgroundCache = false;
    w->RefreshDisplay();
    EXPECT_EQ(r.Bitmap().Pixels, cached.Pixels);
    r.UseBackgroundCache = true;
    // Another grid is another layer.
    Sheet().GridSize *= 2;
    w->RefreshDisplay();
    EXPECT_EQ(r.BackgroundDraws(), nAt2 + 2);
}

// A click at the centre of each fillable object selects that object, and only it.
TEST_F(DesignerZoomTest, ClickAtEveryObjectCentreSelectsIt)
{
    const auto objects = FillableObjects();
    ASSERT_GE(objects.size(), 20u);
    for (double z : kZooms) {
        View().SetZoom(z);
        for (auto [nPage, o] : objects) {
            ShowPage(nPage);
            const TPointF c = Centre(*o);
            Reveal(c);
            const QPoint at = OnImage(c);
            ASSERT_TRUE(View().viewport()->rect().contains(Image()->mapTo(View().viewport(), at)))
                << o->FFieldName;
            Click(at);
            EXPECT_EQ(Selected(), std::vector<TCSObject*>{o}) << o->FFieldName << " at zoom " << z;
        }
    }
    EXPECT_EQ(Undo().count(), 0); // clicks move nothing
}

// A drag by an inch on screen moves the object by an inch on the sheet, as one step that
// undoes exactly; so does a drag of a handle resize it by an inch.
TEST_F(DesignerZoomTest, DragByAnInchOnScreenMovesAnInchOnTheSheet)
{
    Sheet().GridSnap = false; // the mapping alone, not the grid
    TCSObject* o = Sheet().GetField("Class");
    ASSERT_TRUE(o);
    ShowPage(PageOf(o));
    for (double z : kZooms) {
        View().SetZoom(z);
        const std::vector<TPointF> before = o->Points;
        const TPointF c = Centre(*o);
        Reveal({c.X + 0.5, c.Y + 0.5}, int(Ppi()));
        const int nSteps = Undo().index();
        const QPoint from = OnImage(c), to = from + QPoint(int(Ppi()), int(Ppi()));
        Drag(from, to);
        ASSERT_EQ(o->Points.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_NEAR(o->Points[i].X, before[i].X + 1, 1e-9) << "zoom " << z;
            EXPECT_NEAR(o->Points[i].Y, before[i].Y + 1, 1e-9) << "zoom " << z;
        }
        EXPECT_EQ(Undo().index(), nSteps + 1) << z;
        Undo().undo();
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_DOUBLE_EQ(o->Points[i].X, before[i].X);
            EXPECT_DOUBLE_EQ(o->Points[i].Y, before[i].Y);
        }

        // A handle a few screen pixels off still takes the drag (5 pixels at any zoom).
        const TRectF r = o->BoundBox();
        const TPointF corner{std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
        Click(OnImage(c)); // select it
        Reveal({corner.X + 0.5, corner.Y + 0.5}, int(Ppi()));
        const QPoint grab = OnImage(corner) + QPoint(3, 3);
        Drag(grab, grab + QPoint(int(Ppi() / 2), 0));
        EXPECT_EQ(Undo().undoText().left(6), "Resize") << z;
        EXPECT_NEAR(o->BoundBox().Right - o->BoundBox().Left, r.Right - r.Left + 0.5, 4 / Ppi())
            << z;
        Undo().undo();
    }
}

// New objects and the rubber band land where the mouse was at any zoom; the Edit Label / Field
// window opens beside the label as drawn, and the label's stored size comes from its text, not
// from the zoom it was drawn at.
TEST_F(DesignerZoomTest, DrawingAndRubberBandFollowTheZoom)
{
    Sheet().GridSnap = false;
    TModalScript modal;
    std::vector<TPointF> firstLabel;
    int nBeside = 0; // labels with room for the window beside them
    for (double z : kZooms) {
        View().SetZoom(z);
        // A box from (0.5, 9) to (2, 9.5) inches.
        Tool(dtBox);
        Reveal({1.25, 9.25}, int(Ppi()));
        Drag(OnImage({0.5, 9}), OnImage({2, 9.5}));
        const TRectF r = Page().Objects.back()->BoundBox();
        EXPECT_NEAR(r.Left, 0.5, 1 / Ppi()) << z;
        EXPECT_NEAR(r.Top, 9, 1 / Ppi()) << z;
        EXPECT_NEAR(r.Right, 2, 1 / Ppi()) << z;
        EXPECT_NEAR(r.Bottom, 9.5, 1 / Ppi()) << z;
        Undo().undo();

        // A label through the Edit Label / Field window.
        Tool(dtLabel);
        modal.Dialogs.push_back([&](QDialog& d) {
            // The window opens beside the label as the canvas shows it, not over it.
            const TCSObject* drawn = Sheet().ActiveDrawingObject.get();
            EXPECT_TRUE(drawn);
            if (drawn) {
                const TRectF lb = drawn->BoundBox();
                const QRect onScreen(Image()->mapToGlobal(OnImage({lb.Left, lb.Top})),
                                     Image()->mapToGlobal(OnImage({lb.Right, lb.Bottom})));
                const QRect label = onScreen.normalized();
                const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
                // Where the screen leaves room for it beside the label, the window lies there.
                const QSize size = d.frameGeometry().size();
                if (free.bottom() - label.bottom() > size.height() + 8 ||
                    label.top() - free.top() > size.height() + 8 ||
                    free.right() - label.right() > size.width() + 8 ||
                    label.left() - free.left() > size.width() + 8) {
                    EXPECT_FALSE(d.frameGeometry().intersects(label)) << z;
                    ++nBeside;
                }
                EXPECT_TRUE(free.contains(d.pos())) << z;
            }
            static_cast<TfrmEditField&>(d).mFieldText->setPlainText("Zoomed label");
            return int(QDialog::Accepted);
        });
        Drag(OnImage({0.5, 9}), OnImage({0.6, 9.1}));
        const TCSObject& label = *Page().Objects.back();
        ASSERT_EQ(label.FText, "Zoomed label");
        if (firstLabel.empty()) firstLabel = label.Points;
        ASSERT_EQ(label.Points.size(), firstLabel.size());
        for (std::size_t i = 0; i < firstLabel.size(); ++i) {
            EXPECT_NEAR(label.Points[i].X, firstLabel[i].X, 1 / Ppi()) << z;
            EXPECT_NEAR(label.Points[i].Y, firstLabel[i].Y, 1 / Ppi()) << z;
        }
        Undo().undo();

        // The rubber band around the field "Class" selects what lies inside that rectangle on
        // the sheet; the band shows on the bitmap where the mouse is, in device pixels.
        TCSObject* o = Sheet().GetField("Class");
        ShowPage(PageOf(o));
        const TRectF b = o->BoundBox();
        Tool(dtAreaSelect);
        Reveal({b.Right + 0.1, b.Bottom + 0.1}, int(Ppi()));
        const QPoint from = OnImage({b.Left - 0.05, b.Top - 0.05});
        const QPoint to = OnImage({b.Right + 0.05, b.Bottom + 0.05});
        // What the rectangle the mouse spans on the sheet holds.
        Sheet().SelectInRect(from.x() / Ppi(), from.y() / Ppi(), to.x() / Ppi(), to.y() / Ppi());
        const std::vector<TCSObject*> inside = Selected();
        ASSERT_TRUE(std::count(inside.begin(), inside.end(), o));
        Sheet().SelectAllGlobal(false);
        Press(from);
        Move(to);
        ASSERT_TRUE(w->Renderer().BandShown());
        const QPoint dev = w->CanvasMouse().Geometry().ToDevice(from);
        // The band's dashes start black at its top-left corner.
        EXPECT_EQ(w->Renderer().Bitmap().Pixel(dev.x(), dev.y()), MakeArgb(255, 0, 0, 0)) << z;
        Release(to);
        EXPECT_EQ(Selected(), inside) << z;
        Tool(dtSelect);
        ShowPage(0);
    }
    EXPECT_GT(nBeside, 0);
}

// The arrow keys move by the grid, or with Shift by a pixel at 100 %, whatever the zoom.
TEST_F(DesignerZoomTest, NudgesIgnoreTheZoom)
{
    TCSObject* o = Sheet().GetField("Class");
    ShowPage(PageOf(o));
    Click(OnImage(Centre(*o)));
    for (double z : kZooms) {
        View().SetZoom(z);
        View().setFocus();
        const double x = o->Points[0].X;
        QTest::keyClick(&View(), Qt::Key_Right);
        EXPECT_NEAR(o->Points[0].X, x + Sheet().GridSize, 1e-9) << z;
        QTest::keyClick(&View(), Qt::Key_Left, Qt::ShiftModifier);
        EXPECT_NEAR(o->Points[0].X, x + Sheet().GridSize - 1.0 / 96, 1e-9) << z;
    }
}

// Ticks never crowd and labels never touch, in the sheet's unit, and the ruler's marks lie
// where the page shows those distances.
TEST_F(DesignerZoomTest, RulersFollowTheZoom)
{
    struct Case
    {
        double Zoom;
        int Unit;
        double LabelStep;
        double FinestTick;
        const char* SecondLabel;
    };
    const Case cases[] = {
        {0.25, 0, 5, 0.25, "5"},    {0.5, 0, 2, 0.125, "2"},   {1, 0, 1, 0.125, "1"},
        {2, 0, 0.5, 0.0625, "0.5"}, {4, 0, 0.25, 0.0625, "0.25"}, {0.25, 1, 100, 5, "100"},
        {1, 1, 50, 5, "50"},        {2, 1, 10, 5, "10"},          {4, 1, 10, 1, "10"},
    };
    TRulerPanel* h = w->HorzRuler();
    TRulerPanel* v = w->VertRuler();
    for (const Case& c : cases) {
        Sheet().SizeUnit = c.Unit;
        View().SetZoom(c.Zoom);
        const double ppu = c.Unit == 1 ? Ppi() / 25.4 : Ppi();
        EXPECT_DOUBLE_EQ(h->LabelStep(), c.LabelStep) << c.Zoom << " " << c.Unit;
        EXPECT_DOUBLE_EQ(h->TickSets().front().Inc, c.FinestTick) << c.Zoom << " " << c.Unit;
        for (const auto& t : h->TickSets())
            EXPECT_GE(t.Inc * ppu, 4) << c.Zoom;
        const auto labels = h->Labels();
        ASSERT_GE(labels.size(), 2u);
        EXPECT_EQ(labels[1].second, c.SecondLabel);
        const QFontMetrics fm(QFont(h->Font, h->FontSize));
        for (std::size_t i = 1; i < labels.size(); ++i)
            EXPECT_GT(labels[i].first - labels[i - 1].first,
                      fm.horizontalAdvance(labels[i].second) + 4)
                << c.Zoom;
        // The mark of the second label lies over that distance on the page.
        const double d = c.LabelStep / (c.Unit == 1 ? 25.4 : 1);
        Reveal({d, d});
        w->UpdateRulers();
        const int onPage = Image()->mapToGlobal(OnImage({d, d})).x();
        EXPECT_NEAR(h->mapToGlobal(QPoint(h->baseShiftX + labels[1].first, 0)).x(), onPage, 1)
            << c.Zoom;
        const int onPageY = Image()->mapToGlobal(OnImage({d, d})).y();
        EXPECT_NEAR(v->mapToGlobal(QPoint(0, v->baseShiftY + v->Labels()[1].first)).y(), onPageY,
                    1)
            << c.Zoom;
    }
}

// A page narrower than the canvas sits in its middle, the rulers' zero at its corner; a wider
// one starts at the usual offset and scrolls.
TEST_F(DesignerZoomTest, NarrowPageIsCentred)
{
    View().SetZoom(0.5);
    QApplication::processEvents();
    QWidget* vp = View().viewport();
    const QRect page(Image()->mapTo(vp, QPoint(0, 0)), Image()->size());
    const int left = page.left(), right = vp->width() - page.right() - 1 - TPageView::ShadowOffsetX;
    EXPECT_LE(std::abs(left - right), 1);
    EXPECT_GT(left, TPageView::PageOffset);
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(w->HorzRuler()->baseShiftX, left);
    // The window grows: the page stays in the middle.
    w->resize(w->width() + 200, w->height());
    QApplication::processEvents();
    EXPECT_EQ(w->HorzRuler()->baseShiftX, Image()->mapTo(vp, QPoint(0, 0)).x());
    EXPECT_GT(w->HorzRuler()->baseShiftX, left + 90);

    View().SetZoom(2.0);
    QApplication::processEvents();
    View().horizontalScrollBar()->setValue(0);
    EXPECT_EQ(Image()->mapTo(vp, QPoint(0, 0)).x(), TPageView::PageOffset);
    View().horizontalScrollBar()->setValue(100);
    EXPECT_EQ(w->HorzRuler()->baseShiftX, TPageView::PageOffset - 100);
}

// The View menu's commands and keys, Ctrl+wheel about the mouse, the zoom box on its tool bar;
// the zoom is remembered for the next start.
TEST_F(DesignerZoomTest, ZoomCommandsMenuWheelAndBox)
{
    for (const char* name : {"actViewZoomIn", "actViewZoomOut", "actViewActualSize",
                             "actViewFitWidth", "actViewFitPage"}) {
        QAction* a = w->FindAction(name);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(w->ViewMenu()->actions().contains(a)) << name;
    }
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(View().Zoom(), NextZoomLevel(1.0));
    QTest::keyClick(&View(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.0);

    // Ctrl+wheel over the page keeps the sheet point under the mouse.
    View().SetZoom(2.0);
    QApplication::processEvents();
    View().horizontalScrollBar()->setValue(View().horizontalScrollBar()->maximum() / 2);
    View().verticalScrollBar()->setValue(View().verticalScrollBar()->maximum() / 2);
    QWidget* vp = View().viewport();
    const QPointF at(300, 250);
    for (int nNotches : {1, -2, 1}) {
        const QPointF before = Image()->mapFrom(vp, at) / Ppi();
        const QPointF inImage = Image()->mapFrom(vp, at);
        QWheelEvent e(inImage, Image()->mapToGlobal(inImage), QPoint(), QPoint(0, 120 * nNotches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Image(), &e);
        const QPointF after = Image()->mapFrom(vp, at) / Ppi();
        EXPECT_NEAR(after.x(), before.x(), 1.5 / Ppi()) << View().Zoom();
        EXPECT_NEAR(after.y(), before.y(), 1.5 / Ppi()) << View().Zoom();
    }
    EXPECT_DOUBLE_EQ(View().Zoom(), 2.0);

    // Fit width: the page with its margins fills the canvas's width without a scroll bar.
    w->FindAction("actViewFitWidth")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(Image()->width() + View().PageMargins().width(), vp->width() - 2);
    w->FindAction("actViewFitPage")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(View().verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0);

    // The zoom box on the View tool bar.
    TZoomBox* box = w->ZoomBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(w->ViewToolbar()->isAncestorOf(box) || box->parentWidget() == w->ViewToolbar());
    EXPECT_EQ(box->currentText(), ZoomText(View().Zoom()));
    box->lineEdit()->setText("150 %");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.5);
    EXPECT_EQ(box->currentText(), "150%");
    // The keyboard is the canvas's again: the arrows nudge rather than step the box.
    EXPECT_TRUE(View().hasFocus() || Image()->hasFocus());
    View().SetZoom(3.0);
    EXPECT_EQ(box->currentText(), "300%");
    // With the box still holding the focus, Ctrl+wheel over the page zooms all the same.
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    QWheelEvent out(QPointF(200, 200), Image()->mapToGlobal(QPointF(200, 200)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Image(), &out);
    EXPECT_DOUBLE_EQ(View().Zoom(), PreviousZoomLevel(3.0));
    View().SetZoom(3.0);

    // The next start shows the sheet at the last zoom.
    w->Sheet().Modified = false;
    w->close();
    w.reset();
    ASSERT_TRUE(Start({SheetFile}));
    EXPECT_DOUBLE_EQ(w->PageView()->Zoom(), 3.0);
    EXPECT_EQ(w->ZoomBox()->currentText(), "300%");
}

// Found by hand: Ctrl+A in the zoom box selected every object of the page instead of the box's
// text, so a zoom typed over it became "90%200" and was refused.
TEST_F(DesignerZoomTest, TypingAZoomOverTheBoxTextLeavesTheSelection)
{
    w->Document().ChangeSelection([](TCharacterSheet& s) { s.SelectAllGlobal(false); });
    View().SetZoom(0.9);
    TZoomBox* box = w->ZoomBox();
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == box || focus == box->lineEdit());
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, "200");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(Selected().empty());
    EXPECT_DOUBLE_EQ(View().Zoom(), 2.0);
    EXPECT_EQ(box->currentText(), "200%");
}

// Zooming through every level and saving writes the bytes the file had.
TEST_F(DesignerZoomTest, ZoomingChangesNoByteOfTheSavedSheet)
{
    const std::string before = Bytes(Sheet());
    for (int nPage : {0, 1}) {
        ShowPage(nPage);
        for (double z : ZoomLevels())
            View().SetZoom(z);
    }
    EXPECT_EQ(Bytes(Sheet()), before);
    EXPECT_FALSE(w->Document().IsModified());
}

} // namespace
} // namespace fftest
