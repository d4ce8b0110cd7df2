// Edit menu: clipboard, delete, selection, alignment, spacing and stacking order.
#include "designer/app/CSDesignMain.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/panels/DesignerPanels.h"
#include "designer/panels/PropertyToolbars.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCSText.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/Bitmaps.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/KELDGraphics.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/modal/ModalInputs.h"

#include <Qsci/qsciscintillabase.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <cmath>

namespace ff {

namespace {

// A sheet change with the usual steps around it.
void Change(TfrmCSDesignMain& w, const std::function<void(TCharacterSheet&)>& f, bool bTree)
{
    w.Modify();
    f(w.Sheet());
    if (bTree) w.UpdateFieldListBox();
    w.RefreshDisplay();
}

void PasteClipboardText(TfrmCSDesignMain& w)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || data->text().isEmpty()) return;
    TCharacterSheetPage* page = w.Sheet().GetCurrentPage();
    w.Modify();
    auto o = std::make_unique<TCSText>();
    w.SetObjectSpecs(o.get());
    o->FText = data->text().toStdString();
    // The text's size on the canvas, with the font size in whole points as the canvas has it.
    int width = 0, height = 0;
    {
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        TQtGraphicsDevice dev(p, CS_DPI, CS_DPI);
        TKELDGraphics g(dev);
        g.FontName = o->FFontName;
        g.FontSize = float(std::lround(o->FFontSize) * CS_DPI / 72.0);
        g.FontBold = o->FFontBold;
        g.FontItalic = o->FFontItalic;
        g.MeasureText(o->FText, width, height);
    }
    o->AddPoint(0, 0);
    o->AddPoint(0, 0);
    o->AddPoint(double(width) / CS_DPI, double(height) / CS_DPI);
    o->AddPoint(0, 0);
    if (page) {
        page->Objects.push_back(std::move(o));
    }
    w.RefreshDisplay();
}

void PasteClipboardGraphic(TfrmCSDesignMain& w)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    const QImage img = qvariant_cast<QImage>(data->imageData());
    if (img.isNull()) return;
    w.Modify();
    TBitmap bmp;
    TMemoryStream png;
    if (QImageToBitmap(img, bmp) && SaveBitmapToStream(bmp, png, "placeholder.png"))
        w.Sheet().InsertImage(png);
    w.UpdateFieldListBox();
    w.RefreshDisplay();
}

void DeleteCommand(TfrmCSDesignMain& w, TPropertyToolbars* bars)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == w.ScriptEditor() || w.ScriptEditor()->isAncestorOf(focus))) {
        // What the Delete key does there. Not a synthetic key press: that would come back here
        // as the menu's shortcut.
        w.ScriptEditor()->SendScintilla(QsciScintillaBase::SCI_CLEAR);
        return;
    }
    if (QLineEdit* box = bars->FocusedFieldBox()) {
        if (box->hasSelectedText()) box->del(); // "clear": the selected text only
        return;
    }
    Change(w, [](TCharacterSheet& cs) { cs.DeleteSelected(); }, true);
}

} // namespace

void InstallEditCommands(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    QMenu* m = w.EditMenu();
    TPropertyToolbars* bars = &panels.Toolbars();
    auto sel = [&w](void (TCharacterSheet::*op)()) {
        return [&w, op] { Change(w, [op](TCharacterSheet& cs) { (cs.*op)(); }, false); };
    };
    AddCommand(m, "Cu&t", "Ctrl+X", [&w] {
        Change(w, [](TCharacterSheet& cs) { cs.CopySelectedToClipboard(true); }, true);
    });
    AddCommand(m, "&Copy", "Ctrl+C", [&w] { w.Sheet().CopySelectedToClipboard(false); });
    AddCommand(m, "&Paste", "Ctrl+V", [&w] {
        Change(w, [](TCharacterSheet& cs) { cs.Paste(); }, true);
        w.SyncSelectedToListBox();
    });
    QMenu* special = m->addMenu("Paste Special");
    QAction* aText = AddCommand(special, "Paste Clipboard Text", nullptr,
                         [&w] { PasteClipboardText(w); });
    QAction* aGraphic =
        AddCommand(special, "Paste Clipboard Graphic", nullptr, [&w] { PasteClipboardGraphic(w); });
    QObject::connect(special, &QMenu::aboutToShow, special, [aText, aGraphic] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        aGraphic->setEnabled(data && data->hasImage());
        aText->setEnabled(data && data->hasText());
    });
    AddCommand(m, "&Delete", "Del", [&w, bars] { DeleteCommand(w, bars); });
    m->addSeparator();
    AddCommand(m, "Select All", "Ctrl+A", [&w] {
        w.Sheet().SelectAll(true);
        w.SyncSelectedToListBox();
        w.RefreshDisplay();
    });
    AddCommand(m, "Select Inverse", "Ctrl+I", [&w] {
        w.Sheet().InvertSelection();
        w.RefreshDisplay();
    });
    AddCommand(m, "Select by Field Name....", nullptr, [&w] {
        const auto answer = InputBox(&w, "Select field by name", "Field Name", {});
        if (!answer || answer->isEmpty()) return;
        w.Sheet().SelectByName(answer->toStdString());
        w.SyncSelectedToListBox();
        w.RefreshDisplay(); // show what was found at once
    });
    m->addSeparator();
    QMenu* align = m->addMenu("Align");
    AddCommand(align, "Left Sides", nullptr, sel(&TCharacterSheet::AlignSelectedLeft));
    AddCommand(align, "Right Sides", nullptr, sel(&TCharacterSheet::AlignSelectedRight));
    AddCommand(align, "Top Sides", nullptr, sel(&TCharacterSheet::AlignSelectedTop));
    AddCommand(align, "Bottom Sides", nullptr, sel(&TCharacterSheet::AlignSelectedBottom));
    QMenu* space = m->addMenu("Space");
    AddCommand(space, "Equally Vertical", nullptr, sel(&TCharacterSheet::SpaceSelectedVert));
    AddCommand(space, "Equally Horizontal", nullptr, sel(&TCharacterSheet::SpaceSelectedHorz));
    m->addSeparator();
    AddCommand(m, "Move Forward", "Ctrl+F", sel(&TCharacterSheet::MoveSelectedForward));
    AddCommand(m, "Move Back", "Ctrl+B", sel(&TCharacterSheet::MoveSelectedBack));
    AddCommand(m, "Bring to Front", nullptr, sel(&TCharacterSheet::BringSelectedToFront));
    AddCommand(m, "Send to Back", nullptr, sel(&TCharacterSheet::SendSelectedToBack));
}

} // namespace ff
