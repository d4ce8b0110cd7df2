// The strip of page tabs under the canvas: one tab per page and a final "Script" tab.
#pragma once

#include <QTabBar>

namespace ff {

class TCharacterSheet;

class TPageTabs : public QTabBar
{
    Q_OBJECT
public:
    explicit TPageTabs(QWidget* parent = nullptr);

    // Rebuilds the tabs from the sheet and selects its current page (tab 0 when negative),
    // without running the tab-change handling.
    void SyncTabPages(const TCharacterSheet& sheet);
    // Selects a tab without running the tab-change handling.
    void SelectSilently(int n);
    bool IsScriptTab(int n) const { return n >= 0 && n == count() - 1; }
    bool PageTabActive() const { return currentIndex() >= 0 && !IsScriptTab(currentIndex()); }
};

} // namespace ff
