/*
 * Builds the dock's list and keeps it current while the dock is shown. A change that concerns the
 * list restarts a single-shot timer, and its timeout (or the dock being shown) empties the list
 * and refills it through the subclass's Fill. Each row keeps an object address and a script line
 * in item data roles. GoTo reads them back: it either passes the line to ShowScriptLine, or finds
 * the object's page, shows it, makes the object the only selected one and reveals it.
 */
#include "designer/panels/SheetListDock.h"

#include "designer/document/DesignerDocument.h"
#include "model/ClassCharSheet.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace ff {

namespace {
// Held as a quintptr. GoTo dereferences it only after GetObjectPage has found the object on a
// page.
constexpr int RoleObject = Qt::UserRole;   // the object, as an address (null: none)
// Object rows always store 0 here (see AddRow), so the line matters only for script rows.
constexpr int RoleLine = Qt::UserRole + 1; // a script line; -1: a note that leads nowhere
} // namespace

TSheetListDock::TSheetListDock(const QString& sTitle, const QStringList& columns,
                               TDesignerDocument& doc, TSheetListCallbacks callbacks,
                               QWidget* parent)
    : QDockWidget(sTitle, parent), FDoc(doc), FCallbacks(std::move(callbacks))
{
    FList = new QTreeWidget(this);
    FList->setColumnCount(static_cast<int>(columns.size()));
    FList->setHeaderLabels(columns);
    FList->setRootIsDecorated(false);
    FList->setUniformRowHeights(true);
    FList->setAllColumnsShowFocus(true);
    FList->header()->setStretchLastSection(true);
    setWidget(FList);
    // Every concerning change restarts the timer, so a burst of edits gives one refill 400 ms
    // after the last of them.
    FTimer.setSingleShot(true);
    FTimer.setInterval(RefreshDelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TSheetListDock::Refresh);
    connect(&FDoc, &TDesignerDocument::Changed, this, &TSheetListDock::DocumentChanged);
    // A hidden dock skips its refreshes, so being shown has to refill it.
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool bShown) {
        if (bShown) Refresh();
    });
    connect(FList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { GoTo(row); });
    connect(FList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* row) { GoTo(row); });
}

bool TSheetListDock::Concerns(const TDocumentChange& c) const
{
    return c.Has(TDocumentChange::Content | TDocumentChange::Fields | TDocumentChange::PageList |
                 TDocumentChange::Lists | TDocumentChange::Scripts);
}

void TSheetListDock::DocumentChanged(const TDocumentChange& c)
{
    // A hidden list costs nothing; it is filled when shown.
    if (Concerns(c) && isVisible()) FTimer.start();
}

void TSheetListDock::Refresh()
{
    FTimer.stop();
    FList->clear();
    Fill();
    // i + 1 < count leaves the last column alone, since it stretches to the dock's width.
    for (int i = 0; i + 1 < FList->columnCount(); ++i)
        FList->resizeColumnToContents(i);
}

QTreeWidgetItem* TSheetListDock::AddRow(const QStringList& cells, const TCSObject* o, int nLine)
{
    auto* row = new QTreeWidgetItem(FList, cells);
    row->setData(0, RoleObject, QVariant::fromValue(quintptr(o)));
    row->setData(0, RoleLine, o ? 0 : nLine);
    for (int i = 0; i < cells.size(); ++i)
        row->setToolTip(i, cells[i]);
    return row;
}

void TSheetListDock::AddNote(const QString& s)
{
    auto* row = new QTreeWidgetItem(FList);
    row->setText(0, s);
    row->setFirstColumnSpanned(true);
    row->setData(0, RoleLine, -1);
    // Only enabled, not selectable.
    row->setFlags(Qt::ItemIsEnabled);
}

QString TSheetListDock::PageName(int nPage) const
{
    const TCharacterSheet& cs = FDoc.Sheet();
    // An index outside the pages, such as -1, names the sheet script.
    if (nPage < 0 || static_cast<size_t>(nPage) >= cs.Pages.size()) return "Script";
    const std::string& s = cs.Pages[static_cast<size_t>(nPage)]->Name;
    // An unnamed first page (nPage 0) reads "Page 1".
    return s.empty() ? QString("Page %1").arg(nPage + 1) : QString::fromStdString(s);
}

void TSheetListDock::GoTo(QTreeWidgetItem* row)
{
    if (!row) return;
    const int nLine = row->data(0, RoleLine).toInt();
    // Notes carry -1 and do nothing when clicked.
    if (nLine < 0) return;
    TCharacterSheet& cs = FDoc.Sheet();
    auto* o = reinterpret_cast<TCSObject*>(row->data(0, RoleObject).value<quintptr>());
    if (!o) {
        if (FCallbacks.ShowScriptLine) FCallbacks.ShowScriptLine(nLine);
        return;
    }
    // The object may have gone since the list was filled; then the row leads nowhere.
    const TCharacterSheetPage* page = cs.GetObjectPage(o);
    if (!page) return;
    // Counts the index of the found page in Pages. This relies on GetObjectPage returning one of
    // cs.Pages.
    int nPage = 0;
    while (cs.Pages[static_cast<size_t>(nPage)].get() != page)
        ++nPage;
    if (FCallbacks.ShowPage) FCallbacks.ShowPage(nPage);
    // Clearing every page's selection before marking o leaves o as the only selected object.
    FDoc.ChangeSelection([o](TCharacterSheet& sh) {
        sh.SelectAllGlobal(false);
        o->FSelected = true;
    });
    if (FCallbacks.Reveal) FCallbacks.Reveal(*o);
}

} // namespace ff
