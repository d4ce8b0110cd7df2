/*
 * Wires a TPreviewValues into the main window. The renderer's AroundDraw wraps each draw in
 * WithValuesShown, every Updated redraws the window, and a checkable View action switches the
 * preview.
 */
#include "designer/preview/PreviewCommands.h"

#include "designer/app/CSDesignMain.h"
#include "designer/canvas/PageRenderer.h"
#include "designer/preview/PreviewValues.h"

#include <QAction>
#include <QMenu>

namespace ff {

TPreviewValues* InstallPreviewValues(TfrmCSDesignMain& w)
{
    auto* preview = new TPreviewValues(w.Document(), &w);
    w.Renderer().AroundDraw = [preview](TCharacterSheet& sh, const std::function<void()>& draw) {
        preview->WithValuesShown(sh, draw);
    };
    QObject::connect(preview, &TPreviewValues::Updated, &w, [&w] { w.RefreshDisplay(); });

    w.ViewMenu()->addSeparator();
    QAction* a = w.ViewMenu()->addAction("Preview &Values");
    a->setObjectName("actViewPreviewValues");
    a->setCheckable(true);
    a->setStatusTip("Show the values the viewer would compute in the fields");
    // The check state goes straight to SetActive, so the action starts unchecked with the preview
    // off.
    QObject::connect(a, &QAction::toggled, preview, &TPreviewValues::SetActive);
    return preview;
}

} // namespace ff
