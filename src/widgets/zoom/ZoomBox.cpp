#include "widgets/zoom/ZoomBox.h"

#include "widgets/zoom/ZoomLevels.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ff {

namespace {

// Item data of the two fit entries; levels carry their zoom.
const char* const kFitWidth = "fit-width";
const char* const kFitPage = "fit-page";

} // namespace

TZoomBox::TZoomBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName("zoomBox");
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setToolTip("Zoom");
    // The keyboard belongs to the page; the box takes the focus only when clicked.
    setFocusPolicy(Qt::ClickFocus);
    for (double z : ZoomLevels())
        addItem(ZoomText(z), z);
    insertSeparator(count());
    addItem("Fit Width", kFitWidth);
    addItem("Fit Page", kFitPage);
    setMinimumContentsLength(6);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TZoomBox::Chosen);
    // Enter is taken before the combo box sees it, so that a typed zoom is not also
    // matched against the items.
    lineEdit()->installEventFilter(this);
    ShowZoom(1.0);
}

void TZoomBox::ShowZoom(double dZoom)
{
    FShown = dZoom;
    const QSignalBlocker block(this);
    setCurrentIndex(-1);
    setEditText(ZoomText(dZoom));
}

void TZoomBox::Chosen(int n)
{
    const QVariant v = itemData(n);
    if (v.toString() == kFitWidth) {
        emit FitWidthRequested();
    } else if (v.toString() == kFitPage) {
        emit FitPageRequested();
    } else if (v.canConvert<double>()) {
        emit ZoomRequested(v.toDouble());
    }
    // The owner shows the zoom it settled on; until then the box shows the last one.
    ShowZoom(FShown);
}

bool TZoomBox::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Typed();
            return true;
        }
        if (k == Qt::Key_Escape) {
            ShowZoom(FShown);
            return true;
        }
    }
    return QComboBox::eventFilter(o, e);
}

void TZoomBox::Typed()
{
    if (const auto z = ParseZoomText(currentText())) emit ZoomRequested(*z);
    ShowZoom(FShown);
}

} // namespace ff
