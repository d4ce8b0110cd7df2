// Shared set-up of the script engine tests: the QJSEngine host factory, a recorded debug log, a
// sheet with fields added on top.
#pragma once

#include "../common/ScriptLogRecorder.h"
#include "model/ClassCSButton.h"
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"

#include <gtest/gtest.h>

namespace ff::test {

class QtScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallQtScriptEngine(); }
    void TearDown() override { SetScriptHostFactory(nullptr); }

    TCSObject* Add(const std::string& sName, const std::string& sSource = "",
                   const std::string& sText = "", int nType = CS_EDIT)
    {
        auto o = NewCSObject(nType);
        o->FFieldName = sName;
        o->FText = sText;
        o->SetFieldSource(sSource);
        TCSObject* p = o.get();
        sheet.Pages[0]->Objects.push_back(std::move(o)); // on top: visited first
        sheet.FieldNamesChanged();
        return p;
    }
    // The text a script expression gives in a run of its own (through a scratch field).
    std::string Run(const std::string& sExpr)
    {
        TCSObject* o = Add("Scratch" + std::to_string(++nScratch), "js:" + sExpr);
        sheet.UpdateFields();
        return o->ScriptError ? "<error>" : o->FText;
    }

    ScriptLogRecorder log;
    TCharacterSheet sheet;
    int nScratch = 0;
};

} // namespace ff::test
