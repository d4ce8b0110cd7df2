// Names bound once through a TNameBinder, and the merged operation chains of the numeric
// evaluator: both must give exactly what names looked up on every evaluation and the
// operations one by one give.
#include "ExprTestUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace ff::test {
namespace {

// Binds every name it holds a text for; the bindings read the texts as TFieldTexts does, with
// the digits shortcut on the same text.
class TTextBinder : public TNameBinder
{
public:
    std::map<std::string, std::string> Texts;
    int Binds = 0;

    bool BindName(std::string_view sName, TNameBinding& b) override
    {
        ++Binds;
        const auto it = Texts.find(std::string(sName));
        if (it == Texts.end()) return false;
        b.Read = [](const void* p, int, TToken& t) {
            TFieldTexts one;
            one.Set("x", *static_cast<const std::string*>(p));
            return one.Get("x", t);
        };
        b.Source = &it->second;
        b.DigitsText = &it->second;
        return true;
    }
};

// A lookup giving one fixed value for every name.
struct TFixedValue
{
    TToken Value;
    bool Get(const std::string&, TToken& t)
    {
        t.TypeID = tkNumber;
        if (Value.DataType == dtText) t.TypeID = tkText;
        t.DataType = Value.DataType;
        t.FDblVal = Value.FDblVal;
        t.FBoolVal = Value.FBoolVal;
        t.FTextVal = Value.FTextVal;
        return true;
    }
};

// Sources with runs of operations on one value that the numeric evaluator merges, evaluated
// for values of every kind, fast and token by token: answers and messages must agree.
TEST(NumericChainTest, MergedOperationsGiveWhatTheStepsGive)
{
    const char* const sources[] = {
        "x + 2",
        "x - 10",
        "(x - 10) / 2",
        "round((x - 10) / 2 - 0.5)",
        "floor((x - 10) / 2)",
        "ceil(x * 1e300)",
        "floor(x * 1e10)",
        "abs(x - 20) * 3",
        "x > 5",
        "x * 2 >= 10",
        "x / 2 = 7",
        "x * 1e308 / 1e308",
        "x * 1e308 * 0",
        "x / 0",
        "x % 0",
        "x + 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11", // longer than one chain
        "2 * x + 1",
        "(x + 1) * (x - 1)",
        "round(x + 0.5) > 7",
        "x ^ 2 + 1",
        "-x + 1",
        "if(x > 5, x + 1, x - 1)",
        "max(x, 3) - 1 < 4",
        "floor(x)",
        "x - 1 and true",
    };
    const TToken values[] = {Num(14),
                             Num(-3),
                             Num(0),
                             Num(1e308),
                             Num(-2.5),
                             Num(std::numeric_limits<double>::infinity()),
                             Num(std::numeric_limits<double>::quiet_NaN()),
                             Bool(true),
                             Txt("12.5"),
                             Txt("abc"),
                             Txt("")};
    for (const TToken& v : values) {
        TFixedValue fixed{v};
        for (const char* sSource : sources) {
            std::string sResult[2];
            for (int nPath = 0; nPath < 2; ++nPath) {
                TKELDExpression ex;
                ex.GetVariable = TECGetSetVariable::Bind<&TFixedValue::Get>(&fixed);
                ex.UseNumericFastPath = nPath == 0;
                sResult[nPath] = Eval(ex, sSource);
                EXPECT_EQ(Eval(ex, sSource), sResult[nPath]) << "again: " << sSource;
            }
            EXPECT_EQ(sResult[0], sResult[1]) << sSource << " with x " << Show(v);
        }
    }
}

TEST(NameBindingTest, BoundNamesGiveWhatTheLookupGives)
{
    const char* const sources[] = {"x + 2",         "round((x - 10) / 2 - 0.5)", "x > 5",
                                   "max(x, y) + 2", "x + y",                     "if(x > 5, y, 2)",
                                   "x",             "-x",                        "x.text + 1",
                                   "x - 2",         "x + 0.25",                  "x - 0"};
    const char* const texts[] = {"14", "7", "0", "007", "123456789", "1234567890", "-5",
                                 "12.5", "$1F", "0x10", "", "abc", "99999999999"};
    for (const char* sX : texts) {
        TTextBinder binder;
        binder.Texts = {{"x", sX}, {"y", "3"}, {"x.text", sX}};
        TFieldTexts vars;
        vars.Set("x", sX);
        vars.Set("y", "3");
        vars.Set("x.text", sX);
        for (const char* sSource : sources) {
            TKELDExpression looked, bound;
            looked.GetVariable = vars.Callback();
            bound.GetVariable = vars.Callback();
            bound.NameBinder = &binder;
            const std::string sExpected = Eval(looked, sSource);
            const int nLookups = vars.Lookups;
            EXPECT_EQ(Eval(bound, sSource), sExpected) << sSource << " with x " << sX;
            EXPECT_EQ(Eval(bound, sSource), sExpected) << sSource << " again, with x " << sX;
            EXPECT_EQ(vars.Lookups, nLookups) << "a bound name went to the lookup: " << sSource;
        }
    }
}

TEST(NameBindingTest, BindingsFollowTheTextAndTheBinder)
{
    TTextBinder binder;
    binder.Texts = {{"Str", "14"}};
    TFieldTexts vars;
    vars.Set("Dex", "17");
    TKELDExpression ex;
    ex.GetVariable = vars.Callback();
    ex.NameBinder = &binder;
    ex.SetExpression("Str + 2");
    ASSERT_TRUE(ex.Execute());
    EXPECT_EQ(Show(ex.Answer), "n:16");
    EXPECT_EQ(binder.Binds, 1);

    // The text behind a binding is read on every evaluation.
    binder.Texts["Str"] = "20";
    ASSERT_TRUE(ex.Execute());
    EXPECT_EQ(Show(ex.Answer), "n:22");
    binder.Texts["Str"] = "Ayla";
    ASSERT_TRUE(ex.Execute());
    EXPECT_EQ(Show(ex.Answer), "t:Ayla2");
    binder.Texts["Str"] = "14";
    EXPECT_EQ(binder.Binds, 1);

    // Invalidated bindings are made again, once.
    binder.InvalidateBindings();
    ASSERT_TRUE(ex.Execute());
    ASSERT_TRUE(ex.Execute());
    EXPECT_EQ(binder.Binds, 2);

    // A name the binder leaves alone goes to the lookup; without one it is unknown.
    ex.SetExpression("Dex + Str");
    EXPECT_EQ(Eval(ex, "Dex + Str"), "n:31");
    ex.GetVariable = {};
    EXPECT_EQ(Eval(ex, "Dex + Str"), "error: Unknown Identifier: Dex");
    EXPECT_EQ(Eval(ex, "Str * 2"), "n:28");

    // Another binder, or none, takes over at once.
    TTextBinder other;
    other.Texts = {{"Str", "3"}};
    ex.NameBinder = &other;
    ASSERT_TRUE(ex.Execute());
    EXPECT_EQ(Show(ex.Answer), "n:6");
    ex.NameBinder = nullptr;
    EXPECT_FALSE(ex.Execute());
    EXPECT_EQ(ex.ErrorMsg, "Unknown Identifier: Str");
}

} // namespace
} // namespace ff::test
