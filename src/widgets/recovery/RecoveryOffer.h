// The offer at start-up of the work a program left unsaved when it ended without closing (a
// crash, a kill, a power cut): the recovery copies of processes that are gone, each with the
// file it belongs to and when it was written, and "Restore", "Discard" and "Later".
#pragma once

#include "widgets/recovery/RecoveryStore.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ff {

class TAutoRecovery;

class TfrmRecoveryOffer : public QDialog
{
    Q_OBJECT
public:
    TfrmRecoveryOffer(std::vector<TRecoveryCopy> copies, QWidget* parent = nullptr);

    // The copies still listed (Discard takes them off the list and off the disk).
    const std::vector<TRecoveryCopy>& Copies() const { return FCopies; }
    // The copy chosen with Restore, or null.
    const TRecoveryCopy* Chosen() const;

    QListWidget* lbCopies;
    QPushButton* btnRestore;
    QPushButton* btnDiscard;
    QPushButton* btnLater;

    // How a copy is listed: what it belongs to, its file, when it was written.
    static QString Describe(const TRecoveryCopy& c);

private:
    void DiscardSelected();

    std::vector<TRecoveryCopy> FCopies;
    int FChosen = -1;
};

// Offers the copies of `recovery`'s program left by processes that are gone. Restore hands the
// chosen copy's bytes to `restore` (which loads them as a modified document belonging to its
// own file) and, when that works, makes the copy this document's own. False when nothing was
// restored; a copy that cannot be restored is reported and kept.
bool OfferRecovery(QWidget* parent, TAutoRecovery& recovery,
                   const std::function<bool(const TRecoveryCopy& c, const std::string& bytes,
                                            QString* psError)>& restore);

} // namespace ff
