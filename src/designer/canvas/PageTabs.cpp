/*
 * Fills a tab bar with one tab per sheet page and a last Script tab, and selects tabs with the
 * bar's signals blocked, so that rebuilding or selecting from code runs no tab-change handling.
 */
#include "designer/canvas/PageTabs.h"

#include "model/ClassCharSheet.h"

#include <QSignalBlocker>

namespace ff {

TPageTabs::TPageTabs(QWidget* parent) : QTabBar(parent)
{
    setShape(QTabBar::RoundedSouth);
    setExpanding(false);
    setDrawBase(true);
    setFocusPolicy(Qt::NoFocus);
}

void TPageTabs::SyncTabPages(const TCharacterSheet& sheet)
{
    const QSignalBlocker block(this);
    while (count() > 0)
        removeTab(count() - 1);
    for (std::size_t i = 0; i < sheet.Pages.size(); ++i) {
        const std::string& name = sheet.Pages[i]->Name;
        // A tab reads "&" as the mark of a shortcut; "Gear & Story" has to show as written.
        addTab(name.empty() ? QString("Page %1").arg(i + 1)
                            : QString::fromStdString(name).replace('&', "&&"));
    }
    addTab("Script");
    // A current page past the last page tab is clamped to the last tab, which is Script; a
    // negative one selects tab 0.
    setCurrentIndex(sheet.CurrentPage < 0 ? 0 : std::min(int(sheet.CurrentPage), count() - 1));
}

void TPageTabs::SelectSilently(int n)
{
    const QSignalBlocker block(this);
    setCurrentIndex(n);
}

} // namespace ff
