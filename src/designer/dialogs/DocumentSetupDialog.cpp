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
#include <QVBoxLayout>
#include <cmath>

namespace ff {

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
    m->setPlainText(lines.join('\n'));
}

QPushButton* PlainButton(const QString& s, QWidget* parent)
{
    auto* b = new QPushButton(s, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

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
    edWidth = new QLineEdit(sizeGroup);
    edHeight = new QLineEdit(sizeGroup);
    cmbUnits = new QComboBox(sizeGroup);
    cmbUnits->addItems({"Inches", "MM"});
    edGridSize = new QLineEdit(sizeGroup);
    edMarginSize = new QLineEdit(sizeGroup);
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

    connect(bOk, &QPushButton::clicked, this, &TfrmCSSetup::OkClick);
    connect(bCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bAddScript, &QPushButton::clicked, this, [this] {
        AddFileTo(mScriptFiles, "Script Files (*.js)|*.js|All Files (*.*)|*.*");
    });
    connect(bAddDataStore, &QPushButton::clicked, this, [this] {
        AddFileTo(mDataStoreFiles, "CSV Files (*.csv)|*.csv|All Files (*.*)|*.*");
    });
}

void TfrmCSSetup::AddFileTo(QPlainTextEdit* memo, const QString& sFilter)
{
    const QString sFile = OpenFileDialog(this, "Open", {}, QtFileFilter(sFilter));
    if (sFile.isEmpty()) return;
    QString text = memo->toPlainText();
    if (!text.isEmpty() && !text.endsWith('\n')) text += '\n';
    memo->setPlainText(text + sFile);
}

QString TfrmCSSetup::Validate() const
{
    double d = 0;
    if (!ReadUserNumber(edWidth->text(), d)) return "Width must be a number";
    if (!(d > 0)) return "Width must be larger than 0";
    if (!ReadUserNumber(edHeight->text(), d)) return "Height must be a number";
    if (!(d > 0)) return "Height must be larger than 0";
    if (!ReadUserNumber(edGridSize->text(), d)) return "Grid Size must be a number";
    if (!(d >= 0)) return "Grid Size must be 0 or larger";
    if (!ReadUserNumber(edMarginSize->text(), d)) return "Margin Size must be a number";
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
    const bool bMM = cs.SizeUnit == 1;
    dlg.cmbUnits->setCurrentIndex(bMM ? 1 : 0);
    auto show = [](QLineEdit* e, double d) { e->setText(ToQ(NumberToText(d))); };
    show(dlg.edWidth, bMM ? cs.WidthUserEntered : cs.Width);
    show(dlg.edHeight, bMM ? cs.HeightUserEntered : cs.Height);
    show(dlg.edGridSize, bMM ? cs.GridSizeUserEntered : cs.GridSize);
    show(dlg.edMarginSize, bMM ? cs.MarginSizeUserEntered : cs.MarginSize);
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
    double w = 0, h = 0, g = 0, m = 0;
    ReadUserNumber(dlg.edWidth->text(), w);
    ReadUserNumber(dlg.edHeight->text(), h);
    ReadUserNumber(dlg.edGridSize->text(), g);
    ReadUserNumber(dlg.edMarginSize->text(), m);
    const int nUnit = dlg.cmbUnits->currentIndex() == 1 ? 1 : 0;
    cs.Author = FromQ(dlg.edAuthor->text());
    cs.Description = FromQ(dlg.mDescription->toPlainText());
    cs.Revision = dlg.udRevision->value();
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
    if (w > 0 && w < 23 && h > 0 && h < 23) {
        cs.Width = w;
        cs.Height = h;
        cs.GridSize = g;
        cs.MarginSize = m;
        cs.SizeUnit = nUnit;
    } else {
        ShowInfo(parent, PageSizeMessage);
    }
    cs.ExternalScriptFiles = MemoLines(dlg.mScriptFiles);
    cs.EventOnLoad = FromQ(dlg.edOnOpen->text());
    cs.EventOnUpdate = FromQ(dlg.edOnUpdate->text());
    cs.EventOnPostUpdate = FromQ(dlg.edOnPostUpdate->text());
    cs.EventOnSaveData = FromQ(dlg.edOnSaveData->text());
    cs.DataStoreFiles = MemoLines(dlg.mDataStoreFiles);
}

} // namespace ff
