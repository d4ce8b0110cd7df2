// The designer document on its own: every kind of edit as one undo step that undoes and redoes
// to the same file bytes with the same objects, no step for an edit that changes nothing,
// "Modified" following the saved index, merged bursts, the history's limit and what the views
// are told.
#include "designer/document/DesignerDocument.h"
#include "model/ModelTestUtil.h"
#include "persistence/ClassCSDataStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff {
namespace {

// Serialises the whole sheet into memory. Comparing these bytes is how the tests check that undo
// and redo restore the content exactly.
std::string Bytes(TCharacterSheet& cs)
{
    TMemoryStream s;
    EXPECT_TRUE(cs.SaveToStream(s));
    return s.Bytes();
}

// Every object and page of the sheet, as pointers: undo and redo keep identities.
std::vector<const void*> Identities(const TCharacterSheet& cs)
{
    std::vector<const void*> v;
    // Pages come first, then each page's objects in order. A step that rebuilt or reordered
    // objects would change this list even if the bytes matched.
    for (const auto& p : cs.Pages) {
        v.push_back(p.get());
        for (const auto& o : p->Objects)
            v.push_back(o.get());
    }
    return v;
}

// Each test gets a document holding the sample sheet and an empty history, and every Changed
// notice is recorded so the views' messages can be checked.
class DocumentTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        test::BuildSampleSheet(doc.Sheet());
        // Cleared so every step count below starts at zero, whatever building the sample left on
        // the stack.
        doc.UndoStack().clear();
        changes.clear();
        QObject::connect(&doc, &TDesignerDocument::Changed,
                         [this](const TDocumentChange& c) { changes.push_back(c); });
    }
    TCharacterSheet& cs() { return doc.Sheet(); }
    TCSObject* Field(const char* s) { return cs().GetField(s); }
    // Clears the selection on every page, then selects the named fields. Field returns the object
    // by name, so each name must exist in the sample sheet.
    void SelectOnly(std::initializer_list<const char*> names)
    {
        cs().SelectAllGlobal(false);
        for (const char* n : names)
            Field(n)->FSelected = true;
    }

    TDesignerDocument doc;
    std::vector<TDocumentChange> changes;
};

// One row of the edit table. Scope is passed to Edit (esSelected, esSettings or 0). Prepare sets
// the selection or page before the 'before' snapshot, and Do makes the change inside the step. A
// %n in Text becomes the number of objects changed, for example 'Align %n' with two moved objects
// becomes 'Align 2 objects'.
struct EditCase
{
    const char* Name;
    unsigned Scope;
    std::function<void(DocumentTest&)> Prepare; // selection and current page
    std::function<void(TSheetEdit&)> Do;
    const char* Text;     // what the edit calls its step
    const char* Expected = nullptr; // the step's name in Edit > Undo, when it differs
};

using EditTableTest = DocumentTest;

TEST_F(EditTableTest, EveryKindOfEditUndoesAndRedoesToTheSameBytesAndObjects)
{
    // Counts come from what the edit changed, not what was selected: aligning three selected
    // objects right names two, so one of the three is left unchanged.
    const EditCase cases[] = {
        {"move", esSelected, [](auto& t) { t.SelectOnly({"Str", "StrMod"}); },
         [](TSheetEdit& e) { e.Sheet().MoveSelected(0.5, 0.25); }, "Move 2 objects"},
        {"delete", 0, [](auto& t) { t.SelectOnly({"Str", "Frame"}); },
         [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); }, "Delete 2 objects"},
        {"cut", 0, [](auto& t) { t.SelectOnly({"Class"}); },
         [](TSheetEdit& e) { e.Sheet().CopySelectedToClipboard(true, &e.Removed); }, "Cut 1 object"},
        {"paste", 0,
         [](auto& t) {
             t.SelectOnly({"Str"});
             t.doc.Sheet().CopySelectedToClipboard(false);
         },
         [](TSheetEdit& e) { e.Sheet().Paste(); }, "Paste 1 object"},
        {"order", 0, [](auto& t) { t.SelectOnly({"Frame"}); },
         [](TSheetEdit& e) { e.Sheet().BringSelectedToFront(); }, "Bring to front"},
        {"align", esSelected, [](auto& t) { t.SelectOnly({"Str", "Class", "Inspired"}); },
         [](TSheetEdit& e) { e.Sheet().AlignSelectedRight(); }, "Align %n", "Align 2 objects"},
        {"configure", esSelected, [](auto& t) { t.SelectOnly({"Str", "Frame"}); },
         [](TSheetEdit& e) {
             e.Sheet().ConfigBool(3, true);
             e.Sheet().ConfigStr(1, "Arial");
         },
         "Font %n", "Font 2 objects"},
        {"source", esSelected, [](auto& t) { t.SelectOnly({"StrMod"}); },
         [](TSheetEdit& e) { e.Sheet().GetFirstSelected()->SetFieldSource("Str * 2"); },
         "Source"},
        {"image", 0, [](auto& t) { t.SelectOnly({}); },
         [](TSheetEdit& e) {
             TCSObject* img = e.Sheet().GetField("Portrait");
             // Touch registers an object outside the edit's scope before it changes, so the step
             // can put it back. The image data is a ten-byte stream built with an explicit length.
             e.Touch(img);
             TMemoryStream s(std::string("\x89PNG other", 10));
             e.Sheet().SetImage(img, s);
         },
         "Image"},
        {"settings", esSettings, [](auto&) {},
         [](TSheetEdit& e) {
             e.Sheet().Width = 5.5;
             e.Sheet().EventOnLoad = "Start";
             e.Sheet().SetList("Races", "Elf\r\n");
             auto ds = std::make_unique<TCSDataStore>();
             ds->Name = "Weapons";
             e.Sheet().DataStores.push_back(std::move(ds));
         },
         "Document setup"},
        {"new page", 0, [](auto&) {},
         [](TSheetEdit& e) {
             e.Sheet().NewPage()->Name = "Extra";
             // CurrentPage is part of the step, so undo must bring back the page shown before.
             e.Sheet().CurrentPage = 3;
         },
         "New page"},
        {"delete page", 0, [](auto& t) { t.doc.Sheet().CurrentPage = 1; },
         [](TSheetEdit& e) { e.Sheet().DeletePage(1, &e.RemovedPages); }, "Delete page"},
        {"page order", 0, [](auto& t) { t.doc.Sheet().CurrentPage = 2; },
         [](TSheetEdit& e) { e.Sheet().MoveCurrentPageUp(); }, "Move page up"},
        {"rename page", 0, [](auto&) {},
         [](TSheetEdit& e) { e.Sheet().Pages[0]->Name = "Cover"; }, "Rename page"},
        {"bulk labels", 0, [](auto& t) { t.SelectOnly({"Str"}); },
         [](TSheetEdit& e) { e.Sheet().AddBulkLabels({"One", "Two", "Three"}, "Verdana", 10); },
         "Add %n", "Add 3 objects"},
        {"across pages", 0, [](auto& t) { t.SelectOnly({}); },
         [](TSheetEdit& e) {
             TCharacterSheet& s = e.Sheet();
             TCSObject* hp = s.GetField("HP");
             TCSObject* spell = s.GetField("Spell1");
             // Both are touched before leaving their pages, so the step records where each came
             // from and undo returns the same objects there.
             e.Touch(hp);
             e.Touch(spell);
             // as a drop from the field tree does: both onto page 1, moved
             for (int from : {2, 1}) {
                 // Page 2 is searched first, then page 1. The loop stops after the first match
                 // because erase invalidates the iterator.
                 auto& objs = s.Pages[size_t(from)]->Objects;
                 for (auto it = objs.begin(); it != objs.end(); ++it)
                     if (it->get() == hp || it->get() == spell) {
                         s.Pages[0]->Objects.push_back(std::move(*it));
                         objs.erase(it);
                         break;
                     }
             }
             hp->Move(1, 1);
             spell->Move(-0.5, 2);
         },
         "Move %n", "Move 2 objects"},
    };
    for (const EditCase& k : cases) {
        SCOPED_TRACE(k.Name);
        // SetUp again, so each row starts from a freshly built sample sheet and an empty history.
        SetUp();
        k.Prepare(*this);
        const std::string before = Bytes(cs());
        const auto ids = Identities(cs());
        const int page = cs().CurrentPage;
        // Edit returns true only when the change made a step; every row here changes something.
        ASSERT_TRUE(doc.Edit(k.Text, k.Scope, k.Do));
        const std::string after = Bytes(cs());
        const auto idsAfter = Identities(cs());
        const int pageAfter = cs().CurrentPage;
        // Confirms the row really changed the saved bytes; otherwise the undo checks below would
        // prove nothing.
        EXPECT_NE(after, before);
        ASSERT_EQ(doc.UndoStack().count(), 1);
        EXPECT_EQ(doc.UndoStack().undoText(), QString(k.Expected ? k.Expected : k.Text));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(cs().Modified);
        doc.UndoStack().undo();
        EXPECT_EQ(Bytes(cs()), before);
        EXPECT_EQ(Identities(cs()), ids);
        EXPECT_EQ(cs().CurrentPage, page);
        EXPECT_FALSE(doc.IsModified());
        doc.UndoStack().redo();
        EXPECT_EQ(Bytes(cs()), after);
        EXPECT_EQ(Identities(cs()), idsAfter);
        EXPECT_EQ(cs().CurrentPage, pageAfter);
        // And once more, from the redone state.
        doc.UndoStack().undo();
        EXPECT_EQ(Bytes(cs()), before);
        doc.UndoStack().redo();
        EXPECT_EQ(Bytes(cs()), after);
    }
}

TEST_F(DocumentTest, StepsAreNamedByWhatTheyChanged)
{
    SelectOnly({"Str", "StrMod", "Frame"});
    // Frame is locked, so MoveSelected leaves it in place and the name counts only the two that
    // moved. A single object gives the singular 'object'.
    Field("Frame")->FLocked = true; // stays where it is
    ASSERT_TRUE(doc.Edit("Move %n", esSelected, [](TSheetEdit& e) { e.Sheet().MoveSelected(1, 0); }));
    EXPECT_EQ(doc.UndoStack().undoText(), "Move 2 objects");
    SelectOnly({"Str"});
    ASSERT_TRUE(doc.Edit("Delete %n", 0, [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); }));
    EXPECT_EQ(doc.UndoStack().undoText(), "Delete 1 object");
}

TEST_F(DocumentTest, AnEditThatChangesNothingMakesNoStep)
{
    SelectOnly({"Str"});
    Field("Str")->FFontBold = true;
    // Bold is already on, so the bytes come out equal and Edit returns false without a step. The
    // zero move and the draw below behave the same way.
    EXPECT_FALSE(doc.Edit("Bold", esSelected, [](TSheetEdit& e) { e.Sheet().ConfigBool(3, true); }));
    EXPECT_FALSE(doc.Edit("Move", esSelected, [](TSheetEdit& e) { e.Sheet().MoveSelected(0, 0); }));
    // The model's own Modify (drawing, bulk labels) does not make the sheet modified by itself.
    EXPECT_FALSE(doc.Edit("Draw", 0, [](TSheetEdit& e) { e.Sheet().AddToPage(); }));
    EXPECT_EQ(doc.UndoStack().count(), 0);
    EXPECT_FALSE(cs().Modified);
    EXPECT_FALSE(doc.IsModified());
    // A selection change alone: the views hear of it, the history does not.
    changes.clear();
    // ChangeSelection runs the function and sends a Selection notice only when the selection
    // actually differs. The second SelectAll finds everything already selected and sends nothing.
    doc.ChangeSelection([](TCharacterSheet& s) { s.SelectAll(true); });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].What, unsigned(TDocumentChange::Selection));
    doc.ChangeSelection([](TCharacterSheet& s) { s.SelectAll(true); });
    EXPECT_EQ(changes.size(), 1u); // no change, no message
    EXPECT_EQ(doc.UndoStack().count(), 0);
}

// Modified is true when the undo stack is away from the index saved by Save, or while the script
// editor is flagged. ModifiedChanged trace: edit on, save off, edit on, undo off, undo on, redo
// off, script on, script off, making 8.
TEST_F(DocumentTest, ModifiedFollowsTheSavedIndexAndTheScriptEditor)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("s.csd").toStdString();
    QSignalSpy modified(&doc, &TDesignerDocument::ModifiedChanged);
    QSignalSpy saved(&doc, &TDesignerDocument::Saved);
    SelectOnly({"Str"});
    auto move = [](TSheetEdit& e) { e.Sheet().MoveSelected(0.125, 0); };
    doc.Edit("Move", esSelected, move);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Save(file));
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(cs().Modified);
    doc.Edit("Move", esSelected, move);
    EXPECT_TRUE(doc.IsModified());
    doc.UndoStack().undo(); // back at the saved state
    EXPECT_FALSE(doc.IsModified());
    doc.UndoStack().undo(); // before it: modified again
    EXPECT_TRUE(doc.IsModified());
    doc.UndoStack().redo();
    EXPECT_FALSE(doc.IsModified());
    doc.SetScriptModified(true);
    EXPECT_TRUE(doc.IsModified());
    doc.SetScriptModified(false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(modified.count(), 8); // every change of the flag, once

    // Opening starts a new history.
    doc.Edit("Move", esSelected, move);
    // Open replaces the sheet and clears the history, even with an unsaved step pending, and its
    // notice carries Replaced.
    ASSERT_TRUE(doc.Open(file));
    EXPECT_EQ(doc.UndoStack().count(), 0);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().Has(TDocumentChange::Replaced));
}

// Commits with the same merge id (7) fold into the previous step until EndBurst. Three nudges of
// 0.125 become one step of 0.375. After EndBurst the fourth is a second step, so two undos bring
// Str back to its start.
TEST_F(DocumentTest, BurstsMergeIntoOneStepAndVanishWhenBackAtTheStart)
{
    SelectOnly({"Str", "Class"});
    const TPointF start = Field("Str")->Points[0];
    auto nudge = [&](double dx) {
        auto e = doc.BeginEdit(esSelected);
        cs().MoveSelected(dx, 0);
        return doc.CommitEdit(std::move(e), "Nudge %n", 7);
    };
    nudge(0.125);
    nudge(0.125);
    nudge(0.125);
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_EQ(doc.UndoStack().undoText(), "Nudge 2 objects");
    doc.EndBurst();
    nudge(0.125);
    EXPECT_EQ(doc.UndoStack().count(), 2);
    doc.UndoStack().undo();
    doc.UndoStack().undo();
    EXPECT_EQ(Field("Str")->Points[0], start);

    // Out and back within one burst: no step is left.
    doc.EndBurst();
    // +0.25 then -0.25 in one burst leaves the merged step changing nothing, so the step is
    // removed and the document is not modified.
    nudge(0.25);
    nudge(-0.25);
    EXPECT_EQ(doc.UndoStack().count(), 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentTest, TheHistoryKeepsAHundredSteps)
{
    SelectOnly({"Str"});
    const std::string start = Bytes(cs());
    // Trace: 105 moves of 0.01 with only the last 100 kept. Undoing everything leaves the first
    // five applied, so Str's first x reads 2 + 5 × 0.01 = 2.05.
    for (int i = 0; i < TDesignerDocument::UndoLimit + 5; ++i)
        doc.Edit("Move", esSelected, [](TSheetEdit& e) { e.Sheet().MoveSelected(0.01, 0); });
    EXPECT_EQ(doc.UndoStack().count(), 100);
    while (doc.UndoStack().canUndo())
        doc.UndoStack().undo();
    EXPECT_NEAR(Field("Str")->Points[0].X, 2 + 0.05, 1e-9); // the first five are gone
    EXPECT_NE(Bytes(cs()), start);
}

// Each notice says which pages' content changed (ContentOf), plus flags for the page list, the
// current page and the setup.
TEST_F(DocumentTest, TheViewsHearWhatAStepChanged)
{
    SelectOnly({"Spell1"});
    cs().CurrentPage = 1;
    doc.Edit("Move", esSelected, [](TSheetEdit& e) { e.Sheet().MoveSelected(1, 0); });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].ContentOf(cs().Pages[1].get()));
    EXPECT_FALSE(changes[0].ContentOf(cs().Pages[0].get()));
    EXPECT_FALSE(changes[0].Has(TDocumentChange::PageList));

    // Undone from another page: the canvas goes back to the page of the step.
    doc.SetCurrentPage(0);
    changes.clear();
    doc.UndoStack().undo();
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(cs().CurrentPage, 1);
    EXPECT_TRUE(changes[0].Has(TDocumentChange::CurrentPage));
    EXPECT_TRUE(changes[0].ContentOf(cs().Pages[1].get()));

    changes.clear();
    doc.Edit("New page", 0, [](TSheetEdit& e) { e.Sheet().NewPage(); });
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].Has(TDocumentChange::PageList));
    changes.clear();
    doc.Edit("Setup", esSettings, [](TSheetEdit& e) { e.Sheet().GridSize = 0.25; });
    ASSERT_EQ(changes.size(), 1u);
    // With Selection masked out, a settings edit reports only Setup.
    EXPECT_EQ(changes[0].What & ~unsigned(TDocumentChange::Selection),
              unsigned(TDocumentChange::Setup));
}

// Trace: Str is copied and pasted, taking page 0 from 8 to 9 objects. Undo takes it back to 8,
// with the pasted object now held by the undone step. A new Move then discards the redo branch and
// the pasted object with it.
TEST_F(DocumentTest, UndoneAdditionsAreFreedWithTheirStep)
{
    // A pasted object lives in the sheet, then in the undone step, and goes with the step when
    // a new edit replaces the redo branch (the sanitizer build watches for leaks and misuse).
    SelectOnly({"Str"});
    cs().CopySelectedToClipboard(false);
    doc.Edit("Paste", 0, [](TSheetEdit& e) { e.Sheet().Paste(); });
    EXPECT_EQ(cs().Pages[0]->Objects.size(), 9u);
    doc.UndoStack().undo();
    EXPECT_EQ(cs().Pages[0]->Objects.size(), 8u);
    SelectOnly({"Class"});
    doc.Edit("Move", esSelected, [](TSheetEdit& e) { e.Sheet().MoveSelected(1, 1); });
    EXPECT_EQ(doc.UndoStack().count(), 1);
    EXPECT_FALSE(doc.UndoStack().canRedo());
}

} // namespace
} // namespace ff
