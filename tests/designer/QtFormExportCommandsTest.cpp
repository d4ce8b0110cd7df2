// The designer's File > Export > Fillable PDF... on the real main window, its file dialog and
// message boxes answered through the hooks: the form holds the sheet's texts, names once what
// only Folioforge computes, leaves the sheet as it was, and a cancelled dialog writes nothing.
#include "../common/PdfFormFields.h"
#include "designer/app/CSDesignMain.h"
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "rendering/device/QtGraphicsDevice.h"
#include "widgets/modal/ModalHook.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ff::test {
namespace {

// Each test gets its own window on a 4 by 3 sheet in a temporary folder, with plain, computed and
// script-driven fields and a ticked checkbox, and with every message box and file dialog answered
// by hooks.
class QtFormExportCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The image codec and graphics device are installed before the window is built, because
        // exporting the page picture draws through them.
        InstallQtImageCodec();
        InstallQtGraphicsDevice();
        ASSERT_TRUE(Dir.isValid());
        TDesignerEnvironment env;
        env.Folders = {Dir.path().toStdString() + "/exe/", Dir.path().toStdString() + "/docs/",
                       Dir.path().toStdString() + "/data/", Dir.path().toStdString() + "/"};
        Window = std::make_unique<TfrmCSDesignMain>(env);
        TCharacterSheet& cs = Window->Sheet();
        cs.NewDoc();
        cs.Width = 4;
        cs.Height = 3;
        // This file name is where the suggested "Ranger.pdf" in the export dialog comes from.
        cs.FileName = Dir.filePath("Ranger.csd").toStdString();
        // Adds an edit field two inches wide and a quarter inch high whose top edge is at y. Only
        // the field named "Str" is numeric.
        auto edit = [&](const std::string& sName, const std::string& sText,
                        const std::string& sSource, double y) {
            auto e = std::make_unique<TCSEdit>();
            e->FFieldName = sName;
            e->FText = sText;
            e->SetFieldSource(sSource);
            e->FisNumeric = sName == "Str";
            e->Points = {{0.5, y}, {0.5, y + 0.25}, {2.5, y + 0.25}, {2.5, y}};
            cs.Pages[0]->Objects.push_back(std::move(e));
        };
        edit("Str", "15", "", 0.5);
        // Half comes from a formula, and 15 / 2 gives its text 7.5. Luck's source starts with
        // "js:", and it is the one field the warning must name.
        edit("Half", "7.5", "Str / 2", 1.0);
        edit("Luck", "3", "js:Math.random()", 1.5);
        auto c = std::make_unique<TCSCheckBox>();
        c->FFieldName = "Brave";
        c->SetChecked(true);
        c->Points = {{3, 0.5}, {3, 0.7}, {3.2, 0.7}, {3.2, 0.5}};
        cs.Pages[0]->Objects.push_back(std::move(c));
        // The objects were pushed into the page directly, so the sheet is told its field names
        // changed.
        cs.FieldNamesChanged();
        // The sheet starts unmodified so the tests can show that exporting did not mark it
        // changed.
        cs.Modified = false;
        // Every message text is recorded and answered with Ok, so no box waits for a click.
        SetMessageHook([this](const TMessageRequest& r) {
            Messages << r.Text;
            return QMessageBox::Ok;
        });
        // Dialogs other than a file dialog are rejected. For a file dialog, the proposed name is
        // kept in Suggested, and an empty File cancels; otherwise File is chosen and the dialog
        // accepted.
        SetDialogHook([this](QDialog& d) -> int {
            auto* fd = qobject_cast<QFileDialog*>(&d);
            if (!fd) return QDialog::Rejected;
            Suggested = fd->selectedFiles().value(0);
            if (File.isEmpty()) return QDialog::Rejected;
            fd->selectFile(File);
            return QDialog::Accepted;
        });
    }
    void TearDown() override
    {
        // Both hooks capture this, so they are cleared before the fixture goes away.
        SetDialogHook(nullptr);
        SetMessageHook(nullptr);
    }

    // Looks the command up by its object name, not its caption; nullptr if the Export menu lacks
    // it.
    QAction* Action() const
    {
        for (QAction* a : Window->ExportMenu()->actions())
            if (a->objectName() == "actExportFillablePdf") return a;
        return nullptr;
    }

    QTemporaryDir Dir;
    std::unique_ptr<TfrmCSDesignMain> Window;
    QString File, Suggested;
    QStringList Messages;
};

TEST_F(QtFormExportCommandsTest, ExportsTheSheetAsAFormAndNamesWhatOnlyFolioforgeComputes)
{
    QAction* a = Action();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), "Fillable PDF...");
    // The field's corners are copied before the export so the test can show they come back
    // unchanged.
    const std::vector<TPointF> points = Window->Sheet().GetField("Half")->Points;
    File = Dir.filePath("form.pdf");
    a->trigger();
    EXPECT_TRUE(Suggested.endsWith("/Ranger.pdf")) << Suggested.toStdString();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].startsWith("Computed only in Folioforge: Luck."))
        << Messages[0].toStdString();
    const auto fields = PdfFormFields(File.toStdString());
    // A ticked checkbox is stored in the form under the value "/Yes".
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"Str", "15"}, {"Half", "7.5"}, {"Luck", "3"}, {"Brave", "/Yes"}}));
    // The page picture was drawn without the contents; the sheet has them all back.
    const TCharacterSheet& cs = Window->Sheet();
    EXPECT_EQ(cs.GetField("Str")->FText, "15");
    EXPECT_TRUE(cs.GetField("Str")->FisNumeric);
    EXPECT_TRUE(cs.GetField("Brave")->GetChecked());
    EXPECT_EQ(cs.GetField("Half")->Points, points);
    EXPECT_FALSE(cs.Modified);
    EXPECT_TRUE(cs.DesignMode);
}

TEST_F(QtFormExportCommandsTest, CancelWritesNothingAndAFailureIsShown)
{
    File.clear();
    Action()->trigger();
    EXPECT_FALSE(QFileInfo::exists(Dir.filePath("Ranger.pdf")));
    EXPECT_TRUE(Messages.isEmpty());

    // The folder does not exist, so writing fails and exactly one message reports it.
    File = Dir.filePath("no-such-dir/form.pdf");
    Action()->trigger();
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_TRUE(Messages[0].contains("Cannot write")) << Messages[0].toStdString();
}

} // namespace
} // namespace ff::test
