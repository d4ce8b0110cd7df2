// Sources checked while the author types, the Problems panel and Find Uses, on the real main
// window: keys typed into the real Source box and source dialog, rows clicked in the real docks,
// the field tree's real pop-up menu; script code parsed by the real script worker.
#include "MainWindowFixture.h"
#include "ModalScript.h"
#include "UserInput.h"
#include "designer/canvas/CanvasMouse.h"
#include "designer/dialogs/FieldSourceDialog.h"
#include "designer/panels/FieldTree.h"
#include "designer/panels/FindUsesPanel.h"
#include "designer/panels/ProblemsPanel.h"
#include "designer/panels/PropertyToolbars.h"
#include "designer/script/ScriptEditor.h"
#include "designer/sources/LiveScriptCheck.h"
#include "designer/sources/LiveSourceCheck.h"
#include "designer/sources/SourceChecking.h"
#include "persistence/ClassCSDataStore.h"
#include "scripting/worker/QtScriptWorker.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace fftest {
namespace {

class SourceCheckingTest : public MainWindowTest
{
public:
    static void SetUpTestSuite()
    {
        MainWindowTest::SetUpTestSuite();
        SetScriptWorkerProgram(FF_SCRIPT_WORKER);
    }

    void SetUp() override
    {
        // The zoom these tests set is remembered: in settings of their own, not the ones the
        // other window tests start from.
        ASSERT_TRUE(settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        MainWindowTest::SetUp();
        checking = w->findChild<TSourceChecking*>();
        ASSERT_NE(checking, nullptr);
        box = panels->Toolbars().edFieldSource;
        // Page 1: A (edit, selected), B, C, Str (edit), StrMod; page 2: D, Late; a data store.
        TCharacterSheet& cs = w->Sheet();
        str = AddObject(*cs.Pages[0], CS_EDIT, "Str", 5, 1);
        mod = AddObject(*cs.Pages[0], CS_LABEL, "StrMod", 5, 2);
        mod->SetFieldSource("floor((Str - 10) / 2)");
        late = AddObject(*cs.Pages[1], CS_LABEL, "Late", 3, 3);
        late->SetFieldSource("Str.text + ' ' + D");
        auto ds = std::make_unique<TCSDataStore>();
        ds->Name = "Skills";
        cs.DataStores.push_back(std::move(ds));
        cs.FieldNamesChanged();
        TDocumentChange all;
        all.What = TDocumentChange::Replaced;
        w->Document().Announce(all);
    }

    void TearDown() override
    {
        w.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        MainWindowTest::TearDown();
    }

    // Replaces the box's text by typing, as the author does, and waits for the check.
    void TypeSource(const QString& s)
    {
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 2000));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !checking->SourceBox().IsPending(); }, 5000));
    }

    QColor BoxBase() const { return box->palette().color(QPalette::Base); }

    // "Page|Field|Problem" per row, a line each.
    static std::string Rows(QTreeWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells << list->topLevelItem(i)->text(c);
            rows << cells.join('|');
        }
        return rows.join('\n').toStdString();
    }
    std::string Tip() const { return box->toolTip().toStdString(); }

    static void ClickRow(QTreeWidget* list, int n)
    {
        QTreeWidgetItem* row = list->topLevelItem(n);
        ASSERT_NE(row, nullptr);
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    }

    // Whether the canvas shows the middle of the object.
    bool OnScreen(const TCSObject& o) const
    {
        const TRectF r = o.BoundBox();
        const QPointF mid = w->CanvasMouse().Geometry().ToWidget({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
        const QPoint at = w->PageView()->Image()->mapTo(w->PageView()->viewport(), mid.toPoint());
        return w->PageView()->viewport()->rect().contains(at);
    }

    std::vector<TCSObject*> Selected() const
    {
        std::vector<TCSObject*> v;
        for (TCSObject* o : w->Sheet().AllObjects())
            if (o->FSelected) v.push_back(o);
        return v;
    }

    QTemporaryDir settings;
    TSourceChecking* checking = nullptr;
    QLineEdit* box = nullptr;
    TCSObject *str = nullptr, *mod = nullptr, *late = nullptr;
};

TEST_F(SourceCheckingTest, TypedSourcesShowTheirProblemsInTheBoxAndF8GoesThere)
{
    struct TCase
    {
        const char* Source;
        const char* Tip;  // the box's tooltip; empty: no problem
        int Kind;         // 0 none, 1 error (red), 2 name problem (amber)
        int Caret;        // where F8 puts the caret; -1: nowhere
        const char* Span; // what F8 selects
    };
    const TCase cases[] = {
        // Every form of a field's name, functions, a data store through lookup, texts.
        {"floor((Str - 10) / 2)", "", 0, -1, ""},
        {"STR.text + str.Value + StrMod + a + A.value + c.TEXT", "", 0, -1, ""},
        {"lookup('Skills', Str, 'Bonus') + 'Strength' + max(Str, 1)", "", 0, -1, ""},
        {"if(Late > 5, D, 2)", "", 0, -1, ""},
        // Syntax errors, with their places.
        {"round((Str - 10) / 2", "Column 6: mismatched parenthesis", 1, 5, "("},
        {"Str & Dex", "Column 5: invalid expression near Str &\nColumn 7: no field named Dex", 1, 4, "&"},
        {"Str + 'abc", "Column 7: Mismatched Quotes", 1, 6, "'abc"},
        // Names the sheet does not have.
        {"Strength + 1", "Column 1: no field named Strength", 2, 0, "Strength"},
        {"Str.txt", "Column 1: no part named txt (a field has .text and .value)", 2, 0, "Str.txt"},
        {"Skills * 2", "Column 1: Skills is a data store: read it with lookup('Skills', key, column)", 2, 0,
         "Skills"},
        // Script code, parsed by the engine.
        {"js:Str.text + 1", "", 0, -1, ""},
        {"js:var x = (1 + ;", "Line 1: SyntaxError: Expected token `numeric literal'", 1, 3, "var x = (1 + ;"},
    };
    const QColor normal = BoxBase();
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Source);
        TypeSource(k.Source);
        EXPECT_EQ(Tip(), k.Tip);
        const QColor base = BoxBase();
        if (k.Kind == 0) {
            EXPECT_EQ(base, normal);
        } else {
            EXPECT_NE(base, normal);
            // Red for errors, amber for names: red leads green by far more in an error's tint.
            EXPECT_EQ(base.red() - base.green() > 30, k.Kind == 1) << base.name().toStdString();
        }
        box->setCursorPosition(box->text().size());
        QTest::keyClick(box, Qt::Key_F8);
        if (k.Caret >= 0) {
            EXPECT_EQ(box->cursorPosition(), k.Caret);
            EXPECT_EQ(box->selectedText(), k.Span);
        } else {
            EXPECT_FALSE(box->hasSelectedText());
        }
    }
    // Emptied, the box is plain again; nothing was written into the field meanwhile.
    TypeSource("");
    EXPECT_EQ(Tip(), "");
    EXPECT_EQ(BoxBase(), normal);
    EXPECT_EQ(a->FFieldSource, "");
}

TEST_F(SourceCheckingTest, CheckingWaitsForAPauseInTheTyping)
{
    int nChecks = 0;
    QObject::connect(&checking->SourceBox(), &TLiveSourceCheck::Checked, [&] { ++nChecks; });
    box->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 2000));
    QTest::keyClicks(box, "Strength");
    EXPECT_EQ(nChecks, 0);
    EXPECT_TRUE(checking->SourceBox().IsPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return nChecks > 0; }, 5000));
    EXPECT_EQ(nChecks, 1);
    EXPECT_EQ(Tip(), "Column 1: no field named Strength");
}

TEST_F(SourceCheckingTest, ANameThatComesToExistClearsTheBox)
{
    TypeSource("Strength + 1");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(a->FFieldSource, "Strength + 1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checking->SourceBox().IsPending(); }, 5000));
    ASSERT_EQ(Tip(), "Column 1: no field named Strength");
    // A field of another page is renamed: nothing on the shown page changes.
    w->Document().Edit("Rename field", 0, [&](TSheetEdit& e) {
        e.Touch(late);
        late->FFieldName = "Strength";
        w->Sheet().FieldNamesChanged();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checking->SourceBox().IsPending(); }, 5000));
    EXPECT_EQ(box->text(), "Strength + 1");
    EXPECT_EQ(Tip(), "");
}

TEST_F(SourceCheckingTest, SelectingAFieldShowsItsSourcesProblemsAtOnce)
{
    mod->SetFieldSource("floor((Strength - 10) / 2");
    w->Document().ChangeSelection([&](TCharacterSheet& cs) {
        cs.SelectAllGlobal(false);
        mod->FSelected = true;
    });
    EXPECT_EQ(Tip(), "Column 6: mismatched parenthesis\nColumn 8: no field named Strength");
    w->Document().ChangeSelection([&](TCharacterSheet& cs) {
        cs.SelectAllGlobal(false);
        str->FSelected = true;
    });
    EXPECT_EQ(Tip(), "");
}

TEST_F(SourceCheckingTest, TheSourceDialogNotesTheProblemAndItsLinkGoesThere)
{
    TModalScript script;
    QString sNote, sSelected;
    int nCaret = -1;
    bool bNoteHidden = false;
    script.Dialogs.push_back([&](QDialog& d) {
        auto& dlg = static_cast<TfrmFieldSource&>(d);
        d.show();
        dlg.mSource->setFocus();
        dlg.mSource->selectAll();
        // The lines join without a separator: "floor((Str - 10) / 2" on two lines.
        QTest::keyClicks(dlg.mSource, "floor((Str");
        QTest::keyClick(dlg.mSource, Qt::Key_Return);
        QTest::keyClicks(dlg.mSource, " - 10) / 2");
        TLiveSourceCheck* check = checking->SourceDialog();
        if (!check || !QTest::qWaitFor([&] { return !check->IsPending(); }, 5000)) return 0;
        sNote = dlg.lProblem->isVisible() ? dlg.lProblem->text() : QString();
        dlg.mSource->moveCursor(QTextCursor::End);
        QTest::mouseClick(dlg.lProblem, Qt::LeftButton, {}, QPoint(4, dlg.lProblem->height() / 2));
        nCaret = dlg.mSource->textCursor().position();
        sSelected = dlg.mSource->textCursor().selectedText();
        // Mended, the note goes.
        QTest::keyClick(dlg.mSource, Qt::Key_End);
        QTest::keyClicks(dlg.mSource, ")");
        bNoteHidden = QTest::qWaitFor([&] { return !check->IsPending(); }, 5000) &&
                      dlg.lProblem->isHidden();
        d.hide();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(panels->Toolbars().bEditSource, Qt::LeftButton);
    EXPECT_TRUE(sNote.contains("Line 1, column 6: mismatched parenthesis")) << sNote.toStdString();
    EXPECT_EQ(nCaret, 5);
    EXPECT_EQ(sSelected, "(");
    EXPECT_TRUE(bNoteHidden);
}

TEST_F(SourceCheckingTest, ProblemsPanelListsEveryProblemAndClickingOneSelectsItOnItsPage)
{
    late->SetFieldSource("Nobody + 1");
    c->SetFieldSource("js:var x = (1 + ;");
    w->Sheet().Script = "function f() {\n  return 1 +;\n}\n";
    TDocumentChange all;
    all.What = TDocumentChange::Replaced;
    w->Document().Announce(all);

    QMenu* view = OpenMenu(w->menuBar(), "View");
    ASSERT_TRUE(ClickItem(view, "Problems"));
    TProblemsPanel& panel = checking->Problems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.isVisible(); }, 2000));
    EXPECT_EQ(Rows(panel.List()), "Page 1|C|Line 1: SyntaxError: Expected token `numeric literal'\n"
                                  "Page 2|Late|Column 1: no field named Nobody\n"
                                  "Script|Sheet script|Line 2: SyntaxError: Expected token `numeric literal'");

    // A click on the second page's problem shows that page with the field alone selected, in
    // view even where the zoom leaves only the page's corner on the screen.
    w->PageView()->SetZoom(4);
    w->PageView()->verticalScrollBar()->setValue(0);
    w->PageView()->horizontalScrollBar()->setValue(0);
    ClickRow(panel.List(), 1);
    EXPECT_EQ(w->Sheet().CurrentPage, 1);
    EXPECT_EQ(Selected(), std::vector<TCSObject*>{late});
    EXPECT_TRUE(OnScreen(*late));
    // The script's problem: the Script tab, the caret on its line.
    ClickRow(panel.List(), 2);
    EXPECT_TRUE(w->ScriptTabActive());
    int nLine = -1, nIndex = -1;
    w->ScriptEditor()->getCursorPosition(&nLine, &nIndex);
    EXPECT_EQ(nLine, 1);

    // Mended through an edit, the problem leaves the list after a moment.
    w->Document().Edit("Change source", 0, [&](TSheetEdit& e) {
        e.Touch(late);
        late->SetFieldSource("Str + 1");
    });
    EXPECT_TRUE(panel.IsRefreshPending());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.IsRefreshPending(); }, 5000));
    EXPECT_EQ(Rows(panel.List()), "Page 1|C|Line 1: SyntaxError: Expected token `numeric literal'\n"
                                  "Script|Sheet script|Line 2: SyntaxError: Expected token `numeric literal'");
}

TEST_F(SourceCheckingTest, TheSheetScriptIsCheckedInItsEditor)
{
    w->ScriptEditor()->SetScript("var ok = 1;\nvar x = 1 +;\nvar y = 2;\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checking->Script().IsPending(); }, 5000));
    ASSERT_EQ(checking->Script().Problems().size(), 1u);
    EXPECT_EQ(checking->Script().Problems()[0].Line, 2);
    EXPECT_FALSE(w->ScriptEditor()->annotation(1).isEmpty());
    EXPECT_TRUE(w->ScriptEditor()->annotation(0).isEmpty());
    w->ScriptEditor()->SetScript("var ok = 1;\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !checking->Script().IsPending(); }, 5000));
    EXPECT_TRUE(checking->Script().Problems().empty());
    EXPECT_TRUE(w->ScriptEditor()->annotation(1).isEmpty());
}

TEST_F(SourceCheckingTest, FindUsesFromTheFieldTreeListsExactlyTheReaders)
{
    // Readers of Str: StrMod (page 1), Late (page 2); A's own source names it as a text only.
    a->SetFieldSource("'Str'");
    TDocumentChange all;
    all.What = TDocumentChange::Replaced;
    w->Document().Announce(all);
    TFieldTreeWidget* tree = panels->FieldPanel().tvFields;
    QTreeWidgetItem* entry = panels->FieldPanel().EntryOf(str);
    ASSERT_NE(entry, nullptr);
    tree->scrollToItem(entry);
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(entry).center());
    auto* popup = w->findChild<QMenu*>("menuFieldTreePopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 2000));
    ASSERT_TRUE(ClickItem(popup, "Find Uses"));

    TFindUsesPanel& uses = checking->Uses();
    ASSERT_TRUE(QTest::qWaitFor([&] { return uses.isVisible(); }, 2000));
    EXPECT_EQ(uses.windowTitle(), "Uses of Str");
    EXPECT_EQ(Rows(uses.List()), "Page 1|StrMod|floor((Str - 10) / 2)\n"
                                 "Page 2|Late|Str.text + ' ' + D");
    ClickRow(uses.List(), 1);
    EXPECT_EQ(w->Sheet().CurrentPage, 1);
    EXPECT_EQ(Selected(), std::vector<TCSObject*>{late});

    // A field nobody reads says so.
    uses.FindUsesOf(late);
    EXPECT_EQ(Rows(uses.List()), "No source reads Late.||");
}

} // namespace
} // namespace fftest
