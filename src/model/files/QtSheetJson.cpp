/*
 * Turns a character sheet into a JSON tree and reads such a tree back into a sheet. SheetToJson
 * writes the header fields listed in kSheetHeaderFields, then lists, pages with their objects, the
 * header fields flagged to come after the pages, and the data stores. Objects and header fields
 * are written and read through tables of member pointers, so each member goes to a Json overload
 * on the way out and a Read overload on the way in. SheetFromJson hands the tree to
 * TSheetJsonReader. The reader checks every key, stops at the first bad value and reports it by
 * path and source line; scripts that do not compile only add warnings.
 */
#include "model/files/QtSheetJson.h"

#include "expression/KELDExpression.h"
#include "model/ClassCharSheet.h"
#include "model/ObjectFieldTable.h"
#include "model/ObjectKinds.h"
#include "model/SheetHeaderTable.h"
#include "persistence/ClassCSDataStore.h"
#include "persistence/SheetPaths.h"
#include "support/Files.h"
#include "support/Text.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <variant>

namespace ff {

namespace {

// --- sheet to JSON ---------------------------------------------------------------------------

TJsonValue Strings(const std::vector<std::string>& v)
{
    // Each string becomes one JSON string, in the same order.
    TJsonArray a;
    for (const auto& s : v)
        a.emplace_back(s);
    return a;
}

// There is one overload per stored member type, so MemberJson can call Json(r.*pm) on whatever
// member the variant points at. A new member type needs an overload here and a matching Read
// overload in the reader.
TJsonValue Json(std::int32_t v)
{
    return v;
}
TJsonValue Json(TColor v)
{
    return v;
}
TJsonValue Json(bool v)
{
    return v;
}
TJsonValue Json(double v)
{
    return v;
}
TJsonValue Json(const std::string& v)
{
    return v;
}
TJsonValue Json(const std::vector<TPointF>& pts)
{
    // Points are written as [[x, y], ...], which is the form Read for std::vector<TPointF>
    // accepts.
    TJsonArray a;
    for (const TPointF& p : pts)
        a.emplace_back(TJsonArray{p.X, p.Y});
    return a;
}

template <class Rec, class Member> TJsonValue MemberJson(const Rec& r, const Member& m, bool bEmbed)
{
    // A monostate entry yields the default (null) value. Image members go through ImageToJson, and
    // an empty pointer becomes null. remove_cvref_t is needed because r.*pm on a const record is a
    // const reference, which would not compare equal to the plain pointer type.
    return std::visit(
        [&](auto pm) -> TJsonValue {
            using P = decltype(pm);
            if constexpr (std::is_same_v<P, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<std::remove_cvref_t<decltype(r.*pm)>,
                                              std::unique_ptr<TMemoryStream>>)
                return ImageToJson(r.*pm ? &(r.*pm)->Bytes() : nullptr, bEmbed);
            else
                return Json(r.*pm);
        },
        m);
}

const char* ClassName(int nTypeID)
{
    // An unknown type id still gets a class name, so writing never fails on an odd object.
    const TObjectKind* k = FindObjectKind(nTypeID);
    return k ? k->ClassName : "TCSObject";
}

// Every stored member of the object under its own name, the class name first.
TJsonValue ObjectJson(const TCSObject& o, bool bEmbed)
{
    TJsonValue j = TJsonValue::Object();
    j.Set("ClassName", ClassName(o.FTypeID));
    // Entries without a field name and those flagged ofState are skipped. ReadObject builds its
    // allowed keys with the same filter, so every key written here is accepted when read back.
    for (const TObjectField& f : kObjectFields)
        if (f.Field && !(f.Flags & ofState)) j.Set(f.Field, MemberJson(o, f.Member, bEmbed));
    return j;
}

TJsonValue DataStoreJson(const TCSDataStore& ds)
{
    // Rows and Cols are written as stored. When read back, ReadDataStore fails if they differ from
    // the sizes of cells and ColNames.
    TJsonValue s = TJsonValue::Object();
    s.Set("Name", ds.Name);
    s.Set("DataStoreVersion", ds.DataStoreVersion);
    s.Set("DataStoreType", ds.DataStoreType);
    s.Set("Rows", ds.Rows);
    s.Set("Cols", ds.Cols);
    s.Set("ColNames", Strings(ds.ColNames));
    TJsonArray cells;
    for (const auto& row : ds.cells)
        cells.push_back(Strings(row));
    s.Set("cells", std::move(cells));
    return s;
}

// --- JSON to sheet ---------------------------------------------------------------------------

constexpr const char* kColourForm = "a number from 0 to 4294967295, or \"#rrggbb\"";

// Edit distance, for suggesting the key a typo meant.
std::size_t Distance(std::string_view a, std::string_view b)
{
    // The edit distance is computed with one row, ignoring case. row[j] holds the distance from
    // the first i-1 characters of a to the first j characters of b. diag keeps the previous row's
    // value at j-1 before it is overwritten. Example: "Itmes" against "Items" costs two
    // substitutions, so the result is 2; "FTypeId" against "FTypeID" gives 0.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diag = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            const bool bSame = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                               std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (bSame ? 0 : 1)});
            diag = up;
        }
    }
    return row[b.size()];
}

// One reader is used for one read. Every method returns false as soon as something fails, so Error
// holds only the first failure. FBaseDir resolves relative image and CSV file names.
class TSheetJsonReader
{
public:
    explicit TSheetJsonReader(std::string sBaseDir) : FBaseDir(std::move(sBaseDir)) {}

    std::string Error;
    std::vector<std::string> Warnings;

    // The sheet is filled as the reading goes on, so a failure part way through leaves sh with
    // whatever was read before it.
    bool ReadSheet(const TJsonValue& j, TCharacterSheet& sh)
    {
        if (!j.IsObject()) return Fail("", j, "the sheet is not a JSON object");
        std::vector<std::string_view> keys = {"FileVersion", "Lists", "Pages", "DataStores"};
        for (const TSheetField& f : kSheetHeaderFields)
            keys.push_back(f.Name);
        // All top-level keys are checked before any value is read, so a misspelt key is reported
        // first.
        if (!CheckKeys(j, "", keys)) return false;

        // FileVersion is only validated; nothing is stored from it.
        if (const TJsonValue* v = j.Find("FileVersion")) {
            std::int32_t n = 0;
            if (!Read(*v, "FileVersion", n)) return false;
            // Older versions differ only in how they stored script sources, which the JSON
            // form already holds with their prefix.
            if (n < 0 || n > 2)
                return Fail("FileVersion", *v, "only versions 0 to 2 exist, and 2 is written");
        }
        // Header fields are read before Lists, Pages and DataStores, whatever order the keys have
        // in the JSON.
        for (const TSheetField& f : kSheetHeaderFields)
            if (const TJsonValue* v = j.Find(f.Name))
                if (!ReadMember(*v, f.Name, sh, f.Member)) return false;

        if (const TJsonValue* v = j.Find("Lists"))
            if (!ReadLists(*v, sh)) return false;
        if (const TJsonValue* v = j.Find("Pages"))
            if (!ReadPages(*v, sh)) return false;
        if (const TJsonValue* v = j.Find("DataStores"))
            if (!ReadDataStores(*v, sh)) return false;
        // Reset because the pages may have been replaced. FieldNamesChanged runs once, after all
        // objects are in place.
        sh.CurrentPage = 0;
        sh.FieldNamesChanged();
        return true;
    }

private:
    bool Fail(const std::string& sPath, const TJsonValue& v, const std::string& sWhat)
    {
        Error = (sPath.empty() ? std::string() : sPath + ": ") + sWhat;
        if (v.Line > 0) Error += " (line " + std::to_string(v.Line) + ")";
        return false;
    }

    static std::string Member(const std::string& sPath, std::string_view sKey)
    {
        // An empty path means the top level: "Lists" stays "Lists", and "Lists[0]" with "Name"
        // becomes "Lists[0].Name".
        return sPath.empty() ? std::string(sKey) : sPath + "." + std::string(sKey);
    }
    static std::string Index(const std::string& sPath, std::size_t i)
    {
        return sPath + "[" + std::to_string(i) + "]";
    }

    bool CheckKeys(const TJsonValue& j, const std::string& sPath,
                   const std::vector<std::string_view>& allowed)
    {
        // Only the first key outside the allowed set is reported. A known object field flagged
        // ofState gets its own message rather than a suggestion.
        for (const auto& [sKey, v] : j.Members()) {
            if (std::find(allowed.begin(), allowed.end(), sKey) != allowed.end()) continue;
            if (const TObjectField* f = FindObjectField(sKey); f && (f->Flags & ofState))
                return Fail(Member(sPath, sKey), v, "designer or run-time state, not stored in sheet files");
            std::string_view best;
            // Starting at 3 means a suggestion is made only for a distance of 2 or less. The
            // strict < keeps the earliest allowed key on a tie. Example: "Itmes" suggests "Items"
            // (distance 2).
            std::size_t nBest = 3;
            for (std::string_view a : allowed) {
                const std::size_t d = Distance(sKey, a);
                if (d < nBest) {
                    nBest = d;
                    best = a;
                }
            }
            std::string sWhat = "unknown key";
            if (!best.empty()) sWhat += "; did you mean " + std::string(best) + "?";
            return Fail(Member(sPath, sKey), v, sWhat);
        }
        return true;
    }

    bool Expect(const TJsonValue& v, const std::string& sPath, TJsonKind k, const char* sWhat)
    {
        // Fail runs only when the kind differs, thanks to the short-circuit.
        return v.Kind() == k || Fail(sPath, v, sWhat);
    }

    // The plain values, by the member's type.
    bool Read(const TJsonValue& v, const std::string& sPath, std::int32_t& out)
    {
        // 3.0 passes and 3.5 fails. After the whole-number check, values outside the int32 range,
        // such as 2147483648, are rejected.
        if (!v.IsNumber() || v.Number() != std::trunc(v.Number()))
            return Fail(sPath, v, "not a whole number");
        if (v.Number() < std::numeric_limits<std::int32_t>::min() ||
            v.Number() > std::numeric_limits<std::int32_t>::max())
            return Fail(sPath, v, "out of range (a 32-bit whole number)");
        out = static_cast<std::int32_t>(v.Number());
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, TColor& out)
    {
        if (v.IsString()) {
            // "#rrggbb" as web pages write colours; the sheet stores red in the lowest byte.
            const std::string& s = v.String();
            unsigned long rgb = 0;
            if (s.size() != 7 || s[0] != '#' ||
                s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                return Fail(sPath, v, std::string("not a colour (") + kColourForm + ")");
            rgb = std::stoul(s.substr(1), nullptr, 16);
            out = RGBColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
            return true;
        }
        // The numeric form is stored unchanged, with no byte reordering. It must be a whole number
        // from 0 up to the largest TColor.
        if (!v.IsNumber() || v.Number() != std::trunc(v.Number()) || v.Number() < 0 ||
            v.Number() > std::numeric_limits<TColor>::max())
            return Fail(sPath, v, std::string("not a colour (") + kColourForm + ")");
        out = static_cast<TColor>(v.Number());
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, bool& out)
    {
        // Only JSON true or false is accepted; 0 and 1 are rejected.
        if (!Expect(v, sPath, TJsonKind::Bool, "not true or false")) return false;
        out = v.Bool();
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, double& out)
    {
        if (!Expect(v, sPath, TJsonKind::Number, "not a number")) return false;
        out = v.Number();
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, std::string& out)
    {
        // A text of several lines (a script, a list's items) may be given as a list of lines,
        // each of which ends with CR LF in the sheet.
        if (v.IsArray()) {
            // ["a", "b"] becomes "a\r\nb\r\n": every line, the last included, gets CR LF, and an
            // empty list gives an empty text. Nested lists are rejected before the recursive call,
            // and each line goes through the string branch, so the character check applies to
            // every line.
            out.clear();
            for (std::size_t i = 0; i < v.Items().size(); ++i) {
                std::string sLine;
                if (!v.Items()[i].IsString())
                    return Fail(Index(sPath, i), v.Items()[i], "not a text");
                if (!Read(v.Items()[i], Index(sPath, i), sLine)) return false;
                out += sLine + "\r\n";
            }
            return true;
        }
        if (!Expect(v, sPath, TJsonKind::String, "not a text or a list of lines")) return false;
        // A nonzero result is the first character the sheet cannot hold.
        if (const char32_t c = FirstUnstorableChar(v.String()))
            return Fail(sPath, v,
                        DescribeChar(c) +
                            " cannot be stored: sheet files hold Western European characters only");
        out = v.String();
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, std::vector<TPointF>& out)
    {
        if (!Expect(v, sPath, TJsonKind::Array, "not a list of points [[x, y], ...]"))
            return false;
        out.clear();
        for (std::size_t i = 0; i < v.Items().size(); ++i) {
            const TJsonValue& p = v.Items()[i];
            if (!p.IsArray() || p.Items().size() != 2 || !p.Items()[0].IsNumber() ||
                !p.Items()[1].IsNumber())
                return Fail(Index(sPath, i), p, "not a point [x, y] of two numbers");
            out.push_back({p.Items()[0].Number(), p.Items()[1].Number()});
        }
        return true;
    }
    bool Read(const TJsonValue& v, const std::string& sPath, std::unique_ptr<TMemoryStream>& out)
    {
        // Reset first, so null or any failure leaves no image.
        out.reset();
        if (v.IsNull()) return true;
        if (!Expect(v, sPath, TJsonKind::Object,
                    "not an image ({\"Base64\": ...} or {\"File\": ...}) or null"))
            return false;
        if (!CheckKeys(v, sPath, {"Base64", "File", "Bytes", "SHA256"})) return false;
        const TJsonValue* b64 = v.Find("Base64");
        const TJsonValue* file = v.Find("File");
        // ImageToJson without embedding writes only Bytes and SHA256, so such output is rejected
        // here until a File key is added.
        if (!b64 && !file)
            return Fail(sPath, v, "the image has no bytes: give \"Base64\" or \"File\"");
        if (b64 && file) return Fail(sPath, v, "give \"Base64\" or \"File\", not both");
        std::string sBytes;
        if (b64) {
            std::string s;
            if (!Read(*b64, Member(sPath, "Base64"), s)) return false;
            // AbortOnBase64DecodingErrors makes stray characters fail instead of being skipped,
            // and the failed result converts to false.
            auto r = QByteArray::fromBase64Encoding(QByteArray::fromStdString(s),
                                                    QByteArray::AbortOnBase64DecodingErrors);
            if (!r) return Fail(Member(sPath, "Base64"), *b64, "not base64");
            sBytes = r.decoded.toStdString();
        } else if (!ReadFile(*file, Member(sPath, "File"), sBytes)) {
            return false;
        }
        if (const TJsonValue* n = v.Find("Bytes")) {
            // The optional Bytes and SHA256 keys, as ImageToJson writes them, are checked against
            // the decoded or loaded bytes.
            if (!n->IsNumber() || n->Number() != static_cast<double>(sBytes.size()))
                return Fail(Member(sPath, "Bytes"), *n,
                            "the image has " + std::to_string(sBytes.size()) + " bytes");
        }
        if (const TJsonValue* h = v.Find("SHA256")) {
            // The hash is compared with QByteArray::toHex output, which is lowercase, so a hash
            // written in uppercase does not match.
            if (!h->IsString() || h->String() != Sha256(sBytes))
                return Fail(Member(sPath, "SHA256"), *h, "does not match the image's bytes");
        }
        out = std::make_unique<TMemoryStream>(std::move(sBytes));
        return true;
    }

    static std::string Sha256(const std::string& s)
    {
        // fromRawData does not copy, which works because s outlives data within this call.
        QByteArray data = QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size()));
        return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString();
    }

    std::string PathOf(const std::string& sFile) const
    {
        // Only a leading '/' marks a name as absolute. With no base directory, a relative name is
        // left as given.
        return sFile.empty() || sFile[0] == '/' || FBaseDir.empty() ? sFile
                                                                    : JoinPath(FBaseDir, sFile);
    }

    bool ReadFile(const TJsonValue& v, const std::string& sPath, std::string& sBytes)
    {
        std::string sFile;
        if (!Read(v, sPath, sFile)) return false;
        // errno is cleared so a stale value is not reported. strerror is added only when
        // ReadFileBytes left errno set.
        errno = 0;
        auto bytes = ReadFileBytes(PathOf(sFile));
        if (!bytes)
            return Fail(sPath, v,
                        "cannot read \"" + sFile + "\"" +
                            (errno ? std::string(" (") + std::strerror(errno) + ")" : ""));
        sBytes = std::move(*bytes);
        return true;
    }

    template <class Rec, class M>
    bool ReadMember(const TJsonValue& v, const std::string& sPath, Rec& r, const M& m)
    {
        // This mirrors MemberJson: overload resolution picks the Read for the member's type, and
        // monostate entries accept any value without reading it.
        return std::visit(
            [&](auto pm) {
                if constexpr (std::is_same_v<decltype(pm), std::monostate>)
                    return true;
                else
                    return Read(v, sPath, r.*pm);
            },
            m);
    }

    bool ReadLists(const TJsonValue& j, TCharacterSheet& sh)
    {
        if (!Expect(j, "Lists", TJsonKind::Array, "not a list")) return false;
        // Lists are appended, not replaced. ListNames and ListItems grow together so they stay the
        // same length, and a missing Name or Items adds an empty text. Items may be given as a
        // list of lines.
        for (std::size_t i = 0; i < j.Items().size(); ++i) {
            const TJsonValue& l = j.Items()[i];
            const std::string sPath = Index("Lists", i);
            if (!Expect(l, sPath, TJsonKind::Object, "not an object {\"Name\": ..., \"Items\": ...}") ||
                !CheckKeys(l, sPath, {"Name", "Items"}))
                return false;
            std::string sName, sItems;
            if (const TJsonValue* v = l.Find("Name"))
                if (!Read(*v, Member(sPath, "Name"), sName)) return false;
            if (const TJsonValue* v = l.Find("Items"))
                if (!Read(*v, Member(sPath, "Items"), sItems)) return false;
            sh.ListNames.push_back(std::move(sName));
            sh.ListItems.push_back(std::move(sItems));
        }
        return true;
    }

    bool ReadPages(const TJsonValue& j, TCharacterSheet& sh)
    {
        if (!Expect(j, "Pages", TJsonKind::Array, "not a list")) return false;
        // An empty list is rejected before the existing pages are cleared.
        if (j.Items().empty()) return Fail("Pages", j, "a sheet has at least one page");
        sh.Pages.clear();
        for (std::size_t i = 0; i < j.Items().size(); ++i) {
            const TJsonValue& p = j.Items()[i];
            const std::string sPath = Index("Pages", i);
            if (!Expect(p, sPath, TJsonKind::Object, "not an object") ||
                !CheckKeys(p, sPath, {"Name", "Objects"}))
                return false;
            TCharacterSheetPage* page = sh.NewPage();
            if (const TJsonValue* v = p.Find("Name"))
                if (!Read(*v, Member(sPath, "Name"), page->Name)) return false;
            const TJsonValue* objects = p.Find("Objects");
            // A page without Objects is kept with no objects.
            if (!objects) continue;
            const std::string sObjects = Member(sPath, "Objects");
            if (!Expect(*objects, sObjects, TJsonKind::Array, "not a list")) return false;
            for (std::size_t k = 0; k < objects->Items().size(); ++k) {
                std::unique_ptr<TCSObject> o;
                if (!ReadObject(objects->Items()[k], Index(sObjects, k), o)) return false;
                page->Objects.push_back(std::move(o));
            }
        }
        return true;
    }

    // The kind from FTypeID or ClassName (both when they agree).
    bool ReadKind(const TJsonValue& j, const std::string& sPath, std::int32_t& nType)
    {
        // Either key alone is enough. When both are given they must name the same kind; for
        // example FTypeID 3 with the ClassName of another kind fails. nType is finally taken from
        // the kind found.
        const TJsonValue* id = j.Find("FTypeID");
        const TJsonValue* cls = j.Find("ClassName");
        const TObjectKind* kind = nullptr;
        if (id) {
            if (!Read(*id, Member(sPath, "FTypeID"), nType)) return false;
            kind = FindObjectKind(nType);
            if (!kind)
                return Fail(Member(sPath, "FTypeID"), *id,
                            std::to_string(nType) + " is no object type (0 to 8)");
        }
        if (cls) {
            std::string sClass;
            if (!Read(*cls, Member(sPath, "ClassName"), sClass)) return false;
            const TObjectKind* named = nullptr;
            std::string sKnown;
            // The loop also gathers every known class name for the error message.
            for (const TObjectKind& k : ObjectKinds()) {
                if (sClass == k.ClassName) named = &k;
                sKnown += (sKnown.empty() ? "" : ", ") + std::string(k.ClassName);
            }
            if (!named)
                return Fail(Member(sPath, "ClassName"), *cls,
                            "\"" + sClass + "\" is no object class (" + sKnown + ")");
            if (kind && kind != named)
                return Fail(Member(sPath, "ClassName"), *cls,
                            sClass + " does not match FTypeID " + std::to_string(nType));
            kind = named;
        }
        if (!kind) return Fail(sPath, j, "the object's kind is missing: give ClassName or FTypeID");
        nType = kind->TypeID;
        return true;
    }

    bool ReadObject(const TJsonValue& j, const std::string& sPath, std::unique_ptr<TCSObject>& o)
    {
        if (!Expect(j, sPath, TJsonKind::Object, "not an object")) return false;
        // The allowed keys are ClassName plus the object's stored, non-state fields, the same set
        // ObjectJson writes.
        std::vector<std::string_view> keys = {"ClassName"};
        for (const TObjectField& f : kObjectFields)
            if (f.Field && !(f.Flags & ofState)) keys.push_back(f.Field);
        if (!CheckKeys(j, sPath, keys)) return false;
        std::int32_t nType = 0;
        if (!ReadKind(j, sPath, nType)) return false;
        o = NewCSObject(nType);
        for (const TObjectField& f : kObjectFields) {
            // FTypeID is skipped because ReadKind already read it and NewCSObject was created with
            // it.
            if (!f.Field || (f.Flags & ofState) || std::string_view(f.Field) == "FTypeID") continue;
            if (const TJsonValue* v = j.Find(f.Field))
                if (!ReadMember(*v, Member(sPath, f.Field), *o, f.Member)) return false;
        }
        // Compiled once, as when the object is read from a file. A source that does not compile
        // is stored all the same (a sheet may hold one), but the author hears of it.
        std::string sSource = std::move(o->FFieldSource);
        o->SetFieldSource(sSource);
        // JS sources and empty sources are not checked here. A failed compile only adds a warning;
        // reading still succeeds.
        if (!sSource.empty() && !o->isJSSource() && o->Expression->isError)
            Warnings.push_back(Member(sPath, "FFieldSource") + ": " + o->Expression->ErrorMsg);
        return true;
    }

    bool ReadDataStores(const TJsonValue& j, TCharacterSheet& sh)
    {
        if (!Expect(j, "DataStores", TJsonKind::Array, "not a list")) return false;
        for (std::size_t i = 0; i < j.Items().size(); ++i) {
            // Each store is fully read before it is added, so a failing store is dropped while the
            // stores before it stay in the sheet.
            auto ds = std::make_unique<TCSDataStore>();
            if (!ReadDataStore(j.Items()[i], Index("DataStores", i), *ds)) return false;
            sh.DataStores.push_back(std::move(ds));
        }
        return true;
    }

    bool ReadStrings(const TJsonValue& v, const std::string& sPath, std::vector<std::string>& out)
    {
        if (!Expect(v, sPath, TJsonKind::Array, "not a list of texts")) return false;
        // The vector is resized first and then filled by index.
        out.resize(v.Items().size());
        for (std::size_t i = 0; i < out.size(); ++i)
            if (!Read(v.Items()[i], Index(sPath, i), out[i])) return false;
        return true;
    }

    bool ReadDataStore(const TJsonValue& j, const std::string& sPath, TCSDataStore& ds)
    {
        // A store either names a CSV File or gives its table inline. DataStoreVersion and
        // DataStoreType are read in both cases.
        if (!Expect(j, sPath, TJsonKind::Object, "not an object") ||
            !CheckKeys(j, sPath,
                       {"Name", "DataStoreVersion", "DataStoreType", "Rows", "Cols", "ColNames",
                        "cells", "File"}))
            return false;
        if (const TJsonValue* v = j.Find("DataStoreVersion"))
            if (!Read(*v, Member(sPath, "DataStoreVersion"), ds.DataStoreVersion)) return false;
        if (const TJsonValue* v = j.Find("DataStoreType"))
            if (!Read(*v, Member(sPath, "DataStoreType"), ds.DataStoreType)) return false;

        if (const TJsonValue* file = j.Find("File")) {
            // A CSV file imported as the designer imports it; the store is named after it.
            for (const char* sKey : {"Rows", "Cols", "ColNames", "cells"})
                if (const TJsonValue* v = j.Find(sKey))
                    return Fail(Member(sPath, sKey), *v,
                                "a store read from a CSV file takes its table from the file");
            std::string sFile;
            if (!Read(*file, Member(sPath, "File"), sFile)) return false;
            // The file is checked for existence before LoadFromCSV is called; either failing gives
            // the same message.
            if (!FileExists(PathOf(sFile)) || !ds.LoadFromCSV(PathOf(sFile)))
                return Fail(Member(sPath, "File"), *file, "cannot read \"" + sFile + "\"");
            ds.Name = AnyFileBaseName(sFile);
        } else {
            if (const TJsonValue* v = j.Find("ColNames"))
                if (!ReadStrings(*v, Member(sPath, "ColNames"), ds.ColNames)) return false;
            // ColNames is read first because every row is checked against its count. With 3 column
            // names, ["a"] becomes ["a", "", ""] and a row of 4 cells fails. Without ColNames the
            // count is 0, so any non-empty row fails.
            if (const TJsonValue* v = j.Find("cells")) {
                const std::string sCells = Member(sPath, "cells");
                if (!Expect(*v, sCells, TJsonKind::Array, "not a list of rows")) return false;
                ds.cells.resize(v->Items().size());
                for (std::size_t r = 0; r < ds.cells.size(); ++r) {
                    const std::string sRow = Index(sCells, r);
                    if (!ReadStrings(v->Items()[r], sRow, ds.cells[r])) return false;
                    // Short rows are padded as the CSV import pads them.
                    if (ds.cells[r].size() > ds.ColNames.size())
                        return Fail(sRow, v->Items()[r],
                                    std::to_string(ds.cells[r].size()) + " cells, but " +
                                        std::to_string(ds.ColNames.size()) +
                                        " column names (ColNames)");
                    ds.cells[r].resize(ds.ColNames.size());
                }
            }
            // Rows and Cols are always taken from the table. Given values are only checked: 4 rows
            // in cells with "Rows": 5 fails with "the table has 4 rows (cells)". The first letter
            // tells the two keys apart.
            ds.Cols = static_cast<std::int32_t>(ds.ColNames.size());
            ds.Rows = static_cast<std::int32_t>(ds.cells.size());
            for (const char* sKey : {"Rows", "Cols"}) {
                const TJsonValue* v = j.Find(sKey);
                const std::int32_t nHave = sKey[0] == 'R' ? ds.Rows : ds.Cols;
                std::int32_t n = 0;
                if (v && !Read(*v, Member(sPath, sKey), n)) return false;
                if (v && n != nHave)
                    return Fail(Member(sPath, sKey), *v,
                                "the table has " + std::to_string(nHave) +
                                    (sKey[0] == 'R' ? " rows (cells)" : " columns (ColNames)"));
            }
        }
        // Name is read last, so an explicit Name overrides the name taken from a CSV file.
        if (const TJsonValue* v = j.Find("Name"))
            if (!Read(*v, Member(sPath, "Name"), ds.Name)) return false;
        return true;
    }

    std::string FBaseDir;
};

} // namespace

// A null pointer gives null. SHA256 is always lowercase hex. The bytes are added as Base64 only
// when embedding. The bytes are not copied, so they must stay alive during the call.
TJsonValue ImageToJson(const std::string* pBytes, bool bEmbed)
{
    if (!pBytes) return {};
    QByteArray data =
        QByteArray::fromRawData(pBytes->data(), static_cast<qsizetype>(pBytes->size()));
    TJsonValue j = TJsonValue::Object();
    j.Set("Bytes", static_cast<double>(pBytes->size()));
    j.Set("SHA256",
          QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString());
    if (bEmbed) j.Set("Base64", data.toBase64().toStdString());
    return j;
}

TJsonValue SheetToJson(const TCharacterSheet& sh, bool bEmbedImages, int nFileVersion)
{
    TJsonValue j = TJsonValue::Object();
    // Output order follows the table: fields without sfAfterPages, then Lists, Pages, the
    // sfAfterPages fields, and DataStores.
    for (const TSheetField& f : kSheetHeaderFields)
        if (!(f.Flags & sfAfterPages)) j.Set(f.Name, MemberJson(sh, f.Member, bEmbedImages));

    TJsonArray lists;
    for (size_t i = 0; i < sh.ListNames.size(); ++i) {
        TJsonValue l = TJsonValue::Object();
        l.Set("Name", sh.ListNames[i]);
        // A list name with no matching ListItems entry gets an empty Items.
        l.Set("Items", i < sh.ListItems.size() ? sh.ListItems[i] : std::string());
        lists.push_back(std::move(l));
    }
    j.Set("Lists", std::move(lists));

    TJsonArray pages;
    for (const auto& p : sh.Pages) {
        TJsonValue pj = TJsonValue::Object();
        pj.Set("Name", p->Name);
        TJsonArray objects;
        for (const auto& o : p->Objects)
            objects.push_back(ObjectJson(*o, bEmbedImages));
        pj.Set("Objects", std::move(objects));
        pages.push_back(std::move(pj));
    }
    j.Set("Pages", std::move(pages));

    for (const TSheetField& f : kSheetHeaderFields)
        if (f.Flags & sfAfterPages) j.Set(f.Name, MemberJson(sh, f.Member, bEmbedImages));
    TJsonArray stores;
    for (const auto& ds : sh.DataStores)
        stores.push_back(DataStoreJson(*ds));
    j.Set("DataStores", std::move(stores));
    // A negative nFileVersion leaves the key out, which the reader accepts.
    if (nFileVersion >= 0) j.Set("FileVersion", nFileVersion);
    return j;
}

bool SheetFromJson(const TJsonValue& json, const std::string& sBaseDir, TCharacterSheet& sh,
                   std::string& sError, std::vector<std::string>* pWarnings)
{
    // Warnings are handed back even when reading fails. sError is left untouched on success, and a
    // null pWarnings drops them.
    TSheetJsonReader r(sBaseDir);
    const bool bOk = r.ReadSheet(json, sh);
    if (pWarnings) *pWarnings = std::move(r.Warnings);
    if (!bOk) sError = r.Error;
    return bOk;
}

} // namespace ff
