// Placement of the selection (centres, equal sizes, a typed bounding box) and the removal
// operations that hand their objects to the caller instead of freeing them.
#include "ModelTestUtil.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

using test::AddLine;
using test::AddObject;

class PlacementTest : public ::testing::Test
{
protected:
    TCharacterSheetPage& Page() { return *sheet.Pages[0]; }
    TCharacterSheet sheet;
};

TEST_F(PlacementTest, CentresLineUpOnTheMiddleOfTheCommonBounds)
{
    auto* a = AddObject<TCSBox>(Page(), "a", 1, 1, 2, 2);     // centre (1.5, 1.5)
    auto* b = AddObject<TCSBox>(Page(), "b", 4, 3, 7, 3.5);   // centre (5.5, 3.25)
    auto* c = AddObject<TCSBox>(Page(), "c", 0, 8, 1, 9);     // not selected
    b->FLocked = true;                                         // moves, as aligning does
    a->FSelected = b->FSelected = true;
    sheet.AlignSelectedHorzCentres(); // common bounds 1..7: centre 4
    EXPECT_EQ(a->BoundBox(), (TRectF{3.5, 1, 4.5, 2}));
    EXPECT_EQ(b->BoundBox(), (TRectF{2.5, 3, 5.5, 3.5}));
    sheet.AlignSelectedVertCentres(); // common bounds 1..3.5: centre 2.25
    EXPECT_EQ(a->BoundBox(), (TRectF{3.5, 1.75, 4.5, 2.75}));
    EXPECT_EQ(b->BoundBox(), (TRectF{2.5, 2, 5.5, 2.5}));
    EXPECT_EQ(c->BoundBox(), (TRectF{0, 8, 1, 9}));
}

TEST_F(PlacementTest, SameWidthAndHeightFollowTheFirstSelectedObject)
{
    auto* first = AddObject<TCSEdit>(Page(), "first", 1, 1, 3, 1.25);   // 2 x 0.25
    auto* box = AddObject<TCSBox>(Page(), "box", 4, 4, 4.5, 5);          // 0.5 x 1
    auto* line = AddLine<TCSLine>(Page(), 1, 6, 2, 7);                   // 1 x 1
    auto* vertical = AddLine<TCSOrthLine>(Page(), 5, 6, 5, 8);           // no width
    auto* label = AddObject<TCSText>(Page(), "", 0, 0, 0.3, 0.2);
    for (TCSObject* o : std::initializer_list<TCSObject*>{first, box, line, vertical, label})
        o->FSelected = true;
    sheet.SizeSelectedSameWidth();
    EXPECT_EQ(box->BoundBox(), (TRectF{4, 4, 6, 5}));
    EXPECT_EQ(line->BoundBox(), (TRectF{1, 6, 3, 7}));
    EXPECT_EQ(vertical->BoundBox(), (TRectF{5, 6, 5, 8}));   // nothing to scale
    EXPECT_EQ(label->BoundBox(), (TRectF{0, 0, 0.3, 0.2}));  // its text decides
    EXPECT_EQ(first->BoundBox(), (TRectF{1, 1, 3, 1.25}));
    sheet.SizeSelectedSameHeight();
    EXPECT_EQ(box->BoundBox(), (TRectF{4, 4, 6, 4.25}));
    EXPECT_EQ(vertical->BoundBox(), (TRectF{5, 6, 5, 6.25}));
    // A box keeps its four corners consistent.
    EXPECT_EQ(box->Points[1], (TPointF{4, 4.25}));
    EXPECT_EQ(box->Points[3], (TPointF{6, 4}));
}

TEST_F(PlacementTest, PlaceSelectedMovesAndScalesTheCommonBox)
{
    auto* a = AddObject<TCSBox>(Page(), "a", 1, 1, 2, 2);
    auto* b = AddObject<TCSBox>(Page(), "b", 3, 1, 4, 3);
    auto* label = AddObject<TCSText>(Page(), "", 2, 2, 2.5, 2.25);
    a->FSelected = b->FSelected = label->FSelected = true;
    TRectF r;
    ASSERT_TRUE(sheet.SelectedBounds(r));
    EXPECT_EQ(r, (TRectF{1, 1, 4, 3}));

    // A move keeps the sizes exactly.
    sheet.PlaceSelected({1.5, 2, 4.5, 4});
    EXPECT_EQ(a->BoundBox(), (TRectF{1.5, 2, 2.5, 3}));
    EXPECT_EQ(b->BoundBox(), (TRectF{3.5, 2, 4.5, 4}));
    EXPECT_EQ(label->BoundBox(), (TRectF{2.5, 3, 3, 3.25}));

    // Twice the width and height about the top-left corner; the label's anchor follows.
    sheet.PlaceSelected({1.5, 2, 7.5, 6});
    EXPECT_EQ(a->BoundBox(), (TRectF{1.5, 2, 3.5, 4}));
    EXPECT_EQ(b->BoundBox(), (TRectF{5.5, 2, 7.5, 6}));
    EXPECT_EQ(label->Points[0], (TPointF{3.5, 4}));
    EXPECT_EQ(label->BoundBox(), (TRectF{3.5, 4, 4, 4.25}));

    a->FSelected = b->FSelected = label->FSelected = false;
    EXPECT_FALSE(sheet.SelectedBounds(r));
    sheet.PlaceSelected({0, 0, 1, 1}); // nothing selected: nothing moves
    EXPECT_EQ(a->BoundBox(), (TRectF{1.5, 2, 3.5, 4}));
}

TEST_F(PlacementTest, RemovalsHandTheirObjectsToTheCaller)
{
    auto* a = AddObject<TCSBox>(Page(), "a", 1, 1, 2, 2);
    auto* b = AddObject<TCSBox>(Page(), "b", 3, 1, 4, 2);
    auto* c = AddObject<TCSBox>(Page(), "c", 5, 1, 6, 2);
    a->FSelected = c->FSelected = true;
    TCSObjectList removed;
    sheet.DeleteSelected(&removed);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].get(), a); // the same objects, alive
    EXPECT_EQ(removed[1].get(), c);
    ASSERT_EQ(Page().Objects.size(), 1u);
    EXPECT_EQ(Page().Objects[0].get(), b);

    b->FSelected = true;
    removed.clear();
    sheet.CopySelectedToClipboard(true, &removed);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].get(), b);
    EXPECT_EQ(sheet.Clipboard.size(), 1u);
    EXPECT_TRUE(Page().Objects.empty());

    TCharacterSheetPage* second = sheet.NewPage();
    TCSPageList pages;
    sheet.CurrentPage = 1;
    sheet.DeletePage(1, &pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].get(), second);
    EXPECT_EQ(sheet.Pages.size(), 1u);
    EXPECT_EQ(sheet.CurrentPage, 0);
}

} // namespace
} // namespace ff
