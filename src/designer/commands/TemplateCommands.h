// File > New from Template: starts a new, untitled sheet from a starter sheet.
#pragma once

namespace ff {

class TfrmCSDesignMain;

// Asks about unsaved changes, shows the starter sheets and opens the chosen one untitled.
void NewFromTemplate(TfrmCSDesignMain& w);

} // namespace ff
