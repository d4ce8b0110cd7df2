// Edit menu: clipboard, delete, selection, alignment, spacing and stacking order.
#include "designer/app/CSDesignMain.h"
#include "designer/commands/DesignerCommands.h"
#include "designer/document/DesignerDocument.h"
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

// An edit of the selected objects as one step.
void ChangeSelected(TfrmCSDesignMain& w, const QString& sStep,
                    const std::function<void(TCharacterSheet&)>& f)
{
    // The sheet reaches f through the edit, so the change is made inside the document's Edit.
    w.Document().Edit(sStep, esSelected, [&](TSheetEdit& e) { f(e.Sheet()); });
}

// One grid step, or an eighth of an inch without a grid.
double PasteStep(const TCharacterSheet& cs)
{
    // For example, with GridSize 0.25 and NextPasteOffset 2, the pasted objects move by 0.5.
    return cs.GridSize > 0 ? cs.GridSize : 0.125;
}

void Paste(TfrmCSDesignMain& w)
{
    TDesignerDocument& doc = w.Document();
    TCharacterSheetPage* page = doc.Sheet().GetCurrentPage();
    // With no page or an empty clipboard nothing happens, and the offset does not advance.
    if (!page || doc.Sheet().Clipboard.empty()) return;
    // Each paste lands one grid step further below and right of the copied objects.
    const double d = doc.NextPasteOffset * PasteStep(doc.Sheet());
    const bool bDone = doc.Edit("Paste %n", 0, [&](TSheetEdit& e) {
        // Counts the objects before the paste, so the ones appended from index n on are the pasted
        // ones to be moved.
        const std::size_t n = page->Objects.size();
        e.Sheet().Paste();
        for (std::size_t i = n; i < page->Objects.size(); ++i)
            page->Objects[i]->Move(d, d);
    });
    // The offset advances only when Edit reports the step as done.
    if (bDone) ++doc.NextPasteOffset;
}

void Copy(TfrmCSDesignMain& w, bool bCut)
{
    TDesignerDocument& doc = w.Document();
    if (bCut)
        doc.Edit("Cut %n", 0,
                 [](TSheetEdit& e) { e.Sheet().CopySelectedToClipboard(true, &e.Removed); });
    else
        doc.Sheet().CopySelectedToClipboard(false);
    // A copy is pasted beside its original, a cut one where it was.
    doc.NextPasteOffset = bCut ? 0 : 1;
}

void PasteClipboardText(TfrmCSDesignMain& w)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Empty text is not pasted.
    if (!data || !data->hasText() || data->text().isEmpty()) return;
    TCharacterSheetPage* page = w.Sheet().GetCurrentPage();
    auto o = std::make_unique<TCSText>();
    w.SetObjectSpecs(o.get());
    o->FText = data->text().toStdString();
    // The text's size on the canvas, with the font size in whole points as the canvas has it.
    int width = 0, height = 0;
    {
        // The 1×1 image exists only so that a painter can be opened for measuring.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&scratch);
        TQtGraphicsDevice dev(p, CS_DPI, CS_DPI);
        TKELDGraphics g(dev);
        g.FontName = o->FFontName;
        // The font size is rounded to whole points first, then converted to pixels at CS_DPI: for
        // example, 10.4 pt becomes 10 and then 10 * CS_DPI / 72 pixels.
        g.FontSize = float(std::lround(o->FFontSize) * CS_DPI / 72.0);
        g.FontBold = o->FFontBold;
        g.FontItalic = o->FFontItalic;
        g.MeasureText(o->FText, width, height);
    }
    o->AddPoint(0, 0);
    o->AddPoint(0, 0);
    // The measured pixel size goes back into sheet units through CS_DPI, in the third of the four
    // points.
    o->AddPoint(double(width) / CS_DPI, double(height) / CS_DPI);
    o->AddPoint(0, 0);
    // With no current page the new object is discarded.
    if (page)
        w.Document().Edit("Paste text", 0,
                          [&](TSheetEdit&) { page->Objects.push_back(std::move(o)); });
}

void PasteClipboardGraphic(TfrmCSDesignMain& w)
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    const QImage img = qvariant_cast<QImage>(data->imageData());
    // qvariant_cast can yield a null image, for example when the data cannot be converted.
    if (img.isNull()) return;
    TBitmap bmp;
    TMemoryStream png;
    // If either conversion fails, no picture is inserted and no step is made.
    if (QImageToBitmap(img, bmp) && SaveBitmapToStream(bmp, png, "placeholder.png"))
        w.Document().Edit("Paste picture", 0, [&](TSheetEdit& e) { e.Sheet().InsertImage(png); });
}

void DeleteCommand(TfrmCSDesignMain& w, TPropertyToolbars* bars)
{
    QWidget* focus = QApplication::focusWidget();
    // Applies when the focus is on the script editor or on any child of it.
    if (focus && (focus == w.ScriptEditor() || w.ScriptEditor()->isAncestorOf(focus))) {
        // What the Delete key does there. Not a synthetic key press: that would come back here
        // as the menu's shortcut.
        w.ScriptEditor()->SendScintilla(QsciScintillaBase::SCI_CLEAR);
        return;
    }
    // A focused field box takes the Delete command; with no text selected nothing happens, and no
    // objects are deleted.
    if (QLineEdit* box = bars->FocusedFieldBox()) {
        if (box->hasSelectedText()) box->del(); // "clear": the selected text only
        return;
    }
    w.Document().Edit("Delete %n", 0,
                      [](TSheetEdit& e) { e.Sheet().DeleteSelected(&e.Removed); });
}

void SelectBy(TfrmCSDesignMain& w, const std::function<void(TCharacterSheet&)>& f)
{
    // Only the selection changes, through the document's ChangeSelection.
    w.Document().ChangeSelection(f);
}

} // namespace

void InstallEditCommands(TfrmCSDesignMain& w, TDesignerPanels& panels)
{
    QMenu* m = w.EditMenu();
    TPropertyToolbars* bars = &panels.Toolbars();
    // Builds an action callback that calls one of the sheet's methods on the selection; w is
    // captured by reference, so the window must outlive its menus.
    auto sel = [&w](const char* sStep, void (TCharacterSheet::*op)()) {
        return [&w, sStep, op] { ChangeSelected(w, sStep, [op](TCharacterSheet& cs) { (cs.*op)(); }); };
    };
    // Stacking order changes no object, only where it lies in its page's list.
    auto order = [&w](const char* sStep, void (TCharacterSheet::*op)()) {
        // Unlike sel, this passes 0 rather than esSelected to Edit.
        return [&w, sStep, op] { w.Document().Edit(sStep, 0, [op](TSheetEdit& e) { (e.Sheet().*op)(); }); };
    };
    AddCommand(m, "actEditCut", "Cu&t", "Ctrl+X", [&w] { Copy(w, true); });
    AddCommand(m, "actEditCopy", "&Copy", "Ctrl+C", [&w] { Copy(w, false); });
    AddCommand(m, "actEditPaste", "&Paste", "Ctrl+V", [&w] { Paste(w); });
    QMenu* special = AddSubmenu(m, "menuPasteSpecial", "Paste Special");
    QAction* aText = AddCommand(special, "actEditPasteText", "Paste Clipboard Text", nullptr,
                                [&w] { PasteClipboardText(w); });
    QAction* aGraphic = AddCommand(special, "actEditPasteGraphic", "Paste Clipboard Graphic",
                                   nullptr, [&w] { PasteClipboardGraphic(w); });
    // The clipboard can change at any time, so the two entries are enabled afresh each time the
    // submenu opens.
    QObject::connect(special, &QMenu::aboutToShow, special, [aText, aGraphic] {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        aGraphic->setEnabled(data && data->hasImage());
        aText->setEnabled(data && data->hasText());
    });
    AddCommand(m, "actEditDelete", "&Delete", "Del", [&w, bars] { DeleteCommand(w, bars); });
    m->addSeparator();
    AddCommand(m, "actEditSelectAll", "Select All", "Ctrl+A",
               [&w] { SelectBy(w, [](TCharacterSheet& cs) { cs.SelectAll(true); }); });
    AddCommand(m, "actEditSelectInverse", "Select Inverse", "Ctrl+I",
               [&w] { SelectBy(w, [](TCharacterSheet& cs) { cs.InvertSelection(); }); });
    AddCommand(m, "actEditSelectByName", "Select by Field Name....", nullptr, [&w] {
        const auto answer = InputBox(&w, "Select field by name", "Field Name", {});
        // Both a cancelled box and an empty answer leave the selection unchanged.
        if (!answer || answer->isEmpty()) return;
        // The lambda captures this string by reference, which is valid because SelectBy calls it
        // before returning.
        const std::string sName = answer->toStdString();
        SelectBy(w, [&](TCharacterSheet& cs) { cs.SelectByName(sName); });
    });
    m->addSeparator();
    QMenu* align = AddSubmenu(m, "menuAlign", "Align");
    AddCommand(align, "actAlignLeft", "Left Sides", nullptr,
               sel("Align left sides", &TCharacterSheet::AlignSelectedLeft));
    AddCommand(align, "actAlignRight", "Right Sides", nullptr,
               sel("Align right sides", &TCharacterSheet::AlignSelectedRight));
    AddCommand(align, "actAlignTop", "Top Sides", nullptr,
               sel("Align top sides", &TCharacterSheet::AlignSelectedTop));
    AddCommand(align, "actAlignBottom", "Bottom Sides", nullptr,
               sel("Align bottom sides", &TCharacterSheet::AlignSelectedBottom));
    align->addSeparator();
    AddCommand(align, "actAlignHorzCentres", "Horizontal Centres", nullptr,
               sel("Align horizontal centres", &TCharacterSheet::AlignSelectedHorzCentres));
    AddCommand(align, "actAlignVertCentres", "Vertical Centres", nullptr,
               sel("Align vertical centres", &TCharacterSheet::AlignSelectedVertCentres));
    align->addSeparator();
    AddCommand(align, "actAlignSameWidth", "Same Width", nullptr,
               sel("Same width", &TCharacterSheet::SizeSelectedSameWidth));
    AddCommand(align, "actAlignSameHeight", "Same Height", nullptr,
               sel("Same height", &TCharacterSheet::SizeSelectedSameHeight));
    QMenu* space = AddSubmenu(m, "menuSpace", "Space");
    AddCommand(space, "actSpaceVert", "Equally Vertical", nullptr,
               sel("Space equally vertical", &TCharacterSheet::SpaceSelectedVert));
    AddCommand(space, "actSpaceHorz", "Equally Horizontal", nullptr,
               sel("Space equally horizontal", &TCharacterSheet::SpaceSelectedHorz));
    m->addSeparator();
    AddCommand(m, "actEditMoveForward", "Move Forward", "Ctrl+F",
               order("Move forward", &TCharacterSheet::MoveSelectedForward));
    AddCommand(m, "actEditMoveBack", "Move Back", "Ctrl+B",
               order("Move back", &TCharacterSheet::MoveSelectedBack));
    AddCommand(m, "actEditBringToFront", "Bring to Front", nullptr,
               order("Bring to front", &TCharacterSheet::BringSelectedToFront));
    AddCommand(m, "actEditSendToBack", "Send to Back", nullptr,
               order("Send to back", &TCharacterSheet::SendSelectedToBack));
}

} // namespace ff
