// Find Uses: the fields whose sources read one field, in the order the field update runs
// them; a click on one selects it on its page. Script sources are found by the field's name
// and marked so, since what a script reads is known only when it runs.
#pragma once

#include "designer/panels/SheetListDock.h"

namespace ff {

class TFindUsesPanel : public TSheetListDock
{
    Q_OBJECT
public:
    TFindUsesPanel(TDesignerDocument& doc, TSheetListCallbacks callbacks, QWidget* parent = nullptr);

    // Lists the readers of field and shows the panel.
    void FindUsesOf(const TCSObject* field);
    const TCSObject* Field() const { return FField; }

protected:
    void Fill() override;

private:
    const TCSObject* FField = nullptr;
    QString FFieldName; // the name it had, for when it is gone
};

} // namespace ff
