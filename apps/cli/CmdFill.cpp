// folioforge-cli fill: loads a sheet as the viewer does, types values, clicks buttons and runs
// script code, and prints the computed fields, the lists and the script debug log as JSON.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "model/FieldInput.h"
#include "model/files/UnstorableText.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "scripting/host/KELDScripterBase.h"
#include "scripting/host/ScriptDebugLog.h"
#include "scripting/host/ScriptLimits.h"
#include "scripting/worker/QtScriptWorker.h"
#include "support/Files.h"
#include "support/Text.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Bytes that do not decode would be stored as an image nothing can show. libpng writes its
// complaint about a damaged file straight to standard error, past Qt; the command's own line
// says it better, so standard error is closed for the probe.
bool ImageDecodes(const std::string& bytes)
{
    // Flushed first so text still buffered for stderr reaches the real stream before descriptor 2
    // is pointed at /dev/null.
    std::fflush(stderr);
    // The original stderr is kept in a spare descriptor for restoring. If dup or open fails,
    // stderr is left alone and the probe runs with its messages visible.
    const int nSaved = ::dup(STDERR_FILENO);
    const int nNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nSaved >= 0 && nNull >= 0) ::dup2(nNull, STDERR_FILENO);
    ff::TMemoryStream ms(bytes);
    // Success means a bitmap came back. It is discarded, because the bytes are decoded again when
    // SetImage stores them.
    const bool bOk = ff::LoadBitmapFromStream(ms) != nullptr;
    // stderr is pointed back before the spare descriptors are closed, so later messages reach it
    // again.
    if (nSaved >= 0 && nNull >= 0) ::dup2(nSaved, STDERR_FILENO);
    if (nNull >= 0) ::close(nNull);
    if (nSaved >= 0) ::close(nSaved);
    return bOk;
}

const char* kUsage =
    "Usage: folioforge-cli fill FILE.csd|FILE.chr [--set NAME=VALUE]... [--click NAME]...\n"
    "                           [--code JS]... [--update2] [--debug] [--seed N]\n"
    "                           [--image NAME=FILE]... [--no-print N]... [-o OUT.chr]\n"
    "                           [--definitions DIR] [--prefer-file] [--replace-unstorable]\n"
    "                           [--time-limit MS] [--budget MS] [--memory-limit MB]\n"
    "\n"
    "Loads a sheet definition as the viewer does (its on-load event runs), or a character file\n"
    "(recognised by its signature) with its definition from DIR (--definitions, default: the\n"
    "character's folder; --prefer-file takes an installed definition whatever its revision), "
    "then:\n"
    "  1. each --set stores VALUE as the text of the first field named NAME (ignoring case);\n"
    "     a numeric field takes whole numbers only, a field with a fixed list its entries,\n"
    "     each --image stores FILE's bytes as the image of the image-select field NAME (a file\n"
    "     that is not a readable image is refused, as Insert Image refuses it), and\n"
    "     each --no-print clears the print flag of page N (counted from 1);\n"
    "  2. the fields are updated (UpdateFields, or UpdateFields2 with --update2);\n"
    "  3. each --click runs the button NAME's script, then UpdateFields;\n"
    "  4. each --code runs the script code JS, then UpdateFields;\n"
    "  5. with -o, the character is saved to OUT.chr (a failed save keeps an older file);\n"
    "     a text with characters a character file cannot hold (it holds Windows-1252) is\n"
    "     refused, unless --replace-unstorable saves them as \"?\".\n"
    "Prints one JSON object: \"fields\" (page, name, type, text of every named object),\n"
    "\"lists\" (name, text of every list) and \"log\" (every script debug log line).\n"
    "\n"
    "  --debug   trace the update (DebugMode)\n"
    "  --seed N  start the random generator at the 32-bit state N, so that dice repeat\n"
    "\n"
    "Scripts run in a worker process (folioforge-script-worker beside this program). Limits:\n"
    "  --time-limit MS    one script call (default 2000)\n"
    "  --budget MS        one whole operation, such as a field update (default 5000)\n"
    "  --memory-limit MB  the worker's resident memory (default 1024)\n"
    "A stopped operation is logged with the reason; the next one gets a fresh worker.\n"
    "  --help    show this help\n"
    "\n"
    "Exit status 0 also when scripts fail (that is in the log); 1 when the file cannot be\n"
    "loaded or saved; 2 for usage errors, such as a NAME that no field has or a VALUE that\n"
    "the field does not take.\n";

// Keeps every script debug log line, in order, for the "log" array. It is installed before the
// sheet loads and detached before RunFill returns.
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

// Prints no --help hint. It is also used after loading, for a field name or value the sheet does
// not accept, which the help counts as usage errors.
int Usage(const std::string& sMessage)
{
    std::fprintf(stderr, "folioforge-cli fill: %s\n", sMessage.c_str());
    return 2;
}

// Runs the on-save event, then refuses texts the file would turn into "?" unless bReplace.
bool SaveCharacter(ff::TCharacterSheet& sheet, const std::string& sOut, bool bReplace)
{
    // The on-save event runs first, so the texts it changes are the ones checked and written.
    sheet.RunOnSaveDataEvent();
    std::size_t nTotal = 0;
    // nTotal receives how many unstorable texts were found in all; only the first entry in lost is
    // described.
    const auto lost = ff::FindUnstorableText(sheet, 1, &nTotal);
    if (!lost.empty() && !bReplace) {
        const ff::TUnstorableText& t = lost.front();
        // The message says the field "NAME" only when the object has a field name and the place
        // ends in ", text"; otherwise it says "the" followed by the place as given.
        const std::string sWhere =
            t.Object && !t.Object->FFieldName.empty() && t.Where.ends_with(", text")
                ? "the field \"" + t.Object->FFieldName + "\""
                : "the " + t.Where;
        std::string sMore;
        // With nTotal 3 this reads " (and 2 more texts)"; a single problem adds nothing.
        if (nTotal > 1) sMore = " (and " + std::to_string(nTotal - 1) + " more texts)";
        std::fprintf(stderr,
                     "folioforge-cli fill: cannot save \"%s\": %s holds %s, which a character "
                     "file cannot store%s; --replace-unstorable saves such characters as \"?\"\n",
                     sOut.c_str(), sWhere.c_str(), ff::DescribeChar(t.Char).c_str(),
                     sMore.c_str());
        return false;
    }
    std::string sError;
    if (!sheet.WriteDataToFile(sOut, &sError)) {
        std::fprintf(stderr, "folioforge-cli fill: %s\n", sError.c_str());
        return false;
    }
    return true;
}

// Parses options and loads the sheet or character. It checks every name and value before changing
// anything, then applies the sets, images and print flags, updates, runs the clicks and then the
// code, and finally prints the JSON and saves if -o was given.
int RunFill(const ff::cli::CliArgs& args)
{
    std::string sFile;
    std::vector<std::pair<std::string, std::string>> sets;
    std::vector<std::string> clicks, codes;
    std::vector<std::pair<std::string, std::string>> images;
    std::vector<int> noPrint;
    std::string sOut, sDefinitions;
    bool bPreferFile = false, bReplaceUnstorable = false;
    bool bUpdate2 = false, bDebug = false, bSeed = false;
    std::uint32_t nSeed = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and advances i past it; returns false
        // when the option is the last argument.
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
            // Only the first '=' splits, so 'A=b=c' sets A to 'b=c'. The name must not be empty,
            // but the value may be, so '--set HP=' is accepted.
            if (nEq == std::string::npos || nEq == 0)
                return Usage("--set needs NAME=VALUE, got '" + v + "'");
            sets.emplace_back(v.substr(0, nEq), v.substr(nEq + 1));
        } else if (a == "--click") {
            if (!value(v)) return Usage("--click needs a field name");
            clicks.push_back(v);
        } else if (a == "--code") {
            if (!value(v)) return Usage("--code needs script code");
            codes.push_back(v);
        } else if (a == "--image") {
            if (!value(v)) return Usage("--image needs NAME=FILE");
            const size_t nEq = v.find('=');
            // Unlike --set, both sides must be non-empty, since an empty file name cannot be read.
            if (nEq == std::string::npos || nEq == 0 || nEq + 1 == v.size())
                return Usage("--image needs NAME=FILE, got '" + v + "'");
            images.emplace_back(v.substr(0, nEq), v.substr(nEq + 1));
        } else if (a == "--no-print") {
            // Digits only, at most six of them, so stoi cannot overflow; '0' and '000' fail the <
            // 1 test.
            if (!value(v) || v.empty() || v.find_first_not_of("0123456789") != std::string::npos ||
                v.size() > 6 || std::stoi(v) < 1)
                return Usage("--no-print needs a page number from 1");
            noPrint.push_back(std::stoi(v));
        } else if (a == "-o") {
            if (!value(sOut) || sOut.empty()) return Usage("-o needs a file name");
        } else if (a == "--definitions") {
            if (!value(sDefinitions) || sDefinitions.empty())
                return Usage("--definitions needs a folder");
        } else if (a == "--prefer-file") {
            bPreferFile = true;
        } else if (a == "--replace-unstorable") {
            bReplaceUnstorable = true;
        } else if (a == "--update2") {
            bUpdate2 = true;
        } else if (a == "--debug") {
            bDebug = true;
        } else if (a == "--time-limit" || a == "--budget" || a == "--memory-limit") {
            std::uint32_t n = 0;
            // ParseSeed is reused as a 32-bit decimal reader. All three limits share the range 1
            // to 3600000, so zero is refused.
            if (!value(v) || !ff::cli::ParseSeed(v, n) || n == 0 || n > 3600000)
                return Usage(a + " needs a number from 1 to 3600000");
            if (a == "--time-limit")
                ff::ScriptTimeLimitMs = static_cast<int>(n);
            else if (a == "--budget")
                ff::ScriptOperationBudgetMs = static_cast<int>(n);
            else
                ff::ScriptMemoryLimitBytes = static_cast<std::int64_t>(n) << 20;
        } else if (a == "--seed") {
            // Only stored here and applied after setup, so a later --seed overrides an earlier
            // one.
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
    // Made only when no application exists yet, so a caller that already has one keeps it.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    // The worker, codec, log sink and message sink are installed before loading, because loading a
    // definition runs its on-load event.
    ff::InstallScriptWorker();
    ff::InstallQtImageCodec();
    TLogCollector log;
    ff::SetScriptLogSink(&log);
    // Modal messages are dropped; failures are reported through sError and the log.
    ff::cli::TQuietMessageSink quiet;
    ff::SetMessageSink(&quiet);
    // Seeded before loading, so dice rolled by on-load scripts also repeat.
    if (bSeed) ff::RandSeed = nSeed;

    int rc = 0;
    {
        // The inner scope destroys the sheet before the script runner and sinks are cleared below.
        ff::TCharacterSheet sheet;
        sheet.DesignMode = false;
        sheet.DebugMode = bDebug;
        std::string sError;
        bool bLoaded;
        if (ff::cli::IsCharacterFile(sFile)) {
            sheet.DefinitionRootDirectory =
                sDefinitions.empty() ? ff::ExtractFileDir(sFile) : sDefinitions;
            // A trailing '/' is ensured, so 'defs' becomes 'defs/'.
            if (!sheet.DefinitionRootDirectory.empty() && sheet.DefinitionRootDirectory.back() != '/')
                sheet.DefinitionRootDirectory += '/';
            bLoaded = sheet.LoadDataFromFile(sFile, &sError, bPreferFile);
        } else {
            bLoaded = sheet.LoadFromFile(sFile, &sError);
        }
        // A failed load sets rc, which skips every check and all work below, while the cleanup at
        // the end still runs.
        if (!bLoaded) {
            std::fprintf(stderr, "folioforge-cli fill: %s\n", sError.c_str());
            rc = 1;
        }
        // Every name is checked before anything runs.
        // A value is checked as the viewer checks what a player types.
        for (const auto& [sName, sValue] : sets) {
            // Only the first bad name or value is reported: once rc is non-zero, every later entry
            // in every check is skipped.
            if (rc != 0) break;
            const ff::TCSObject* o = sheet.GetField(sName);
            if (!o) {
                rc = Usage("no field named '" + sName + "'");
                continue;
            }
            // The fixed-list check runs only if the whole-number check found nothing, so at most
            // one reason is given.
            std::string sWhy = ff::WholeNumberRefusal(*o, sValue);
            if (sWhy.empty()) sWhy = ff::FixedListRefusal(sheet, *o, sValue);
            if (!sWhy.empty()) rc = Usage("--set " + sName + "=" + sValue + ": " + sWhy);
        }
        for (const auto& sName : clicks)
            if (rc == 0 && !sheet.GetField(sName)) rc = Usage("no field named '" + sName + "'");
        for (const auto& [sName, sImage] : images)
            if (rc == 0 && !sheet.GetFieldOfType(sName, ff::CS_IMAGESELECT))
                rc = Usage("no image-select field named '" + sName + "'");
        // Parsing already ensured n is at least 1; here it is checked against the page count, so
        // page 3 of a two-page sheet is refused.
        for (int n : noPrint)
            if (rc == 0 && n > static_cast<int>(sheet.Pages.size()))
                rc = Usage("there is no page " + std::to_string(n));
        // The image files are read before anything runs, so a missing one changes nothing.
        std::vector<std::string> imageBytes;
        for (const auto& [sName, sImage] : images) {
            if (rc != 0) break;
            auto bytes = ff::ReadFileBytes(sImage);
            // A missing or undecodable image gives status 1, not 2, because its field name was
            // valid.
            if (!bytes || !ff::FileExists(sImage)) {
                std::fprintf(stderr, "folioforge-cli fill: cannot read the image \"%s\"\n",
                             sImage.c_str());
                rc = 1;
            } else if (!ImageDecodes(*bytes)) {
                std::fprintf(stderr,
                             "folioforge-cli fill: \"%s\" is not an image that can be read\n",
                             sImage.c_str());
                rc = 1;
            } else {
                // Any failure stops this loop and skips the apply step, so when that step runs,
                // imageBytes[i] belongs to images[i].
                imageBytes.push_back(std::move(*bytes));
            }
        }
        if (rc == 0) {
            for (const auto& [sName, sValue] : sets) {
                ff::TCSObject* o = sheet.GetField(sName);
                // GetField cannot return null here, since every name was checked above.
                // FieldInputValue turns the value into stored text as the viewer does for typed
                // input.
                o->FText = ff::FieldInputValue(*o, sValue);
            }
            for (size_t i = 0; i < images.size(); ++i) {
                ff::TMemoryStream ms(imageBytes[i]);
                sheet.SetImage(sheet.GetFieldOfType(images[i].first, ff::CS_IMAGESELECT), ms);
            }
            for (int n : noPrint)
                sheet.Pages[static_cast<size_t>(n - 1)]->Print = false;
            // One update follows all inputs. Each click and each code run then gets its own
            // UpdateFields, in command-line order, with all clicks before any code.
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
                // Within a page, objects are walked from last to first, so they are listed in
                // reverse stored order. Unnamed objects are left out.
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
            // Lists come in ListNames order, each with the whole text GetList returns.
            for (const std::string& sName : sheet.ListNames) {
                QJsonObject j;
                j["name"] = Q(sName);
                j["text"] = Q(sheet.GetList(sName));
                lists.append(j);
            }
            QJsonArray lines;
            // Holds lines from loading, updating, clicks and code alike, since the collector was
            // installed before loading.
            for (const std::string& s : log.Lines)
                lines.append(Q(s));
            QJsonObject out;
            out["fields"] = fields;
            out["lists"] = lists;
            out["log"] = lines;
            // The JSON is built before saving, so changes made by the on-save event are not in the
            // printed fields. A failed save prints nothing and gives status 1.
            if (!sOut.empty() && !SaveCharacter(sheet, sOut, bReplaceUnstorable)) {
                rc = 1;
            } else {
                std::fputs(QJsonDocument(out).toJson(QJsonDocument::Indented).constData(),
                           stdout);
            }
        }
        // The global active-script pointer is cleared if it still refers to this sheet, which is
        // destroyed at the end of the scope.
        if (ff::ActiveScriptSheet == &sheet) ff::ActiveScriptSheet = nullptr;
    }
    // The global hooks are removed so nothing refers to the log collector or quiet sink once they
    // go out of scope.
    ff::SetScriptRunner(nullptr);
    ff::SetScriptLogSink(nullptr);
    ff::SetMessageSink(nullptr);
    return rc;
}

ff::cli::CliCommandRegistration reg("fill", "load a sheet as the viewer does and compute it",
                                    RunFill);

} // namespace
