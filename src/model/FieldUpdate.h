// Rules of the field update shared with the script binding.
#pragma once

#include "scripting/host/ScriptRunner.h"

#include <string_view>

namespace ff {

// Whether a field is offered to scripts under its name: 1 to 255 characters, each an ASCII
// letter or digit or a Latin-1 letter, the first a letter.
bool IsScriptObjectName(std::string_view sName);

// Passes of UpdateFields and UpdateFields2 after which they stop although texts still change;
// the pass counter then shows one more.
constexpr int kMaxUpdatePasses = 100;

class TCharacterSheet;

// Whether anything of the sheet is script code: the sheet script, an event, a "js:" source or
// a button's source. A sheet without scripts needs no script worker.
bool SheetHasScripts(const TCharacterSheet& sh);

// Runs op on sh in this process, whatever runner is installed: what the script worker does
// with the operations it is sent.
void RunScriptOperationHere(TCharacterSheet& sh, const TScriptOperation& op);

} // namespace ff
