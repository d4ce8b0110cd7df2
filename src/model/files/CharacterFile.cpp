// The character data file (.chr): one character's values, page print flags and chosen images,
// followed by a copy of the sheet definition. Loading reads into a fresh sheet and takes it over
// only when everything was sound; saving goes through a temporary file beside the target.
#include "model/files/CharacterFile.h"

#include "model/ClassCharSheet.h"
#include "persistence/AppStreamWriter.h"
#include "model/files/SheetDocumentMove.h"
#include "persistence/SheetPaths.h"
#include "scripting/host/ScriptHostFactory.h"
#include "support/Files.h"
#include "support/MessageSink.h"
#include "support/Text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <unordered_map>

namespace ff {

namespace {

constexpr const char* kNewerVersionMessage =
    "This file was created by a newer version of the viewer, and cannot be opened";

// Smallest encodings: a Boolean flag; a value record with empty texts (type id, name count,
// value count or image flag).
constexpr std::int64_t kFlagBytes = 4;
constexpr std::int64_t kMinValueBytes = 12;

bool IsTextValueType(int nTypeID)
{
    return nTypeID == CS_LABEL || nTypeID == CS_EDIT || nTypeID == CS_CHECKBOX;
}

bool HasValueRecord(const TCSObject& o)
{
    return !o.FFieldName.empty() && (IsTextValueType(o.FTypeID) || o.FTypeID == CS_IMAGESELECT);
}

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

// Outside design mode the loader appended the included script files to Script; the stored
// definition keeps them apart, or every save and reopen would add another copy.
class TStoredScriptScope
{
public:
    explicit TStoredScriptScope(TCharacterSheet& sh) : FSheet(sh)
    {
        const std::string sSuffix = "\r\n" + sh.IncludedScript;
        if (sh.DesignMode || sh.Script.size() < sSuffix.size() ||
            sh.Script.compare(sh.Script.size() - sSuffix.size(), sSuffix.size(), sSuffix) != 0)
            return;
        FSaved = sh.Script;
        sh.Script.resize(sh.Script.size() - sSuffix.size());
        FActive = true;
    }
    ~TStoredScriptScope()
    {
        if (FActive) FSheet.Script = std::move(FSaved);
    }
    TStoredScriptScope(const TStoredScriptScope&) = delete;
    TStoredScriptScope& operator=(const TStoredScriptScope&) = delete;

private:
    TCharacterSheet& FSheet;
    std::string FSaved;
    bool FActive = false;
};

// Writes the whole file at the stream's position; runs no event and leaves Modified alone.
bool WriteCharacter(TCharacterSheet& sh, TStream& s, std::string& sError)
{
    TAppStreamWriter w(s);
    w.FileVersion = CS_CHARACTER_VERSION;
    w.WriteFixedString(CS_CHARACTER_SIGNATURE, 3);
    w.WriteInteger(CS_CHARACTER_VERSION);
    w.WriteString(AnyFileName(sh.FileName));
    w.WriteInteger(sh.Revision);
    const std::int64_t nOffsetPos = w.GetPosition();
    w.WriteInteger(0);
    w.WriteInteger(static_cast<std::int32_t>(sh.Pages.size()));
    for (const auto& page : sh.Pages)
        w.WriteBoolean(page->Print);
    const std::int64_t nCountPos = w.GetPosition();
    w.WriteInteger(0);
    if (w.Failed()) {
        sError = "the header: " + w.FailReason();
        return false;
    }

    std::int32_t nRecords = 0;
    for (const auto& page : sh.Pages) {
        for (const auto& o : page->Objects) {
            if (!HasValueRecord(*o)) continue;
            w.WriteInteger(o->FTypeID);
            w.WriteString(o->FFieldName);
            if (o->FTypeID == CS_IMAGESELECT) {
                w.WriteBoolean(o->Image != nullptr);
                if (o->Image) {
                    // Drawing code reads the image from wherever it left it.
                    const std::int64_t nPos = o->Image->GetPosition();
                    w.WriteStream(*o->Image);
                    o->Image->SetPosition(nPos);
                }
            } else {
                w.WriteString(o->FText);
            }
            if (w.Failed()) {
                sError = "the value of \"" + o->FFieldName + "\": " + w.FailReason();
                return false;
            }
            ++nRecords;
        }
    }

    const std::int64_t nDefinitionPos = w.GetPosition();
    if (nDefinitionPos > std::numeric_limits<std::int32_t>::max()) {
        sError = "the values take more than 2 GB";
        return false;
    }
    w.SetPosition(nCountPos);
    w.WriteInteger(nRecords);
    w.SetPosition(nOffsetPos);
    w.WriteInteger(static_cast<std::int32_t>(nDefinitionPos));
    w.SetPosition(nDefinitionPos);
    if (w.Failed()) {
        sError = w.FailReason();
        return false;
    }

    TStoredScriptScope scope(sh);
    std::string sDefError;
    if (!sh.SaveToStream(s, &sDefError)) {
        sError = "the sheet definition: " + sDefError;
        return false;
    }
    return true;
}

// Objects by upper-cased field name, for matching value records without a field lookup per
// record (which would rebuild the field index after every placeholder).
using TObjectsByName = std::unordered_map<std::string, std::vector<TCSObject*>>;

class TValueApplier
{
public:
    explicit TValueApplier(TCharacterSheet& sh) : FSheet(sh)
    {
        for (const auto& page : sh.Pages) {
            for (const auto& o : page->Objects)
                if (HasValueRecord(*o)) FInOrder[UpperCase(o->FFieldName)].push_back(o.get());
        }
        // The first object of each name as the field lookup finds it: pages in order, each
        // from its top object down.
        for (TCSObject* o : sh.AllObjects()) {
            if (o->FFieldName.empty()) continue;
            std::string sKey = UpperCase(o->FFieldName);
            FFirstAny.try_emplace(sKey, o);
            if (o->FTypeID == CS_IMAGESELECT) FFirstImageSelect.try_emplace(sKey, o);
        }
    }

    void Apply(const TCharacterValue& v)
    {
        const std::string sKey = UpperCase(v.FieldName);
        const bool bImage = v.TypeID == CS_IMAGESELECT;
        // The n-th record of a name belongs to the n-th object that wrote one, so fields that
        // share a name keep their own values.
        TCSObject* o = NextInOrder(sKey, bImage);
        if (bImage) {
            if (!v.Image) return; // the field keeps the image of the definition
            if (!o) o = Find(FFirstImageSelect, sKey);
            if (!o && !Find(FFirstAny, sKey)) o = NewPlaceholder(CS_IMAGESELECT, v.FieldName, sKey);
            if (!o) return; // another kind of object has the name
            TMemoryStream ms(*v.Image);
            FSheet.SetImage(o, ms);
        } else {
            if (!o) o = Find(FFirstAny, sKey);
            if (!o) o = NewPlaceholder(CS_LABEL, v.FieldName, sKey);
            if (o) o->FText = v.Text;
        }
    }

private:
    TCSObject* NextInOrder(const std::string& sKey, bool bImage)
    {
        auto it = FInOrder.find(sKey);
        if (it == FInOrder.end()) return nullptr;
        size_t& n = FCursor[sKey];
        if (n >= it->second.size()) return nullptr;
        TCSObject* o = it->second[n];
        if ((o->FTypeID == CS_IMAGESELECT) != bImage) return nullptr;
        ++n;
        return o;
    }

    static TCSObject* Find(const std::unordered_map<std::string, TCSObject*>& m,
                           const std::string& sKey)
    {
        auto it = m.find(sKey);
        return it == m.end() ? nullptr : it->second;
    }

    // Keeps the value of a field the definition no longer has, so that saving writes it back.
    TCSObject* NewPlaceholder(int nTypeID, const std::string& sName, const std::string& sKey)
    {
        if (FSheet.Pages.empty()) return nullptr;
        std::unique_ptr<TCSObject> o = NewCSObject(nTypeID);
        o->FVisible = false;
        o->FFieldName = sName;
        o->Points.assign(4, TPointF{0, 0});
        TCSObject* p = o.get();
        FSheet.Pages.front()->Objects.push_back(std::move(o));
        FSheet.FieldNamesChanged();
        FFirstAny.emplace(sKey, p);
        if (nTypeID == CS_IMAGESELECT) FFirstImageSelect.emplace(sKey, p);
        return p;
    }

    TCharacterSheet& FSheet;
    TObjectsByName FInOrder;
    std::unordered_map<std::string, size_t> FCursor;
    std::unordered_map<std::string, TCSObject*> FFirstAny;
    std::unordered_map<std::string, TCSObject*> FFirstImageSelect;
};

// The reason the embedded definition could not be read, without the reader's own prefix.
std::string EmbeddedFailure(const std::string& sDefError)
{
    const std::string sPrefix = "the sheet definition: ";
    std::string s = sDefError.rfind(sPrefix, 0) == 0 ? sDefError.substr(sPrefix.size()) : sDefError;
    return "the embedded sheet definition cannot be read (" + s + ")";
}

bool LoadCharacter(TCharacterSheet& sh, TStream& s, bool bPreferFile, const std::string& sWhere,
                   std::string* psError)
{
    auto fail = [&](const std::string& sWhy) {
        if (psError) *psError = sWhere + ": " + sWhy;
        return false;
    };

    TAppStreamWriter w(s);
    TCharacterRecord rec;
    switch (ReadCharacterRecord(w, rec)) {
    case TCharacterReadResult::NotACharacter:
        return fail("not a character file");
    case TCharacterReadResult::NewerVersion:
        ShowMessage(kNewerVersionMessage);
        return fail(kNewerVersionMessage);
    case TCharacterReadResult::Damaged:
        return fail("the file is damaged (" +
                    (w.FailReason().empty() ? std::string("unexpected data") : w.FailReason()) +
                    ")");
    case TCharacterReadResult::Ok:
        break;
    }
    const std::int64_t nAfterRecords = w.GetPosition();

    TCharacterSheet loaded;
    loaded.DesignMode = sh.DesignMode;
    loaded.DebugMode = sh.DebugMode;
    // The on-load event runs once, on the finished character, not on its bare definition.
    loaded.DeferLoadEvent = true;
    loaded.DefinitionRootDirectory = sh.DefinitionRootDirectory;

    // Only the name counts: a file must not send the loader to another folder.
    const std::string sName = AnyFileName(rec.DefinitionName);
    const std::string sInstalled =
        sName.empty() ? std::string() : JoinPath(sh.DefinitionRootDirectory, sName);
    const bool bUseInstalled =
        !sInstalled.empty() && FileExists(sInstalled) &&
        (bPreferFile || sh.GetRevisionFromFile(sInstalled) >= rec.DefinitionRevision);
    std::string sInstalledError;
    bool bLoaded = bUseInstalled && loaded.LoadFromFile(sInstalled, &sInstalledError);
    if (!bLoaded) {
        if (rec.DefinitionOffset <= 0) {
            // An installed definition that cannot be read is reported as such.
            if (bUseInstalled)
                return fail("the installed sheet definition cannot be read (" + sInstalledError +
                            ")");
            const std::string sMsg = "The character sheet definition file, " +
                                     rec.DefinitionName +
                                     " is not installed.  Please install it first before "
                                     "loading characters";
            ShowMessage(sMsg);
            return fail(sMsg);
        }
        s.SetPosition(rec.DefinitionOffset);
        std::string sDefError;
        bLoaded = loaded.LoadFromStream(s, &sDefError);
        s.SetPosition(nAfterRecords);
        if (!bLoaded) return fail(EmbeddedFailure(sDefError));
        loaded.FileName = JoinPath(sh.DefinitionRootDirectory, sName);
    }

    for (size_t i = 0; i < rec.PagePrint.size() && i < loaded.Pages.size(); ++i)
        loaded.Pages[i]->Print = rec.PagePrint[i];
    TValueApplier applier(loaded);
    for (const TCharacterValue& v : rec.Values)
        applier.Apply(v);

    std::string sFileName = std::move(loaded.FileName);
    TakeOverDocument(sh, loaded);
    sh.FileName = std::move(sFileName);
    if (!sh.DeferLoadEvent) sh.RunOnLoadEvent();
    return true;
}

} // namespace

TCharacterReadResult ReadCharacterRecord(TAppStreamWriter& w, TCharacterRecord& rec)
{
    rec = TCharacterRecord();
    if (w.ReadFixedString(3) != CS_CHARACTER_SIGNATURE) return TCharacterReadResult::NotACharacter;
    rec.FileVersion = w.ReadInteger();
    if (w.Failed()) return TCharacterReadResult::Damaged;
    // No version was ever below 0: such a number is damage, not a newer program's file.
    if (rec.FileVersion < 0) {
        w.Fail("the file version " + std::to_string(rec.FileVersion) + " is not valid");
        return TCharacterReadResult::Damaged;
    }
    if (rec.FileVersion > CS_CHARACTER_VERSION) return TCharacterReadResult::NewerVersion;
    w.FileVersion = rec.FileVersion;

    rec.DefinitionName = w.ReadString();
    rec.DefinitionRevision = w.ReadInteger();
    rec.DefinitionOffset = w.ReadInteger();

    std::int32_t nPages = w.ReadInteger();
    if (!CheckCount(w, nPages, kFlagBytes, "page")) return TCharacterReadResult::Damaged;
    rec.PagePrint.resize(static_cast<size_t>(nPages));
    for (std::int32_t i = 0; i < nPages; ++i)
        rec.PagePrint[static_cast<size_t>(i)] = w.ReadBoolean();

    std::int32_t nValues = w.ReadInteger();
    if (!CheckCount(w, nValues, kMinValueBytes, "value record"))
        return TCharacterReadResult::Damaged;
    rec.Values.reserve(static_cast<size_t>(nValues));
    for (std::int32_t i = 0; i < nValues; ++i) {
        TCharacterValue v;
        v.TypeID = w.ReadInteger();
        if (w.Failed()) return TCharacterReadResult::Damaged;
        if (!IsTextValueType(v.TypeID) && v.TypeID != CS_IMAGESELECT) {
            // Records carry no length, so nothing after this one can be interpreted.
            w.Fail("value record " + std::to_string(i + 1) + " has the unknown type " +
                   std::to_string(v.TypeID));
            return TCharacterReadResult::Damaged;
        }
        v.FieldName = w.ReadString();
        if (v.TypeID == CS_IMAGESELECT) {
            if (w.ReadBoolean() && !w.Failed()) v.Image = w.ReadRawString();
        } else {
            v.Text = w.ReadString();
        }
        if (w.Failed()) return TCharacterReadResult::Damaged;
        rec.Values.push_back(std::move(v));
    }

    // The definition follows the last value record and runs to the end of the file.
    const std::int64_t nEnd = w.GetPosition();
    if (rec.DefinitionOffset > 0 &&
        (rec.DefinitionOffset != nEnd || w.Remaining() == 0)) {
        w.Fail("the definition offset " + std::to_string(rec.DefinitionOffset) +
               (w.Remaining() == 0 && rec.DefinitionOffset == nEnd
                    ? " points at the end of the file"
                    : " does not point just past the value records, at " + std::to_string(nEnd)));
        return TCharacterReadResult::Damaged;
    }
    return TCharacterReadResult::Ok;
}

bool TCharacterSheet::SaveDataToStream(TStream& s, std::string* psError)
{
    RunOnSaveDataEvent();
    std::string sError;
    if (!WriteCharacter(*this, s, sError)) {
        if (psError) *psError = "Cannot save the character: " + sError;
        return false;
    }
    Modified = false;
    return true;
}

bool TCharacterSheet::SaveDataToFile(const std::string& sFile, std::string* psError)
{
    RunOnSaveDataEvent();
    return WriteDataToFile(sFile, psError);
}

bool TCharacterSheet::WriteDataSnapshot(TStream& s, std::string* psError)
{
    std::string sError;
    if (WriteCharacter(*this, s, sError)) return true;
    if (psError) *psError = "Cannot save the character: " + sError;
    return false;
}

bool TCharacterSheet::WriteDataToFile(const std::string& sFile, std::string* psError)
{
    std::string sError;
    TMemoryStream ms;
    // Written beside the target and renamed over it, so a failure keeps the previous file.
    bool bOk = WriteCharacter(*this, ms, sError);
    if (bOk) bOk = WriteFileAtomically(sFile, ms.Bytes(), sError);
    if (!bOk) {
        if (psError) *psError = "Cannot save \"" + sFile + "\": " + sError;
        return false;
    }
    Modified = false;
    DataFile = sFile;
    return true;
}

bool TCharacterSheet::LoadDataFromStream(TStream& s, bool bPreferFile, std::string* psError)
{
    return LoadCharacter(*this, s, bPreferFile, "the character data", psError);
}

bool TCharacterSheet::LoadDataFromFile(const std::string& sFile, std::string* psError,
                                       bool bPreferFile)
{
    const std::string sWhere = "Cannot open \"" + sFile + "\"";
    auto fail = [&](const std::string& sWhy) {
        if (psError) *psError = sWhere + ": " + sWhy;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::exists(sFile, ec)) return fail("the file does not exist");
    if (std::filesystem::is_directory(sFile, ec)) return fail("it is a folder");
    errno = 0;
    auto bytes = ReadFileBytes(sFile);
    if (!bytes)
        return fail("the file cannot be read" +
                    (errno ? std::string(" (") + std::strerror(errno) + ")" : std::string()));
    TMemoryStream ms(std::move(*bytes));
    if (!LoadCharacter(*this, ms, bPreferFile, sWhere, psError)) return false;
    DataFile = sFile;
    return true;
}

} // namespace ff
