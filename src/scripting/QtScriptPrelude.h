// The JavaScript that sets up a new engine: the units' members as globals, the record type
// TCSDrawParams, the class TCSObject over the bridge, and the helpers that offer field objects
// and put the global object back after every operation. It is one function, called once with
// the global object, the bridge and the units' descriptions; it returns the helpers.
#pragma once

namespace ff {

extern const char* const kScriptPrelude;

} // namespace ff
