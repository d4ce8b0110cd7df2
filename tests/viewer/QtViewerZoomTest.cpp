// The viewer's zoom as a player uses it, at the screen's pixel ratio (the suite runs again with
// QT_SCALE_FACTOR=2): every click lands on the field drawn under it, the page matches
// `folioforge-cli render` at the same resolution, editors lie exactly over their fields, the
// point under the mouse stays put, and zooming changes no byte of a saved character.
#include "ViewerTestFolders.h"
#include "common/ScriptLogRecorder.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/objects/ObjectRendering.h"
#include "scripting/QtScriptEngine.h"
#include "support/streams/ByteStream.h"
#include "viewer/FieldEditor.h"
#include "viewer/PageView.h"
#include "viewer/ViewerMain.h"
#include "viewer/ViewerZoom.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/zoom/ZoomBox.h"
#include "widgets/zoom/ZoomLevels.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace ff {
namespace {

// The zoom factors every check runs at.
const double kZooms[] = {0.5, 1.25, 2.0, 4.0};

class ViewerZoomTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CS_DPI = 96;
        InstallQtImageCodec();
        InstallQtScriptEngine();
        ASSERT_TRUE(Tmp.isValid());
        SheetFile = test::SetUpViewerFolders(Tmp.path() + "/", Env);
        ASSERT_FALSE(SheetFile.empty());
        SetMessageHook([this](const TMessageRequest& r) {
            Messages.push_back(r.Text);
            return QMessageBox::Ok;
        });
        TViewerPageView::ChooseImageFile = [this](QWidget*) {
            ++ImageChoices;
            return QString();
        };
        W = OpenWindow(SheetFile);
        // The suite runs with QT_SCALE_FACTOR 1 and 2; make sure the ratio really applies.
        const double dScale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                  ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                                  : 1.0;
        ASSERT_DOUBLE_EQ(View().devicePixelRatioF(), dScale);
    }

    void TearDown() override
    {
        W.reset();
        SetMessageHook({});
        TViewerPageView::ChooseImageFile = &TViewerPageView::DefaultChooseImageFile;
    }

    std::unique_ptr<TfrmViewerMain> OpenWindow(const std::string& sFile)
    {
        auto w = std::make_unique<TfrmViewerMain>(Env);
        w->resize(900, 1000);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->FormCreate(sFile, false);
        return w;
    }

    TViewerPageView& View() { return W->PageView(); }
    TCharacterSheet& Sheet() { return W->Document().Sheet(); }
    TCSObject* Field(const char* sName) { return Sheet().GetField(sName); }

    // What `folioforge-cli render` draws of the page the viewer shows (the sheet with the
    // values the viewer computed) at the given resolution, editable fields highlighted.
    QImage Rendered(int nDpi, int nPage)
    {
        const QString sSheet = Tmp.path() + "/shown.csd";
        TMemoryStream ms;
        EXPECT_TRUE(Sheet().SaveToStream(ms));
        QFile f(sSheet);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ms.Bytes().data(), qint64(ms.Bytes().size()));
        f.close();
        const QString sOut = Tmp.path() + QString("/render-%1-%2.png").arg(nDpi).arg(nPage);
        QProcess cli;
        cli.start(FF_CLI, {"render", sSheet, "--page", QString::number(nPage), "--dpi",
                           QString::number(nDpi), "--show-fields", "-o", sOut});
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return QImage(sOut).convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir Tmp;
    std::string SheetFile;
    TViewerEnvironment Env;
    std::unique_ptr<TfrmViewerMain> W;
    std::vector<QString> Messages;
    int ImageChoices = 0;
    test::ScriptLogRecorder Log;
};

// Pixels of two pictures that differ by more than a little in any channel.
int DifferingPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (std::abs(qRed(pa[x]) - qRed(pb[x])) > 24 ||
                std::abs(qGreen(pa[x]) - qGreen(pb[x])) > 24 ||
                std::abs(qBlue(pa[x]) - qBlue(pb[x])) > 24)
                ++n;
    }
    return n;
}

// The bounding box of the dark (text) pixels of a picture within r, or an empty rectangle.
QRect DarkPixels(const QImage& img, const QRect& r)
{
    QRect box;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
            if (qGray(img.pixel(x, y)) < 110) box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ViewerZoomTest, PageMatchesRenderAtTheSameResolution)
{
    const double dpr = View().devicePixelRatioF();
    for (double z : kZooms) {
        View().SetZoom(z);
        // Both pages once; the first at every zoom (a page at 400 % and ratio 2 is 55
        // million pixels, so the largest are not drawn twice).
        for (int nPage = 0; nPage < (z == 1.25 ? 2 : 1); ++nPage) {
            View().ShowPage(nPage);
            const int nDpi = int(std::lround(96 * z * dpr));
            const QImage rendered = Rendered(nDpi, nPage + 1);
            const QImage shown = View().PageImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(shown.size(), rendered.size()) << z;
            EXPECT_DOUBLE_EQ(shown.devicePixelRatio(), dpr);
            // The same drawing at the same resolution: only anti-aliased edges may differ.
            const int nDiffer = DifferingPixels(shown, rendered);
            EXPECT_LE(nDiffer, shown.width() * shown.height() / 2000)
                << "zoom " << z << " page " << nPage + 1 << " at " << nDpi << " DPI";
            // The view draws the part that shows: the same pixels as that part of the page.
            const QRect part(shown.width() / 3, shown.height() / 4, shown.width() / 2,
                             shown.height() / 3);
            EXPECT_EQ(DifferingPixels(View().PageImage(part).convertToFormat(QImage::Format_ARGB32),
                                      shown.copy(part)),
                      0)
                << z;
            // The widget is the page at that zoom.
            EXPECT_EQ(View().width(), int(std::lround(Sheet().Width * 96 * z))) << z;
        }
    }
}

// A click at the centre of each fillable field opens its editor (or toggles it, asks for its
// image, presses it) at every zoom.
TEST_F(ViewerZoomTest, ClickAtEveryFieldCentreHitsThatField)
{
    const std::vector<TCSObject*> fields = W->Document().TabOrder();
    ASSERT_GE(fields.size(), 20u);
    for (double z : kZooms) {
        View().SetZoom(z);
        for (TCSObject* o : fields) {
            View().ShowPage(W->Document().PageOf(o));
            const std::string sBefore = o->FText;
            const int nChoices = ImageChoices;
            const QRect r = View().FieldRect(*o);
            // Scroll the field into view and click it where the screen shows it.
            W->ScrollArea().ensureVisible(r.center().x(), r.center().y(), 20, 20);
            QWidget* vp = W->ScrollArea().viewport();
            const QPoint at = View().mapTo(vp, r.center());
            ASSERT_TRUE(vp->rect().contains(at)) << o->FFieldName;
            QTest::mouseClick(vp->childAt(at), Qt::LeftButton, {},
                              vp->childAt(at)->mapFrom(vp, at));
            EXPECT_EQ(View().FocusedField(), o) << o->FFieldName << " at zoom " << z;
            switch (o->FTypeID) {
            case CS_EDIT:
                ASSERT_TRUE(View().Editor()) << o->FFieldName << " at zoom " << z;
                EXPECT_EQ(&View().Editor()->Object(), o) << o->FFieldName << " at zoom " << z;
                View().CancelEdit();
                break;
            case CS_CHECKBOX:
                EXPECT_NE(o->FText, sBefore) << o->FFieldName << " at zoom " << z;
                break;
            case CS_IMAGESELECT:
                EXPECT_EQ(ImageChoices, nChoices + 1) << o->FFieldName << " at zoom " << z;
                break;
            default:
                break;
            }
        }
    }
}

// The editor covers the drawn highlight band and its text lies on the drawn text, in the
// field's font at the page's scale: a single-line field and the multi-line notes.
TEST_F(ViewerZoomTest, EditorLiesExactlyOverItsDrawnField)
{
    Field("CharName")->FText = "Aria Windwhistle";
    Field("Notes")->FText = "Owes the smith\r\ntwelve gold pieces";
    const double dpr = View().devicePixelRatioF();
    for (double z : {1.0, 1.25, 2.0, 4.0}) {
        View().SetZoom(z);
        for (const char* sName : {"Str", "CharName", "Notes"}) {
            TCSObject* o = Field(sName);
            View().ShowPage(W->Document().PageOf(o));
            View().Refresh();
            const QImage page = View().PageImage();
            ASSERT_TRUE(View().BeginEdit(o));
            TFieldEditor* ed = View().Editor();
            const QRect r = ed->geometry();

            // The editor starts where the band starts and is as wide.
            const auto places = render::EditFieldPlaces(*o, View().View().DevicePixelsPerInch());
            EXPECT_NEAR(r.left(), places.Band.Left / dpr, 1) << sName << " " << z;
            EXPECT_NEAR(r.top(), places.Band.Top / dpr, 1) << sName << " " << z;
            EXPECT_NEAR(r.right() + 1, places.Band.Right / dpr, 1) << sName << " " << z;
            if (!o->FSingleLine) {
                EXPECT_NEAR(r.bottom() + 1, places.Band.Bottom / dpr, 1) << sName << " " << z;
            }
            // Its font is the drawn one at this scale.
            EXPECT_NEAR(ed->Input()->font().pixelSize() > 0
                            ? ed->Input()->font().pixelSize()
                            : ed->Input()->font().pointSizeF() * ed->logicalDpiY() / 72.0,
                        o->FFontSize / 72.0 * 96 * z, 0.5)
                << sName << " " << z;
            // Its text covers the same pixels as the text drawn under it (looked at without
            // the selection and the cursor).
            if (ed->Line()) {
                ed->Line()->deselect();
                ed->Line()->setReadOnly(true);
            }
            if (ed->Memo()) ed->Memo()->setReadOnly(true);
            const QImage shot = ed->grab().toImage();
            const QRect inEditor = DarkPixels(shot, shot.rect());
            const QRect devRect(QPoint(int(r.left() * dpr), int(r.top() * dpr)),
                                QSize(int(r.width() * dpr), int(r.height() * dpr)));
            const QRect onPage = DarkPixels(page, devRect).translated(-devRect.topLeft());
            ASSERT_FALSE(inEditor.isEmpty()) << sName << " " << z;
            ASSERT_FALSE(onPage.isEmpty()) << sName << " " << z;
            const double tol = 2 * dpr;
            EXPECT_NEAR(inEditor.left(), onPage.left(), tol) << sName << " " << z;
            EXPECT_NEAR(inEditor.top(), onPage.top(), tol) << sName << " " << z;
            // Fonts come in whole pixels: the page's in device pixels, a widget's in screen
            // pixels. At a ratio of 2 the editor's text may be up to half a screen pixel of
            // font size larger or smaller than the page's.
            const double dFontPx = o->FFontSize / 72 * 96 * z;
            const double dGrowth = dpr > 1 ? 0.5 / dFontPx : 0;
            EXPECT_NEAR(inEditor.right(), onPage.right(), tol + onPage.width() * dGrowth)
                << sName << " " << z;
            EXPECT_NEAR(inEditor.bottom(), onPage.bottom(), tol + onPage.height() * dGrowth)
                << sName << " " << z;
            View().CancelEdit();
        }
    }
}

// Ctrl+wheel zooms a level per notch about the mouse, which keeps the page point under it;
// keys, the zoom box and the fits do what their names say, within 25 % to 400 %.
TEST_F(ViewerZoomTest, ZoomCommandsKeepThePointUnderTheMouse)
{
    QScrollArea& area = W->ScrollArea();
    QWidget* vp = area.viewport();
    // From 200 %, scrolled to the middle, the page stays larger than the view, so the
    // scroll bars can always bring the point back under the mouse.
    W->Zoom().ZoomAt(2.0, {0, 0});
    area.horizontalScrollBar()->setValue(area.horizontalScrollBar()->maximum() / 2);
    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum() / 2);
    const QPointF at(300, 400);
    for (int nNotches : {1, 1, 2, -1, -3, -2}) {
        const double before = View().Zoom();
        const QPointF sheet = View().mapFrom(vp, at) / View().PixelsPerInch();
        QWheelEvent wheel(at, vp->mapToGlobal(at), QPoint(), QPoint(0, 120 * nNotches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        double expected = before;
        for (int i = 0; i < std::abs(nNotches); ++i)
            expected = nNotches > 0 ? NextZoomLevel(expected) : PreviousZoomLevel(expected);
        EXPECT_DOUBLE_EQ(View().Zoom(), expected);
        const QPointF after = View().mapFrom(vp, at) / View().PixelsPerInch();
        EXPECT_NEAR(after.x(), sheet.x(), 1.5 / View().PixelsPerInch()) << expected;
        EXPECT_NEAR(after.y(), sheet.y(), 1.5 / View().PixelsPerInch()) << expected;
    }
    // Zooming in far from the top-left corner needs more scrolling than the smaller page
    // allowed.
    W->Zoom().ZoomAt(1.25, {0, 0});
    area.horizontalScrollBar()->setValue(0);
    area.verticalScrollBar()->setValue(0);
    const QPointF corner(vp->width() - 20, vp->height() - 20);
    for (int i = 0; i < 4; ++i) {
        const QPointF sheet = View().mapFrom(vp, corner) / View().PixelsPerInch();
        QWheelEvent wheel(corner, vp->mapToGlobal(corner), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        const QPointF after = View().mapFrom(vp, corner) / View().PixelsPerInch();
        EXPECT_NEAR(after.x(), sheet.x(), 1.5 / View().PixelsPerInch()) << View().Zoom();
        EXPECT_NEAR(after.y(), sheet.y(), 1.5 / View().PixelsPerInch()) << View().Zoom();
    }

    // A wheel without Ctrl scrolls as ever.
    W->ActualSize();
    QWheelEvent plain(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &plain);
    EXPECT_EQ(View().Zoom(), 1.0);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);

    // Stepping stops at both ends.
    for (int i = 0; i < 20; ++i)
        W->ZoomIn();
    EXPECT_EQ(View().Zoom(), MaxZoom);
    for (int i = 0; i < 20; ++i)
        W->ZoomOut();
    EXPECT_EQ(View().Zoom(), MinZoom);

    // Fit width: the page fills the view's width without a horizontal scroll bar; fit page:
    // all of it shows.
    W->FitWidth();
    QApplication::processEvents();
    EXPECT_LE(View().width(), vp->width());
    EXPECT_GE(View().width(), vp->width() - 2);
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
    W->FitPage();
    QApplication::processEvents();
    EXPECT_LE(View().width(), vp->width());
    EXPECT_LE(View().height(), vp->height());
    EXPECT_TRUE(View().width() >= vp->width() - 2 || View().height() >= vp->height() - 2);

    // The keys of the View menu and the zoom box in the status bar.
    QTest::keyClick(W.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(View().Zoom(), 1.0);
    QTest::keyClick(W.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.1);
    QTest::keyClick(W.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.0);
    QTest::keyClick(W.get(), Qt::Key_1, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_GE(View().width(), vp->width() - 2);
    TZoomBox* box = W->findChild<TZoomBox*>("zoomBox");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->currentText(), ZoomText(View().Zoom()));
    box->lineEdit()->setText("150 %");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.5);
    EXPECT_EQ(box->currentText(), "150%");
    box->lineEdit()->setText("many");
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.5);
    EXPECT_EQ(box->currentText(), "150%");
    const int nLevel = box->findData(2.0);
    ASSERT_GE(nLevel, 0);
    box->setCurrentIndex(nLevel);
    emit box->activated(nLevel);
    EXPECT_DOUBLE_EQ(View().Zoom(), 2.0);
    EXPECT_EQ(box->currentText(), "200%");
}

// An open editor follows a zoom with what was typed so far, its cursor where it was, over its
// field at the new scale and in the font of that scale.
TEST_F(ViewerZoomTest, OpenEditorFollowsTheZoom)
{
    TCSObject* o = Field("CharName");
    ASSERT_TRUE(View().BeginEdit(o));
    TFieldEditor* ed = View().Editor();
    QTest::keyClicks(ed->Line(), "Kim");
    ed->Line()->setCursorPosition(1);
    const double w = ed->width();
    const double font = QFontInfo(ed->Line()->font()).pixelSize();
    W->Zoom().ZoomAt(2.0, {10, 10});
    ASSERT_EQ(View().Editor(), ed);
    EXPECT_EQ(ed->Text(), "Kim");
    EXPECT_EQ(ed->Line()->cursorPosition(), 1);
    EXPECT_TRUE(ed->Line()->hasFocus());
    EXPECT_NEAR(ed->width(), 2 * w, 2);
    EXPECT_NEAR(QFontInfo(ed->Line()->font()).pixelSize(), 2 * font, 1.5);
    EXPECT_EQ(o->FText, ""); // nothing stored until the player commits
    QTest::keyClick(ed->Line(), Qt::Key_Return);
    EXPECT_EQ(o->FText, "Kim");
}

// Zooming is a way of looking: a character opened, zoomed through every level and saved is
// byte for byte the file it was.
TEST_F(ViewerZoomTest, ZoomingChangesNoByteOfTheSavedCharacter)
{
    // Labels take the size of their text when first drawn (at 100 %), so both pages are
    // shown once before the file is written.
    View().ShowPage(1);
    View().repaint();
    View().ShowPage(0);
    View().repaint();
    const std::string sFile = Tmp.path().toStdString() + "/hero.chr";
    ASSERT_TRUE(W->SaveAs(sFile)) << W->LastError().toStdString();
    QFile f(QString::fromStdString(sFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    W = OpenWindow(sFile);
    for (double z : ZoomLevels())
        // Both pages once; the first at every zoom (a page at 400 % and ratio 2 is 55
        // million pixels, so the largest are not drawn twice).
        for (int nPage = 0; nPage < (z == 1.25 ? 2 : 1); ++nPage) {
            View().ShowPage(nPage);
            View().SetZoom(z);
            View().repaint();
        }
    W->FitWidth();
    W->FitPage();
    ASSERT_TRUE(W->Save()) << W->LastError().toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    EXPECT_TRUE(after == before);
}

// The viewer starts at the zoom it was left at.
TEST_F(ViewerZoomTest, LastZoomIsRemembered)
{
    EXPECT_EQ(View().Zoom(), 1.0);
    W->Zoom().ZoomAt(1.75, {0, 0});
    W.reset();
    W = OpenWindow(SheetFile);
    EXPECT_DOUBLE_EQ(View().Zoom(), 1.75);
    EXPECT_EQ(W->findChild<TZoomBox*>("zoomBox")->currentText(), "175%");
}

} // namespace
} // namespace ff
