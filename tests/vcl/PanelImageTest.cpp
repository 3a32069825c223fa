// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Panels and images: a panel's client area inside its bevels, the bevels' pixels and its
// caption; an image's size, placement, stretching and transparency; both as stored forms.

#include "ControlPixels.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::Picture;
using test::PixelOf;
using test::ShownForm;
using test::WidgetOf;

namespace {

// A bitmap of the given size filled with Fill, with a Dot-coloured pixel at 1, 1.
std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Fill, TColor Dot)
{
    // The fill comes before the dot, or it would paint over it. The bitmap must be at least 2 x 2
    // for the dot to lie inside it. With the dot at x = 1, the bottom-left pixel keeps Fill, which
    // the transparency test relies on.
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetWidth(Width);
    Bitmap->SetHeight(Height);
    Bitmap->Canvas()->Brush()->SetColor(Fill);
    Bitmap->Canvas()->FillRect(Rect(0, 0, Width, Height));
    Bitmap->Canvas()->SetPixel(1, 1, Dot);
    return Bitmap;
}

// The caller owns the returned root and must keep it alive while using the raw pointers that
// FindComponent gives.
std::unique_ptr<TComponent> Read(const std::string& Text)
{
    return std::unique_ptr<TComponent>(ReadComponent(Text, nullptr));
}

} // namespace

// ---- Panels -----------------------------------------------------------------------------------

TEST(Panel, ClientAlignedChildSitsInsideBevelsAndBorder)
{
    // Child is the expected rectangle in the panel's own coordinates. On each side the frame is
    // BevelWidth for every bevel other than bvNone, plus BorderWidth. For bvRaised, bvLowered, 2,
    // 4 that is 2 + 2 + 4 = 8, so a 50 x 40 panel leaves 34 x 24 at 8, 8. bvSpace takes up room
    // like a drawn bevel: 1 + 2 = 3.
    struct TCase {
        TBevelCut Outer;
        TBevelCut Inner;
        std::int32_t BevelWidth;
        std::int32_t BorderWidth;
        std::int32_t Width;
        std::int32_t Height;
        TRect Child;
    };
    // The first three are the demonstration's panels.
    const std::vector<TCase> Cases {
        { bvRaised, bvNone, 1, 0, 129, 121, Bounds(1, 1, 127, 119) },
        { bvLowered, bvLowered, 1, 0, 109, 89, Bounds(2, 2, 105, 85) },
        { bvLowered, bvNone, 1, 0, 325, 245, Bounds(1, 1, 323, 243) },
        { bvNone, bvNone, 1, 0, 50, 40, Bounds(0, 0, 50, 40) },
        { bvNone, bvRaised, 3, 0, 50, 40, Bounds(3, 3, 44, 34) },
        { bvRaised, bvLowered, 2, 4, 50, 40, Bounds(8, 8, 34, 24) },
        { bvSpace, bvNone, 1, 2, 50, 40, Bounds(3, 3, 44, 34) },
        // A panel narrower than its frame leaves no room, never a negative one.
        { bvRaised, bvRaised, 5, 5, 12, 40, Rect(12, 15, 12, 25) },
        // Stored widths at the 32-bit limit: their sum does not overflow, and the frame takes
        // the whole panel.
        { bvRaised, bvRaised, INT32_MAX, INT32_MAX, 50, 40, Rect(50, 40, 50, 40) },
        { bvNone, bvLowered, INT32_MAX, 0, 50, 40, Rect(50, 40, 50, 40) },
        { bvNone, bvNone, 1, INT32_MAX, 50, 40, Rect(50, 40, 50, 40) },
        { bvRaised, bvNone, 1, INT32_MAX - 1, 50, 40, Rect(50, 40, 50, 40) },
    };
    for (const TCase& Case : Cases) {
        // Each case gets a form of its own, which owns both panels, so nothing carries over from
        // one case to the next.
        TForm Form(nullptr);
        auto* Panel = new TPanel(&Form);
        Panel->SetParent(&Form);
        Panel->SetBounds(10, 10, Case.Width, Case.Height);
        Panel->SetBevelOuter(Case.Outer);
        Panel->SetBevelInner(Case.Inner);
        Panel->SetBevelWidth(Case.BevelWidth);
        Panel->SetBorderWidth(Case.BorderWidth);
        // The child is aligned only after the frame is complete, so this checks the frame found at
        // alignment. Later changes of the frame are left to the next test.
        auto* Child = new TPanel(&Form);
        Child->SetParent(Panel);
        Child->SetAlign(alClient);
        // The bevels appear as their enumerator numbers, which is enough to tell which case
        // failed.
        const std::string Where = std::to_string(Case.Outer) + "/" + std::to_string(Case.Inner)
            + " " + std::to_string(Case.BevelWidth) + "," + std::to_string(Case.BorderWidth);
        // The same rectangle is checked at three levels: the client area the panel computes, the
        // bounds the aligned child received, and the geometry of the child's Qt widget. The QRect
        // is built from width and height because its right and bottom edges are inclusive, unlike
        // those of TRect.
        EXPECT_EQ(Panel->ClientRect(), Case.Child) << Where;
        EXPECT_EQ(Child->BoundsRect(), Case.Child) << Where;
        EXPECT_EQ(WidgetOf(*Child)->geometry(),
            QRect(Case.Child.Left, Case.Child.Top, Case.Child.Width(), Case.Child.Height()))
            << Where;
    }
}

// The child is aligned once. Every later expectation depends on the panel's setters realigning it
// on their own, with no further call on the child.
TEST(Panel, ChangingTheFrameRealignsTheChildren)
{
    TForm Form(nullptr);
    auto* Panel = new TPanel(&Form);
    Panel->SetParent(&Form);
    Panel->SetBounds(0, 0, 100, 80);
    auto* Child = new TPanel(&Form);
    Child->SetParent(Panel);
    Child->SetAlign(alClient);
    // A new panel already has one bevel of width 1, so the frame starts at 1. The inner bevel then
    // makes it 2, and the border of 3 makes it 5.
    EXPECT_EQ(Child->BoundsRect(), Rect(1, 1, 99, 79));
    Panel->SetBevelInner(bvLowered);
    EXPECT_EQ(Child->BoundsRect(), Rect(2, 2, 98, 78));
    Panel->SetBorderWidth(3);
    EXPECT_EQ(Child->BoundsRect(), Rect(5, 5, 95, 75));
    // A bevel width of zero does not take effect; the width stays at 1.
    Panel->SetBevelWidth(0);
    EXPECT_EQ(Panel->BevelWidth(), 1);
    // With both bevels off, only the border of 3 is left: 100 - 3 = 97 and 80 - 3 = 77.
    Panel->SetBevelOuter(bvNone);
    Panel->SetBevelInner(bvNone);
    EXPECT_EQ(Child->BoundsRect(), Rect(3, 3, 97, 77));
    Panel->SetBounds(0, 0, 60, 50);
    EXPECT_EQ(Child->BoundsRect(), Rect(3, 3, 57, 47));
    // The client size counts what lies inside the frame.
    Panel->SetClientSize(20, 10);
    // The frame of 3 is added on both sides: 20 + 2 * 3 = 26 and 10 + 2 * 3 = 16.
    EXPECT_EQ(Panel->Width(), 26);
    EXPECT_EQ(Panel->Height(), 16);
}

TEST(Panel, DrawsItsBevelsWithTheClassicColours)
{
    // The button colours are system colours, so they are resolved to RGB before being compared
    // with pixels.
    const TColor Light = ColorToRGB(clBtnHighlight);
    const TColor Dark = ColorToRGB(clBtnShadow);
    const TColor Face = ColorToRGB(clBtnFace);
    struct TProbe {
        int X;
        int Y;
        TColor Expected;
    };
    struct TCase {
        TBevelCut Outer;
        TBevelCut Inner;
        std::int32_t BevelWidth;
        std::int32_t BorderWidth;
        std::vector<TProbe> Probes; // on a 60 x 40 panel
    };
    // In the third case the layers from the top left are the outer bevel at 0 and 1, the border at
    // 2 and 3, the inner bevel at 4 and 5, and the face from 6 on. From the right edge of 60 they
    // run back the same way: 59 and 58, 57 and 56, 55 and 54, then the face from 53. A lowered
    // bevel swaps the light and dark sides.
    const std::vector<TCase> Cases {
        // One raised bevel: light top and left, dark right and bottom, which own the corners
        // top right and bottom left.
        { bvRaised, bvNone, 1, 0,
            { { 0, 0, Light }, { 30, 0, Light }, { 0, 20, Light }, { 58, 0, Light },
                { 59, 0, Dark }, { 0, 39, Dark }, { 59, 39, Dark }, { 30, 39, Dark },
                { 59, 20, Dark }, { 1, 1, Face }, { 58, 38, Face } } },
        // Two lowered bevels, as the demonstration's second panel.
        { bvLowered, bvLowered, 1, 0,
            { { 0, 0, Dark }, { 1, 1, Dark }, { 59, 39, Light }, { 58, 38, Light }, { 2, 2, Face },
                { 57, 37, Face } } },
        // Wider bevels, and a border of the panel's colour between them.
        { bvRaised, bvLowered, 2, 2,
            { { 0, 0, Light }, { 1, 1, Light }, { 2, 2, Face }, { 3, 3, Face }, { 4, 4, Dark },
                { 5, 5, Dark }, { 6, 6, Face }, { 59, 39, Dark }, { 58, 38, Dark },
                { 57, 37, Face }, { 55, 35, Light }, { 54, 34, Light }, { 53, 33, Face } } },
        { bvNone, bvNone, 1, 0, { { 0, 0, Face }, { 59, 39, Face } } },
    };
    auto Form = ShownForm("PanelsForm");
    for (const TCase& Case : Cases) {
        auto* Panel = new TPanel(Form.get());
        Panel->SetParent(Form.get());
        Panel->SetBounds(10, 10, 60, 40);
        Panel->SetBevelOuter(Case.Outer);
        Panel->SetBevelInner(Case.Inner);
        Panel->SetBevelWidth(Case.BevelWidth);
        Panel->SetBorderWidth(Case.BorderWidth);
        const QImage Image = Picture(*Panel);
        // Stops the test on a wrong size, so that no probe reads outside the image.
        ASSERT_EQ(Image.size(), QSize(60, 40));
        for (const TProbe& P : Case.Probes)
            EXPECT_EQ(PixelOf(Image, P.X, P.Y), P.Expected)
                << Case.Outer << "/" << Case.Inner << " at " << P.X << "," << P.Y;
        // The form is shared by all cases, so each panel is removed before the next one takes its
        // place.
        delete Panel;
    }
}

TEST(Panel, CaptionIsCentredAndLiesUnderTheChildren)
{
    auto Form = ShownForm("PanelsForm");
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 120, 60);
    // Red sets the caption apart from the bevels and the face, so that InkBox can find it by
    // colour alone.
    Panel->Font()->SetColor(clRed);
    Panel->SetCaption("Panel1");
    // Unites the one-pixel rectangles of all pixels that are exactly red. The box starts as a null
    // rectangle, which adds nothing to the union, so it stays empty when no red pixel is found.
    const auto InkBox = [](const QImage& Image) {
        QRect Box;
        for (int Y = 0; Y < Image.height(); ++Y)
            for (int X = 0; X < Image.width(); ++X)
                if (PixelOf(Image, X, Y) == clRed) Box |= QRect(X, Y, 1, 1);
        return Box;
    };
    const QRect Box = InkBox(Picture(*Panel));
    // Besides guarding the centre checks, this proves that InkBox does find the caption; without
    // it the later checks for an empty box would prove nothing.
    ASSERT_FALSE(Box.isEmpty());
    // Centred within a pixel or two (the ink of a text is not its whole cell).
    EXPECT_NEAR(Box.center().x(), 60, 3);
    EXPECT_NEAR(Box.center().y(), 30, 3);

    // An aligned child covers it.
    auto* Child = new TPanel(Form.get());
    Child->SetParent(Panel);
    Child->SetAlign(alClient);
    EXPECT_TRUE(InkBox(Picture(*Panel)).isEmpty());
    // The child has to go first, or it would still hide the caption and the next check would pass
    // whatever the panel draws.
    delete Child;
    // A caption is drawn anew when it changes.
    Panel->SetCaption("");
    EXPECT_TRUE(InkBox(Picture(*Panel)).isEmpty());
}

// The text is read, checked property by property and written back. The last check compares whole
// strings, so the description must list exactly what the writer emits, in its order and
// indentation, with default values left out.
TEST(Panel, ReadsAndWritesItsStoredForm)
{
    const std::string Description = test::StoredForm({ .Name = "PanelsForm",
                                                         .ClassName = "TForm",
                                                         .Width = 400,
                                                         .Height = 300,
                                                         .FontColor = "clWindowText" },
        "  object Panel1: TPanel\n"
        "    Left = 28\n"
        "    Top = 20\n"
        "    Width = 129\n"
        "    Height = 121\n"
        "    Caption = 'Panel1'\n"
        "    TabOrder = 0\n"
        "    object Panel3: TPanel\n"
        "      Left = 1\n"
        "      Top = 1\n"
        "      Width = 127\n"
        "      Height = 119\n"
        "      Align = alClient\n"
        "      BevelOuter = bvLowered\n"
        "      BorderWidth = 3\n"
        "      Color = clYellow\n"
        "      TabOrder = 0\n"
        "    end\n"
        "  end\n"
        "  object Panel2: TPanel\n"
        "    Left = 84\n"
        "    Top = 164\n"
        "    Width = 109\n"
        "    Height = 89\n"
        "    BevelInner = bvLowered\n"
        "    BevelOuter = bvLowered\n"
        "    BevelWidth = 2\n"
        "    Caption = 'Panel2'\n"
        "    ParentColor = True\n"
        "    TabOrder = 1\n"
        "  end\n");
    const auto Root = Read(Description);
    // The root finds Panel3 by name although it is nested in Panel1. A missing component or one of
    // another class gives null, which the assertion catches before any use.
    auto* Panel1 = dynamic_cast<TPanel*>(Root->FindComponent("Panel1"));
    auto* Panel2 = dynamic_cast<TPanel*>(Root->FindComponent("Panel2"));
    auto* Panel3 = dynamic_cast<TPanel*>(Root->FindComponent("Panel3"));
    ASSERT_TRUE(Panel1 && Panel2 && Panel3);
    // The description gives Panel1 no bevels and no colour, so these three are the defaults.
    EXPECT_EQ(Panel1->BevelOuter(), bvRaised);
    EXPECT_EQ(Panel1->BevelInner(), bvNone);
    EXPECT_EQ(Panel1->Color(), clBtnFace);
    EXPECT_EQ(Panel2->BevelWidth(), 2);
    // Two bevels of width 2 make a frame of 4: 109 - 4 = 105 and 89 - 4 = 85.
    EXPECT_EQ(Panel2->ClientRect(), Rect(4, 4, 105, 85));
    EXPECT_EQ(Panel3->Parent(), Panel1);
    EXPECT_EQ(Panel3->Color(), clYellow);
    EXPECT_EQ(Panel3->BorderWidth(), 3);
    EXPECT_TRUE(Panel2->ParentColor());
    EXPECT_EQ(WriteComponentRes(*Root), Description);
}

// ---- Images -----------------------------------------------------------------------------------

TEST(Image, AutoSizeTakesThePicturesSize)
{
    TForm Form(nullptr);
    auto* Image = new TImage(&Form);
    Image->SetParent(&Form);
    EXPECT_EQ(Image->Width(), 105);
    EXPECT_EQ(Image->Height(), 105);
    const auto Small = FilledBitmap(30, 20, clRed, clRed);
    Image->Picture()->SetGraphic(Small.get());
    // Without AutoSize the image keeps its size.
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 0, 105, 105));
    // Turning AutoSize on resizes at once to the picture already set, without waiting for a new
    // one.
    Image->SetAutoSize(true);
    EXPECT_EQ(Image->BoundsRect(), Bounds(0, 0, 30, 20));
    // A new picture resizes it again; an empty one leaves the size alone.
    const auto Other = FilledBitmap(17, 44, clBlue, clBlue);
    // Moved off zero to show that a new picture changes the size but keeps the position.
    Image->SetLeft(5);
    Image->Picture()->Assign(Other.get());
    EXPECT_EQ(Image->BoundsRect(), Bounds(5, 0, 17, 44));
    Image->Picture()->SetGraphic(nullptr);
    EXPECT_EQ(Image->BoundsRect(), Bounds(5, 0, 17, 44));
}

TEST(Image, DrawsThePictureAtTheCornerCentredOrStretched)
{
    // Probes are in the image's own coordinates. Centred, the picture starts at (40 - 10) / 2 = 15
    // and (30 - 10) / 2 = 10 and ends at 24, 19. Stretch overrides Center: with both set the
    // picture fills the whole image, which leaves no point that is not red.
    struct TCase {
        bool Center;
        bool Stretch;
        std::vector<QPoint> Red;
        std::vector<QPoint> NotRed;
    };
    // A 10 x 10 red picture in a 40 x 30 image.
    const std::vector<TCase> Cases {
        { false, false, { { 0, 0 }, { 9, 9 } }, { { 10, 10 }, { 20, 15 }, { 39, 29 } } },
        { true, false, { { 15, 10 }, { 24, 19 } }, { { 14, 9 }, { 25, 20 }, { 0, 0 } } },
        { false, true, { { 0, 0 }, { 39, 29 }, { 20, 15 } }, {} },
        { true, true, { { 0, 0 }, { 39, 29 } }, {} },
    };
    auto Form = ShownForm("PanelsForm");
    Form->SetColor(clWhite);
    const auto Red = FilledBitmap(10, 10, clRed, clRed);
    for (const TCase& Case : Cases) {
        auto* Image = new TImage(Form.get());
        Image->SetParent(Form.get());
        Image->SetBounds(50, 50, 40, 30);
        Image->SetCenter(Case.Center);
        Image->SetStretch(Case.Stretch);
        Image->Picture()->Assign(Red.get());
        // The shot is of the form, because its white shows wherever the image draws nothing. The
        // copy cuts out the image's rectangle, so the probes count from its corner.
        const QImage Shot = Picture(*Form).copy(50, 50, 40, 30);
        for (const QPoint& P : Case.Red)
            EXPECT_EQ(PixelOf(Shot, P.x(), P.y()), clRed)
                << Case.Center << Case.Stretch << " at " << P.x() << "," << P.y();
        for (const QPoint& P : Case.NotRed)
            EXPECT_EQ(PixelOf(Shot, P.x(), P.y()), clWhite)
                << Case.Center << Case.Stretch << " at " << P.x() << "," << P.y();
        // A leftover image would show through the next one: the first case paints 0, 0 red, where
        // the second expects white.
        delete Image;
    }
}

TEST(Image, TransparentLeavesOutTheBitmapsTransparentColour)
{
    auto Form = ShownForm("PanelsForm");
    Form->SetColor(clYellow);
    auto* Image = new TImage(Form.get());
    Image->SetParent(Form.get());
    Image->SetBounds(20, 20, 10, 10);
    // The bottom-left pixel is white, so white is the transparent colour.
    const auto Bitmap = FilledBitmap(10, 10, clWhite, clRed);
    Image->Picture()->Assign(Bitmap.get());
    QImage Shot = Picture(*Form);
    // The image sits at 20, 20, so 21, 21 on the form is the bitmap's dot at 1, 1, and 25, 25 is
    // its fill at 5, 5. Until Transparent is set, the white fill is drawn like any other colour.
    EXPECT_EQ(PixelOf(Shot, 21, 21), clRed);
    EXPECT_EQ(PixelOf(Shot, 25, 25), clWhite);

    Image->SetTransparent(true);
    EXPECT_TRUE(Image->Picture()->Graphic()->Transparent());
    // A shot is a still picture, so a new one is needed after each change.
    Shot = Picture(*Form);
    EXPECT_EQ(PixelOf(Shot, 21, 21), clRed);
    EXPECT_EQ(PixelOf(Shot, 25, 25), clYellow);

    // A new picture takes the image's transparency.
    const auto Another = FilledBitmap(10, 10, clWhite, clBlue);
    // SetTransparent is not called again, so the new graphic can only have the setting from the
    // image.
    Image->Picture()->Assign(Another.get());
    EXPECT_TRUE(Image->Picture()->Graphic()->Transparent());
    Shot = Picture(*Form);
    EXPECT_EQ(PixelOf(Shot, 21, 21), clBlue);
    EXPECT_EQ(PixelOf(Shot, 25, 25), clYellow);
}

TEST(Image, PictureRoundTripsThroughTheStoredForm)
{
    auto Form = std::make_unique<TForm>(nullptr);
    Form->SetName("ImagesForm");
    auto* Image = new TImage(Form.get());
    Image->SetName("Image1");
    Image->SetParent(Form.get());
    Image->SetBounds(8, 8, 24, 24);
    // AutoSize is on before the picture arrives, so the assignment below shrinks the 24 x 24 image
    // to 12 x 9.
    Image->SetAutoSize(true);
    Image->SetCenter(true);
    const auto Bitmap = FilledBitmap(12, 9, clGreen, clRed);
    Image->Picture()->Assign(Bitmap.get());
    const std::string Written = WriteComponentRes(*Form);
    // The search text spans several lines, so it also fixes the order of the properties and that
    // nothing is written between them. Stretch and Transparent keep their defaults and must not
    // appear at all.
    EXPECT_NE(Written.find("    AutoSize = True\n    Center = True\n    Picture.Data = {"),
        std::string::npos);
    EXPECT_EQ(Written.find("Stretch"), std::string::npos);
    EXPECT_EQ(Written.find("Transparent"), std::string::npos);

    const auto Again = Read(Written);
    auto* Copy = dynamic_cast<TImage*>(Again->FindComponent("Image1"));
    ASSERT_NE(Copy, nullptr);
    EXPECT_EQ(Copy->BoundsRect(), Bounds(8, 8, 12, 9));
    EXPECT_TRUE(Copy->AutoSize());
    EXPECT_TRUE(Copy->Center());
    // Writing the copy must give the same text, picture data included, so nothing is lost or
    // altered on the way.
    EXPECT_EQ(WriteComponentRes(*Again), Written);
    // This local hides the Picture helper for the rest of the test. The cast checks that the
    // graphic comes back as a bitmap, and the dot and fill below check its pixels.
    auto* Picture = dynamic_cast<TBitmap*>(Copy->Picture()->Graphic());
    ASSERT_NE(Picture, nullptr);
    EXPECT_EQ(Picture->Canvas()->Pixels(1, 1), clRed);
    EXPECT_EQ(Picture->Canvas()->Pixels(5, 5), clGreen);
}
