// The designer's source checking, installed beside the panels: the Source box and the source
// dialog checked while the author types, the sheet script checked in its editor, the Problems
// panel (View > Problems) and Find Uses on the object pop-up menu (the canvas's and the field
// tree's). One checker on the document's sheet serves them all; script code is parsed by the
// sheet's script worker, which runs none of it.
#pragma once

#include "model/sources/SourceCheck.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace ff {

class TDesignerPanels;
class TFindUsesPanel;
class TLiveScriptCheck;
class TLiveSourceCheck;
class TProblemsPanel;
class TfrmCSDesignMain;

class TSourceChecking : public QObject
{
    Q_OBJECT
public:
    TSourceChecking(TfrmCSDesignMain& w, TDesignerPanels& panels);
    ~TSourceChecking() override;

    // The problems of a source typed for the selected object (a button's is script code).
    std::vector<TSourceProblem> CheckSelectedSource(const std::string& sSource);

    TLiveSourceCheck& SourceBox() const { return *FBox; }
    // Null until the "..." button first opened the dialog.
    TLiveSourceCheck* SourceDialog() const { return FDialog; }
    TLiveScriptCheck& Script() const { return *FScript; }
    TProblemsPanel& Problems() const { return *FProblems; }
    TFindUsesPanel& Uses() const { return *FUses; }

private:
    TfrmCSDesignMain& FMain;
    std::unique_ptr<TSourceChecker> FChecker;
    TLiveSourceCheck* FBox = nullptr;
    TLiveSourceCheck* FDialog = nullptr;
    TLiveScriptCheck* FScript = nullptr;
    TProblemsPanel* FProblems = nullptr; // docks, owned by the window
    TFindUsesPanel* FUses = nullptr;
};

TSourceChecking& InstallSourceChecking(TfrmCSDesignMain& w, TDesignerPanels& panels);

} // namespace ff
