// The canvas redraws only what a change touched: after every gesture, command, undo and redo,
// at 100 % and zoomed, its page is pixel for pixel the page drawn whole.
#include "MainWindowFixture.h"

#include "designer/canvas/DrawingTools.h"
#include "designer/panels/PropertyToolbars.h"

#include <QComboBox>
#include <QKeyEvent>

#include <functional>

namespace fftest {
namespace {

// Fixture for the redraw test, built on MainWindowTest. It adds overlapping objects to page 1 and
// helpers that turn sheet inches into canvas points at the current zoom, so that each step can be
// driven with real mouse and key events.
class CanvasRedrawTest : public MainWindowTest
{
protected:
    // Page 1 gets a filled box under everything, a line across A and B, a button whose text
    // runs past it beside A, and a caption for C, so that redrawn places overlap other objects.
    void SetUp() override
    {
        // The base setup runs before anything here touches w, a or c, which this code only uses.
        MainWindowTest::SetUp();
        TCharacterSheetPage& page = *w->Sheet().Pages[0];
        TCSObject* back = AddObject(page, CS_BOX, "Back", 0.5, 0.5, 5, 6);
        back->FisFilled = true;
        back->FFillColor = 0xC0E0F0;
        // The box just added is last in the list; rotating by one moves it to the front so that it
        // is drawn first, under the rest. For example, [A, B, C, Back] becomes [Back, A, B, C].
        std::rotate(page.Objects.begin(), page.Objects.end() - 1, page.Objects.end()); // bottom
        TCSObject* line = AddObject(page, CS_LINE, "Across", 0.8, 0.9);
        line->Points = {{0.8, 0.9}, {4.5, 4.7}};
        line->FLineWidth = 4;
        TCSObject* go = AddObject(page, CS_BUTTON, "Go", 2.2, 1.1, 0.4, 0.3);
        go->FText = "A caption wider than the button";
        c->FText = "Caption";
        a->FText = "Text of A";
        // The fields above were set directly on the model, not through an edit, so a Replaced
        // change is announced to hand the whole document to whatever listens before any picture is
        // compared.
        TDocumentChange all;
        all.What = TDocumentChange::Replaced;
        w->Document().Announce(all);
    }

    double Zoom() const { return w->PageView()->Zoom(); }
    // The canvas point of a sheet point (inches) at the current zoom.
    QPoint At(double x, double y) const
    {
        // The formula is 96 canvas pixels per inch times the zoom, rounded to the nearest pixel.
        // At zoom 1.5, At(1.5, 1.25) gives 1.5 × 96 × 1.5 = 216 and 1.25 × 96 × 1.5 = 180.
        return QPoint(int(std::lround(x * 96 * Zoom())), int(std::lround(y * 96 * Zoom())));
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {})
    {
        // The events go to the page image widget, where the canvas mouse handling receives them.
        QTest::mouseClick(Image(), Qt::LeftButton, m, p);
    }
    void SelectOnly(TCSObject* o)
    {
        // Goes through the document's selection change, not the fields alone. Every object on
        // every page ends up selected only if it is o, so a null o clears the whole selection.
        w->Document().ChangeSelection([o](TCharacterSheet& cs) {
            for (auto& p : cs.Pages)
                for (auto& x : p->Objects)
                    x->FSelected = x.get() == o;
        });
    }
    void Key(int key)
    {
        // The key only reaches the page view's nudge handling if that view has the focus.
        w->PageView()->setFocus();
        QTest::keyClick(w->PageView(), Qt::Key(key));
    }
    TCSObject* Named(const std::string& s)
    {
        // Searches all pages in order and returns the first object with that field name, or
        // nullptr when none matches.
        for (auto& p : w->Sheet().Pages)
            for (auto& o : p->Objects)
                if (o->FFieldName == s) return o.get();
        return nullptr;
    }
};

TEST_F(CanvasRedrawTest, EveryStepLeavesThePageAsAWholeRedrawDrawsIt)
{
    TPropertyToolbars& bars = panels->Toolbars();
    auto undo = [this] { w->UndoAction()->trigger(); };
    auto redo = [this] { w->RedoAction()->trigger(); };
    // The steps run in this order and each one starts from the state the one before left. Each
    // "undo" or "redo" acts on the step just above it, so moving an entry changes what that entry
    // tests.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"click beside the page's objects", [&] { Click(At(7, 10)); }},
        {"click A", [&] { Click(At(1.5, 1.25)); }},
        {"drag A onto B", [&] { Drag(At(1.5, 1.25), At(3.4, 4.2)); }},
        {"undo the drag", undo},
        {"redo the drag", redo},
        {"shift-click B", [&] { Click(At(3.0, 4.4), Qt::ShiftModifier); }},
        {"click B alone", [&] {
             // Clicking the empty spot first clears the shift-selection, so the click on B leaves
             // B selected alone.
             Click(At(7, 10));
             Click(At(3.0, 4.4));
         }},
        {"drag B's corner, looked at on the way", [&] {
             QTest::mousePress(Image(), Qt::LeftButton, {}, At(4, 4.5));
             QTest::mouseMove(Image(), At(4.6, 5.0));
             // Checks the picture halfway through the resize, while the partly dragged object is
             // on screen.
             EXPECT_EQ(CanvasDifference(), "") << "during the drag";
             QTest::mouseMove(Image(), At(4.9, 5.3));
             QTest::mouseRelease(Image(), Qt::LeftButton, {}, At(4.9, 5.3));
         }},
        {"undo the resize", undo},
        {"click C", [&] { Click(At(2.1, 6.05)); }},
        {"font size of C", [&] {
             bars.cmbFontSize->setCurrentIndex(bars.cmbFontSize->findText("24 pt"));
             // setCurrentIndex does not emit QComboBox::activated, which Qt sends only for user
             // choices, so the signal is emitted by hand to apply the size.
             emit bars.cmbFontSize->activated(bars.cmbFontSize->currentIndex());
         }},
        {"undo the font size", undo},
        {"redo the font size", redo},
        {"bring the back box to the front", [&] {
             SelectOnly(Named("Back"));
             Action("actEditBringToFront")->trigger();
         }},
        {"undo bring to front", undo},
        {"select A", [&] { SelectOnly(a); }},
        {"delete A", [&] { Action("actEditDelete")->trigger(); }},
        {"undo the delete", undo},
        {"copy and paste the button", [&] {
             SelectOnly(Named("Go"));
             Action("actEditCopy")->trigger();
             Action("actEditPaste")->trigger();
         }},
        {"paste again", [&] { Action("actEditPaste")->trigger(); }},
        {"undo a paste", undo},
        {"undo the first paste", undo},
        {"redo a paste", redo},
        {"select B", [&] { Click(At(3.0, 4.4)); }},
        {"nudge right", [&] { Key(Qt::Key_Right); }},
        {"nudge down", [&] { Key(Qt::Key_Down); }},
        {"undo the nudges", undo},
        {"page 2", [&] { ShowPage(1); }},
        {"page 1", [&] { ShowPage(0); }},
        {"zoom to 150 %", [&] { w->PageView()->SetZoom(1.5); }},
        {"drag B at 150 %", [&] { Drag(At(3.0, 4.4), At(1.2, 1.0)); }},
        {"undo at 150 %", undo},
        {"redo at 150 %", redo},
        {"rubber band", [&] {
             // Switches to the area tool for one band drag, then back to the pointer so that the
             // later drag moves the banded objects instead of starting another band.
             w->DrawingTools()->ToolButton(dtAreaSelect)->trigger();
             Drag(At(0.6, 0.6), At(2.6, 1.6));
             w->DrawingTools()->ToolButton(dtSelect)->trigger();
         }},
        {"drag the banded objects", [&] { Drag(At(1.5, 1.25), At(1.9, 1.6)); }},
        {"undo at 150 % again", undo},
        {"zoom to 100 %", [&] { w->PageView()->SetZoom(1.0); }},
        {"redo at 100 %", redo},
    };
    for (const auto& [name, step] : steps) {
        // The pixels are copied before the step runs so that the check below can tell whether the
        // step changed the picture at all.
        const std::vector<TArgb> before = w->Renderer().Bitmap().Pixels;
        step();
        // Compares the partly redrawn canvas with the same page drawn whole.
        EXPECT_EQ(CanvasDifference(), "") << name;
        // Without this check, a step that redrew nothing would pass the comparison above
        // trivially.
        EXPECT_NE(w->Renderer().Bitmap().Pixels, before) << name << " showed no change";
    }
}

} // namespace
} // namespace fftest
