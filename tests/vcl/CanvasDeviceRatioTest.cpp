// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The canvas at device pixel ratios above 1: the same logical geometry as at 1, each primitive
// rasterised at device pixels. Checked on the device pixels of off-screen bitmaps.

#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Windows.h>

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

constexpr TColor Background = clLime;
constexpr TColor PenColor = clBlack;
constexpr TColor BrushColor = clRed;

// A bitmap of W x H logical pixels at Ratio, filled with the background, pen black, brush red.
std::unique_ptr<TBitmap> MakeBitmap(double Ratio, int W, int H)
{
    auto B = std::make_unique<TBitmap>();
    B->SetDevicePixelRatio(Ratio);
    B->SetSize(W, H);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(Background);
    C->FillRect(Rect(0, 0, W, H));
    C->Pen()->SetColor(PenColor);
    C->Brush()->SetColor(BrushColor);
    return B;
}

const QImage& Device(const TBitmap& B)
{
    return vcl_graphics::BitmapImage(B);
}

TColor DevicePixel(const TBitmap& B, int X, int Y)
{
    return vcl_graphics::QRgbToColor(Device(B).pixel(X, Y));
}

// The device pixels as text: '.' background, '#' pen, 'o' brush, '?' anything else.
std::vector<std::string> DevicePixels(const TBitmap& B)
{
    std::vector<std::string> Rows;
    for (int Y = 0; Y < Device(B).height(); ++Y) {
        std::string Row;
        for (int X = 0; X < Device(B).width(); ++X) {
            const TColor C = DevicePixel(B, X, Y);
            Row += C == Background ? '.' : C == PenColor ? '#' : C == BrushColor ? 'o' : '?';
        }
        Rows.push_back(Row);
    }
    return Rows;
}

// The device box of every pixel not of the background.
TRect DeviceInk(const TBitmap& B)
{
    TRect R { Device(B).width(), Device(B).height(), -1, -1 };
    for (int Y = 0; Y < Device(B).height(); ++Y)
        for (int X = 0; X < Device(B).width(); ++X)
            if (DevicePixel(B, X, Y) != Background) {
                R.Left = std::min(R.Left, X);
                R.Top = std::min(R.Top, Y);
                R.Right = std::max(R.Right, X + 1);
                R.Bottom = std::max(R.Bottom, Y + 1);
            }
    return R;
}

// Whether the colour changes between device columns 2k and 2k + 1 or rows 2k and 2k + 1
// anywhere. An image enlarged by pixel doubling never does (its 2 x 2 blocks are one colour);
// a sharp one does on slanted and curved edges.
bool ChangesInsideADoubledPixel(const TBitmap& B)
{
    const QImage& I = Device(B);
    for (int Y = 0; Y < I.height(); ++Y)
        for (int X = 0; X + 1 < I.width(); X += 2)
            if (I.pixel(X, Y) != I.pixel(X + 1, Y)) return true;
    for (int Y = 0; Y + 1 < I.height(); Y += 2)
        for (int X = 0; X < I.width(); ++X)
            if (I.pixel(X, Y) != I.pixel(X, Y + 1)) return true;
    return false;
}

// The device pixel edge of logical coordinate V at Ratio.
int Edge(int V, double Ratio)
{
    return static_cast<int>(std::floor(V * Ratio + 0.5));
}

// The ratios every rule is checked at.
const std::vector<double> Ratios { 1, 1.5, 2 };

} // namespace

// ---- The bitmap ---------------------------------------------------------------------------------

TEST(CanvasDeviceRatio, BitmapKeepsItsLogicalSizeAndHoldsDevicePixels)
{
    for (const double Ratio : Ratios) {
        auto B = MakeBitmap(Ratio, 10, 7);
        EXPECT_EQ(B->Width(), 10) << Ratio;
        EXPECT_EQ(B->Height(), 7) << Ratio;
        EXPECT_EQ(Device(*B).width(), Edge(10, Ratio)) << Ratio;
        EXPECT_EQ(Device(*B).height(), Edge(7, Ratio)) << Ratio;
        EXPECT_EQ(B->Canvas()->ClipRect(), Rect(0, 0, 10, 7)) << Ratio;
        EXPECT_EQ(B->Canvas()->DevicePixelRatio(), Ratio);
        // The logical pixel reads its device block.
        B->Canvas()->SetPixel(3, 2, clBlue);
        EXPECT_EQ(B->Canvas()->Pixels(3, 2), clBlue) << Ratio;
        EXPECT_EQ(B->Canvas()->Pixels(4, 2), Background) << Ratio;
        EXPECT_EQ(B->Canvas()->Pixels(10, 2), -1) << Ratio;
        for (int Y = Edge(2, Ratio); Y < Edge(3, Ratio); ++Y)
            for (int X = Edge(3, Ratio); X < Edge(4, Ratio); ++X)
                EXPECT_EQ(DevicePixel(*B, X, Y), clBlue) << Ratio << " " << X << "," << Y;
        EXPECT_EQ(
            DeviceInk(*B), Rect(Edge(3, Ratio), Edge(2, Ratio), Edge(4, Ratio), Edge(3, Ratio)))
            << Ratio;
    }
}

TEST(CanvasDeviceRatio, ChangingTheRatioScalesThePixelsAndStoresTheLogicalSize)
{
    auto B = MakeBitmap(1, 4, 3);
    B->Canvas()->SetPixel(1, 1, clBlue);
    B->SetDevicePixelRatio(2);
    EXPECT_EQ(B->Width(), 4);
    EXPECT_EQ(Device(*B).size(), QSize(8, 6));
    EXPECT_EQ(DevicePixel(*B, 2, 2), clBlue);
    EXPECT_EQ(DevicePixel(*B, 3, 3), clBlue);
    EXPECT_EQ(DevicePixel(*B, 4, 2), Background);

    TBitmap Copy;
    Copy.LoadFromData(B->SaveToData());
    EXPECT_EQ(Copy.DevicePixelRatio(), 1);
    EXPECT_EQ(Copy.Width(), 4);
    EXPECT_EQ(Copy.Height(), 3);
    EXPECT_EQ(Copy.Canvas()->Pixels(1, 1), clBlue);
    EXPECT_EQ(Copy.Canvas()->Pixels(0, 1), Background);

    for (const double Bad : { 0.0, -1.0, 100.0, std::nan("") })
        EXPECT_THROW(B->SetDevicePixelRatio(Bad), EInvalidOperation) << Bad;
    EXPECT_EQ(B->DevicePixelRatio(), 2);
}

// ---- Primitives -------------------------------------------------------------------------------

TEST(CanvasDeviceRatio, DialDotGrowsWithTheRatioAndKeepsItsOutlineOnePixelLogical)
{
    // A bezel's five-minute dot: Ellipse(x - 2, y - 2, x + 2, y + 2).
    struct TCase {
        double Ratio;
        TRect Box; // device
        int Outline; // device pixels across the outline in the middle row
    };
    for (const TCase& C : std::vector<TCase> {
             { 1, Rect(8, 8, 12, 12), 1 },
             { 1.5, Rect(12, 12, 18, 18), 2 },
             { 2, Rect(16, 16, 24, 24), 2 },
         }) {
        auto B = MakeBitmap(C.Ratio, 20, 20);
        B->Canvas()->Ellipse(8, 8, 12, 12);
        EXPECT_EQ(DeviceInk(*B), C.Box) << C.Ratio;
        const std::string Middle = DevicePixels(*B)[std::size_t(C.Box.Top + C.Box.Height() / 2)];
        const auto First = Middle.find_first_of("#o");
        ASSERT_NE(First, std::string::npos);
        EXPECT_EQ(Middle.find_first_not_of('#', First) - First, std::size_t(C.Outline)) << C.Ratio;
        EXPECT_EQ(Middle[std::size_t(C.Box.Left + C.Box.Width() / 2)], 'o') << C.Ratio;
    }

    // At 2 the dot of radius 2 has the shape of a dot of radius 4 with an outline 2 wide, not
    // the radius-2 dot enlarged.
    auto Sharp = MakeBitmap(2, 8, 8);
    Sharp->Canvas()->Ellipse(0, 0, 4, 4);
    EXPECT_EQ(DevicePixels(*Sharp),
        (std::vector<std::string> {
            "..####..........",
            ".######.........",
            "##oooo##........",
            "##oooo##........",
            "##oooo##........",
            "##oooo##........",
            ".######.........",
            "..####..........",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
            "................",
        }));
    EXPECT_TRUE(ChangesInsideADoubledPixel(*Sharp));
}

TEST(CanvasDeviceRatio, LineIsOneLogicalPixelWideAndEndsBeforeItsEndPoint)
{
    for (const double Ratio : Ratios) {
        // Horizontal and vertical: a band exactly the logical pixels' device blocks.
        auto H = MakeBitmap(Ratio, 12, 8);
        H->Canvas()->MoveTo(2, 3);
        H->Canvas()->LineTo(8, 3);
        EXPECT_EQ(H->Canvas()->PenPos(), Point(8, 3));
        const TRect Ink = DeviceInk(*H);
        EXPECT_EQ(Ink.Left, Edge(2, Ratio)) << Ratio;
        EXPECT_EQ(Ink.Right, Edge(8, Ratio)) << Ratio;
        EXPECT_EQ(Ink.Height(), std::max(1, int(std::lround(Ratio)))) << Ratio;
        EXPECT_GE(Ink.Top, Edge(3, Ratio) - 1) << Ratio;
        EXPECT_LE(Ink.Bottom, Edge(4, Ratio) + 1) << Ratio;

        auto V = MakeBitmap(Ratio, 8, 12);
        V->Canvas()->MoveTo(3, 9);
        V->Canvas()->LineTo(3, 1);
        const TRect VInk = DeviceInk(*V);
        EXPECT_EQ(VInk.Width(), std::max(1, int(std::lround(Ratio)))) << Ratio;
        EXPECT_EQ(VInk.Top, Edge(2, Ratio)) << Ratio;
        EXPECT_EQ(VInk.Bottom, Edge(10, Ratio)) << Ratio;
    }

    // A slanted line at 2: two device pixels thick, stepping one device pixel at a time.
    auto D = MakeBitmap(2, 12, 12);
    D->Canvas()->MoveTo(1, 1);
    D->Canvas()->LineTo(9, 5);
    const TRect DInk = DeviceInk(*D);
    EXPECT_EQ(DInk.Left, 2);
    EXPECT_EQ(DInk.Top, 2);
    EXPECT_EQ(DInk.Right, 18);
    EXPECT_NEAR(DInk.Bottom, 10, 1);
    const std::vector<std::string> Rows = DevicePixels(*D);
    for (int Y = 2; Y < 10; ++Y) {
        const std::string& Row = Rows[std::size_t(Y)];
        const auto First = Row.find('#'), Last = Row.rfind('#');
        ASSERT_NE(First, std::string::npos) << Y;
        EXPECT_EQ(Row.find_first_not_of('#', First), Last + 1) << "a run per row, row " << Y;
        // For a slope of 1/2 and a pen 2 thick, runs of about 5 device pixels.
        EXPECT_GE(Last - First + 1, 3u) << Y;
        EXPECT_LE(Last - First + 1, 6u) << Y;
    }
    EXPECT_TRUE(ChangesInsideADoubledPixel(*D));
}

TEST(CanvasDeviceRatio, DashesKeepTheirLogicalLength)
{
    // 18 on, 6 off, 18 on: to within the pen's overhang of one device pixel.
    for (const double Ratio : Ratios) {
        auto B = MakeBitmap(Ratio, 50, 3);
        B->Canvas()->Pen()->SetStyle(psDash);
        B->Canvas()->Brush()->SetStyle(bsClear);
        B->Canvas()->MoveTo(0, 1);
        B->Canvas()->LineTo(50, 1);
        const std::string Row = DevicePixels(*B)[std::size_t(Edge(1, Ratio))];
        const auto GapStart = Row.find('.');
        const auto GapEnd = Row.find('#', GapStart);
        EXPECT_NEAR(double(GapStart), Edge(18, Ratio), 1) << Ratio;
        EXPECT_NEAR(double(GapEnd), Edge(24, Ratio), 1) << Ratio;
        EXPECT_NEAR(double(Row.find('.', GapEnd)), Edge(42, Ratio), 1) << Ratio;
    }
}

TEST(CanvasDeviceRatio, RectanglesFillTheDeviceBlocksOfTheirLogicalPixels)
{
    for (const double Ratio : Ratios) {
        auto B = MakeBitmap(Ratio, 12, 10);
        TCanvas* C = B->Canvas();
        C->Pen()->SetWidth(2);
        C->Rectangle(1, 2, 9, 8);
        EXPECT_EQ(
            DeviceInk(*B), Rect(Edge(1, Ratio), Edge(2, Ratio), Edge(9, Ratio), Edge(8, Ratio)))
            << Ratio;
        const std::vector<std::string> Rows = DevicePixels(*B);
        const std::string& Middle = Rows[std::size_t(Edge(5, Ratio))];
        // The outline is 2 logical pixels wide, inside the box.
        EXPECT_EQ(Middle.find('o'), std::size_t(Edge(1, Ratio) + std::lround(2 * Ratio))) << Ratio;

        auto F = MakeBitmap(Ratio, 12, 10);
        F->Canvas()->FillRect(Rect(3, 1, 7, 4));
        EXPECT_EQ(
            DeviceInk(*F), Rect(Edge(3, Ratio), Edge(1, Ratio), Edge(7, Ratio), Edge(4, Ratio)))
            << Ratio;
    }
}

TEST(CanvasDeviceRatio, HandPolygonHasFineEdgesInsideTheLogicalShape)
{
    // A clock hand: a narrow triangle from the hub to the tip.
    const std::vector<TPoint> Hand { Point(20, 25), Point(33, 4), Point(25, 29) };
    auto One = MakeBitmap(1, 40, 34);
    One->Canvas()->Polygon(Hand);
    const TRect Logical = DeviceInk(*One);
    for (const double Ratio : { 1.5, 2.0 }) {
        auto B = MakeBitmap(Ratio, 40, 34);
        B->Canvas()->Polygon(Hand);
        const TRect Ink = DeviceInk(*B);
        // The same shape in logical units, to within a device pixel.
        EXPECT_NEAR(Ink.Left, Edge(Logical.Left, Ratio), 1) << Ratio;
        EXPECT_NEAR(Ink.Top, Edge(Logical.Top, Ratio), 1) << Ratio;
        EXPECT_NEAR(Ink.Right, Edge(Logical.Right, Ratio), 1) << Ratio;
        EXPECT_NEAR(Ink.Bottom, Edge(Logical.Bottom, Ratio), 1) << Ratio;
        // Filled inside its outline, and every logical pixel inked at ratio 1 has ink in its
        // device block here: no part of the hand goes missing.
        int Brush = 0;
        for (const std::string& Row : DevicePixels(*B))
            Brush += int(std::count(Row.begin(), Row.end(), 'o'));
        EXPECT_GT(Brush, 0) << Ratio;
        const auto InkedBlock = [&](int X, int Y) {
            for (int V = Edge(Y, Ratio); V < Edge(Y + 1, Ratio); ++V)
                for (int U = Edge(X, Ratio); U < Edge(X + 1, Ratio); ++U)
                    if (DevicePixel(*B, U, V) != Background) return true;
            return false;
        };
        for (int Y = 0; Y < 34; ++Y)
            for (int X = 0; X < 40; ++X) {
                if (One->Canvas()->Pixels(X, Y) == Background) continue;
                EXPECT_TRUE(InkedBlock(X, Y)) << Ratio << " at " << X << "," << Y;
            }
    }
    // The long edges step one device pixel at a time at 2: not the ratio-1 staircase enlarged.
    auto Two = MakeBitmap(2, 40, 34);
    Two->Canvas()->Polygon(Hand);
    EXPECT_TRUE(ChangesInsideADoubledPixel(*Two));
}

TEST(CanvasDeviceRatio, TextIsDrawnAtTheDeviceSizeAndMeasuredInLogicalPixels)
{
    auto One = MakeBitmap(1, 60, 30);
    One->Canvas()->Font()->SetColor(clBlack);
    One->Canvas()->Font()->SetHeight(-11);
    One->Canvas()->Brush()->SetStyle(bsClear);
    One->Canvas()->TextOut(10, 7, "12");
    const TRect OneInk = DeviceInk(*One);
    const TPoint OneExtent = One->Canvas()->TextExtent("12");
    ASSERT_GT(OneInk.Height(), 4);

    for (const double Ratio : { 1.5, 2.0 }) {
        auto B = MakeBitmap(Ratio, 60, 30);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clBlack);
        C->Font()->SetHeight(-11);
        C->Brush()->SetStyle(bsClear);
        // A layout made from the measures is the same at every ratio.
        EXPECT_EQ(C->TextExtent("12"), OneExtent) << Ratio;
        C->TextOut(10, 7, "12");
        EXPECT_EQ(C->PenPos(), Point(10 + OneExtent.X, 7));
        const TRect Ink = DeviceInk(*B);
        // The ink is the glyphs of the font at the device size, in the cell's device box.
        EXPECT_NEAR(Ink.Height(), OneInk.Height() * Ratio, 1.5) << Ratio;
        EXPECT_NEAR(Ink.Width(), OneInk.Width() * Ratio, 3) << Ratio;
        EXPECT_GE(Ink.Left, Edge(10, Ratio)) << Ratio;
        EXPECT_GE(Ink.Top, Edge(7, Ratio)) << Ratio;
        EXPECT_LE(Ink.Right, Edge(10 + OneExtent.X, Ratio) + 1) << Ratio;
        EXPECT_LE(Ink.Bottom, Edge(7 + OneExtent.Y, Ratio) + 1) << Ratio;
        // Without antialiasing: only the two colours.
        for (const std::string& Row : DevicePixels(*B))
            EXPECT_EQ(Row.find_first_not_of(".#"), std::string::npos) << Ratio;
    }
    auto Two = MakeBitmap(2, 60, 30);
    Two->Canvas()->Font()->SetColor(clBlack);
    Two->Canvas()->Brush()->SetStyle(bsClear);
    Two->Canvas()->TextOut(10, 7, "12");
    EXPECT_TRUE(ChangesInsideADoubledPixel(*Two));

    // In OPAQUE mode the background fills the cell's device box.
    auto Opaque = MakeBitmap(2, 60, 30);
    Opaque->Canvas()->Brush()->SetColor(clBlue);
    Opaque->Canvas()->TextOut(10, 7, "12");
    EXPECT_EQ(DeviceInk(*Opaque), Rect(20, 14, 2 * (10 + OneExtent.X), 2 * (7 + OneExtent.Y)));
}

// A bitmap whose pixels alternate red and blue one by one.
std::unique_ptr<TBitmap> Checkerboard(int W, int H)
{
    auto G = std::make_unique<TBitmap>();
    G->SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            G->Canvas()->SetPixel(X, Y, (X + Y) % 2 ? clBlue : clRed);
    return G;
}

TEST(CanvasDeviceRatio, StretchedPictureIsSampledFromItsOwnPixelsAtTheDeviceSize)
{
    // An 8 x 8 picture stretched into 4 x 4 logical pixels: at ratio 2 that is its own size in
    // device pixels, so every one of its pixels shows; scaled to 4 x 4 first and enlarged,
    // it would show one colour.
    auto G = Checkerboard(8, 8);
    auto B = MakeBitmap(2, 6, 6);
    B->Canvas()->StretchDraw(Rect(1, 1, 5, 5), G.get());
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 8; ++X)
            EXPECT_EQ(DevicePixel(*B, 2 + X, 2 + Y), (X + Y) % 2 ? clBlue : clRed) << X << "," << Y;
    EXPECT_EQ(DeviceInk(*B), Rect(2, 2, 10, 10));

    // At 1.5 the 8 pixels are sampled at the centres of the 6 device pixels.
    auto C = MakeBitmap(1.5, 6, 6);
    C->Canvas()->StretchDraw(Rect(0, 0, 4, 4), G.get());
    for (int Y = 0; Y < 6; ++Y)
        for (int X = 0; X < 6; ++X) {
            const int U = (2 * X + 1) * 8 / 12, V = (2 * Y + 1) * 8 / 12;
            EXPECT_EQ(DevicePixel(*C, X, Y), (U + V) % 2 ? clBlue : clRed) << X << "," << Y;
        }
    EXPECT_EQ(DevicePixel(*C, 6, 0), Background);
}

TEST(CanvasDeviceRatio, CopyBetweenImagesOfOneRatioIsOneToOne)
{
    auto Source = MakeBitmap(2, 10, 10);
    Source->Canvas()->Ellipse(1, 1, 9, 9);
    auto Dest = MakeBitmap(2, 10, 10);
    Dest->Canvas()->Brush()->SetColor(clWhite);
    Dest->Canvas()->FillRect(Rect(0, 0, 10, 10));
    Dest->Canvas()->CopyRect(Rect(0, 0, 10, 10), Source->Canvas(), Rect(0, 0, 10, 10));
    EXPECT_EQ(Device(*Dest), Device(*Source));

    // From ratio 1 to ratio 2 the block is enlarged.
    auto Low = MakeBitmap(1, 4, 4);
    Low->Canvas()->SetPixel(1, 1, clBlue);
    auto High = MakeBitmap(2, 4, 4);
    High->Canvas()->CopyRect(Rect(0, 0, 4, 4), Low->Canvas(), Rect(0, 0, 4, 4));
    EXPECT_EQ(DeviceInk(*High), Rect(2, 2, 4, 4));
}
