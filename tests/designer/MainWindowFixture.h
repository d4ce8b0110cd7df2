// A designer main window with its real panels, started in temporary folders, and a small sheet
// on it: page 1 holds A (edit), B (box) and C (label) with A and B selected, page 2 holds D
// (check box).
#pragma once

#include "PixelDifference.h"
#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/canvas/PageTabs.h"
#include "designer/canvas/PageView.h"
#include "designer/document/DesignerDocument.h"
#include "designer/panels/DesignerPanels.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace fftest {

using namespace ff;

inline constexpr TArgb kMarker = 0xFFFF00FF;

inline TCSObject* AddObject(TCharacterSheetPage& page, int nType, const std::string& sName, double x,
                     double y, double w = 1, double h = 0.5)
{
    auto o = NewCSObject(nType);
    o->FFieldName = sName;
    o->AddPoint(x, y);
    o->AddPoint(x, y + h);
    o->AddPoint(x + w, y + h);
    o->AddPoint(x + w, y);
    page.Objects.push_back(std::move(o));
    return page.Objects.back().get();
}

// The sheet as its file would hold it.
inline std::string Bytes(TCharacterSheet& cs)
{
    TMemoryStream s;
    EXPECT_TRUE(cs.SaveToStream(s));
    return s.Bytes();
}

class MainWindowTest : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        QStandardPaths::setTestModeEnabled(true); // recent files stay out of the user's settings
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* sub : {"exe/Sheets", "docs", "appdata", "temp"})
            QDir().mkpath(dir.filePath(sub));
        TDesignerEnvironment env;
        env.Folders.ExePath = dir.filePath("exe/").toStdString();
        env.Folders.Documents = dir.filePath("docs/").toStdString();
        env.Folders.AppData = dir.filePath("appdata/").toStdString();
        env.Folders.Temp = dir.filePath("temp/").toStdString();
        w = std::make_unique<TfrmCSDesignMain>(env);
        ASSERT_TRUE(w->FormCreate({}));
        panels = &static_cast<TDesignerPanels&>(w->Panels());
        w->resize(1200, 800);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        ResetSheet();
    }

    // Page 1: A (edit), B (box), C (label) with A and B selected; page 2: D (checkbox).
    void ResetSheet()
    {
        w->NewDocument();
        TCharacterSheet& cs = w->Sheet();
        cs.NewPage();
        a = AddObject(*cs.Pages[0], CS_EDIT, "A", 1, 1);
        b = AddObject(*cs.Pages[0], CS_BOX, "B", 3, 4);
        c = AddObject(*cs.Pages[0], CS_LABEL, "C", 2, 6);
        d = AddObject(*cs.Pages[1], CS_CHECKBOX, "D", 1, 1);
        a->FSelected = b->FSelected = true;
        cs.ClearClipboard();
        ShowPage(0);
        TDocumentChange all;
        all.What = TDocumentChange::Replaced; // the sheet was built outside the edits
        w->Document().Announce(all);
        w->PageView()->setFocus();
    }

    void ShowPage(int n)
    {
        w->PageTabs()->SelectSilently(n);
        w->TabChanged(n);
    }

    QAction* Action(const char* sName) const
    {
        QAction* a = w->FindAction(sName);
        EXPECT_NE(a, nullptr) << sName;
        return a;
    }
    QUndoStack& Undo() const { return w->Document().UndoStack(); }

    // Opens a menu as the user does, so its enabling rules run.
    void Open(QMenu* m)
    {
        m->popup(w->mapToGlobal(QPoint(50, 50)));
        m->hide();
    }

    void MarkCanvas() { w->Renderer().Bitmap().SetPixel(0, 0, kMarker); }
    bool Redrawn() const { return w->Renderer().Bitmap().Pixel(0, 0) != kMarker; }
    // "" when the canvas shows the sheet as drawing its page whole would (the marker pixel
    // aside, and on a large page only where it has been drawn), else which pixels differ.
    std::string CanvasDifference() const
    {
        TPageRenderer whole;
        EXPECT_TRUE(whole.Render(w->Sheet(), w->PageView()->Scale()));
        std::vector<TArgb> expected = whole.Bitmap().Pixels;
        const TBitmap& shown = w->Renderer().Bitmap();
        if (expected.size() != shown.Pixels.size()) return "sizes differ";
        const QRegion drawn = w->Renderer().Drawn();
        const std::size_t nWidth = std::size_t(shown.Width);
        for (std::size_t i = 0; i < expected.size(); ++i)
            if ((i == 0 && shown.Pixels[0] == kMarker) ||
                !drawn.contains(QPoint(int(i % nWidth), int(i / nWidth))))
                expected[i] = shown.Pixels[i];
        return PixelDifference(shown, expected);
    }

    std::vector<TCSObject*> PageObjects(int p) const
    {
        std::vector<TCSObject*> v;
        for (auto& o : w->Sheet().Pages[size_t(p)]->Objects)
            v.push_back(o.get());
        return v;
    }

    // A picture file of w x h pixels in one colour, in the test's folder.
    QString WritePicture(const QString& sName, int nWidth, int nHeight, QColor c)
    {
        const QString f = dir.filePath(sName);
        QImage img(nWidth, nHeight, QImage::Format_RGB32);
        img.fill(c);
        EXPECT_TRUE(img.save(f));
        return f;
    }

    QWidget* Image() const { return w->PageView()->Image(); }
    static QPoint Px(double x, double y) { return QPoint(int(x * 96), int(y * 96)); }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(Image(), Qt::LeftButton, {}, from);
        QTest::mouseMove(Image(), (from + to) / 2);
        QTest::mouseMove(Image(), to);
        QTest::mouseRelease(Image(), Qt::LeftButton, {}, to);
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmCSDesignMain> w;
    TDesignerPanels* panels = nullptr;
    TCSObject *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

} // namespace fftest
