#include "designer/preview/PreviewValues.h"

#include "designer/document/DesignerDocument.h"
#include "model/ClassCSObject.h"
#include "model/ClassCharSheet.h"
#include "model/ObjectConstants.h"
#include "scripting/host/ScriptDebugLog.h"
#include "support/streams/ByteStream.h"

#include <utility>

namespace ff {

namespace {

// Collects the log lines of one run and puts the program's sink back afterwards.
class TLogCollector : public TScriptLogSink
{
public:
    explicit TLogCollector(std::vector<std::string>* pLines)
        : FLines(pLines), FPrevious(GetScriptLogSink())
    {
        SetScriptLogSink(this);
    }
    ~TLogCollector() override { SetScriptLogSink(FPrevious); }
    TLogCollector(const TLogCollector&) = delete;
    TLogCollector& operator=(const TLogCollector&) = delete;
    void AddLine(const std::string& s) override
    {
        if (FLines) FLines->push_back(s);
    }

private:
    std::vector<std::string>* FLines;
    TScriptLogSink* FPrevious;
};

} // namespace

std::unique_ptr<TCharacterSheet> ComputeSheetCopy(TCharacterSheet& sh,
                                                  std::vector<std::string>* pLog)
{
    TMemoryStream bytes;
    {
        // A designer's save gathers the script and CSV files into the sheet itself; the copy
        // gathers them on its own below, so that the document stays exactly as it is.
        const bool bDesignMode = sh.DesignMode;
        sh.DesignMode = false;
        const bool bSaved = sh.SaveToStream(bytes);
        sh.DesignMode = bDesignMode;
        if (!bSaved) return nullptr;
    }
    auto copy = std::make_unique<TCharacterSheet>();
    copy->DeferLoadEvent = true;
    bytes.Seek(0, soBeginning);
    if (!copy->LoadFromStream(bytes)) return nullptr;
    // The files the sheet names resolve as they would beside the sheet's own file.
    copy->FileName = sh.FileName;
    copy->DefinitionRootDirectory = sh.DefinitionRootDirectory;
    copy->AllowedOutsideFiles = sh.AllowedOutsideFiles;
    copy->CompileExternalScriptFiles();
    copy->CompileDataStores();

    // The update points the expression functions at the sheet it runs on; the designer's
    // sheet is theirs again afterwards.
    TCharacterSheet* const pActive = ActiveScriptSheet;
    {
        TLogCollector log(pLog);
        copy->RunOnLoadEvent();
        copy->UpdateFields();
    }
    ActiveScriptSheet = pActive;
    return copy;
}

TPreviewValues::TPreviewValues(TDesignerDocument& doc, QObject* parent) : QObject(parent), FDoc(doc)
{
    FRefreshTimer.setSingleShot(true);
    FRefreshTimer.setInterval(RefreshDelay);
    connect(&FRefreshTimer, &QTimer::timeout, this, &TPreviewValues::Refresh);
    connect(&FDoc, &TDesignerDocument::Changed, this, &TPreviewValues::DocumentChanged);
}

TPreviewValues::~TPreviewValues() = default;

void TPreviewValues::SetActive(bool bActive)
{
    if (bActive == FActive) return;
    FActive = bActive;
    if (FActive) {
        Refresh();
        return;
    }
    FRefreshTimer.stop();
    FValues.clear();
    FLog.clear();
    emit Updated();
}

void TPreviewValues::Refresh()
{
    FRefreshTimer.stop();
    if (!FActive) return;
    FValues.clear();
    FLog.clear();
    TCharacterSheet& sh = FDoc.Sheet();
    if (const std::unique_ptr<TCharacterSheet> copy = ComputeSheetCopy(sh, &FLog)) {
        // The copy holds the same objects in the same order.
        const std::vector<TCSObject*> own = sh.AllObjects();
        const std::vector<TCSObject*> computed = copy->AllObjects();
        for (size_t i = 0; i < own.size() && i < computed.size(); ++i) {
            // A label takes the size of the text it draws, so another text would change the
            // document; labels show their own text.
            if (own[i]->FTypeID == CS_LABEL) continue;
            if (computed[i]->FText != own[i]->FText) FValues[own[i]] = computed[i]->FText;
        }
    }
    emit Updated();
}

const std::string* TPreviewValues::ValueOf(const TCSObject* o) const
{
    const auto it = FValues.find(o);
    return it == FValues.end() ? nullptr : &it->second;
}

void TPreviewValues::WithValuesShown(TCharacterSheet& sh, const std::function<void()>& draw)
{
    if (FValues.empty()) {
        draw();
        return;
    }
    std::vector<TCSObject*> swapped;
    for (TCSObject* o : sh.AllObjects()) {
        const auto it = FValues.find(o);
        if (it == FValues.end()) continue;
        std::swap(o->FText, it->second);
        swapped.push_back(o);
    }
    const auto restore = [&] {
        for (TCSObject* o : swapped)
            std::swap(o->FText, FValues[o]);
    };
    try {
        draw();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TPreviewValues::DocumentChanged(const TDocumentChange& c)
{
    if (!FActive) return;
    // Objects added or removed: a value must not land on another object meanwhile.
    if (c.Has(TDocumentChange::Fields) && !FValues.empty()) {
        FValues.clear();
        emit Updated();
    }
    if (c.What & ~(TDocumentChange::Selection | TDocumentChange::CurrentPage))
        FRefreshTimer.start();
}

} // namespace ff
