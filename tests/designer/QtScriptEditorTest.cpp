// The Script tab's editor as a person uses it: reached by clicking its tab, readable text in a
// fixed-width font, and Ctrl+plus / Ctrl+minus / Ctrl+0 zooming the text.
#include "DesignerFixture.h"

#include "designer/canvas/PageTabs.h"
#include "designer/script/ScriptEditor.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <Qsci/qscilexer.h>

namespace fftest {
namespace {

int LineHeight(TScriptEditor* ed)
{
    return int(ed->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
}

TEST_F(DesignerTest, ScriptTextIsReadableInAFixedWidthFontAndZooms)
{
    ASSERT_TRUE(Start());
    w->ScriptEditor()->SetScript("function onLoad() {\n  debugLog('hello');\n}\n");
    TPageTabs* tabs = w->PageTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tabs->count() - 1).center());
    TScriptEditor* ed = w->ScriptEditor();
    ASSERT_TRUE(ed->isVisible());

    // The font: "Courier New" where installed, else the system's fixed-width font.
    const QFont f = ed->lexer()->font(0);
    const QFontMetrics fm(f);
    EXPECT_EQ(fm.horizontalAdvance("iiii"), fm.horizontalAdvance("WWWW")) << f.family().toStdString();
    if (!QFontDatabase::families().contains("Courier New", Qt::CaseInsensitive)) {
        EXPECT_EQ(f.family().toStdString(),
                  QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toStdString());
    }
    // At least 13 pixels to a line at 96 pixels per inch (it was 3).
    const int base = LineHeight(ed);
    EXPECT_GE(base, 13 * ed->logicalDpiY() / 96);

    struct Step
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
        int Expect; // -1 smaller than the base, 0 the base, 1 larger
    };
    const Step steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {Qt::Key_0, Qt::ControlModifier, 0},
        {Qt::Key_Equal, Qt::ControlModifier, 1},
        {Qt::Key_Minus, Qt::ControlModifier, 0},
        {Qt::Key_Minus, Qt::ControlModifier, -1},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 0},
        {Qt::Key_Minus, Qt::ControlModifier, -1},
        {Qt::Key_0, Qt::ControlModifier, 0},
    };
    for (const Step& s : steps) {
        QTest::keyClick(ed, s.Key, s.Mods);
        const int h = LineHeight(ed);
        if (s.Expect > 0) {
            EXPECT_GT(h, base) << s.Key;
        } else if (s.Expect < 0) {
            EXPECT_LT(h, base) << s.Key;
        } else {
            EXPECT_EQ(h, base) << s.Key;
        }
    }
    // Zooming is not an edit of the script.
    EXPECT_FALSE(Sheet().Modified);
    EXPECT_EQ(ed->text().toStdString(), "function onLoad() {\n  debugLog('hello');\n}\n");
}

} // namespace
} // namespace fftest
