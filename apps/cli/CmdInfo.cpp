// folioforge-cli info: the stored contents of a sheet definition as JSON, under the field names
// of the document model, for other tools to read.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "model/ClassCharSheet.h"
#include "model/ObjectFieldTable.h"
#include "model/ObjectKinds.h"
#include "model/SheetHeaderTable.h"
#include "persistence/AppStreamWriter.h"
#include "persistence/ClassCSDataStore.h"
#include "support/MessageSink.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <type_traits>
#include <variant>

namespace {

const char* kUsage =
    "Usage: folioforge-cli info [--compact] FILE.csd|FILE.chr\n"
    "\n"
    "Loads a sheet definition as the designer does and prints it as JSON: the header, scripts\n"
    "and events, lists, data stores with their cells, and every page with every object's\n"
    "stored fields (FTypeID, ClassName, FFieldName, ..., Points as [[x, y], ...]; an image as\n"
    "its byte count and SHA-256). Keys are the document's field names.\n"
    "A character file (recognised by its signature) prints its header, page print flags,\n"
    "value records and the embedded definition in the same form.\n"
    "\n"
    "  --compact  one line instead of indented output\n"
    "  --help     show this help\n"
    "\n"
    "On a load failure a one-line message goes to standard error and the exit status is 1.\n";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QJsonArray Strings(const std::vector<std::string>& v)
{
    QJsonArray a;
    for (const auto& s : v)
        a.append(Q(s));
    return a;
}

const char* ClassName(int nTypeID)
{
    const ff::TObjectKind* k = ff::FindObjectKind(nTypeID);
    return k ? k->ClassName : "TCSObject";
}

// JSON of each kind of stored member.
QJsonValue Json(std::int32_t v)
{
    return v;
}
QJsonValue Json(ff::TColor v)
{
    return static_cast<qint64>(v);
}
QJsonValue Json(bool v)
{
    return v;
}
QJsonValue Json(double v)
{
    return v;
}
QJsonValue Json(const std::string& v)
{
    return Q(v);
}
QJsonValue Json(const std::unique_ptr<ff::TMemoryStream>& img)
{
    if (!img) return QJsonValue::Null;
    const std::string& bytes = img->Bytes();
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QJsonObject j;
    j["Bytes"] = static_cast<qint64>(bytes.size());
    j["SHA256"] =
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    return j;
}
QJsonValue Json(const std::vector<ff::TPointF>& pts)
{
    QJsonArray a;
    for (const ff::TPointF& p : pts)
        a.append(QJsonArray{p.X, p.Y});
    return a;
}

template <class Rec, class Member> QJsonValue MemberJson(const Rec& r, const Member& m)
{
    return std::visit(
        [&](auto pm) -> QJsonValue {
            if constexpr (std::is_same_v<decltype(pm), std::monostate>)
                return QJsonValue::Null;
            else
                return Json(r.*pm);
        },
        m);
}

// Every member that is not designer or run-time state, under its own name.
QJsonObject ObjectJson(const ff::TCSObject& o)
{
    QJsonObject j;
    j["ClassName"] = ClassName(o.FTypeID);
    for (const ff::TObjectField& f : ff::kObjectFields)
        if (f.Field && !(f.Flags & ff::ofState)) j[f.Field] = MemberJson(o, f.Member);
    return j;
}

QJsonObject SheetJson(const ff::TCharacterSheet& sh)
{
    QJsonObject j;
    for (const ff::TSheetField& f : ff::kSheetHeaderFields)
        j[f.Name] = MemberJson(sh, f.Member);

    QJsonArray lists;
    for (size_t i = 0; i < sh.ListNames.size(); ++i) {
        QJsonObject l;
        l["Name"] = Q(sh.ListNames[i]);
        l["Items"] = Q(i < sh.ListItems.size() ? sh.ListItems[i] : std::string());
        lists.append(l);
    }
    j["Lists"] = lists;

    QJsonArray stores;
    for (const auto& ds : sh.DataStores) {
        QJsonObject s;
        s["Name"] = Q(ds->Name);
        s["DataStoreVersion"] = ds->DataStoreVersion;
        s["DataStoreType"] = ds->DataStoreType;
        s["Rows"] = ds->Rows;
        s["Cols"] = ds->Cols;
        s["ColNames"] = Strings(ds->ColNames);
        QJsonArray cells;
        for (const auto& row : ds->cells)
            cells.append(Strings(row));
        s["cells"] = cells;
        stores.append(s);
    }
    j["DataStores"] = stores;

    QJsonArray pages;
    for (const auto& p : sh.Pages) {
        QJsonObject pj;
        pj["Name"] = Q(p->Name);
        QJsonArray objects;
        for (const auto& o : p->Objects)
            objects.append(ObjectJson(*o));
        pj["Objects"] = objects;
        pages.append(pj);
    }
    j["Pages"] = pages;
    return j;
}

int RunInfo(const ff::cli::CliArgs& args)
{
    bool bCompact = false;
    std::string sFile;
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--compact") {
            bCompact = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "folioforge-cli info: unknown option '%s' (see --help)\n",
                         a.c_str());
            return 2;
        } else if (sFile.empty()) {
            sFile = a;
        } else {
            std::fprintf(stderr, "folioforge-cli info: only one file, please (see --help)\n");
            return 2;
        }
    }
    if (sFile.empty()) {
        std::fprintf(stderr, "folioforge-cli info: no sheet file given (see --help)\n");
        return 2;
    }

    if (ff::cli::IsCharacterFile(sFile)) return ff::cli::PrintCharacterInfo(sFile, bCompact);

    ff::cli::TQuietMessageSink sink;
    ff::SetMessageSink(&sink);
    ff::TCharacterSheet sheet;
    sheet.DesignMode = true;
    std::string sError;
    bool bOk = sheet.LoadFromFile(sFile, &sError);
    ff::SetMessageSink(nullptr);
    if (!bOk) {
        std::fprintf(stderr, "folioforge-cli info: %s\n", sError.c_str());
        return 1;
    }

    QJsonObject j = SheetJson(sheet);
    // The version stands in the file only; the loader has checked it.
    ff::TFileStream f(sFile, ff::TFileMode::Read);
    ff::TAppStreamWriter w(f);
    w.ReadFixedString(3);
    std::int32_t nVersion = w.ReadInteger();
    if (!w.Failed()) j["FileVersion"] = nVersion;
    QByteArray out =
        QJsonDocument(j).toJson(bCompact ? QJsonDocument::Compact : QJsonDocument::Indented);
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    if (bCompact) std::fputc('\n', stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

ff::cli::CliCommandRegistration reg("info", "print a sheet definition (.csd) or character (.chr) as JSON",
                                   RunInfo);

} // namespace

QJsonObject ff::cli::SheetDefinitionJson(const ff::TCharacterSheet& sh)
{
    return SheetJson(sh);
}
