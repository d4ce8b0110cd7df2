// Asks, once per sheet and session, whether saving may read the files a sheet names outside
// its own folder. A shared sheet that lists /etc/passwd or ../secret.txt would otherwise carry
// those files away inside the definition it saves.
#pragma once

#include <QObject>

#include <map>
#include <set>
#include <string>

class QWidget;

namespace ff {

class TCharacterSheet;

class TOutsideFilesPrompt : public QObject
{
    Q_OBJECT
public:
    explicit TOutsideFilesPrompt(QObject* parent = nullptr) : QObject(parent) {}

    // The window's prompt, created on first use as its child.
    static TOutsideFilesPrompt& Of(QWidget& window);

    // Before a save to sTarget: asks about the outside files not answered for this sheet yet
    // ("Allow" / "Skip"), then puts the allowed ones into sheet.AllowedOutsideFiles.
    void PrepareSave(QWidget* parent, TCharacterSheet& sheet, const std::string& sTarget);
    // Puts the names already allowed for this sheet into sheet.AllowedOutsideFiles, asking
    // nothing (Document Setup rebuilds the data stores with it).
    void Apply(TCharacterSheet& sheet);
    // The names the script-file and data-store lists hold now.
    static std::set<std::string> ListedNames(const TCharacterSheet& sheet);
    // Names listed now that were not in `before` were typed or picked by the user: allowed
    // without asking.
    void TrustNewNames(const TCharacterSheet& sheet, const std::set<std::string>& before);

private:
    struct TAnswers
    {
        std::set<std::string> Allowed, Skipped;
    };
    TAnswers& AnswersFor(const std::string& sSheetFile);

    std::map<std::string, TAnswers> m_sheets; // by the sheet's file, "" for an unsaved sheet
};

} // namespace ff
