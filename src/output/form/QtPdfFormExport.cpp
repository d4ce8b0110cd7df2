/*
 * Exports a sheet as a fillable PDF. It plans the form, then has the ordinary PDF export draw the
 * selected pages into a temporary folder while the planned fields' contents are emptied. It then
 * writes the form over that picture into a temporary file next to the target and renames that file
 * into place. The sheet's contents come back as soon as the picture is drawn, and the target is
 * only replaced once the form has been written.
 */
#include "output/form/QtPdfFormExport.h"

#include "model/ClassCharSheet.h"
#include "output/QtPdfExport.h"
#include "output/form/FormPlan.h"
#include "output/form/QpdfFormWriter.h"
#include "output/form/QtFormFontMetrics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <cstdio>
#include <unordered_set>

namespace ff {

namespace {

bool Fail(std::string* psError, const std::string& sWhy)
{
    if (psError) *psError = sWhy;
    return false;
}

// Empties the fields for the page picture, so that only the form shows their contents, and
// puts everything back afterwards (a label is measured again when it is drawn).
class TFieldContentsHidden
{
public:
    // Only objects that carry a planned field are emptied. The set turns the walk over all objects
    // into constant-time lookups.
    TFieldContentsHidden(TCharacterSheet& cs, const TFormPlan& plan)
    {
        std::unordered_set<const TCSObject*> fields;
        for (const TFormField& f : plan.Fields)
            fields.insert(f.Object);
        for (TCSObject* o : cs.AllObjects()) {
            if (!fields.count(o)) continue;
            // The image is moved out, which leaves the object without one while the picture is
            // drawn. Text, the numeric flag and the points are copied.
            FSaved.push_back({o, o->FText, o->FisNumeric, o->Points, std::move(o->Image)});
            o->FText.clear();
            o->FisNumeric = false; // an empty numeric field would show 0
        }
    }
    ~TFieldContentsHidden()
    {
        for (TSaved& s : FSaved) {
            s.Object->FText = std::move(s.Text);
            s.Object->FisNumeric = s.Numeric;
            s.Object->Points = std::move(s.Points);
            s.Object->Image = std::move(s.Image);
        }
    }
    TFieldContentsHidden(const TFieldContentsHidden&) = delete;
    TFieldContentsHidden& operator=(const TFieldContentsHidden&) = delete;

private:
    struct TSaved
    {
        TCSObject* Object;
        std::string Text;
        bool Numeric;
        std::vector<TPointF> Points;
        std::unique_ptr<TMemoryStream> Image;
    };
    std::vector<TSaved> FSaved;
};

} // namespace

bool ExportSheetFormPdf(TCharacterSheet& cs, const std::string& sFile,
                        const std::vector<bool>& vTicks, std::string* psComputedOnly,
                        std::string* psError)
{
    if (psComputedOnly) psComputedOnly->clear();
    const TQtFormFontMetrics metrics;
    const TFormPlan plan = PlanForm(cs, vTicks, metrics);
    if (plan.SheetPages.empty())
        return Fail(psError, "No page is ticked for printing, so there is nothing to export.");

    const QFileInfo out(QString::fromStdString(sFile));
    QTemporaryDir work;
    if (!work.isValid()) return Fail(psError, "Cannot create a temporary folder.");
    const std::string sPicture = (work.path() + "/picture.pdf").toStdString();
    {
        // The inner block restores the contents before WriteFormPdf runs, and also when
        // ExportSheetPdf fails and returns early.
        const TFieldContentsHidden hidden(cs, plan);
        if (!ExportSheetPdf(cs, sPicture, vTicks, false, psError)) return false;
    }
    // The temporary file sits in the target's folder so that the final rename stays on the same
    // file system. Its name starts with a dot, followed by a unique suffix.
    QTemporaryFile tmp(out.absolutePath() + "/." + out.fileName() + ".XXXXXX");
    if (!tmp.open()) return Fail(psError, "Cannot write " + sFile + ".");
    // The file is closed so that qpdf can write it by name; the QTemporaryFile still deletes it on
    // any failure.
    tmp.close();
    if (!WriteFormPdf(sPicture, plan, tmp.fileName().toStdString(), psError)) return false;
    if (std::rename(QFile::encodeName(tmp.fileName()).constData(),
                    QFile::encodeName(out.absoluteFilePath()).constData()) != 0)
        return Fail(psError, "Cannot write " + sFile + ".");
    // After the rename the temporary name no longer exists, so automatic removal is turned off.
    // Read permission is then opened to group and others, since temporary files are created
    // readable by the owner only.
    tmp.setAutoRemove(false);
    QFile::setPermissions(out.absoluteFilePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                      QFile::ReadGroup | QFile::ReadOther);
    if (psComputedOnly) *psComputedOnly = ComputedOnlyMessage(plan);
    return true;
}

} // namespace ff
