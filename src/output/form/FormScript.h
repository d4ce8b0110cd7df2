// The document script of a fillable PDF: the calculation runtime (FormRuntime.js) started with
// the sheet's model, that is the texts of its named and computed objects, their widgets and
// every native source translated to JavaScript, plus the small actions each field calls.
#pragma once

#include <string>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;

// The objects the runtime knows, in sheet order (AllObjects): every object with a field name,
// a field source or a widget in the PDF.
struct TFormModel
{
    std::vector<const TCSObject*> Objects;
    std::vector<std::string> WidgetName; // per object: its PDF field, or "" for none
    std::vector<char> WidgetKind;        // 't' text, 'c' check box, 'l' combo box, 0 none
    int First = -1; // the object whose calculate action comes first and runs the update
};

// The text of FormRuntime.js.
const char* FormRuntimeJs();

// The whole document script: the runtime and `var FF = FFRuntime({...}, this);`.
std::string FormDocumentJs(const TCharacterSheet& cs, const TFormModel& model);

// The actions of object nIndex of the model.
std::string FormCalculateAction(int nIndex);
std::string FormFormatAction(int nIndex);
std::string FormValidateAction(int nIndex, const std::string& sFieldName);

} // namespace ff
