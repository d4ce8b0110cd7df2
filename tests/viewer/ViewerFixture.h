// The viewer's window on a private copy of the example sheet, with its message boxes, dialogs
// and image choice answered by the test, and helpers that click and type as a player does. The
// sheet's scripts run in the viewer's script worker.
#pragma once

#include "ViewerTestFolders.h"
#include "common/ScriptLogRecorder.h"
#include "expression/Dice.h"
#include "model/ClassCharSheet.h"
#include "rendering/bitmaps/QtImageCodec.h"
#include "scripting/host/ScriptRunner.h"
#include "scripting/worker/QtScriptWorker.h"
#include "viewer/FieldEditor.h"
#include "viewer/PageView.h"
#include "viewer/ViewerMain.h"
#include "widgets/modal/ModalHook.h"
#include "widgets/print/PrintSheetForm.h"

#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace ff::test {

class ViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CS_DPI = 96;
        InstallQtImageCodec();
        SetScriptWorkerProgram(FF_SCRIPT_WORKER);
        InstallScriptWorker();
        ASSERT_TRUE(Tmp.isValid());
        SheetFile = SetUpViewerFolders(Tmp.path() + "/", Env);
        ASSERT_FALSE(SheetFile.empty());
        SetMessageHook([this](const TMessageRequest& r) {
            Messages.push_back(r.Text);
            return Answer;
        });
        TViewerPageView::ChooseImageFile = [this](QWidget*) { return ImageToChoose; };
        W = OpenWindow(SheetFile);
    }

    void TearDown() override
    {
        W.reset();
        SetScriptRunner(nullptr);
        SetMessageHook({});
        SetDialogHook({});
        TViewerPageView::ChooseImageFile = &TViewerPageView::DefaultChooseImageFile;
    }

    std::unique_ptr<TfrmViewerMain> OpenWindow(const std::string& sFile)
    {
        auto w = std::make_unique<TfrmViewerMain>(Env);
        w->show();
        w->FormCreate(sFile, false);
        // The sheet's scripts run once the window shows the character.
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->Document().ScriptsPending());
        return w;
    }

    TCSObject* Field(const std::string& sName, TfrmViewerMain* w = nullptr)
    {
        TCSObject* o = (w ? w : W.get())->Document().Sheet().GetField(sName);
        EXPECT_NE(o, nullptr) << sName;
        return o;
    }

    TViewerPageView& View() { return W->PageView(); }

    void Click(const std::string& sName)
    {
        TCSObject* o = Field(sName);
        ASSERT_TRUE(o);
        const int nPage = W->Document().PageOf(o);
        View().ShowPage(nPage);
        QTest::mouseClick(&View(), Qt::LeftButton, {}, View().FieldRect(*o).center());
    }

    // Clicks the field and types the text over its value, then Enter.
    void Type(const std::string& sName, const QString& sText)
    {
        Click(sName);
        TFieldEditor* ed = View().Editor();
        ASSERT_TRUE(ed) << sName;
        ASSERT_TRUE(ed->Line()) << sName;
        ed->Line()->selectAll();
        QTest::keyClicks(ed->Line(), sText);
        QTest::keyClick(ed->Line(), Qt::Key_Return);
    }

    std::string Text(const std::string& sName, TfrmViewerMain* w = nullptr)
    {
        TCSObject* o = Field(sName, w);
        return o ? o->FText : std::string("<missing>");
    }

    // Answers File > Print from the dialog hook: the print window prints to its PDF entry (after
    // `adjust` has looked at it and changed what it wants), the file dialog chooses sPdf. Counts
    // the dialogs in *pnDialogs.
    void AnswerPrintWithPdf(const QString& sPdf, std::function<void(TfrmPrintSheet&)> adjust = {},
                            int* pnDialogs = nullptr)
    {
        SetDialogHook([=](QDialog& d) -> int {
            if (pnDialogs) ++*pnDialogs;
            if (auto* f = qobject_cast<TfrmPrintSheet*>(&d)) {
                f->show();
                if (adjust) adjust(*f);
                f->cmbPrinter->setCurrentIndex(f->cmbPrinter->count() - 1);
                f->cmbPrinterChange(f->cmbPrinter->currentIndex());
                QTest::mouseClick(f->Button2, Qt::LeftButton);
                f->hide();
                return f->result();
            }
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                fd->selectFile(sPdf);
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
    }

    std::string WritePng(const QString& sName, QColor c)
    {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(c);
        const QString sPath = Tmp.path() + "/" + sName;
        EXPECT_TRUE(img.save(sPath, "PNG"));
        return sPath.toStdString();
    }

    QTemporaryDir Tmp;
    std::string SheetFile;
    TViewerEnvironment Env;
    std::unique_ptr<TfrmViewerMain> W;
    std::vector<QString> Messages;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    QString ImageToChoose;
    test::ScriptLogRecorder Log;
};

} // namespace ff::test
