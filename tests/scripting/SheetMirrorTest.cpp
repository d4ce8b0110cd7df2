// What the program and its script worker tell each other about a sheet: the whole sheet first,
// then only what changed, in both directions; damaged or overreaching messages are refused.
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCharSheet.h"
#include "persistence/ClassCSDataStore.h"
#include "scripting/worker/SheetMirror.h"
#include "scripting/worker/WireFormat.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

TCSObject* Add(TCharacterSheet& sh, std::unique_ptr<TCSObject> o, const std::string& sName,
               const std::string& sSource = "")
{
    o->FFieldName = sName;
    o->SetFieldSource(sSource);
    o->DefaultPoints();
    TCSObject* p = o.get();
    sh.Pages[0]->Objects.push_back(std::move(o));
    sh.FieldNamesChanged();
    return p;
}

// One side's changes read by the other; the bytes, for looking at their size.
std::string Send(TSheetMirror& from, const TCharacterSheet& a, TSheetMirror& to, TCharacterSheet& b,
                 TSheetMirror::TAccept accept = {})
{
    TWireWriter w;
    from.WriteChanges(a, w);
    TWireReader r(w.Bytes());
    std::string sError;
    EXPECT_TRUE(to.ReadChanges(b, r, accept, sError)) << sError;
    EXPECT_TRUE(r.AtEnd());
    return w.Bytes();
}

class SheetMirrorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.Script = "function f() { return 1; }";
        program.EventOnLoad = "f";
        program.SetList("Classes", "Fighter\r\nWizard\r\n");
        Add(program, std::make_unique<TCSEdit>(), "Str", "");
        Add(program, std::make_unique<TCSEdit>(), "StrMod", "floor((Str - 10) / 2)");
        Add(program, std::make_unique<TCSCheckBox>(), "Prof");
        TCSObject* pic = Add(program, std::make_unique<TCSImageSelect>(), "Pic");
        pic->Image = std::make_unique<TMemoryStream>(std::string("\x89PNG\0bytes", 10));
        program.GetField("Str")->FText = "14";
        program.NewPage()->Name = "Back";
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = "weapons";
        ds->ColNames = {"Name", "Damage"};
        ds->cells = {{"Dagger", "1d4"}};
        ds->Cols = 2;
        ds->Rows = 1;
        program.DataStores.push_back(std::move(ds));
        worker.DesignMode = false;
    }

    TCharacterSheet program, worker;
    TSheetMirror programSide, workerSide;
};

TEST_F(SheetMirrorTest, TheWholeSheetFirstThenOnlyChangesBothWays)
{
    Send(programSide, program, workerSide, worker);
    ASSERT_EQ(worker.Pages.size(), 2u);
    EXPECT_EQ(worker.Pages[1]->Name, "Back");
    EXPECT_EQ(worker.Script, program.Script);
    EXPECT_EQ(worker.EventOnLoad, "f");
    EXPECT_EQ(worker.GetList("Classes"), "Fighter\r\nWizard\r\n");
    ASSERT_NE(worker.GetField("Str"), nullptr);
    EXPECT_EQ(worker.GetField("Str")->FText, "14");
    EXPECT_EQ(worker.GetField("Prof")->FTypeID, CS_CHECKBOX);
    EXPECT_EQ(worker.GetField("Pic")->Image->Bytes(), std::string("\x89PNG\0bytes", 10));
    ASSERT_EQ(worker.DataStores.size(), 1u);
    EXPECT_EQ(worker.Lookup("weapons", "dagger", "Damage"), "1d4");
    // A native source arrives compiled.
    worker.UpdateFields();
    EXPECT_EQ(worker.GetField("StrMod")->FText, "2");

    // Nothing changed: a message of a few bytes.
    EXPECT_LT(Send(programSide, program, workerSide, worker).size(), 16u);

    // The program types a value and ticks a page off; only that travels.
    program.GetField("Str")->FText = "18";
    program.Pages[1]->Print = false;
    const std::string sTyped = Send(programSide, program, workerSide, worker);
    EXPECT_LT(sTyped.size(), 64u);
    EXPECT_EQ(worker.GetField("Str")->FText, "18");
    EXPECT_FALSE(worker.Pages[1]->Print);

    // The worker's scripts change a field, a list, a data store, a name and an image.
    worker.GetField("StrMod")->FText = "4";
    worker.GetField("Prof")->ScriptError = true;
    worker.AddToList("Classes", "Monk");
    worker.CombineDataStore("weapons", "weapons");
    worker.GetField("Str")->FFieldName = "Strength";
    worker.GetField("Pic")->ClearImage();
    Send(workerSide, worker, programSide, program, {false, false});
    EXPECT_EQ(program.GetField("StrMod")->FText, "4");
    EXPECT_TRUE(program.GetField("Prof")->ScriptError);
    EXPECT_EQ(program.GetList("Classes"), "Fighter\r\nWizard\r\nMonk\r\n");
    EXPECT_EQ(program.DataStores[0]->cells.size(), 2u);
    EXPECT_NE(program.GetField("Strength"), nullptr) << "the renamed field is found by its name";
    EXPECT_EQ(program.GetField("Pic")->Image, nullptr);
    // What came from the worker does not go back to it.
    EXPECT_LT(Send(programSide, program, workerSide, worker).size(), 16u);
}

TEST_F(SheetMirrorTest, APageOfNewObjectsSendsTheWholeSheetAgain)
{
    Send(programSide, program, workerSide, worker);
    Add(program, std::make_unique<TCSEdit>(), "Dex");
    TWireWriter w;
    programSide.WriteChanges(program, w);
    ASSERT_FALSE(w.Bytes().empty());
    EXPECT_EQ(w.Bytes()[0], 1) << "the whole sheet";
    TWireReader r(w.Bytes());
    std::string sError;
    ASSERT_TRUE(workerSide.ReadChanges(worker, r, {}, sError)) << sError;
    EXPECT_NE(worker.GetField("Dex"), nullptr);
}

// The program takes from its worker only what scripts can change, and nothing damaged.
TEST_F(SheetMirrorTest, TheProgramRefusesWhatAWorkerMayNotSend)
{
    Send(programSide, program, workerSide, worker);
    std::string sError;

    TSheetMirror fresh; // a worker that would replace the whole document
    TWireWriter whole;
    fresh.WriteChanges(worker, whole);
    TWireReader r1(whole.Bytes());
    EXPECT_FALSE(programSide.ReadChanges(program, r1, {false, false}, sError));
    EXPECT_EQ(program.GetField("Str")->FText, "14");

    Send(programSide, program, workerSide, worker);
    worker.Script = "function f() { return 2; }"; // the header is not the scripts' to change
    TWireWriter header;
    workerSide.WriteChanges(worker, header);
    TWireReader r2(header.Bytes());
    EXPECT_FALSE(programSide.ReadChanges(program, r2, {false, false}, sError));
    EXPECT_EQ(program.Script, "function f() { return 1; }");

    // Every cut of a message fails to read instead of reading past its end.
    TSheetMirror a, b;
    TCharacterSheet target;
    TWireWriter w;
    a.WriteChanges(program, w);
    for (size_t n = 0; n < w.Bytes().size(); n += 7) {
        TWireReader r(std::string_view(w.Bytes()).substr(0, n));
        EXPECT_FALSE(b.ReadChanges(target, r, {}, sError)) << n;
    }
    // A change that names an object that is not there.
    Send(programSide, program, workerSide, worker);
    TWireWriter bad;
    bad.U8(0);
    for (int i = 0; i < 4; ++i)
        bad.Bool(false);
    bad.U32(1);
    bad.U32(999);
    bad.U64(1);
    bad.I32(3);
    TWireReader r3(bad.Bytes());
    EXPECT_FALSE(programSide.ReadChanges(program, r3, {false, false}, sError));
    EXPECT_EQ(sError, "a change names no object");
}

} // namespace
} // namespace ff
