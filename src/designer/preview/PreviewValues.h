// What the viewer would compute for the sheet as the designer holds it now: the field update
// (native and script sources, the on-load event, scripts in their worker) runs on a copy of the
// document's sheet, and the computed texts are shown in the canvas's fields only while the page
// is drawn. The document, its "Modified" state and its undo history are never touched.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ff {

class TCharacterSheet;
class TCSObject;
class TDesignerDocument;
struct TDocumentChange;

// The sheet sh would become in the viewer: a copy with its script and CSV files gathered, the
// on-load event run and its fields updated; null when sh cannot be copied. sh is left as it
// was. The trace of the update goes to *pLog instead of the script debug log.
std::unique_ptr<TCharacterSheet> ComputeSheetCopy(TCharacterSheet& sh,
                                                  std::vector<std::string>* pLog = nullptr);

class TPreviewValues : public QObject
{
    Q_OBJECT
public:
    // Edits of the document refresh the values after this pause (ms), so typing stays fluid.
    static constexpr int RefreshDelay = 300;

    explicit TPreviewValues(TDesignerDocument& doc, QObject* parent = nullptr);
    ~TPreviewValues() override;

    bool Active() const { return FActive; }
    // Switched on, the values are computed at once and again after every edit of the document;
    // switched off, they are dropped. Updated follows either way.
    void SetActive(bool bActive);
    // Computes the values now from the document as it is.
    void Refresh();
    // Whether a refresh waits for the pause after an edit.
    bool RefreshPending() const { return FRefreshTimer.isActive(); }

    // The text the update computed for object o of the document's sheet, where it differs from
    // o's own text; null otherwise and while switched off.
    const std::string* ValueOf(const TCSObject* o) const;
    // Runs draw with the computed texts in sh's fields, then puts the fields' own texts back.
    void WithValuesShown(TCharacterSheet& sh, const std::function<void()>& draw);
    // The trace of the last run.
    const std::vector<std::string>& Log() const { return FLog; }

signals:
    // The values changed (computed, refreshed or dropped): the canvas draws again.
    void Updated();

private:
    void DocumentChanged(const TDocumentChange& c);

    TDesignerDocument& FDoc;
    bool FActive = false;
    std::unordered_map<const TCSObject*, std::string> FValues;
    std::vector<std::string> FLog;
    QTimer FRefreshTimer;
};

} // namespace ff
