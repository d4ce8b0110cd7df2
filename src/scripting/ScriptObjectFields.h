// The fields and properties of the script class TCSObject, read from the object field table:
// the names scripts write, and reading and writing them with the script conversions.
#pragma once

#include "scripting/ScriptValue.h"

#include <string>
#include <vector>

namespace ff {

class TCSObject;

struct TScriptFieldRow
{
    std::string Name;     // "FText" or "Text"
    bool bImage = false;  // the image stream, which the binding hands over as bytes
    bool bProperty = false;
    int Row = 0;          // the row of the object field table
};

// Fields first (FTypeID .. ScriptError), then properties (TypeID .. ButtonState).
const std::vector<TScriptFieldRow>& ScriptObjectFieldRows();

bool ReadScriptObjectField(const TCSObject& o, const TScriptFieldRow& r, TScriptValue& v,
                           std::string& sError);
// Renaming (FFieldName, FieldName) marks the sheets' field indexes stale.
bool WriteScriptObjectField(TCSObject& o, const TScriptFieldRow& r, const TScriptValue& v,
                            std::string& sError);

// The image as bytes (empty with bHas false for none), and replacing it with a copy.
bool ReadScriptObjectImage(const TCSObject& o, std::string& sBytes);
void WriteScriptObjectImage(TCSObject& o, const std::string* pBytes);

} // namespace ff
