// The translation of a compiled native expression into JavaScript for the runtime that fillable
// PDF forms carry (output/form/FormRuntime.js): the same values, operator rules, grouping and
// functions, as calls on the runtime's object R. A source that cannot evaluate (it does not
// compile, its sequence is malformed, it assigns, or it names a field that does not exist)
// becomes an expression that always fails, as its evaluation always fails here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace ff {

class TKELDExpression;

// The runtime's index of the object a field name reads (the sheet's first field of that name
// ignoring case), or -1 when no field has the name.
using TJsFieldResolver = std::function<int(std::string_view sFieldName)>;

// A JavaScript expression evaluating e with the runtime object R. Compiles e first when needed.
std::string ExpressionToJs(TKELDExpression& e, const TJsFieldResolver& fnResolve);

// The JavaScript literal of a text (UTF-8 in, ASCII out with \u escapes) and of a number that
// reads back as exactly the same double.
std::string JsStringLiteral(std::string_view sUtf8);
std::string JsNumberLiteral(double d);

} // namespace ff
