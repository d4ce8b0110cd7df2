// folioforge-cli fill: loads a sheet as the viewer does, types values, clicks buttons and runs
// script code, and prints the computed fields, the lists and the script debug log as JSON.
#include "CliCommand.h"

#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "scripting/QtScriptEngine.h"
#include "scripting/host/ScriptDebugLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* kUsage =
    "Usage: folioforge-cli fill FILE.csd [--set NAME=VALUE]... [--click NAME]... [--code JS]...\n"
    "                           [--update2] [--debug] [--seed N]\n"
    "\n"
    "Loads a sheet definition as the viewer does (its on-load event runs), then:\n"
    "  1. each --set stores VALUE as the text of the first field named NAME (ignoring case);\n"
    "  2. the fields are updated (UpdateFields, or UpdateFields2 with --update2);\n"
    "  3. each --click runs the button NAME's script, then UpdateFields;\n"
    "  4. each --code runs the script code JS, then UpdateFields.\n"
    "Prints one JSON object: \"fields\" (page, name, type, text of every named object),\n"
    "\"lists\" (name, text of every list) and \"log\" (every script debug log line).\n"
    "\n"
    "  --debug   trace the update (DebugMode)\n"
    "  --seed N  start the random generator at the 32-bit state N, so that dice repeat\n"
    "  --help    show this help\n"
    "\n"
    "Exit status 0 also when scripts fail (that is in the log); 1 when the file cannot be\n"
    "loaded; 2 for usage errors, such as a NAME that no field has.\n";

class TLogCollector : public ff::TScriptLogSink
{
public:
    void AddLine(const std::string& s) override { Lines.push_back(s); }
    std::vector<std::string> Lines;
};

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

int Usage(const std::string& sMessage)
{
    std::fprintf(stderr, "folioforge-cli fill: %s\n", sMessage.c_str());
    return 2;
}

int RunFill(const ff::cli::CliArgs& args)
{
    std::string sFile;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<std::string> clicks, codes;
    bool bUpdate2 = false, bDebug = false, bSeed = false;
    std::uint32_t nSeed = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--set") {
            if (!value(v)) return Usage("--set needs NAME=VALUE");
            const size_t nEq = v.find('=');
            if (nEq == std::string::npos || nEq == 0)
                return Usage("--set needs NAME=VALUE, got '" + v + "'");
            sets.emplace_back(v.substr(0, nEq), v.substr(nEq + 1));
        } else if (a == "--click") {
            if (!value(v)) return Usage("--click needs a field name");
            clicks.push_back(v);
        } else if (a == "--code") {
            if (!value(v)) return Usage("--code needs script code");
            codes.push_back(v);
        } else if (a == "--update2") {
            bUpdate2 = true;
        } else if (a == "--debug") {
            bDebug = true;
        } else if (a == "--seed") {
            if (!value(v) || !ff::cli::ParseSeed(v, nSeed))
                return Usage("--seed needs a number from 0 to 4294967295");
            bSeed = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage("unknown option '" + a + "'");
        } else if (sFile.empty()) {
            sFile = a;
        } else {
            return Usage("more than one file given");
        }
    }
    if (sFile.empty()) return Usage("no sheet file given (see --help)");

    // Scripts need the Qt event core only; no drawing, so no platform plug-in.
    std::unique_ptr<QCoreApplication> app;
    int argc = 1;
    char arg0[] = "folioforge-cli";
    char* argv[] = {arg0, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    ff::InstallQtScriptEngine();
    TLogCollector log;
    ff::SetScriptLogSink(&log);
    ff::cli::TQuietMessageSink quiet;
    ff::SetMessageSink(&quiet);
    if (bSeed) ff::RandSeed = nSeed;

    int rc = 0;
    {
        ff::TCharacterSheet sheet;
        sheet.DesignMode = false;
        sheet.DebugMode = bDebug;
        std::string sError;
        if (!sheet.LoadFromFile(sFile, &sError)) {
            std::fprintf(stderr, "folioforge-cli fill: %s\n", sError.c_str());
            rc = 1;
        }
        // Every name is checked before anything runs.
        for (const auto& [sName, sValue] : sets)
            if (rc == 0 && !sheet.GetField(sName)) rc = Usage("no field named '" + sName + "'");
        for (const auto& sName : clicks)
            if (rc == 0 && !sheet.GetField(sName)) rc = Usage("no field named '" + sName + "'");
        if (rc == 0) {
            for (const auto& [sName, sValue] : sets)
                sheet.GetField(sName)->FText = sValue;
            bUpdate2 ? sheet.UpdateFields2() : sheet.UpdateFields();
            for (const auto& sName : clicks) {
                sheet.RunButtonClick(sheet.GetField(sName));
                sheet.UpdateFields();
            }
            for (const auto& sCode : codes) {
                sheet.RunCode(sCode);
                sheet.UpdateFields();
            }

            QJsonArray fields;
            for (size_t p = 0; p < sheet.Pages.size(); ++p) {
                const auto& objs = sheet.Pages[p]->Objects;
                for (size_t k = objs.size(); k-- > 0;) {
                    const ff::TCSObject& o = *objs[k];
                    if (o.FFieldName.empty()) continue;
                    QJsonObject j;
                    j["page"] = static_cast<int>(p + 1);
                    j["name"] = Q(o.FFieldName);
                    j["type"] = o.FTypeID;
                    j["text"] = Q(o.FText);
                    fields.append(j);
                }
            }
            QJsonArray lists;
            for (const std::string& sName : sheet.ListNames) {
                QJsonObject j;
                j["name"] = Q(sName);
                j["text"] = Q(sheet.GetList(sName));
                lists.append(j);
            }
            QJsonArray lines;
            for (const std::string& s : log.Lines)
                lines.append(Q(s));
            QJsonObject out;
            out["fields"] = fields;
            out["lists"] = lists;
            out["log"] = lines;
            std::fputs(QJsonDocument(out).toJson(QJsonDocument::Indented).constData(), stdout);
        }
        if (ff::ActiveScriptSheet == &sheet) ff::ActiveScriptSheet = nullptr;
    }
    ff::SetScriptLogSink(nullptr);
    ff::SetMessageSink(nullptr);
    return rc;
}

ff::cli::CliCommandRegistration reg("fill", "load a sheet as the viewer does and compute it",
                                    RunFill);

} // namespace
