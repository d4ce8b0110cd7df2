// View › Preview Values: the values the viewer computes (native and script sources, the on-load
// event, scripts in their worker) drawn in the canvas, with the document left exactly as it was.
#include "MainWindowFixture.h"

#include "designer/preview/PreviewValues.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QCoreApplication>

namespace fftest {
namespace {

// Builds one page per test: Str holds 16 and is numeric, StrMod has a native source, Twice has a
// script source, Note and the label Caption have none, and the sheet script's start function runs
// as the on-load event. The stored "0" texts differ from what is computed, so the canvas and
// ValueOf can tell preview values apart from the sheet's own texts.
class PreviewValuesTest : public MainWindowTest
{
public:
    static void SetUpTestSuite()
    {
        MainWindowTest::SetUpTestSuite();
        // The worker program is set and installed once for the whole suite, before any test, so
        // js: sources and the on-load script can run.
        SetScriptWorkerProgram(FF_SCRIPT_WORKER);
        InstallScriptWorker();
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        preview = w->findChild<TPreviewValues*>();
        // The ASSERT ends SetUp when the window has no preview, so the tests never use a null
        // pointer.
        ASSERT_NE(preview, nullptr);
        TCharacterSheet& cs = w->Sheet();
        w->NewDocument();
        cs.NewPage();
        TCharacterSheetPage& page = *cs.Pages[0];
        str = AddObject(page, CS_EDIT, "Str", 1, 1);
        // With 16 here, StrMod computes floor((16 - 10) / 2) = 3 and Twice computes 16 * 2 = 32,
        // the values the first test expects.
        str->FText = "16";
        str->FisNumeric = true;
        mod = AddObject(page, CS_EDIT, "StrMod", 1, 2);
        mod->SetFieldSource("floor((Str - 10) / 2)");
        mod->FText = "0";
        twice = AddObject(page, CS_EDIT, "Twice", 1, 3);
        twice->SetFieldSource("js:Str.Value * 2");
        twice->FText = "0";
        note = AddObject(page, CS_EDIT, "Note", 1, 4, 2);
        label = AddObject(page, CS_LABEL, "Caption", 4, 1);
        label->FText = "Strength";
        cs.Script = "function start() { Note.Text = 'loaded'; Caption.Text = 'changed'; }";
        cs.EventOnLoad = "start";
        ShowPage(0);
        // Announcing Replaced makes listeners such as the preview treat the whole sheet as new,
        // not just the last edit.
        TDocumentChange all;
        all.What = TDocumentChange::Replaced;
        w->Document().Announce(all);
    }

    // The page as the canvas draws it now.
    TBitmap Canvas()
    {
        w->RefreshDisplay();
        return w->Renderer().Bitmap();
    }

    // The page as the canvas draws it with the given texts put into the fields themselves.
    TBitmap CanvasWith(const std::vector<std::pair<TCSObject*, std::string>>& texts)
    {
        // Saves each field's own text, swaps in the given text, draws, then puts the saved texts
        // back in the same order, so own[i] belongs to texts[i].
        std::vector<std::string> own;
        for (const auto& [o, sText] : texts) {
            own.push_back(o->FText);
            o->FText = sText;
        }
        const TBitmap b = Canvas();
        for (size_t i = 0; i < texts.size(); ++i)
            texts[i].first->FText = own[i];
        return b;
    }

    QAction* Toggle() const { return Action("actViewPreviewValues"); }

    TPreviewValues* preview = nullptr;
    TCSObject *str = nullptr, *mod = nullptr, *twice = nullptr, *note = nullptr, *label = nullptr;
};

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    // Equal only when the size and every pixel match.
    return a.Width == b.Width && a.Height == b.Height && a.Pixels == b.Pixels;
}

TEST_F(PreviewValuesTest, ShowsComputedValuesAndLeavesTheDocumentAsItWas)
{
    // The saved bytes let the test show later that the preview wrote nothing into the sheet.
    const std::string sBytes = Bytes(w->Sheet());
    const TBitmap before = Canvas();
    ASSERT_TRUE(Toggle()->isCheckable());
    Toggle()->trigger();
    ASSERT_TRUE(preview->Active());

    // Native source, script source, on-load event; the label keeps its own text.
    const std::pair<const TCSObject*, const char*> expected[] = {
        {mod, "3"}, {twice, "32"}, {note, "loaded"}};
    for (const auto& [o, sText] : expected) {
        ASSERT_NE(preview->ValueOf(o), nullptr) << o->FFieldName;
        EXPECT_EQ(*preview->ValueOf(o), sText) << o->FFieldName;
    }
    EXPECT_EQ(preview->ValueOf(str), nullptr) << "an unchanged field shows its own text";
    EXPECT_EQ(preview->ValueOf(label), nullptr);
    const TBitmap shown = Canvas();
    EXPECT_FALSE(SamePixels(shown, before));
    // With the preview off, drawing the computed texts as the fields' own gives the reference
    // bitmap. The preview is then switched back on so the document checks run while it is active.
    Toggle()->setChecked(false);
    EXPECT_TRUE(SamePixels(shown, CanvasWith({{mod, "3"}, {twice, "32"}, {note, "loaded"}})))
        << "the canvas draws the computed values";
    Toggle()->setChecked(true);

    // Nothing of it reached the document.
    EXPECT_EQ(mod->FText, "0");
    EXPECT_EQ(Bytes(w->Sheet()), sBytes);
    EXPECT_FALSE(w->Document().IsModified());
    EXPECT_EQ(Undo().count(), 0);

    Toggle()->trigger();
    EXPECT_FALSE(preview->Active());
    EXPECT_EQ(preview->ValueOf(mod), nullptr);
    EXPECT_TRUE(SamePixels(Canvas(), before)) << "switched off, the canvas shows the sheet again";
}

TEST_F(PreviewValuesTest, EditsRefreshTheValues)
{
    Toggle()->trigger();
    ASSERT_NE(preview->ValueOf(mod), nullptr);
    ASSERT_TRUE(w->Document().Edit("Set Str", 0, [&](TSheetEdit& e) {
        e.Touch(str);
        str->FText = "12";
    }));
    // The edit only schedules a refresh. Once it finishes, Str 12 gives floor((12 - 10) / 2) = 1
    // and 12 * 2 = 24.
    EXPECT_TRUE(preview->RefreshPending()) << "typing is not held up by a run per keystroke";
    QTRY_VERIFY(!preview->RefreshPending());
    ASSERT_NE(preview->ValueOf(mod), nullptr);
    EXPECT_EQ(*preview->ValueOf(mod), "1");
    EXPECT_EQ(*preview->ValueOf(twice), "24");
    EXPECT_EQ(Undo().count(), 1) << "only the user's own edit is in the history";

    // A removed field takes its value along at once.
    w->Document().ChangeSelection([&](TCharacterSheet& cs) {
        cs.SelectAllGlobal(false);
        twice->FSelected = true;
    });
    ASSERT_TRUE(w->Document().Edit("Delete %n", 0,
                                   [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); }));
    // The deleted field's value is dropped at once, before the pending refresh has run.
    EXPECT_EQ(preview->ValueOf(twice), nullptr);
    QTRY_VERIFY(!preview->RefreshPending());
    EXPECT_EQ(*preview->ValueOf(mod), "1");
}

TEST_F(PreviewValuesTest, ScriptsRunInAWorkerOfTheCopy)
{
    // The copy carries the computed texts. Its scripts run in a worker process whose id is above
    // zero and differs from this process, while the sheet itself reports 0.
    const std::unique_ptr<TCharacterSheet> copy = ComputeSheetCopy(w->Sheet());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetField("Twice")->FText, "32");
    const long long nWorker = ScriptWorkerProcessId(*copy);
    EXPECT_GT(nWorker, 0);
    EXPECT_NE(nWorker, static_cast<long long>(QCoreApplication::applicationPid()));
    EXPECT_EQ(ScriptWorkerProcessId(w->Sheet()), 0) << "the document itself runs nothing";
}

} // namespace
} // namespace fftest
