/*
 * Builds the Document Setup dialog and moves a sheet's settings into and out of it.
 * FillDocumentSetup loads the sheet through ShowPageSize, which stores each size box's exact value
 * beside its shown text. UnitChosen, PaperChosen and MatchPaper keep the paper list, the units and
 * the width and height in step as the user edits. SizeNumber reads a box as its exact value while
 * its text is untouched, so conversions lose no digits. OkClick accepts only when Validate finds
 * no error, and ApplyDocumentSetup then writes back, converting millimetres to inches and refusing
 * pages outside the size limit.
 */
#include "designer/dialogs/DocumentSetupDialog.h"

#include "model/ClassCharSheet.h"
#include "support/Files.h"
#include "support/Numbers.h"
#include "support/Text.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/modal/ModalInputs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ff {

// Shown by ApplyDocumentSetup when the width or height in inches is not above 0 and below 23.
const char* const PageSizeMessage =
    "Page size could not be set.  Please ensure your page size is not too large.  Maximum page "
    "size is approximately 22x22 inches";

namespace {

QString ToQ(const std::string& s) { return QString::fromStdString(s); }
std::string FromQ(const QString& s) { return s.toStdString(); }

// A memo's lines joined with CR LF after each, as the sheet keeps its file lists.
std::string MemoLines(const QPlainTextEdit* m)
{
    return JoinLinesCrLf(SplitLines(m->toPlainText().toStdString()));
}

void SetMemoLines(QPlainTextEdit* m, const std::string& s)
{
    QStringList lines;
    for (const std::string& line : SplitLines(s))
        lines << ToQ(line);
    // The reverse of MemoLines: stored lines are shown one per memo line.
    m->setPlainText(lines.join('\n'));
}

QPushButton* PlainButton(const QString& s, QWidget* parent)
{
    auto* b = new QPushButton(s, parent);
    b->setAutoDefault(false);
    return b;
}

constexpr double kMMPerInch = 25.4;
// Sizes closer than this (inches, about a quarter millimetre) are the same paper.
constexpr double kPaperTolerance = 0.01;
// Qt::UserRole is the role addItem and insertItem store their data under, and itemData reads it by
// default, so the QSizeF given there is read back under this role.
constexpr int kRoleInches = Qt::UserRole;    // QSizeF, portrait for the common sizes
constexpr int kRoleOwn = Qt::UserRole + 1;   // the sheet's own size, kept as it is

// Width and Height are millimetres when MM is set, inches otherwise.
struct TPaper
{
    const char* Name;
    double Width, Height; // portrait
    bool MM;
};
const TPaper kPapers[] = {
    {"A3", 297, 420, true},    {"A4", 210, 297, true},   {"A5", 148, 210, true},
    {"Letter", 8.5, 11, false}, {"Legal", 8.5, 14, false},
};

// nUnit 1 labels the size in mm; any other value labels it in inches.
QString SizeText(double w, double h, int nUnit)
{
    return ToQ(NumberToText(w)) + QString::fromUtf8(" \u00d7 ") + ToQ(NumberToText(h)) +
           (nUnit == 1 ? " mm" : " in");
}

// A size for showing: millimetres to 0.001, inches to 0.0001.
double Rounded(double d, int nUnit)
{
    // 215.90000000000001 mm becomes 215900 thousandths and comes back as 215.9; 8.50000004 in
    // becomes 85000 ten-thousandths and comes back as 8.5.
    const double f = nUnit == 1 ? 1000 : 10000;
    return std::round(d * f) / f;
}

bool Near(double a, double b)
{
    return std::fabs(a - b) < kPaperTolerance;
}

// The same size standing or turned.
bool SamePaper(double w, double h, QSizeF p)
{
    // Both orientations count, so 11 × 8.5 in is Letter as well as 8.5 × 11.
    return (Near(w, p.width()) && Near(h, p.height())) ||
           (Near(w, p.height()) && Near(h, p.width()));
}

} // namespace

// Needs the text to pass IsFloatText, to convert, and to give a finite number, so infinity and NaN
// are refused.
bool ReadUserNumber(const QString& s, double& d)
{
    const std::string t = s.toStdString();
    if (!IsFloatText(t) || !TryTextToNumber(t, d)) return false;
    return std::isfinite(d);
}

TfrmCSSetup::TfrmCSSetup(QWidget* owner) : TModalForm(owner)
{
    setWindowTitle("Document Setup");
    Tabs = new QTabWidget(this);

    // Page Properties
    auto* page = new QWidget;
    auto* sizeGroup = new QGroupBox("Page Size", page);
    auto* sizeForm = new QFormLayout(sizeGroup);
    cmbPaper = new QComboBox(sizeGroup);
    // The placeholder shows when MatchPaper sets index -1, that is, when no entry fits.
    cmbPaper->setPlaceholderText("Custom");
    for (const TPaper& p : kPapers) {
        // Metric papers are stored in inches for comparing: A4 becomes 210/25.4 ≈ 8.2677 by
        // 297/25.4 ≈ 11.6929.
        const double f = p.MM ? 1 / kMMPerInch : 1;
        cmbPaper->addItem(QString(p.Name) + " (" + SizeText(p.Width, p.Height, p.MM ? 1 : 0) + ")",
                          QSizeF(p.Width * f, p.Height * f));
    }
    edWidth = new QLineEdit(sizeGroup);
    edHeight = new QLineEdit(sizeGroup);
    cmbUnits = new QComboBox(sizeGroup);
    cmbUnits->addItems({"Inches", "MM"});
    edGridSize = new QLineEdit(sizeGroup);
    edMarginSize = new QLineEdit(sizeGroup);
    sizeForm->addRow("Paper:", cmbPaper);
    sizeForm->addRow("Width:", edWidth);
    sizeForm->addRow("Height:", edHeight);
    sizeForm->addRow("Units:", cmbUnits);
    sizeForm->addRow("Grid Size:", edGridSize);
    sizeForm->addRow("Margin Size:", edMarginSize);
    auto* infoGroup = new QGroupBox("Document Info", page);
    auto* infoForm = new QFormLayout(infoGroup);
    edAuthor = new QLineEdit(infoGroup);
    mDescription = new QPlainTextEdit(infoGroup);
    mDescription->setMaximumHeight(90);
    udRevision = new QSpinBox(infoGroup);
    udRevision->setRange(0, 32767);
    // The spin box's text is read-only, so the revision changes only through the arrows, within 0
    // to 32767.
    if (auto* box = udRevision->findChild<QLineEdit*>()) box->setReadOnly(true);
    infoForm->addRow("Author:", edAuthor);
    infoForm->addRow("Description:", mDescription);
    infoForm->addRow("Revision:", udRevision);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->addWidget(sizeGroup);
    pageLayout->addWidget(infoGroup, 1);
    Tabs->addTab(page, "Page Properties");

    // Script Configuration
    auto* script = new QWidget;
    auto* filesGroup = new QGroupBox("Included External Script Files", script);
    mScriptFiles = new QPlainTextEdit(filesGroup);
    bAddScript = PlainButton("Add...", filesGroup);
    auto* filesLayout = new QVBoxLayout(filesGroup);
    filesLayout->addWidget(mScriptFiles);
    filesLayout->addWidget(bAddScript, 0, Qt::AlignRight);
    auto* eventsGroup = new QGroupBox("Script Events", script);
    auto* eventsForm = new QFormLayout(eventsGroup);
    edOnOpen = new QLineEdit(eventsGroup);
    edOnUpdate = new QLineEdit(eventsGroup);
    edOnPostUpdate = new QLineEdit(eventsGroup);
    edOnSaveData = new QLineEdit(eventsGroup);
    eventsForm->addRow("On Open:", edOnOpen);
    eventsForm->addRow("On Update:", edOnUpdate);
    eventsForm->addRow("On Post Update:", edOnPostUpdate);
    eventsForm->addRow("On Save Data:", edOnSaveData);
    eventsForm->addRow(new QLabel("Function or Subroutine to execute for event", eventsGroup));
    auto* scriptLayout = new QVBoxLayout(script);
    scriptLayout->addWidget(filesGroup);
    scriptLayout->addWidget(eventsGroup);
    Tabs->addTab(script, "Script Configuration");

    // DataStores
    auto* stores = new QWidget;
    auto* storesGroup = new QGroupBox("DataStore Files", stores);
    mDataStoreFiles = new QPlainTextEdit(storesGroup);
    bAddDataStore = PlainButton("Add...", storesGroup);
    auto* storesGroupLayout = new QVBoxLayout(storesGroup);
    storesGroupLayout->addWidget(mDataStoreFiles);
    storesGroupLayout->addWidget(bAddDataStore, 0, Qt::AlignRight);
    auto* storesLayout = new QVBoxLayout(stores);
    storesLayout->addWidget(storesGroup);
    Tabs->addTab(stores, "DataStores");

    bOk = PlainButton("&Ok", this);
    bCancel = PlainButton("&Cancel", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bOk);
    buttons->addWidget(bCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Tabs);
    layout->addLayout(buttons);
    resize(620, 400);

    // FSizes keeps this order (width, height, grid, margin); ShowPageSize's values array and
    // PaperChosen's FSizes[0] and FSizes[1] rely on it.
    const std::array<QLineEdit*, 4> boxes = {edWidth, edHeight, edGridSize, edMarginSize};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        FSizes[i].Edit = boxes[i];
    connect(cmbUnits, &QComboBox::currentIndexChanged, this, &TfrmCSSetup::UnitChosen);
    // activated fires only on a user choice, not on setCurrentIndex, so MatchPaper setting the
    // index does not run PaperChosen.
    connect(cmbPaper, &QComboBox::activated, this, &TfrmCSSetup::PaperChosen);
    for (QLineEdit* e : {edWidth, edHeight})
        connect(e, &QLineEdit::textEdited, this, &TfrmCSSetup::MatchPaper);
    connect(bOk, &QPushButton::clicked, this, &TfrmCSSetup::OkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bAddScript, &QPushButton::clicked, this, [this] {
        AddFileTo(mScriptFiles, "Script Files (*.js)|*.js|All Files (*.*)|*.*");
    });
    connect(bAddDataStore, &QPushButton::clicked, this, [this] {
        AddFileTo(mDataStoreFiles, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
    });
}

// Appends the chosen path on a line of its own, adding a newline only when the text has none at
// its end; a cancelled dialog leaves the memo as it was.
void TfrmCSSetup::AddFileTo(QPlainTextEdit* memo, const QString& sFilter)
{
    const QString sFile = OpenFileDialog(this, "Open", {}, QtFileFilter(sFilter));
    if (sFile.isEmpty()) return;
    QString text = memo->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    memo->setPlainText(text + sFile);
}

void TfrmCSSetup::SetSize(TSizeBox& box, double d)
{
    // A converted value that rounds to a short number (8.5 in = 215.9 mm) is that number, so
    // that switching units back and forth gives back what was there.
    const double r = Rounded(d, FUnit);
    // 8.5 in × 25.4 = 215.89999999999998 rounds to 215.9 within the tolerance, so Exact is 215.9.
    // One third of an inch shows as 0.3333, but the difference is too large, so Exact keeps every
    // digit of d.
    box.Exact = std::fabs(r - d) <= 1e-9 * std::max(1.0, std::fabs(d)) ? r : d;
    box.Shown = ToQ(NumberToText(r));
    box.Edit->setText(box.Shown);
}

// A box's stored exact value counts only while its text still equals what was put there. Any typed
// change makes the text be parsed instead, and an empty Shown never matches.
bool TfrmCSSetup::SizeNumber(const QLineEdit* e, double& d) const
{
    for (const TSizeBox& box : FSizes)
        if (box.Edit == e && !box.Shown.isEmpty() && e->text() == box.Shown) {
            d = box.Exact;
            return true;
        }
    return ReadUserNumber(e->text(), d);
}

void TfrmCSSetup::ShowPageSize(int nUnit, double dWidth, double dHeight, double dGrid,
                               double dMargin)
{
    {
        // Blocked so that setting the unit does not run UnitChosen, which would convert the old
        // values in the boxes.
        const QSignalBlocker block(cmbUnits);
        FUnit = nUnit == 1 ? 1 : 0;
        cmbUnits->setCurrentIndex(FUnit);
    }
    const double values[] = {dWidth, dHeight, dGrid, dMargin};
    for (std::size_t i = 0; i < FSizes.size(); ++i) {
        // Shown as stored, with every digit.
        FSizes[i].Exact = values[i];
        FSizes[i].Shown = ToQ(NumberToText(values[i]));
        FSizes[i].Edit->setText(FSizes[i].Shown);
    }
    // The sheet's own size leads the list when it is none of the common ones.
    for (int i = cmbPaper->count() - 1; i >= 0; --i)
        if (cmbPaper->itemData(i, kRoleOwn).toBool()) cmbPaper->removeItem(i);
    const double f = FUnit == 1 ? 1 / kMMPerInch : 1;
    const QSizeF own(dWidth * f, dHeight * f);
    bool bCommon = false;
    for (int i = 0; i < cmbPaper->count(); ++i)
        bCommon = bCommon || SamePaper(own.width(), own.height(), cmbPaper->itemData(i).toSizeF());
    // A positive size that fits no common paper gets its own entry at the top, marked with
    // kRoleOwn so the next call removes it.
    if (!bCommon && dWidth > 0 && dHeight > 0) {
        cmbPaper->insertItem(0, "This sheet (" + SizeText(dWidth, dHeight, FUnit) + ")", own);
        cmbPaper->setItemData(0, true, kRoleOwn);
    }
    MatchPaper();
}

void TfrmCSSetup::UnitChosen(int nUnit)
{
    nUnit = nUnit == 1 ? 1 : 0;
    if (nUnit == FUnit) return;
    // The factor maps the values in the boxes into the new unit: 8.5 in becomes 215.9 mm, and
    // switching back gives 8.5 again through SizeNumber's exact values.
    const double f = nUnit == 1 ? kMMPerInch : 1 / kMMPerInch;
    FUnit = nUnit;
    for (TSizeBox& box : FSizes) {
        double d = 0;
        // A box without a number is left for the checks to report.
        if (SizeNumber(box.Edit, d)) SetSize(box, d * f);
    }
    MatchPaper();
}

// Sets width and height from the chosen entry, converted into the current unit; n < 0 means no
// entry and is ignored. The boxes are filled with setText, so the choice is not matched again
// afterwards.
void TfrmCSSetup::PaperChosen(int n)
{
    if (n < 0) return;
    const QSizeF p = cmbPaper->itemData(n, kRoleInches).toSizeF();
    double w = p.width(), h = p.height();
    // A common size keeps the orientation of the page shown.
    double wNow = 0, hNow = 0;
    // With 11 × 8.5 in shown, choosing Letter swaps to 11 × 8.5; the sheet's own entry is used as
    // stored, without turning.
    if (!cmbPaper->itemData(n, kRoleOwn).toBool() && SizeNumber(edWidth, wNow) &&
        SizeNumber(edHeight, hNow) && wNow > hNow)
        std::swap(w, h);
    const double f = FUnit == 1 ? kMMPerInch : 1;
    SetSize(FSizes[0], w * f);
    SetSize(FSizes[1], h * f);
}

// Selects the first entry that fits the current width and height; when either box does not parse
// or nothing fits, the index is -1 and the placeholder shows.
void TfrmCSSetup::MatchPaper()
{
    double w = 0, h = 0;
    int nFound = -1;
    if (SizeNumber(edWidth, w) && SizeNumber(edHeight, h)) {
        const double f = FUnit == 1 ? 1 / kMMPerInch : 1;
        for (int i = 0; i < cmbPaper->count() && nFound < 0; ++i) {
            const QSizeF p = cmbPaper->itemData(i, kRoleInches).toSizeF();
            // The sheet's own size matches only as it is, not turned.
            const bool bOwn = cmbPaper->itemData(i, kRoleOwn).toBool();
            if (bOwn ? Near(w * f, p.width()) && Near(h * f, p.height())
                     : SamePaper(w * f, h * f, p))
                nFound = i;
        }
    }
    cmbPaper->setCurrentIndex(nFound);
}

// Returns the first failing check's message, or an empty string when all pass. Sizes are checked
// in box order, then each non-blank, trimmed script file line must name an existing file.
QString TfrmCSSetup::Validate() const
{
    double d = 0;
    if (!SizeNumber(edWidth, d)) return "Width must be a number";
    if (!(d > 0)) return "Width must be larger than 0";
    if (!SizeNumber(edHeight, d)) return "Height must be a number";
    if (!(d > 0)) return "Height must be larger than 0";
    if (!SizeNumber(edGridSize, d)) return "Grid Size must be a number";
    if (!(d >= 0)) return "Grid Size must be 0 or larger";
    if (!SizeNumber(edMarginSize, d)) return "Margin Size must be a number";
    if (!(d >= 0)) return "Margin Size must be 0 or larger";
    for (const std::string& line : SplitLines(mScriptFiles->toPlainText().toStdString())) {
        const std::string sName = Trim(line);
        if (!sName.empty() && !FileExists(sName))
            return "included script file does not exist: " + ToQ(sName);
    }
    return {};
}

void TfrmCSSetup::OkClick()
{
    const QString sError = Validate();
    if (!sError.isEmpty()) {
        ShowInfo(this, sError);
        return;
    }
    accept();
}

void FillDocumentSetup(TfrmCSSetup& dlg, const TCharacterSheet& cs)
{
    // Millimetre sheets show the values as the user entered them; inch sheets show the stored
    // sizes, which are already in inches.
    const bool bMM = cs.SizeUnit == 1;
    if (bMM)
        dlg.ShowPageSize(1, cs.WidthUserEntered, cs.HeightUserEntered, cs.GridSizeUserEntered,
                         cs.MarginSizeUserEntered);
    else
        dlg.ShowPageSize(0, cs.Width, cs.Height, cs.GridSize, cs.MarginSize);
    dlg.edAuthor->setText(ToQ(cs.Author));
    dlg.mDescription->setPlainText(ToQ(cs.Description));
    dlg.udRevision->setValue(cs.Revision);
    SetMemoLines(dlg.mScriptFiles, cs.ExternalScriptFiles);
    dlg.edOnOpen->setText(ToQ(cs.EventOnLoad));
    dlg.edOnUpdate->setText(ToQ(cs.EventOnUpdate));
    dlg.edOnPostUpdate->setText(ToQ(cs.EventOnPostUpdate));
    dlg.edOnSaveData->setText(ToQ(cs.EventOnSaveData));
    SetMemoLines(dlg.mDataStoreFiles, cs.DataStoreFiles);
}

void ApplyDocumentSetup(const TfrmCSSetup& dlg, TCharacterSheet& cs, QWidget* parent)
{
    // The sizes are read as OkClick's Validate passed them; a box that did not parse leaves its 0.
    double w = 0, h = 0, g = 0, m = 0;
    dlg.SizeNumber(dlg.edWidth, w);
    dlg.SizeNumber(dlg.edHeight, h);
    dlg.SizeNumber(dlg.edGridSize, g);
    dlg.SizeNumber(dlg.edMarginSize, m);
    const int nUnit = dlg.cmbUnits->currentIndex() == 1 ? 1 : 0;
    cs.Author = FromQ(dlg.edAuthor->text());
    cs.Description = FromQ(dlg.mDescription->toPlainText());
    cs.Revision = dlg.udRevision->value();
    // The entered values are kept in the chosen unit, before any conversion.
    cs.WidthUserEntered = w;
    cs.HeightUserEntered = h;
    cs.GridSizeUserEntered = g;
    cs.MarginSizeUserEntered = m;
    if (nUnit == 1) {
        w /= 25.4;
        h /= 25.4;
        g /= 25.4;
        m /= 25.4;
    }
    // The limit applies in inches: 600 mm is about 23.62 in, so it is refused with
    // PageSizeMessage. The sheet's Width, Height, GridSize, MarginSize and SizeUnit then stay as
    // they were, while the other settings below are still written.
    if (w > 0 && w < 23 && h > 0 && h < 23) {
        cs.Width = w;
        cs.Height = h;
        cs.GridSize = g;
        cs.MarginSize = m;
        cs.SizeUnit = nUnit;
    } else {
        ShowInfo(parent, PageSizeMessage);
    }
    // Lists are stored through MemoLines, one CR LF after each line.
    cs.ExternalScriptFiles = MemoLines(dlg.mScriptFiles);
    cs.EventOnLoad = FromQ(dlg.edOnOpen->text());
    cs.EventOnUpdate = FromQ(dlg.edOnUpdate->text());
    cs.EventOnPostUpdate = FromQ(dlg.edOnPostUpdate->text());
    cs.EventOnSaveData = FromQ(dlg.edOnSaveData->text());
    cs.DataStoreFiles = MemoLines(dlg.mDataStoreFiles);
}

} // namespace ff
