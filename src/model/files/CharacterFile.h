// The character data file (.chr) as it stands in the bytes: header, page print flags and value
// records, read and checked before anything is applied to a sheet. The embedded definition
// that follows is read with the sheet definition reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ff {

class TAppStreamWriter;

constexpr const char* CS_CHARACTER_SIGNATURE = "CHR";
constexpr std::int32_t CS_CHARACTER_VERSION = 2;

struct TCharacterValue
{
    std::int32_t TypeID = 0; // CS_LABEL, CS_EDIT, CS_CHECKBOX or CS_IMAGESELECT
    std::string FieldName;
    std::string Text;                 // the value of a text or check-box record
    std::optional<std::string> Image; // an image-select record's image file, when present
};

struct TCharacterRecord
{
    std::int32_t FileVersion = 0;
    std::string DefinitionName;
    std::int32_t DefinitionRevision = 0;
    std::int32_t DefinitionOffset = 0; // absolute stream position; 0 or less: none embedded
    std::vector<bool> PagePrint;
    std::vector<TCharacterValue> Values;
};

enum class TCharacterReadResult { Ok, NotACharacter, NewerVersion, Damaged };

// Reads everything up to the embedded definition from the writer's position. Every count and
// the definition offset are checked against the bytes that remain; a value record of another
// type than 2, 3, 5 or 7 cannot be skipped and makes the file damaged (w.FailReason() says
// why). On success the stream stands just past the last value record.
TCharacterReadResult ReadCharacterRecord(TAppStreamWriter& w, TCharacterRecord& rec);

} // namespace ff
