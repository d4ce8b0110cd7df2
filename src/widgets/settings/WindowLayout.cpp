/*
 * Keeps a main window's geometry, dock and tool bar state, and named splitter sizes in one
 * settings group between runs. Both directions open the same store through OpenSettings, an ini
 * file when one is named and otherwise the user's native settings. FittingWindowSize and
 * ResizeToFitScreen pick a first size when nothing was kept, shrinking the wanted size to the
 * screen's free area minus a frame allowance.
 */
#include "widgets/settings/WindowLayout.h"

#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <memory>

namespace ff {

namespace {

// Raised when the tool bars change so much that an older layout no longer fits them.
constexpr int kLayoutVersion = 1;

// Room for what a window manager puts around a window: a title bar and the frame's edges.
constexpr int kFrameAllowanceWidth = 16;
// The height allowance is larger than the width allowance because it covers the title bar as well
// as the frame edges.
constexpr int kFrameAllowanceHeight = 48;

// QSettings cannot be copied or moved, so it is returned on the heap. Each call opens its own
// instance.
std::unique_ptr<QSettings> OpenSettings(const TWindowLayoutStore& store)
{
    if (!store.IniFile.isEmpty()) return std::make_unique<QSettings>(store.IniFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       store.Organization, store.Application);
}

// The object name is the settings key, so unnamed splitters are skipped and splitters sharing a
// name share one value.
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
    const std::unique_ptr<QSettings> opened = OpenSettings(store);
    QSettings& settings = *opened;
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
    const std::unique_ptr<QSettings> opened = OpenSettings(store);
    QSettings& settings = *opened;
    settings.beginGroup(store.Group);
    const QByteArray geometry = settings.value("Geometry").toByteArray();
    // Empty geometry means nothing was saved, so the function returns before touching the window.
    if (geometry.isEmpty()) return false;
    w.restoreGeometry(geometry);
    // With a different version, restoreState refuses the stored state and the tool bars keep their
    // built layout, while the geometry is still applied.
    w.restoreState(settings.value("State").toByteArray(), kLayoutVersion);
    for (QSplitter* s : NamedSplitters(w)) {
        const QByteArray state = settings.value("Splitter/" + s->objectName()).toByteArray();
        if (!state.isEmpty()) s->restoreState(state);
    }
    return true;
}

QSize FittingWindowSize(QSize wanted, QSize available)
{
    // For example, with available 1920x1040 and wanted 1600x1200, room is 1904x992 and the result
    // is 1600x992. On a tiny screen the room never drops below 200x150.
    const QSize room(available.width() - kFrameAllowanceWidth, available.height() - kFrameAllowanceHeight);
    return wanted.boundedTo(room.expandedTo(QSize(200, 150)));
}

void ResizeToFitScreen(QWidget& w, QSize wanted)
{
    w.resize(w.screen() ? FittingWindowSize(wanted, w.screen()->availableGeometry().size()) : wanted);
}

} // namespace ff
