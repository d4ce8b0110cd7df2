// TfrmNewFromTemplate: File > New from Template. The starter sheets, each with a picture of its
// first page and its description; the chosen one becomes a new, untitled sheet.
#pragma once

#include "widgets/modal/ModalForm.h"
#include "widgets/settings/StarterSheets.h"

#include <QImage>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace ff {

class TfrmNewFromTemplate : public TModalForm
{
    Q_OBJECT
public:
    TfrmNewFromTemplate(QWidget* owner, std::vector<TStarterSheet> sheets);

    // The path of the chosen sheet; empty when none is chosen.
    std::string SelectedPath() const;

    // The first page of the sheet file as a viewer shows it, nWidth pixels wide; a null image
    // when the file does not load. sDescription receives the sheet's description.
    static QImage Thumbnail(const std::string& sPath, int nWidth, std::string* psDescription);

    QListWidget* lbTemplates = nullptr;
    QLabel* lDescription = nullptr;
    QPushButton* bCreate = nullptr;
    QPushButton* bCancel = nullptr;

private:
    void SelectionChanged();

    std::vector<TStarterSheet> FSheets;
    std::vector<std::string> FDescriptions;
};

} // namespace ff
