// The question both programs ask before a save would turn characters into "?": the texts of
// the document that its file cannot hold, at most five of them, then Save or Cancel.
#pragma once

#include <QString>

class QWidget;

namespace ff {

class TCharacterSheet;

// True when nothing would change or the user chose Save. sFiles names the files ("Sheet
// files"), sTexts what is listed ("These texts").
bool ConfirmUnstorableText(QWidget* parent, const TCharacterSheet& sheet, const QString& sFiles,
                           const QString& sTexts);

} // namespace ff
