#include "designer/commands/TextEditingKeys.h"

#include <Qsci/qsciscintilla.h>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ff {

bool IsTextEditingKey(const QKeySequence& k)
{
    for (QKeySequence::StandardKey key :
         {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
          QKeySequence::Undo, QKeySequence::Redo})
        if (QKeySequence::keyBindings(key).contains(k)) return true;
    // Both redo keys, whatever the platform's own is.
    return k == QKeySequence("Ctrl+Y") || k == QKeySequence("Ctrl+Shift+Z");
}

bool EditsText(const QWidget* w)
{
    if (!w) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QsciScintilla*>(w)) return !e->isReadOnly();
    // The script editor's viewport holds the focus proxy in some setups.
    return w->parentWidget() && qobject_cast<const QsciScintilla*>(w->parentWidget());
}

} // namespace ff
