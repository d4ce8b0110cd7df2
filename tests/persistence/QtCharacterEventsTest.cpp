// The events around character files on the real script engine: the on-save-data handler runs
// before the values are written (its changes are saved), the on-load handler runs after the
// values are applied, and a refused file runs nothing.
#include "../common/ScriptLogRecorder.h"
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "support/MessageSink.h"

#include <gtest/gtest.h>

namespace ff {
namespace {

class QtCharacterEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallQtScriptEngine();
        sheet.FileName = "events.csd";
        sheet.Script = "function onSave() { Stamp.Text = 'saved ' + Str.Text; }\r\n"
                       "function onLoad() { Loads.Text = String(Number(Loads.Text) + 1); }\r\n";
        sheet.EventOnSaveData = "onSave";
        sheet.EventOnLoad = "onLoad";
        for (const char* s : {"Str", "Stamp", "Loads"}) {
            auto o = std::make_unique<TCSEdit>();
            o->FFieldName = s;
            sheet.Pages[0]->Objects.push_back(std::move(o));
        }
        sheet.FieldNamesChanged();
        sheet.GetField("Str")->FText = "14";
        sheet.GetField("Loads")->FText = "0";
    }
    void TearDown() override { SetScriptHostFactory(nullptr); }

    TCharacterSheet sheet;
    test::ScriptLogRecorder log;
};

TEST_F(QtCharacterEvents, SaveRunsOnSaveDataBeforeWritingAndLoadRunsOnLoadAfterTheValues)
{
    TMemoryStream ms;
    ASSERT_TRUE(sheet.SaveDataToStream(ms));
    EXPECT_EQ(sheet.GetField("Stamp")->FText, "saved 14");

    TCharacterSheet viewer;
    viewer.DefinitionRootDirectory = "/nonexistent-folioforge/";
    ms.SetPosition(0);
    ASSERT_TRUE(viewer.LoadDataFromStream(ms, false));
    // The stored value (written after onSave ran) came back...
    EXPECT_EQ(viewer.GetField("Stamp")->FText, "saved 14");
    // ...and onLoad ran on the applied values: once more than the saved count.
    EXPECT_EQ(viewer.GetField("Loads")->FText, "1");
    EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(QtCharacterEvents, RefusedFileRunsNoEvent)
{
    TMemoryStream ms;
    ASSERT_TRUE(sheet.SaveDataToStream(ms));
    std::string bytes = ms.Bytes();
    bytes.resize(bytes.size() - 3); // the definition's end is cut off
    TCharacterSheet viewer;
    viewer.DefinitionRootDirectory = "/nonexistent-folioforge/";
    auto o = std::make_unique<TCSEdit>();
    o->FFieldName = "Loads";
    o->FText = "untouched";
    viewer.Pages[0]->Objects.push_back(std::move(o));
    viewer.Script = sheet.Script;
    viewer.EventOnLoad = "onLoad";
    TMemoryStream in(bytes);
    EXPECT_FALSE(viewer.LoadDataFromStream(in, false));
    EXPECT_EQ(viewer.GetField("Loads")->FText, "untouched");
}

} // namespace
} // namespace ff
