// The "Position" toolbar: X, Y, width and height of the selection's common bounding box on the
// current page, in the sheet's unit (inches or millimetres). Typing a value and pressing Return
// (or leaving the box) moves or scales the selection to it as one undo step.
#pragma once

#include <QToolBar>

class QLabel;
class QLineEdit;

namespace ff {

class TDesignerDocument;
struct TDocumentChange;

class TPositionToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit TPositionToolbar(TDesignerDocument& doc, QWidget* parent = nullptr);

    // Shows the selection as it is now; typing not yet applied is dropped.
    void Refresh();

    QLineEdit* edX = nullptr;
    QLineEdit* edY = nullptr;
    QLineEdit* edWidth = nullptr;
    QLineEdit* edHeight = nullptr;
    QLabel* lUnit = nullptr;

private:
    void Apply(int nBox);
    void DocumentChanged(const TDocumentChange& c);

    TDesignerDocument& FDoc;
    QLineEdit* FBoxes[4] = {};
    bool FEdited[4] = {false, false, false, false};
};

} // namespace ff
