// Sheet JSON from untrusted text: reading never crashes or hangs; a document reads back equal
// from what the writer makes of it; and a sheet built from it goes through its own JSON form to
// the same file bytes.
#include "model/ClassCharSheet.h"
#include "model/files/QtSheetJson.h"
#include "support/json/Json.h"
#include "support/streams/ByteStream.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string Save(ff::TCharacterSheet& sheet)
{
    ff::TMemoryStream ms;
    if (!sheet.SaveToStream(ms)) return {};
    return ms.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string sText(reinterpret_cast<const char*>(data), size);
    ff::TJsonValue json;
    std::string sError;
    if (!ff::ReadJson(sText, json, sError)) {
        if (sError.empty()) std::abort();
        return 0;
    }
    for (bool bIndented : {false, true}) {
        ff::TJsonValue again;
        if (!ff::ReadJson(ff::WriteJson(json, bIndented), again, sError) || !(again == json))
            std::abort();
    }
    // No folder: a file an image or a store names is looked for where nothing is.
    ff::TCharacterSheet sheet;
    if (!ff::SheetFromJson(json, "/nonexistent-folder", sheet, sError)) return 0;
    const std::string sFirst = Save(sheet);
    if (sFirst.empty()) return 0; // refused by the writer (a text past the size bound)
    ff::TJsonValue back;
    if (!ff::ReadJson(ff::WriteJson(ff::SheetToJson(sheet, true, 2), false), back, sError))
        std::abort();
    ff::TCharacterSheet rebuilt;
    if (!ff::SheetFromJson(back, {}, rebuilt, sError) || Save(rebuilt) != sFirst) std::abort();
    return 0;
}
