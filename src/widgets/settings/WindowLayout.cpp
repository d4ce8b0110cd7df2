#include "widgets/settings/WindowLayout.h"

#include <QMainWindow>
#include <QSettings>
#include <QSplitter>

namespace ff {

namespace {

// Raised when the tool bars change so much that an older layout no longer fits them.
constexpr int kLayoutVersion = 1;

QList<QSplitter*> NamedSplitters(const QMainWindow& w)
{
    QList<QSplitter*> out;
    for (QSplitter* s : w.findChildren<QSplitter*>())
        if (!s->objectName().isEmpty()) out << s;
    return out;
}

} // namespace

void SaveWindowLayout(const QMainWindow& w, const TWindowLayoutStore& store)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, store.Organization,
                       store.Application);
    settings.beginGroup(store.Group);
    settings.setValue("Geometry", w.saveGeometry());
    settings.setValue("State", w.saveState(kLayoutVersion));
    for (QSplitter* s : NamedSplitters(w))
        settings.setValue("Splitter/" + s->objectName(), s->saveState());
    settings.endGroup();
    settings.sync();
}

bool RestoreWindowLayout(QMainWindow& w, const TWindowLayoutStore& store)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, store.Organization,
                       store.Application);
    settings.beginGroup(store.Group);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    if (geometry.isEmpty()) return false;
    w.restoreGeometry(geometry);
    w.restoreState(settings.value("State").toByteArray(), kLayoutVersion);
    for (QSplitter* s : NamedSplitters(w)) {
        const QByteArray state = settings.value("Splitter/" + s->objectName()).toByteArray();
        if (!state.isEmpty()) s->restoreState(state);
    }
    return true;
}

} // namespace ff
