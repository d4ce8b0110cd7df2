// folioforge-cli info for character files: the header, page print flags and value records as
// they stand in the file, and the embedded definition in the form info prints a sheet in.
#include "CliCommand.h"
#include "CmdInfoJson.h"

#include "model/ClassCharSheet.h"
#include "model/files/CharacterFile.h"
#include "model/files/QtSheetJson.h"
#include "persistence/AppStreamWriter.h"
#include "support/Files.h"
#include "support/json/Json.h"

#include <cstdio>

namespace ff::cli {

namespace {

// Writes the one error line naming the file and returns exit status 1, so callers can simply
// return its result.
int Fail(const std::string& sFile, const std::string& sWhy)
{
    std::fprintf(stderr, "folioforge-cli info: Cannot open \"%s\": %s\n", sFile.c_str(),
                 sWhy.c_str());
    return 1;
}

} // namespace

bool IsCharacterFile(const std::string& sFile)
{
    // A file that cannot be opened counts as not a character file. The caller then treats it as
    // something else instead of failing here.
    TFileStream f(sFile, TFileMode::Read);
    if (!f.IsOpen()) return false;
    TAppStreamWriter w(f);
    // Only the first three bytes are compared with the signature; the rest of the file is not
    // checked.
    return w.ReadFixedString(3) == CS_CHARACTER_SIGNATURE;
}

int PrintCharacterInfo(const std::string& sFile, bool bCompact, bool bEmbedImages)
{
    // The whole file is read into memory so that the stream can later be moved back to the
    // embedded definition's offset.
    auto bytes = ReadFileBytes(sFile);
    if (!bytes) return Fail(sFile, "the file cannot be read");
    TMemoryStream ms(std::move(*bytes));
    TAppStreamWriter w(ms);
    TCharacterRecord rec;
    // A newer file version gets its own message. Every other non-Ok result reports the reader's
    // failure reason, or "unexpected data" when that reason is empty.
    switch (ReadCharacterRecord(w, rec)) {
    case TCharacterReadResult::Ok:
        break;
    case TCharacterReadResult::NewerVersion:
        return Fail(sFile,
                    "This file was created by a newer version of the viewer, and cannot be opened");
    default:
        return Fail(sFile, "the file is damaged (" +
                               (w.FailReason().empty() ? std::string("unexpected data")
                                                       : w.FailReason()) +
                               ")");
    }

    TJsonValue j = TJsonValue::Object();
    j.Set("Signature", CS_CHARACTER_SIGNATURE);
    j.Set("FileVersion", rec.FileVersion);
    j.Set("DefinitionName", rec.DefinitionName);
    j.Set("DefinitionRevision", rec.DefinitionRevision);
    j.Set("DefinitionOffset", static_cast<double>(rec.DefinitionOffset));
    TJsonArray flags;
    for (bool b : rec.PagePrint)
        flags.emplace_back(b);
    j.Set("PagePrint", std::move(flags));
    TJsonArray values;
    for (const TCharacterValue& v : rec.Values) {
        TJsonValue jv = TJsonValue::Object();
        jv.Set("FieldName", v.FieldName);
        // Image-select values are emitted as an Image entry, which is null when the value holds no
        // image; all other types emit their Text.
        if (v.TypeID == CS_IMAGESELECT)
            jv.Set("Image", ImageToJson(v.Image ? &*v.Image : nullptr, bEmbedImages));
        else
            jv.Set("Text", v.Text);
        jv.Set("TypeID", v.TypeID);
        values.push_back(std::move(jv));
    }
    j.Set("Values", std::move(values));

    // An offset of 0 means there is no embedded definition, and Definition is printed as null.
    if (rec.DefinitionOffset > 0) {
        TQuietMessageSink sink;
        SetMessageSink(&sink);
        TCharacterSheet def;
        def.DesignMode = true; // scripts stay apart, as info shows a sheet file
        ms.SetPosition(rec.DefinitionOffset);
        std::string sError;
        bool bOk = def.LoadFromStream(ms, &sError);
        // The quiet sink is removed before the failure check, so Fail's line is the only output.
        SetMessageSink(nullptr);
        if (!bOk) return Fail(sFile, "the embedded sheet definition cannot be read (" + sError + ")");
        // The definition's version is read separately: its integer follows three bytes after the
        // definition's offset.
        ms.SetPosition(rec.DefinitionOffset + 3);
        TAppStreamWriter dw(ms);
        const std::int32_t nVersion = dw.ReadInteger();
        j.Set("Definition", SheetToJson(def, bEmbedImages, nVersion));
    } else {
        j.Set("Definition", nullptr);
    }
    return PrintJson(j, bCompact);
}

} // namespace ff::cli
