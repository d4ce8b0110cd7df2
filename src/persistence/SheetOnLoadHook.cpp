#include "model/ClassCharSheet.h"

namespace ff {

// Placeholders until the field-update engine exists: it replaces these definitions with ones
// that run EventOnLoad and EventOnSaveData through the script host. The file readers and
// writers already call them.
void TCharacterSheet::RunOnLoadEvent() {}
void TCharacterSheet::RunOnSaveDataEvent() {}

} // namespace ff
