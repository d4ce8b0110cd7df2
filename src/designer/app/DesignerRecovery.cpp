#include "designer/app/DesignerRecovery.h"

#include "designer/app/CSDesignMain.h"
#include "designer/script/ScriptEditor.h"
#include "model/ClassCharSheet.h"
#include "widgets/recovery/AutoRecovery.h"
#include "widgets/recovery/RecoveryOffer.h"

#include <QFileInfo>
#include <QTimer>

namespace ff {

namespace {

// The sheet as its file would hold it, with the script as it stands in the editor, and without
// what saving adds: the external script files and CSV files are gathered only by a real save.
std::optional<TRecoverySnapshot> SheetSnapshot(TfrmCSDesignMain& w)
{
    TCharacterSheet& sh = w.Sheet();
    std::string sScript = w.ScriptEditor()->text().toStdString();
    std::swap(sh.Script, sScript);
    const bool bDesign = sh.DesignMode;
    sh.DesignMode = false;
    TMemoryStream ms;
    const bool bOk = sh.SaveToStream(ms);
    sh.DesignMode = bDesign;
    std::swap(sh.Script, sScript);
    if (!bOk) return std::nullopt;
    TRecoverySnapshot snap;
    snap.Bytes = std::move(ms.Bytes());
    snap.Document = QString::fromStdString(sh.FileName);
    snap.Title = sh.FileName.empty() ? QString("Untitled sheet")
                                     : "Sheet " + QFileInfo(snap.Document).fileName();
    return snap;
}

} // namespace

void InstallDesignerRecovery(TfrmCSDesignMain& w)
{
    auto* r = new TAutoRecovery(QString::fromStdString(w.Environment().Folders.Recovery),
                                "folioforge", &w);
    if (!r->Enabled()) return;
    // Every change of the designer marks the sheet modified; saving clears it.
    r->HasUnsavedWork = [&w] { return w.Sheet().Modified; };
    r->TakeSnapshot = [&w] { return SheetSnapshot(w); };
    w.AddCloseHandler([r] {
        r->Discard();
        r->Flush();
    });
    r->Start();
    // Once start-up has opened the command line's sheet and the window shows.
    QTimer::singleShot(0, &w, [&w, r] {
        OfferRecovery(&w, *r, [&w](const TRecoveryCopy& c, const std::string& bytes,
                                   QString* psError) {
            std::string sError;
            const bool bOk = w.RestoreDocument(bytes, c.Owner.Document.toStdString(), &sError);
            *psError = QString::fromStdString(sError);
            return bOk;
        });
    });
}

} // namespace ff
