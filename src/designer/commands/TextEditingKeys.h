// The keys with which every text box and editor edits its own text (select all, copy, cut,
// paste, undo, redo). While a text box or the script editor has the focus they act on its text
// instead of being the menus' shortcuts on the sheet.
#pragma once

class QKeySequence;
class QWidget;

namespace ff {

bool IsTextEditingKey(const QKeySequence& k);
// A widget that edits text of its own: a line edit (also inside a spin or combo box), a text
// editor, the script editor.
bool EditsText(const QWidget* w);

} // namespace ff
