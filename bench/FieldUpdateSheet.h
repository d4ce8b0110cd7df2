// The 500-field sheet of the field-update benchmarks: 10 typed inputs, 400 native sources in
// chains, 100 "js:" sources reading other fields and calling a 200-line sheet script.
// LayOutFields places them on a grid so that the viewer can draw and click them.
#pragma once

#include "model/ClassCSField.h"
#include "model/ClassCharSheet.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace benchdata {

using ff::TCharacterSheet;
using ff::TCSObject;

inline void AddField(TCharacterSheet& sh, const std::string& sName, const std::string& sSource,
                     const std::string& sText = "")
{
    auto o = std::make_unique<ff::TCSEdit>();
    o->FFieldName = sName;
    o->FText = sText;
    o->FisNumeric = true;
    o->SetFieldSource(sSource);
    // Inserted at the bottom, so AllObjects visits them in the order added.
    sh.Pages[0]->Objects.insert(sh.Pages[0]->Objects.begin(), std::move(o));
}

inline std::unique_ptr<TCharacterSheet> MakeSheet()
{
    auto sh = std::make_unique<TCharacterSheet>();
    std::string s;
    for (int f = 0; f < 40; ++f) // 40 functions of 5 lines: 200 lines
        s += "function helper" + std::to_string(f) + "(x) {\r\n  var y = x * " +
             std::to_string(f + 1) + ";\r\n  if (y > 1000) y = 1000;\r\n  return y % 7;\r\n}\r\n";
    sh->Script = s;
    // The inputs, typed by the user; they have no source and do not count among the 500.
    for (int i = 0; i < 10; ++i)
        AddField(*sh, "In" + std::to_string(i), "", std::to_string(10 + i));
    for (int i = 0; i < 400; ++i) {
        std::string src = i < 10 ? "In" + std::to_string(i) + " * 2"
                                 : "floor((N" + std::to_string(i - 10) + " - 10) / 2) + " +
                                       std::to_string(i % 5);
        AddField(*sh, "N" + std::to_string(i), src);
    }
    for (int k = 0; k < 100; ++k)
        AddField(*sh, "J" + std::to_string(k),
                 "js:N" + std::to_string(k * 4) + ".Value + N" + std::to_string(k * 4 + 1) +
                     ".Value + helper" + std::to_string(k % 40) + "(N" + std::to_string(k * 4 + 2) +
                     ".Value)");
    sh->FieldNamesChanged();
    return sh;
}

// The native half on its own: the same 10 inputs and 500 native sources in chains, in the forms
// sheets use most (arithmetic, max, if, floor, round, .value), some of them yielding fractions.
inline std::unique_ptr<TCharacterSheet> MakeNativeSheet()
{
    auto sh = std::make_unique<TCharacterSheet>();
    for (int i = 0; i < 10; ++i)
        AddField(*sh, "In" + std::to_string(i), "", std::to_string(10 + i));
    for (int i = 0; i < 500; ++i) {
        const std::string a = i < 10 ? "In" + std::to_string(i) : "N" + std::to_string(i - 10);
        const std::string b = i < 10 ? "In" + std::to_string(9 - i) : "N" + std::to_string(i - 7);
        std::string src;
        switch (i % 5) {
        case 0:
            src = "floor((" + a + " - 10) / 2) + 3";
            break;
        case 1:
            src = "max(" + a + ", " + b + ") + 1";
            break;
        case 2:
            src = "if(" + a + " > 5, " + a + " - 1, 2)";
            break;
        case 3:
            src = a + ".value + 1";
            break;
        default:
            src = "round(" + a + " / 3, 1)";
            break;
        }
        AddField(*sh, "N" + std::to_string(i), src);
    }
    sh->FieldNamesChanged();
    return sh;
}

// Every field of the first page in a grid of 10 columns, a quarter inch high each.
inline void LayOutFields(TCharacterSheet& sh)
{
    int n = 0;
    for (auto& o : sh.Pages[0]->Objects) {
        const double x = 0.3 + (n % 10) * 0.78, y = 0.3 + (n / 10) * 0.2;
        o->Points.clear();
        o->AddPoint(x, y);
        o->AddPoint(x, y + 0.18);
        o->AddPoint(x + 0.72, y + 0.18);
        o->AddPoint(x + 0.72, y);
        o->FFontSize = 7;
        ++n;
    }
    sh.Height = 0.6 + (n / 10 + 1) * 0.2;
}

// Changes one input of a sheet of MakeSheet or MakeNativeSheet, then updates until the texts
// settle, over and over.
inline void TimeUpdatesAfterOneChange(benchmark::State& state, TCharacterSheet& sh)
{
    sh.UpdateFields();
    TCSObject* in = sh.GetField("In3");
    int n = 0;
    for (auto _ : state) {
        in->FText = std::to_string(10 + (++n % 2));
        sh.UpdateFields();
    }
}

} // namespace benchdata
