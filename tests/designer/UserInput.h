// Menus and drop-down lists driven as a person does: clicks on the menu bar, on menu items and
// on list rows, with real mouse events.
#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace fftest {

// A caption without its access-key marker.
inline QString Plain(QString s)
{
    return s.remove('&');
}

inline QAction* ActionNamed(const QWidget* menu, const QString& sText)
{
    for (QAction* a : menu->actions())
        if (Plain(a->text()) == sText) return a;
    return nullptr;
}

// Clicks a menu-bar entry; the menu that opened, or null.
inline QMenu* OpenMenu(QMenuBar* bar, const QString& sText)
{
    QAction* top = ActionNamed(bar, sText);
    if (!top || !top->menu()) return nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    if (!QTest::qWaitFor([&] { return top->menu()->isVisible(); }, 2000)) return nullptr;
    return top->menu();
}

// Rests the mouse on a submenu's item until the submenu opens; the submenu, or null.
inline QMenu* HoverSubmenu(QMenu* menu, const QString& sText)
{
    QAction* a = ActionNamed(menu, sText);
    if (!a || !a->menu()) return nullptr;
    // A menu ignores the pointer while it is near where the menu opened, for the first few
    // moves; the pointer stays where an earlier window left it, which may be this very item.
    // It glides in from the menu's corner, as a hand would.
    const QPoint target = menu->actionGeometry(a).center();
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps; ++i)
        QTest::mouseMove(menu, QPoint(2, 2) + (target - QPoint(2, 2)) * i / kSteps);
    if (!QTest::qWaitFor([&] { return a->menu()->isVisible(); }, 2000)) return nullptr;
    return a->menu();
}

// Clicks an item of an open menu; false when it is not there or not enabled.
inline bool ClickItem(QMenu* menu, const QString& sText)
{
    QAction* a = menu ? ActionNamed(menu, sText) : nullptr;
    if (!a || !a->isEnabled() || !a->isVisible()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    return true;
}

// Opens the list with a click and clicks its row with this text.
inline bool ChooseRow(QComboBox* combo, const QString& sText)
{
    const int n = combo->findText(sText);
    if (n < 0) return false;
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, 2000)) return false;
    const QModelIndex idx = view->model()->index(n, combo->modelColumn(), view->rootIndex());
    view->scrollTo(idx);
    // The pointer travels to the row first: a release right where the list opened would be
    // taken as the end of the opening click.
    const QPoint p = view->visualRect(idx).center();
    QTest::mouseMove(view->viewport(), p);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, p);
    return QTest::qWaitFor([&] { return !view->isVisible(); }, 2000) && combo->currentIndex() == n;
}

} // namespace fftest
