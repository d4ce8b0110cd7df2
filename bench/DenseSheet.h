// The dense sheet page the rendering and designer benchmarks draw: 300 labels, 300 edit
// fields, 100 boxes, 50 check boxes, 20 images and 20 buttons on a letter page.
#pragma once

#include <QBuffer>
#include <QImage>

#include <memory>
#include <string>

#include "model/ClassCSButton.h"
#include "model/ClassCSCheckbox.h"
#include "model/ClassCSField.h"
#include "model/ClassCSImage.h"
#include "model/ClassCSShapes.h"
#include "model/ClassCSText.h"
#include "model/ClassCharSheet.h"

namespace benchdata {

using namespace ff;

// The corners go in the order (x,y), (x,y+h), (x+w,y+h), (x+w,y). Place(o, 1, 2, 0.5, 0.25) gives
// (1,2), (1,2.25), (1.5,2.25), (1.5,2).
inline void Place(TCSObject& o, double x, double y, double w, double h)
{
    o.Points = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
}

// Draws a 96 by 64 colour pattern that shifts with n, so each of the 20 images differs. The
// pattern is encoded as PNG into memory and copied into a new stream.
inline std::unique_ptr<TMemoryStream> Picture(int n)
{
    QImage img(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 3 + n * 20) & 255, (y * 4) & 255, (x + y + n * 7) & 255));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    auto m = std::make_unique<TMemoryStream>();
    m->Assign(std::string_view(bytes.constData(), size_t(bytes.size())));
    return m;
}

// The dense page; bText false leaves every text empty.
inline std::unique_ptr<TCharacterSheet> DenseSheet(bool bText)
{
    // The sheet's first page is used directly; a new sheet must already hold one.
    auto sheet = std::make_unique<TCharacterSheet>();
    sheet->GridVisible = false;
    auto& objs = sheet->Pages[0]->Objects;
    // Every object gets the same font before being added to the page.
    auto add = [&](std::unique_ptr<TCSObject> o) {
        o->FFontName = "Verdana";
        objs.push_back(std::move(o));
    };
    // 300 labels, each over its edit field, in 30 rows of 10.
    for (int i = 0; i < 300; ++i) {
        // Ten columns 0.8 apart and rows 0.33 apart. For i = 23 that is column 3, row 2: x = 2.65
        // and y = 0.96. The edit field sits 0.13 below the label.
        const double x = 0.25 + (i % 10) * 0.8, y = 0.3 + (i / 10) * 0.33;
        auto l = std::make_unique<TCSText>();
        Place(*l, x, y, 0.3, 0.12);
        l->FFontSize = 7;
        l->FText = bText ? "Skill " + std::to_string(i) : "";
        add(std::move(l));
        auto e = std::make_unique<TCSEdit>();
        Place(*e, x, y + 0.13, 0.7, 0.16);
        e->FFontSize = 9;
        e->FText = bText ? std::to_string(i * 7 % 100) + " pts" : "";
        // The alignment cycles through 0, 1 and 2.
        e->FTextAlign = i % 3;
        add(std::move(e));
    }
    for (int i = 0; i < 100; ++i) {
        auto b = std::make_unique<TCSBox>();
        // A 10 by 10 grid. Line widths alternate between 0.75 and 1.5, and every fourth box is
        // filled.
        Place(*b, 0.2 + (i % 10) * 0.8, 0.25 + (i / 10) * 1.0, 0.78, 0.98);
        b->FLineWidth = i % 2 ? 0.75 : 1.5;
        b->FisFilled = i % 4 == 0;
        b->FFillColor = 0xF0F8FF;
        add(std::move(b));
    }
    for (int i = 0; i < 50; ++i) {
        auto c = std::make_unique<TCSCheckBox>();
        // Two rows of 25 at y 10.2 and 10.4; even indices start checked.
        Place(*c, 0.1 + (i % 25) * 0.33, 10.2 + (i / 25) * 0.2, 0.15, 0.15);
        c->SetChecked(i % 2 == 0);
        add(std::move(c));
    }
    for (int i = 0; i < 20; ++i) {
        auto img = std::make_unique<TCSImage>();
        // Two rows of ten at y 0.35 and 5.35, alternating between best fit and stretch.
        Place(*img, 0.3 + (i % 10) * 0.8, 0.35 + (i / 10) * 5.0, 0.5, 0.5);
        img->Image = Picture(i);
        img->FImageScalingMode = i % 2 ? CS_IMAGE_BESTFIT : CS_IMAGE_STRETCH;
        add(std::move(img));
    }
    for (int i = 0; i < 20; ++i) {
        auto b = std::make_unique<TCSButton>();
        // Two rows of ten at y 10.65 and 10.8, below the check boxes.
        Place(*b, 0.2 + (i % 10) * 0.8, 10.65 + (i / 10) * 0.15, 0.7, 0.14);
        b->FText = bText ? "Roll " + std::to_string(i) : "";
        b->FFontSize = 7;
        add(std::move(b));
    }
    return sheet;
}

} // namespace benchdata
