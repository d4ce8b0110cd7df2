// TCharacterSheet::Print: the selected pages onto the current printer through the one page
// drawing (TCharacterSheet::Draw), with the printer's resolution as the scale.
#include "output/SheetPrinting.h"

#include "model/ClassCharSheet.h"
#include "output/PrintJob.h"

#include <algorithm>

namespace ff {

std::string PrintJobTitle(const TCharacterSheet& cs)
{
    const std::string& s = cs.DataFile;
    const std::string::size_type slash = s.find_last_of("/\\");
    std::string sName = slash == std::string::npos ? s : s.substr(slash + 1);
    const std::string::size_type dot = sName.find_last_of('.');
    if (dot != std::string::npos) sName.erase(dot);
    // A data file named only by an extension would give a job without a name.
    return sName.empty() ? "Character Sheet" : sName;
}

namespace {

// Puts the mode flags and the current page back however the job ends, a printer failure or an
// exception from drawing included, so the designer keeps working as before.
class TPrintModeScope
{
public:
    TPrintModeScope(TCharacterSheet& cs, bool bShowFields)
        : m_Sheet(cs), m_GridVisible(cs.GridVisible), m_ShowFields(cs.ShowFields),
          m_DesignMode(cs.DesignMode), m_CurrentPage(cs.CurrentPage)
    {
        cs.GridVisible = false;
        cs.ShowFields = bShowFields;
        cs.DesignMode = false;
        cs.PrintMode = true;
    }
    ~TPrintModeScope()
    {
        m_Sheet.PrintMode = false;
        m_Sheet.GridVisible = m_GridVisible;
        m_Sheet.ShowFields = m_ShowFields;
        m_Sheet.DesignMode = m_DesignMode;
        m_Sheet.CurrentPage = m_CurrentPage;
    }
    TPrintModeScope(const TPrintModeScope&) = delete;
    TPrintModeScope& operator=(const TPrintModeScope&) = delete;

private:
    TCharacterSheet& m_Sheet;
    bool m_GridVisible, m_ShowFields, m_DesignMode;
    std::int32_t m_CurrentPage;
};

// Aborts a job this call started when it does not reach its end.
class TJobScope
{
public:
    explicit TJobScope(TPrintJob* pJob) : m_Job(pJob) {}
    ~TJobScope()
    {
        if (m_Job && m_Job->Printing()) m_Job->Abort();
    }
    void Done() { m_Job = nullptr; }
    TJobScope(const TJobScope&) = delete;
    TJobScope& operator=(const TJobScope&) = delete;

private:
    TPrintJob* m_Job;
};

bool Fail(std::string* psError, const std::string& sWhy)
{
    if (psError) *psError = sWhy.empty() ? "The printer failed." : sWhy;
    return false;
}

} // namespace

bool TCharacterSheet::Print(bool bShowFields, bool bExistingJob, std::string* psError)
{
    if (std::none_of(Pages.begin(), Pages.end(), [](const auto& p) { return p->Print; }))
        return true;
    TPrintJob* job = Printer();
    if (!job) return Fail(psError, "No printer is available.");
    if (bExistingJob && !job->Printing())
        return Fail(psError, "The printer has no print job to add the pages to.");

    const TPrintModeScope modes(*this, bShowFields);
    if (!bExistingJob && !job->BeginDoc(PrintJobTitle(*this)))
        return Fail(psError, job->ErrorText());
    TJobScope abortOnFailure(bExistingJob ? nullptr : job);

    bool bFirst = true;
    for (std::size_t i = 0; i < Pages.size(); ++i) {
        CurrentPage = static_cast<std::int32_t>(i);
        if (!Pages[i]->Print) continue;
        if (!bFirst && !job->NewPage()) return Fail(psError, job->ErrorText());
        bFirst = false;
        TGraphicsDevice* canvas = job->Canvas();
        if (!canvas) return Fail(psError, job->ErrorText());
        Draw(*canvas);
    }
    if (!bExistingJob) {
        abortOnFailure.Done();
        if (!job->EndDoc()) return Fail(psError, job->ErrorText());
    }
    return true;
}

} // namespace ff
