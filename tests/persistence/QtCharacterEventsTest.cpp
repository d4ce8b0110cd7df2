// The events around character files on the real script engine: the on-save-data handler runs
// before the values are written (its changes are saved), the on-load handler runs after the
// values are applied, and a refused file runs nothing.
#include "../common/ScriptLogRecorder.h"
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "support/MessageSink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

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

// With the definition installed, the on-load event runs once, on the finished character, not
// once more on the bare definition before the values are applied.
TEST_F(QtCharacterEvents, LoadRunsOnLoadOnceWithAnInstalledDefinition)
{
    QTemporaryDir dir;
    const std::string sRoot = dir.path().toStdString() + "/";
    sheet.Script += "function onLoadLogged() { DebugMsg('on-load saw Str ' + Str.Text); }\r\n";
    sheet.EventOnLoad = "onLoadLogged";
    ASSERT_TRUE(sheet.SaveToFile(sRoot + "events.csd"));
    sheet.GetField("Str")->FText = "17";
    ASSERT_TRUE(sheet.SaveDataToFile(sRoot + "hero.chr"));

    TCharacterSheet viewer;
    viewer.DefinitionRootDirectory = sRoot;
    log.Lines.clear();
    ASSERT_TRUE(viewer.LoadDataFromFile(sRoot + "hero.chr"));
    EXPECT_EQ(std::count_if(log.Lines.begin(), log.Lines.end(),
                            [](const std::string& s) { return s.rfind("on-load saw", 0) == 0; }),
              1);
    EXPECT_TRUE(log.Contains("on-load saw Str 17"));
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
