// The viewer's page: the current page drawn as a viewer shows it (no grid, hidden objects
// hidden, editable fields highlighted) at the zoom and the screen's pixel ratio, and filling in
// by mouse and keyboard: in-place editors for edit fields, check boxes, image choice, buttons.
#pragma once

#include "model/ViewScale.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

class QMenu;

namespace ff {

class TCSObject;
class TFieldEditor;
class TViewerDocument;

class TViewerPageView : public QWidget
{
    Q_OBJECT
public:
    TViewerPageView(TViewerDocument& doc, QWidget* parent = nullptr);
    ~TViewerPageView() override;

    TViewerDocument& Document() const { return FDoc; }
    double Zoom() const { return FZoom; }
    // Draws the page at the zoom (kept within MinZoom..MaxZoom); an open editor follows.
    void SetZoom(double dZoom);
    // The zoom and the screen's device pixel ratio the page is drawn at.
    TViewScale View() const;
    // Screen pixels (device-independent) per inch of the page.
    double PixelsPerInch() const;
    // The page, or the part of it in area (device pixels of the whole page), drawn anew as the
    // view draws it, at the device pixel ratio. The view itself draws only what shows.
    QImage PageImage(const QRect& area = QRect()) const;

    // Draws the current page again (after any change of the document).
    void Refresh();
    // A new document or page: the editor closes without committing, focus and hover reset.
    void DocumentReplaced();
    void ShowPage(int nPage);

    // The object's box on screen (P0 to P2, normalised).
    QRect FieldRect(const TCSObject& o) const;
    // Where an edit field's editor goes: over the drawn highlight band, at least one text line
    // of its font high, so that its text sits where the page draws it.
    QRect EditorRect(const TCSObject& o, int nLineHeight) const;
    // The top-most fillable object of the current page under p, or null.
    TCSObject* FillableAt(const QPoint& p) const;

    // What a click does: edit, toggle, choose an image or run a button.
    void Activate(TCSObject* o);
    bool BeginEdit(TCSObject* o);
    // Stores the editor's text; false (and the editor stays, text intact) when it is refused.
    bool CommitEdit();
    void CancelEdit();
    // Tab order: the next or previous fillable object, across pages; opens its editor when it
    // is an edit field.
    bool MoveFocus(bool bForward);

    // The image-select field's pop-up menu ("Choose Image...", "Remove Image").
    QMenu* ImageMenu(TCSObject* o);
    void RemoveImage(TCSObject* o);

    TCSObject* FocusedField() const { return FFocused; }
    TFieldEditor* Editor() const;
    const QString& LastRefusal() const { return FLastRefusal; }

    // Asks for an image file for an image-select field; empty when cancelled. Tests replace it.
    static std::function<QString(QWidget* parent)> ChooseImageFile;
    static QString DefaultChooseImageFile(QWidget* parent);

signals:
    void ZoomChanged(double dZoom);
    void PageShown(int nPage);
    void DocumentChanged();
    void StatusMessage(const QString& s);
    // The open editor's text changed (it is not the field's value until committed).
    void EditorTextChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool focusNextPrevChild(bool bNext) override;

private:
    // The widget takes the page's size at the zoom (1 x 1 for a page that cannot be drawn).
    void UpdatePageSize();
    // Draws the part of the page in area (device pixels) into img, reusing its buffer.
    void DrawArea(QImage& img, const QRect& area) const;
    // Puts the open editor over its field at the current scale, in the font of that scale.
    void PlaceEditor();
    void SetHover(TCSObject* o);
    void ChooseImage(TCSObject* o);
    void FocusChanged(QWidget* old, QWidget* now);
    void AfterChange();
    void ShowRefusal(const QString& sWhy);

    TViewerDocument& FDoc;
    double FZoom = 1.0;
    QSize FPageSize; // device pixels; empty when the page cannot be drawn
    QImage FImage;   // the part of the page in FImageArea, as last drawn
    QRect FImageArea;
    bool FImageValid = false;
    double FImageRatio = 0;
    TCSObject* FFocused = nullptr;
    TCSObject* FHover = nullptr;
    TCSObject* FPressed = nullptr;
    QPointer<TFieldEditor> FEditor;
    QString FLastRefusal;
    bool FCommitting = false;
};

} // namespace ff
