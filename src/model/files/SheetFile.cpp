// The sheet definition file (.csd): the sheet, page and object records, and loading and saving
// them through files without ever losing the open document or the previous file.
#include "model/ClassCharSheet.h"
#include "model/ObjectFieldTable.h"
#include "model/ObjectKinds.h"
#include "model/SheetHeaderTable.h"
#include "persistence/AppStreamWriter.h"
#include "persistence/ClassCSDataStore.h"
#include "model/files/SheetDocumentMove.h"
#include "support/Files.h"
#include "support/MessageSink.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <type_traits>
#include <variant>

namespace ff {

namespace {

constexpr const char* kSignature = "CSD";
constexpr std::int32_t kFileVersion = 2;
constexpr const char* kNewerVersionMessage =
    "This file was created by a newer version of the designer, and cannot be opened";

// Smallest encodings of the repeated records, to reject counts the remaining bytes cannot
// hold before anything is allocated.
constexpr std::int64_t kMinObjectBytes = 4 + 120; // type id + object record without texts
constexpr std::int64_t kMinPageBytes = 4 + 16 + 4;
constexpr std::int64_t kMinListBytes = 8;
constexpr std::int64_t kMinStoreBytes = 20;
constexpr std::int64_t kPointBytes = 16;

bool CheckCount(TAppStreamWriter& w, std::int32_t n, std::int64_t nMinBytes, const char* sWhat)
{
    if (w.Failed()) return false;
    if (n < 0 || n > w.Remaining() / nMinBytes) {
        w.Fail(std::string("the ") + sWhat + " count " + std::to_string(n) +
               " does not fit the file");
        return false;
    }
    return true;
}

void SkipReserved(TAppStreamWriter& w, int n)
{
    for (int i = 0; i < n; ++i)
        w.ReadInteger();
}

void WriteReserved(TAppStreamWriter& w, int n)
{
    for (int i = 0; i < n; ++i)
        w.WriteInteger(0);
}

const char* KindName(int nTypeID)
{
    const TObjectKind* k = FindObjectKind(nTypeID);
    return k ? k->Caption : "object";
}

// The record's encoding of each kind of member.
void WriteValue(TAppStreamWriter& w, std::int32_t v)
{
    w.WriteInteger(v);
}
void WriteValue(TAppStreamWriter& w, TColor v)
{
    w.WriteInteger(static_cast<std::int32_t>(v));
}
void WriteValue(TAppStreamWriter& w, bool v)
{
    w.WriteBoolean(v);
}
void WriteValue(TAppStreamWriter& w, double v)
{
    w.WriteDouble(v);
}
void WriteValue(TAppStreamWriter& w, const std::string& v)
{
    w.WriteString(v);
}
void WriteValue(TAppStreamWriter& w, const std::unique_ptr<TMemoryStream>& img)
{
    w.WriteBoolean(img != nullptr);
    if (img) {
        // Drawing code reads the image from wherever it left it; keep its position.
        std::int64_t nPos = img->GetPosition();
        w.WriteStream(*img);
        img->SetPosition(nPos);
    }
}
void WriteValue(TAppStreamWriter& w, const std::vector<TPointF>& pts)
{
    w.WriteInteger(static_cast<std::int32_t>(pts.size()));
    for (const TPointF& p : pts) {
        w.WriteDouble(p.X);
        w.WriteDouble(p.Y);
    }
}

void ReadValue(TAppStreamWriter& w, std::int32_t& v)
{
    v = w.ReadInteger();
}
void ReadValue(TAppStreamWriter& w, TColor& v)
{
    v = static_cast<TColor>(w.ReadInteger());
}
void ReadValue(TAppStreamWriter& w, bool& v)
{
    v = w.ReadBoolean();
}
void ReadValue(TAppStreamWriter& w, double& v)
{
    v = w.ReadDouble();
}
void ReadValue(TAppStreamWriter& w, std::string& v)
{
    v = w.ReadString();
}
void ReadValue(TAppStreamWriter& w, std::unique_ptr<TMemoryStream>& img)
{
    img.reset();
    if (w.ReadBoolean() && !w.Failed()) {
        img = std::make_unique<TMemoryStream>();
        w.ReadToStream(*img);
        img->SetPosition(0);
    }
}
void ReadValue(TAppStreamWriter& w, std::vector<TPointF>& pts)
{
    std::int32_t nPoints = w.ReadInteger();
    if (!CheckCount(w, nPoints, kPointBytes, "point")) return;
    pts.resize(static_cast<size_t>(nPoints));
    for (TPointF& p : pts) {
        p.X = w.ReadDouble();
        p.Y = w.ReadDouble();
    }
}

// Reads or writes the member a table row names.
template <class Rec, class Member>
void WriteMember(TAppStreamWriter& w, const Rec& r, const Member& m)
{
    std::visit(
        [&](auto pm) {
            if constexpr (!std::is_same_v<decltype(pm), std::monostate>) WriteValue(w, r.*pm);
        },
        m);
}

// Sizes and coordinates must be finite numbers; drawing and hit tests assume it.
template <class T> bool Finite(const T&)
{
    return true;
}
bool Finite(double d)
{
    return std::isfinite(d);
}
bool Finite(const std::vector<TPointF>& pts)
{
    return std::all_of(pts.begin(), pts.end(),
                       [](const TPointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); });
}

template <class Rec, class Member> bool MemberFinite(const Rec& r, const Member& m)
{
    return std::visit(
        [&](auto pm) {
            if constexpr (std::is_same_v<decltype(pm), std::monostate>)
                return true;
            else
                return Finite(r.*pm);
        },
        m);
}

std::string NotFinite(const char* sCaption)
{
    return std::string("the ") + sCaption + " is not a finite number";
}

template <class Rec, class Member> void ReadMember(TAppStreamWriter& w, Rec& r, const Member& m)
{
    std::visit(
        [&](auto pm) {
            if constexpr (!std::is_same_v<decltype(pm), std::monostate>) ReadValue(w, r.*pm);
        },
        m);
}

// Names an object for a save failure: its kind, its field name when it has one, its page.
std::string DescribeObject(const TCSObject& o, size_t nPage, const TCharacterSheetPage& page)
{
    std::string s = std::string("the ") + KindName(o.FTypeID);
    if (!o.FFieldName.empty()) s += " \"" + o.FFieldName + "\"";
    s += " on page " + std::to_string(nPage + 1);
    if (!page.Name.empty()) s += " (\"" + page.Name + "\")";
    return s;
}

enum class TReadResult { Ok, NotASheet, NewerVersion, Damaged };

// Reads a sheet record into sh (cleared first). Runs no event.
TReadResult ReadSheetRecord(TCharacterSheet& sh, TAppStreamWriter& w)
{
    sh.Clear();
    if (w.ReadFixedString(3) != kSignature) return TReadResult::NotASheet;
    std::int32_t nVersion = w.ReadInteger();
    if (w.Failed()) return TReadResult::Damaged;
    // No version was ever below 0: such a number is damage, not a newer designer's file.
    if (nVersion < 0) {
        w.Fail("the file version " + std::to_string(nVersion) + " is not valid");
        return TReadResult::Damaged;
    }
    if (nVersion > kFileVersion) return TReadResult::NewerVersion;
    w.FileVersion = nVersion;

    for (const TSheetField& f : kSheetHeaderFields) {
        if (f.Flags & sfAfterPages) continue;
        ReadMember(w, sh, f.Member);
        SkipReserved(w, f.ReservedAfter);
        if ((f.Flags & sfFinite) && !w.Failed() && !MemberFinite(sh, f.Member)) {
            w.Fail(NotFinite(f.Caption));
            return TReadResult::Damaged;
        }
    }
    // The viewer runs the sheet script and the included files as one script.
    if (!sh.DesignMode) sh.Script += "\r\n" + sh.IncludedScript;

    std::int32_t nLists = w.ReadInteger();
    if (!CheckCount(w, nLists, kMinListBytes, "list")) return TReadResult::Damaged;
    sh.ListNames.resize(static_cast<size_t>(nLists));
    sh.ListItems.resize(static_cast<size_t>(nLists));
    for (std::int32_t i = 0; i < nLists; ++i) {
        sh.ListNames[static_cast<size_t>(i)] = w.ReadString();
        sh.ListItems[static_cast<size_t>(i)] = w.ReadString();
    }

    std::int32_t nPages = w.ReadInteger();
    if (!CheckCount(w, nPages, kMinPageBytes, "page")) return TReadResult::Damaged;
    for (std::int32_t i = 0; i < nPages; ++i) {
        auto page = std::make_unique<TCharacterSheetPage>();
        TCharacterSheetPage& p = *page;
        sh.Pages.push_back(std::move(page));
        if (!p.LoadFromStream(w)) return TReadResult::Damaged;
    }

    for (const TSheetField& f : kSheetHeaderFields)
        if (f.Flags & sfAfterPages) ReadMember(w, sh, f.Member);
    std::int32_t nStores = w.ReadInteger();
    if (!CheckCount(w, nStores, kMinStoreBytes, "data store")) return TReadResult::Damaged;
    for (std::int32_t i = 0; i < nStores; ++i) {
        auto ds = std::make_unique<TCSDataStore>();
        bool bOk = ds->LoadFromStream(w);
        sh.DataStores.push_back(std::move(ds));
        if (!bOk) return TReadResult::Damaged;
    }
    SkipReserved(w, 2);
    if (w.Failed()) return TReadResult::Damaged;

    if (sh.Pages.empty()) sh.NewPage();
    sh.CurrentPage = 0;
    return TReadResult::Ok;
}

// The reason a load failed, naming the file; the newer-version notice is also shown to the
// user, as the designer always has.
std::string LoadFailureText(TReadResult r, const TAppStreamWriter& w, const std::string& sWhere)
{
    switch (r) {
    case TReadResult::NotASheet:
        return sWhere + ": not a sheet definition file";
    case TReadResult::NewerVersion:
        return sWhere + ": " + kNewerVersionMessage;
    case TReadResult::Damaged:
        return sWhere + ": the file is damaged (" +
               (w.FailReason().empty() ? std::string("unexpected data") : w.FailReason()) + ")";
    case TReadResult::Ok:
        break;
    }
    return {};
}

} // namespace

// Moves the loaded document of src into dst; dst's designer state (mode, tool, clipboard,
// undo history, highlight colour) stays.
void TakeOverDocument(TCharacterSheet& dst, TCharacterSheet& src)
{
    dst.Clear();
    dst.ActiveEditingObject = nullptr;
    static_cast<TCSSheetHeader&>(dst) = std::move(static_cast<TCSSheetHeader&>(src));
    dst.ListNames = std::move(src.ListNames);
    dst.ListItems = std::move(src.ListItems);
    dst.Pages = std::move(src.Pages);
    dst.DataStores = std::move(src.DataStores);
    dst.CurrentPage = 0;
    dst.FieldNamesChanged();
}

// --- object record ---------------------------------------------------------------------------

void TCSObject::SaveToStream(TAppStreamWriter& w) const
{
    for (const TObjectField& f : kObjectFields) {
        if (!(f.Flags & ofRecord)) continue;
        // The reader refuses such a file, so it is never written.
        if ((f.Flags & ofFinite) && !MemberFinite(*this, f.Member)) {
            w.Fail(NotFinite(f.Caption));
            return;
        }
        WriteMember(w, *this, f.Member);
        WriteReserved(w, f.ReservedAfter);
    }
}

bool TCSObject::LoadFromStream(TAppStreamWriter& w)
{
    for (const TObjectField& f : kObjectFields) {
        if (!(f.Flags & ofRecord)) continue;
        ReadMember(w, *this, f.Member);
        SkipReserved(w, f.ReservedAfter);
        if (w.Failed()) return false;
        if ((f.Flags & ofFinite) && !MemberFinite(*this, f.Member)) {
            std::string s = std::string("the ") + f.Caption + " of the " + KindName(FTypeID);
            if (!FFieldName.empty()) s += " \"" + FFieldName + "\"";
            w.Fail(s + " is not a finite number");
            return false;
        }
    }
    // The source is compiled once the whole record is read. Version 1 stored script sources
    // without their prefix.
    std::string sSource = std::move(FFieldSource);
    if (w.FileVersion == 1 && !sSource.empty()) sSource = "js:" + sSource;
    SetFieldSource(sSource);
    return true;
}

// --- page record -----------------------------------------------------------------------------

void TCharacterSheetPage::SaveToStream(TAppStreamWriter& w,
                                       const std::function<void(const TCSObject*)>& afterPart) const
{
    w.WriteString(Name);
    if (afterPart) afterPart(nullptr);
    WriteReserved(w, 4);
    w.WriteInteger(static_cast<std::int32_t>(Objects.size()));
    for (const auto& o : Objects) {
        w.WriteInteger(o->FTypeID);
        o->SaveToStream(w);
        if (afterPart) afterPart(o.get());
    }
}

bool TCharacterSheetPage::LoadFromStream(TAppStreamWriter& w)
{
    Name = w.ReadString();
    SkipReserved(w, 4);
    std::int32_t nObjects = w.ReadInteger();
    if (!CheckCount(w, nObjects, kMinObjectBytes, "object")) return false;
    Objects.reserve(Objects.size() + static_cast<size_t>(nObjects));
    for (std::int32_t i = 0; i < nObjects; ++i) {
        std::int32_t nType = w.ReadInteger();
        if (w.Failed()) return false;
        // Object records carry no length, so an unknown kind cannot be skipped.
        std::unique_ptr<TCSObject> o = NewCSObject(nType);
        if (!o) {
            w.Fail("unknown object type " + std::to_string(nType));
            return false;
        }
        if (!o->LoadFromStream(w)) return false;
        Objects.push_back(std::move(o));
    }
    return true;
}

// --- sheet record ----------------------------------------------------------------------------

bool TCharacterSheet::SaveToStream(TStream& s, std::string* psError)
{
    // The designer's saves carry the current contents of the script and CSV files.
    if (DesignMode) {
        CompileExternalScriptFiles();
        CompileDataStores();
    }
    TAppStreamWriter w(s);
    w.FileVersion = kFileVersion;
    std::string sContext; // the first part whose write failed
    // The description is built only once something failed.
    auto note = [&](auto&& describe) {
        if (w.Failed() && sContext.empty()) sContext = describe();
    };

    w.WriteFixedString(kSignature, 3);
    w.WriteInteger(kFileVersion);
    for (const TSheetField& f : kSheetHeaderFields) {
        if (f.Flags & sfAfterPages) continue;
        if ((f.Flags & sfFinite) && !MemberFinite(*this, f.Member) && !w.Failed()) {
            w.Fail(NotFinite(f.Caption));
            note([] { return std::string("the sheet header"); });
        }
        WriteMember(w, *this, f.Member);
        note([&] { return std::string("the ") + f.Caption; });
        WriteReserved(w, f.ReservedAfter);
    }
    note([] { return std::string("the sheet header"); });

    w.WriteInteger(static_cast<std::int32_t>(ListNames.size()));
    for (size_t i = 0; i < ListNames.size(); ++i) {
        w.WriteString(ListNames[i]);
        w.WriteString(i < ListItems.size() ? ListItems[i] : std::string());
        note([&] { return "the list \"" + ListNames[i] + "\""; });
    }

    w.WriteInteger(static_cast<std::int32_t>(Pages.size()));
    for (size_t nPage = 0; nPage < Pages.size(); ++nPage) {
        const TCharacterSheetPage& page = *Pages[nPage];
        // Only texts and the image can be refused; tell the author which one.
        page.SaveToStream(w, [&](const TCSObject* o) {
            if (!o) {
                note([&] { return "the name of page " + std::to_string(nPage + 1); });
                return;
            }
            note([&] {
                const bool bImageTooLarge =
                    o->Image && o->Image->Size() >= static_cast<std::int64_t>(CS_STRING_BOUND);
                return (bImageTooLarge ? "the image of " : "") + DescribeObject(*o, nPage, page);
            });
        });
    }

    for (const TSheetField& f : kSheetHeaderFields) {
        if (!(f.Flags & sfAfterPages)) continue;
        WriteMember(w, *this, f.Member);
        note([&] { return std::string("the ") + f.Caption; });
    }
    w.WriteInteger(static_cast<std::int32_t>(DataStores.size()));
    for (const auto& ds : DataStores) {
        ds->SaveToStream(w);
        note([&] { return "the data store \"" + ds->Name + "\""; });
    }
    WriteReserved(w, 2);
    note([] { return std::string("the sheet"); });

    if (w.Failed()) {
        if (psError) *psError = sContext + ": " + w.FailReason();
        return false;
    }
    return true;
}

bool TCharacterSheet::LoadFromStream(TStream& s, std::string* psError)
{
    TAppStreamWriter w(s);
    TReadResult r = ReadSheetRecord(*this, w);
    if (r != TReadResult::Ok) {
        // Nothing half-read stays behind: the sheet is left empty, without a page.
        Clear();
        if (r == TReadResult::NewerVersion) ShowMessage(kNewerVersionMessage);
        if (psError) *psError = LoadFailureText(r, w, "the sheet definition");
        return false;
    }
    FieldNamesChanged();
    if (!DesignMode && !DeferLoadEvent) RunOnLoadEvent();
    return true;
}

bool TCharacterSheet::SaveToFile(const std::string& sFile, std::string* psError)
{
    std::string sError;
    TMemoryStream ms;
    // A sheet saved for the first time finds the files it names beside its new place.
    const bool bFirstSave = FileName.empty();
    if (bFirstSave) FileName = sFile;
    bool bOk = SaveToStream(ms, &sError);
    // Written beside the target and renamed over it, so a failure keeps the previous file.
    if (bOk) bOk = WriteFileAtomically(sFile, ms.Bytes(), sError);
    if (!bOk) {
        if (bFirstSave) FileName.clear();
        if (psError) *psError = "Cannot save \"" + sFile + "\": " + sError;
        return false;
    }
    FileName = sFile;
    Modified = false;
    return true;
}

bool TCharacterSheet::LoadFromFile(const std::string& sFile, std::string* psError)
{
    const std::string sWhere = "Cannot open \"" + sFile + "\"";
    auto fail = [&](const std::string& sWhy) {
        if (psError) *psError = sWhy;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::exists(sFile, ec)) return fail(sWhere + ": the file does not exist");
    if (std::filesystem::is_directory(sFile, ec)) return fail(sWhere + ": it is a folder");
    errno = 0;
    // Read-only and whole: a read-only sheet opens, and the file is closed before parsing.
    auto bytes = ReadFileBytes(sFile);
    if (!bytes)
        return fail(sWhere + ": the file cannot be read" +
                    (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string()));

    // Read into a fresh sheet and take it over only when the whole record is sound.
    TCharacterSheet loaded;
    loaded.DesignMode = DesignMode;
    TMemoryStream ms(std::move(*bytes));
    TAppStreamWriter w(ms);
    TReadResult r = ReadSheetRecord(loaded, w);
    if (r != TReadResult::Ok) {
        if (r == TReadResult::NewerVersion) ShowMessage(kNewerVersionMessage);
        return fail(LoadFailureText(r, w, sWhere));
    }
    TakeOverDocument(*this, loaded);
    FileName = sFile;
    if (!DesignMode && !DeferLoadEvent) RunOnLoadEvent();
    return true;
}

std::int32_t TCharacterSheet::GetRevisionFromFile(const std::string& sFile) const
{
    if (!FileExists(sFile)) return 0;
    TFileStream f(sFile, TFileMode::Read);
    if (!f.IsOpen()) return 0;
    TAppStreamWriter w(f);
    if (w.ReadFixedString(3) != kSignature) return 0;
    w.ReadInteger();
    w.ReadRawString();
    w.ReadRawString();
    std::int32_t nRevision = w.ReadInteger();
    return w.Failed() ? 0 : nRevision;
}

} // namespace ff
