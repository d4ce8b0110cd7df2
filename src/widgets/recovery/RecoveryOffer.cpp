/*
 * Builds the start-up dialog that lists recovery copies left by processes that are gone, and
 * drives the restore. OfferRecovery asks the store of the given TAutoRecovery for its program's
 * orphans, shows them in TfrmRecoveryOffer, rereads the chosen copy's bytes and hands them to the
 * caller's restore function. The dialog keeps FCopies and the list rows in step, so row n is
 * always copy n. Only a restore that succeeds calls Adopt; a copy that cannot be read or restored
 * is reported, and its file stays on disk for the next start.
 */
#include "widgets/recovery/RecoveryOffer.h"

#include "widgets/modal/ModalHook.h"
#include "widgets/recovery/AutoRecovery.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace ff {

TfrmRecoveryOffer::TfrmRecoveryOffer(std::vector<TRecoveryCopy> copies, QWidget* parent)
    : QDialog(parent), FCopies(std::move(copies))
{
    setObjectName("frmRecoveryOffer");
    setWindowTitle("Recover Unsaved Work");
    auto* intro = new QLabel(
        "The program ended before this work was saved. Restore it to go on where it stopped, "
        "discard it, or decide later (it is offered again at the next start).",
        this);
    intro->setWordWrap(true);
    lbCopies = new QListWidget(this);
    lbCopies->setObjectName("lbCopies");
    for (const TRecoveryCopy& c : FCopies)
        lbCopies->addItem(Describe(c));
    // Orphans returns the copies newest first, so when the dialog comes from OfferRecovery the
    // newest copy is preselected and Restore works at once.
    lbCopies->setCurrentRow(0);
    auto* buttons = new QDialogButtonBox(this);
    btnRestore = buttons->addButton("&Restore", QDialogButtonBox::AcceptRole);
    btnDiscard = buttons->addButton("&Discard", QDialogButtonBox::DestructiveRole);
    btnLater = buttons->addButton("&Later", QDialogButtonBox::RejectRole);
    btnRestore->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(lbCopies, 1);
    layout->addWidget(buttons);
    resize(560, 300);

    // The row is recorded before accepting; with no current row (-1) the dialog stays open and
    // Chosen stays null.
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        FChosen = lbCopies->currentRow();
        if (FChosen >= 0) accept();
    });
    connect(btnDiscard, &QPushButton::clicked, this, &TfrmRecoveryOffer::DiscardSelected);
    connect(btnLater, &QPushButton::clicked, this, &QDialog::reject);
    // A double click goes through the same Restore handler, which takes the current row.
    connect(lbCopies, &QListWidget::itemDoubleClicked, btnRestore, &QPushButton::click);
}

// Gives the title, then an indented line with the file and the time. For example, a copy titled
// "Report" whose document is /work/r.ff reads "Report" then "r.ff in /work, last copied" and the
// Saved time in the short local format; a document that was never saved shows "never saved"
// instead.
QString TfrmRecoveryOffer::Describe(const TRecoveryCopy& c)
{
    const TRecoveryOwner& o = c.Owner;
    const QString sFile = o.Document.isEmpty()
                              ? QString("never saved")
                              : QFileInfo(o.Document).fileName() + " in " +
                                    QFileInfo(o.Document).absolutePath();
    return o.Title + "\n    " + sFile + ", last copied " +
           QLocale().toString(o.Saved, QLocale::ShortFormat);
}

const TRecoveryCopy* TfrmRecoveryOffer::Chosen() const
{
    // The index is bounds-checked against FCopies, not only against -1; the pointer refers into
    // FCopies, so it is only valid while the dialog and its list are unchanged.
    return FChosen >= 0 && FChosen < static_cast<int>(FCopies.size()) ? &FCopies[FChosen]
                                                                         : nullptr;
}

void TfrmRecoveryOffer::DiscardSelected()
{
    const int n = lbCopies->currentRow();
    if (n < 0 || n >= static_cast<int>(FCopies.size())) return;
    // The file is deleted at once, not when the dialog closes, so choosing Later afterwards does
    // not bring it back. The vector and the list drop the same index so that the remaining rows
    // still match their copies.
    QFile::remove(FCopies[n].Path);
    FCopies.erase(FCopies.begin() + n);
    delete lbCopies->takeItem(n);
    // When no copies are left, the dialog closes as if Later were chosen, and OfferRecovery then
    // returns false.
    if (FCopies.empty()) reject();
}

bool OfferRecovery(QWidget* parent, TAutoRecovery& recovery,
                   const std::function<bool(const TRecoveryCopy&, const std::string&, QString*)>&
                       restore)
{
    if (!recovery.Enabled()) return false;
    std::vector<TRecoveryCopy> copies = recovery.Store().Orphans(recovery.Program());
    if (copies.empty()) return false;
    TfrmRecoveryOffer dlg(std::move(copies), ModalParent(parent));
    if (ExecModal(dlg) != QDialog::Accepted || !dlg.Chosen()) return false;
    const TRecoveryCopy c = *dlg.Chosen();
    std::string bytes;
    QString sError;
    // Only the bytes are read here; the owner record in c comes from the earlier folder scan.
    if (!TRecoveryStore::Read(c.Path, nullptr, &bytes))
        sError = "the copy cannot be read";
    else if (restore(c, bytes, &sError)) {
        // True is returned whatever Adopt reports, because the document itself has already been
        // restored at this point.
        recovery.Adopt(c, bytes);
        return true;
    }
    ShowMessageBox(parent, QMessageBox::Warning, "Recover Unsaved Work",
                   "The work of " + c.Owner.Title + " cannot be restored: " + sError);
    return false;
}

} // namespace ff
