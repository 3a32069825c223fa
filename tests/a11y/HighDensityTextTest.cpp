// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Text above one device pixel per logical pixel: the layer's text is as wide as a plain
// QLabel's with Qt's default font options, with no gaps inside words. Measured on the device
// pixels of the rendered widgets.

#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace pendrax;

namespace {

const char* const Line = "Clock with controls draws the face; write to us";

// The inked (dark) device pixels of a widget rendered at Ratio on white: the columns from the
// first inked one to the last, and how many columns between them have no ink (the spaces
// between words and any gaps inside them).
struct TInk {
    int Width = 0;
    int BlankColumns = 0;
};

TInk InkOf(QWidget& Widget, double Ratio)
{
    QImage Image(Widget.size() * Ratio, QImage::Format_RGB32);
    Image.setDevicePixelRatio(Ratio);
    Image.fill(Qt::white);
    Widget.render(&Image, QPoint(), QRegion(), QWidget::DrawChildren);
    std::vector<bool> Inked(std::size_t(Image.width()), false);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            if (qGray(Image.pixel(X, Y)) < 128) Inked[std::size_t(X)] = true;
    const auto First = std::find(Inked.begin(), Inked.end(), true);
    const auto Last = std::find(Inked.rbegin(), Inked.rend(), true);
    if (First == Inked.end()) return {};
    TInk Ink;
    Ink.Width = int(Inked.rend() - Last) - int(First - Inked.begin());
    Ink.BlankColumns = int(std::count(First, Last.base(), false));
    return Ink;
}

// A plain QLabel showing Line in the family and pixel size of Font, with Qt's default font
// options, and one with the given font.
TInk QLabelInk(const QFont& Font, double Ratio)
{
    QLabel Label(QString::fromLatin1(Line));
    Label.setFont(Font);
    Label.setAutoFillBackground(false);
    Label.adjustSize();
    return InkOf(Label, Ratio);
}

QFont PlainFont(const QFont& Like)
{
    QFont Plain(Like.family());
    Plain.setPixelSize(Like.pixelSize());
    return Plain;
}

} // namespace

TEST(HighDensityText, ALineIsAsWideAsAPlainQLabelsAtRatiosAboveOne)
{
    for (const double Ratio : { 1.5, 2.0 }) {
        SCOPED_TRACE(Ratio);
        auto Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(500, 60);
        auto* Text = new TStaticText(Form.get());
        Text->SetParent(Form.get());
        Text->SetCaption(Line);
        Form->Show();
        // The window moves to a screen of this ratio.
        vcl_backend::ForceDevicePixelRatio(Form.get(), Ratio);
        Application->ProcessMessages();
        QWidget* Widget = ImplOf(*Text)->Widget.data();
        ASSERT_NE(Widget, nullptr);

        const QFont Ours = Widget->font();
        const TInk Layer = InkOf(*Widget, Ratio);
        const TInk Plain = QLabelInk(PlainFont(Ours), Ratio);
        // The fault this guards against: the classic options at this ratio.
        QFont Classic = PlainFont(Ours);
        Classic.setStyleStrategy(QFont::NoAntialias);
        Classic.setHintingPreference(QFont::PreferFullHinting);
        const TInk Gapped = QLabelInk(Classic, Ratio);
        std::printf("[          ] ratio %.1f: width (blank columns) of the layer's line %d (%d), "
                    "a plain QLabel's %d (%d), with full hinting %d (%d) device pixels\n",
            Ratio, Layer.Width, Layer.BlankColumns, Plain.Width, Plain.BlankColumns, Gapped.Width,
            Gapped.BlankColumns);
        const int Glyphs = int(std::strlen(Line));
        EXPECT_GT(Plain.Width, 0);
        EXPECT_LE(std::abs(Layer.Width - Plain.Width), Glyphs);
        // No more blank columns than the plain label has between its words, but for the odd
        // column that aliased ink opens (a gap inside the words opens one in most of the
        // line's nine words).
        constexpr int Aliasing = 3;
        EXPECT_LE(Layer.BlankColumns, Plain.BlankColumns + Aliasing);
        EXPECT_EQ(Ours.hintingPreference(), QFont::PreferDefaultHinting);
    }
}

TEST(HighDensityText, AtRatioOneTheClassicFullHintingStays)
{
    TFont Font;
    const QFont Q = vcl_graphics::QFontOf(Font);
    EXPECT_EQ(Q.hintingPreference(), QFont::PreferFullHinting);
    EXPECT_TRUE(Q.styleStrategy() & QFont::NoAntialias);
    EXPECT_EQ(vcl_graphics::QFontOf(Font, 2).hintingPreference(), QFont::PreferDefaultHinting);
}
