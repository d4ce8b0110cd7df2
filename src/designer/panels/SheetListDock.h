// A dock listing rows that each point at an object of the sheet (or at a line of the sheet
// script): a click or Enter on a row selects that object alone and shows its page. The list
// is filled again a moment after the document changes, while the dock is shown; the Problems
// and Find Uses panels are the two kinds.
#pragma once

#include <QDockWidget>
#include <QStringList>
#include <QTimer>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace ff {

class TCSObject;
class TDesignerDocument;
struct TDocumentChange;

struct TSheetListCallbacks
{
    std::function<void(int)> ShowPage;       // the canvas shows page n (its tab selected)
    std::function<void(int)> ShowScriptLine; // the Script tab, the caret on line n (from 1)
    std::function<void(const TCSObject&)> Reveal; // the canvas scrolls the object into view
};

class TSheetListDock : public QDockWidget
{
    Q_OBJECT
public:
    // The pause after a change before the list is filled again.
    static constexpr int RefreshDelayMs = 400;

    TSheetListDock(const QString& sTitle, const QStringList& columns, TDesignerDocument& doc,
                   TSheetListCallbacks callbacks, QWidget* parent = nullptr);

    QTreeWidget* List() const { return FList; }
    // Fills the list now; a pending refresh is dropped.
    void Refresh();
    bool IsRefreshPending() const { return FTimer.isActive(); }
    // What a click on the row does.
    void GoTo(QTreeWidgetItem* row);

protected:
    // Fills the emptied list with AddRow / AddNote.
    virtual void Fill() = 0;
    // Whether a change of the document can change the list.
    virtual bool Concerns(const TDocumentChange& c) const;
    // A row of the object o (on whichever page holds it when clicked); o null: the sheet
    // script, at nLine.
    QTreeWidgetItem* AddRow(const QStringList& cells, const TCSObject* o, int nLine = 0);
    // A row that leads nowhere ("No problems").
    void AddNote(const QString& s);
    // "Page 2", or the page's name.
    QString PageName(int nPage) const;

    TDesignerDocument& FDoc;

private:
    void DocumentChanged(const TDocumentChange& c);

    QTreeWidget* FList = nullptr;
    TSheetListCallbacks FCallbacks;
    QTimer FTimer;
};

} // namespace ff
