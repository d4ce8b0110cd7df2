/*
 * Shows the starter sheets as a wrapping grid of first-page pictures with titles, path tooltips
 * and a description line below. FDescriptions gets one entry per sheet in the order of the list
 * items, so a row number indexes both FSheets and FDescriptions. Create accepts, and so does
 * activating an item. SelectedPath then gives the chosen file. Thumbnail draws each picture from a
 * sheet loaded off-screen with messages silenced.
 */
#include "designer/dialogs/NewFromTemplateDialog.h"

#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "support/MessageSink.h"
#include "support/imaging/Bitmap.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

namespace {

constexpr int kThumbWidth = 170;

// A template that cannot be read shows a grey page with a cross rather than vanishing.
QImage MissingPage(int nWidth)
{
    // The height is 11/8 of the width, a portrait page. For the 170-pixel thumbnail that is 233
    // pixels after integer division.
    QImage img(nWidth, nWidth * 11 / 8, QImage::Format_RGB32);
    img.fill(QColor(230, 230, 230));
    QPainter p(&img);
    p.setPen(QPen(QColor(160, 160, 160), 2));
    p.drawLine(0, 0, img.width(), img.height());
    p.drawLine(img.width(), 0, 0, img.height());
    return img;
}

class TSilentSink : public TMessageSink
{
public:
    // Drops every message, so a failed load reports nothing.
    void ShowMessage(const std::string&) override {}
};

} // namespace

TfrmNewFromTemplate::TfrmNewFromTemplate(QWidget* owner, std::vector<TStarterSheet> sheets)
    : TModalForm(owner), FSheets(std::move(sheets))
{
    setWindowTitle("New from Template");
    auto* intro = new QLabel(FSheets.empty() ? "No starter sheets are installed."
                                             : "Start a new sheet from one of these:",
                             this);
    lbTemplates = new QListWidget(this);
    lbTemplates->setViewMode(QListView::IconMode);
    lbTemplates->setMovement(QListView::Static);
    lbTemplates->setResizeMode(QListView::Adjust);
    lbTemplates->setWrapping(true);
    lbTemplates->setIconSize(QSize(kThumbWidth, kThumbWidth * 11 / 8));
    // Each cell leaves 30 pixels beside and 44 below the 170 x 233 icon for spacing and a wrapped
    // title, giving 200 x 277.
    lbTemplates->setGridSize(QSize(kThumbWidth + 30, kThumbWidth * 11 / 8 + 44));
    lbTemplates->setSpacing(6);
    lbTemplates->setWordWrap(true);
    for (const TStarterSheet& s : FSheets) {
        std::string sDescription;
        QImage img = Thumbnail(s.Path, kThumbWidth, &sDescription);
        if (img.isNull()) img = MissingPage(kThumbWidth);
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(img)),
                                         QString::fromStdString(s.Title), lbTemplates);
        item->setToolTip(QString::fromStdString(s.Path));
        // Pushed even when the picture failed, with an empty description, so the indexes stay in
        // step with the items.
        FDescriptions.push_back(sDescription);
    }
    lDescription = new QLabel(this);
    lDescription->setWordWrap(true);
    lDescription->setMinimumHeight(lDescription->fontMetrics().height() * 3);
    lDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    bCreate = new QPushButton("&Create", this);
    bCreate->setDefault(true);
    bCancel = new QPushButton("&Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bCreate);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lbTemplates, 1);
    layout->addWidget(lDescription);
    layout->addLayout(buttons);
    // Wide enough for three cells plus 50 (650) and tall enough for two picture rows plus 200
    // (666).
    resize(3 * (kThumbWidth + 30) + 50, kThumbWidth * 11 / 8 * 2 + 200);

    connect(lbTemplates, &QListWidget::currentRowChanged, this,
            &TfrmNewFromTemplate::SelectionChanged);
    connect(lbTemplates, &QListWidget::itemActivated, this, [this] {
        if (!SelectedPath().empty()) accept();
    });
    connect(bCreate, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    if (!FSheets.empty()) lbTemplates->setCurrentRow(0);
    // Called directly because with no sheets no row change is signalled. That leaves the
    // description empty and Create disabled.
    SelectionChanged();
}

std::string TfrmNewFromTemplate::SelectedPath() const
{
    const int n = lbTemplates->currentRow();
    return n >= 0 && n < static_cast<int>(FSheets.size()) ? FSheets[static_cast<size_t>(n)].Path
                                                          : std::string();
}

void TfrmNewFromTemplate::SelectionChanged()
{
    const int n = lbTemplates->currentRow();
    const bool bAny = n >= 0 && n < static_cast<int>(FSheets.size());
    lDescription->setText(bAny ? QString::fromStdString(FDescriptions[static_cast<size_t>(n)])
                               : QString());
    bCreate->setEnabled(bAny);
}

QImage TfrmNewFromTemplate::Thumbnail(const std::string& sPath, int nWidth,
                                      std::string* psDescription)
{
    // A damaged or newer file shows as a missing page, without a message box per file.
    TSilentSink sink;
    TMessageSink* previous = GetMessageSink();
    SetMessageSink(&sink);
    TCharacterSheet sheet;
    // Read as the designer reads, so that no sheet script runs for a picture.
    sheet.DesignMode = true;
    const bool bLoaded = sheet.LoadFromFile(sPath);
    // The previous sink is restored before the result is checked, so it also comes back when the
    // load fails.
    SetMessageSink(previous);
    if (!bLoaded) return {};
    if (psDescription) *psDescription = sheet.Description;
    // After loading, design mode and the grid are switched off so the picture matches what a
    // viewer draws rather than the designer's view.
    sheet.DesignMode = false;
    sheet.GridVisible = false;
    const std::unique_ptr<TBitmap> bmp = sheet.GetPageBitmap(0);
    if (!bmp) return {};
    // scaledToWidth keeps the aspect ratio, so the height follows the page's own shape.
    return BitmapToQImage(*bmp).scaledToWidth(nWidth, Qt::SmoothTransformation);
}

} // namespace ff
