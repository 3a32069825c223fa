// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The canvas's pixel rules, checked on the pixels of off-screen bitmaps.

#include "CanvasRecording.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Windows.h>

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Text needs Qt's font system. The test main may create the application itself; when it has
// not by the time the tests start, one is made here and removed again at the end.
class GuiEnvironment : public testing::Environment {
public:
    // Qt allows one application object per process, so a second is made just when none exists.
    // With one already there FApp stays null and TearDown's reset does nothing.
    void SetUp() override
    {
        if (QCoreApplication::instance()) return;
        // QApplication keeps a reference to the argument count and uses the argument array for its
        // whole life, so all three are static and outlive this call. Name is a writable array
        // because argv holds pointers to non-const char, and the null entry ends the list as in
        // main.
        static int Argc = 1;
        static char Name[] = "test_vcl";
        static char* Argv[] = { Name, nullptr };
        FApp = std::make_unique<QApplication>(Argc, Argv);
    }
    // Runs after the last test, so the application is destroyed at a known point and not during
    // static destruction, when parts of Qt may already be gone.
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QApplication> FApp;
};

// Registered while static variables are initialised, so the environment is known before main
// starts the tests. Googletest takes ownership of the object, which is why nothing here deletes
// it. The pointer is not read again, hence the attribute.
[[maybe_unused]] testing::Environment* const Gui
    = testing::AddGlobalTestEnvironment(new GuiEnvironment);

// The three colours must differ from each other, because Pixels tells background, pen and brush
// apart by value alone.
constexpr TColor Background = clLime;
constexpr TColor PenColor = clBlack;
constexpr TColor BrushColor = clRed;

// A bitmap filled with the background, pen black, brush red.
std::unique_ptr<TBitmap> MakeBitmap(int W, int H)
{
    auto B = std::make_unique<TBitmap>();
    B->SetSize(W, H);
    TCanvas* C = B->Canvas();
    // FillRect paints with the current brush, so the brush takes the background colour first and
    // gets its test colour after the fill. Swapping the steps would leave the bitmap red.
    C->Brush()->SetColor(Background);
    C->FillRect(Rect(0, 0, W, H));
    C->Pen()->SetColor(PenColor);
    C->Brush()->SetColor(BrushColor);
    return B;
}

// The pixels as text: '.' background, '#' pen, 'o' brush, '?' anything else.
std::vector<std::string> Pixels(TBitmap& B)
{
    // The result is indexed as Rows[Y][X] with the top row first, so an expected picture can be
    // written in a test as it looks. Reading goes through the canvas and not the underlying image.
    std::vector<std::string> Rows;
    for (int Y = 0; Y < B.Height(); ++Y) {
        std::string Row;
        for (int X = 0; X < B.Width(); ++X) {
            const TColor C = B.Canvas()->Pixels(X, Y);
            // The test order matters just for readability here, but '?' is what makes an
            // unexpected colour, such as an antialiased grey, fail a comparison.
            Row += C == Background ? '.' : C == PenColor ? '#' : C == BrushColor ? 'o' : '?';
        }
        Rows.push_back(Row);
    }
    return Rows;
}

// Finds the smallest box around the pixels of one colour, with right and bottom excluded: a single
// pixel at (3,2) gives (3,2,4,3). If the colour is absent the start values come back, with Right
// at -1 and below Left, so a caller should check Right > Left before trusting the edges.
TRect InkBounds(TBitmap& B, TColor Ink)
{
    TRect R { B.Width(), B.Height(), -1, -1 };
    for (int Y = 0; Y < B.Height(); ++Y)
        for (int X = 0; X < B.Width(); ++X)
            if (B.Canvas()->Pixels(X, Y) == Ink) {
                R.Left = std::min(R.Left, X);
                R.Top = std::min(R.Top, Y);
                R.Right = std::max(R.Right, X + 1);
                R.Bottom = std::max(R.Bottom, Y + 1);
            }
    return R;
}

// Each comparison adds 0 or 1. Callers compare the total with an area, which shows that nothing
// outside the expected pixels changed.
int Count(TBitmap& B, TColor Color)
{
    int N = 0;
    for (int Y = 0; Y < B.Height(); ++Y)
        for (int X = 0; X < B.Width(); ++X)
            N += B.Canvas()->Pixels(X, Y) == Color;
    return N;
}

using Rows = std::vector<std::string>;

// ---- Ellipses ---------------------------------------------------------------------------------

struct EllipseCase {
    TRect Box;
    // The bitmap is larger than the box, so a stray pixel in the excluded right column or bottom
    // row shows up in the picture.
    int W, H;
    Rows Expected;
};

// The sizes cover the awkward small shapes as well as a round one: a 2 x 2 box is all outline, a 3
// x 3 box has its corners inked and one brush pixel in the middle, and the 12 x 12 box shows the
// stepping of the curve and its symmetry.
TEST(CanvasEllipse, InscribedInTheBoxWithoutRightAndBottomEdge)
{
    const std::vector<EllipseCase> Cases {
        { Rect(1, 1, 3, 3), 4, 4, { "....", ".##.", ".##.", "...." } },
        { Rect(0, 0, 4, 4), 5, 5, { ".##..", "#oo#.", "#oo#.", ".##..", "....." } },
        { Rect(0, 0, 3, 3), 4, 4, { "###.", "#o#.", "###.", "...." } },
        { Rect(0, 0, 6, 4), 7, 5, { ".####..", "#oooo#.", "#oooo#.", ".####..", "......." } },
        { Rect(0, 0, 12, 12), 13, 13,
            {
                "....####.....",
                "..##oooo##...",
                ".#oooooooo#..",
                ".#oooooooo#..",
                "#oooooooooo#.",
                "#oooooooooo#.",
                "#oooooooooo#.",
                "#oooooooooo#.",
                ".#oooooooo#..",
                ".#oooooooo#..",
                "..##oooo##...",
                "....####.....",
                ".............",
            } },
    };
    for (const EllipseCase& C : Cases) {
        auto B = MakeBitmap(C.W, C.H);
        B->Canvas()->Ellipse(C.Box.Left, C.Box.Top, C.Box.Right, C.Box.Bottom);
        EXPECT_EQ(Pixels(*B), C.Expected) << "Ellipse(" << C.Box.Left << "," << C.Box.Top << ","
                                          << C.Box.Right << "," << C.Box.Bottom << ")";
    }
}

TEST(CanvasEllipse, ClearPenFillsOnePixelLessAndClearBrushLeavesTheInside)
{
    auto B = MakeBitmap(6, 6);
    // Without a pen the box loses one column and one row: Ellipse(0,0,5,5) fills the same 4 x 4
    // shape that Ellipse(0,0,4,4) covers with its pen and brush together.
    B->Canvas()->Pen()->SetStyle(psClear);
    B->Canvas()->Ellipse(0, 0, 5, 5);
    EXPECT_EQ(Pixels(*B), (Rows { ".oo...", "oooo..", "oooo..", ".oo...", "......", "......" }));

    // The outline is the same as with a solid brush, and the four inner pixels keep the
    // background.
    auto Ring = MakeBitmap(5, 5);
    Ring->Canvas()->Brush()->SetStyle(bsClear);
    Ring->Canvas()->Ellipse(0, 0, 4, 4);
    EXPECT_EQ(Pixels(*Ring), (Rows { ".##..", "#..#.", "#..#.", ".##..", "....." }));
}

TEST(CanvasEllipse, WidePenThickensTheOutlineInwardsWithoutGaps)
{
    auto B = MakeBitmap(13, 13);
    B->Canvas()->Pen()->SetWidth(2);
    B->Canvas()->Ellipse(0, 0, 12, 12);
    const Rows P = Pixels(*B);
    // The outer shape is that of the one-pixel ellipse; the pen covers two pixels inwards.
    EXPECT_EQ(P[0], "....####.....");
    // The middle row is 12 pixels wide: 2 of pen, 8 of brush, 2 of pen.
    EXPECT_EQ(P[6], "##oooooooo##.");
    // With a one-pixel pen this row is "..##oooo##". Its four brush pixels lie directly under the
    // top edge, so the second pixel of the pen's thickness covers them.
    EXPECT_EQ(P[1].substr(0, 11), "..########.");
    // The scan skips the first and last column so that both neighbours exist. A hole in the ring
    // would put a brush pixel next to the background.
    for (const std::string& Row : P) // no brush pixel touches the background
        for (std::size_t X = 1; X + 1 < Row.size(); ++X)
            if (Row[X] == 'o') {
                EXPECT_NE(Row[X - 1], '.');
                EXPECT_NE(Row[X + 1], '.');
            }
}

TEST(CanvasEllipse, OutsideTheImageIsClipped)
{
    // The three calls cover an ellipse partly inside, one wholly outside and one far larger than
    // the image. The last has radius 1000 around the origin, so the 4 x 4 image lies in its
    // interior and turns to brush over whatever the first call drew.
    auto B = MakeBitmap(4, 4);
    B->Canvas()->Ellipse(-2, -2, 2, 2);
    B->Canvas()->Ellipse(100, 100, 200, 200);
    B->Canvas()->Ellipse(-1000, -1000, 1000, 1000);
    EXPECT_EQ(Pixels(*B), (Rows { "oooo", "oooo", "oooo", "oooo" }));
}

// ---- Rectangles -------------------------------------------------------------------------------

TEST(CanvasRect, FillRectExcludesRightAndBottom)
{
    // Columns 1 to 3 and rows 1 to 2 are filled, 4 - 1 by 3 - 1 pixels. Column 4 and row 3 stay
    // background.
    auto B = MakeBitmap(5, 4);
    B->Canvas()->FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(Pixels(*B), (Rows { ".....", ".ooo.", ".ooo.", "....." }));
}

TEST(CanvasRect, FillRectWithClearBrushDrawsNothing)
{
    auto B = MakeBitmap(3, 3);
    // The style is changed after MakeBitmap has set the colour, because setting a colour would
    // make the brush solid again.
    B->Canvas()->Brush()->SetStyle(bsClear);
    B->Canvas()->FillRect(Rect(0, 0, 3, 3));
    EXPECT_EQ(Count(*B, Background), 9);
}

TEST(CanvasRect, RectangleOutlinesLastColumnAndRowInside)
{
    // The box covers columns 1 to 5 and rows 1 to 4, so the right and bottom outlines sit on
    // column 5 and row 4, the last ones inside it.
    auto B = MakeBitmap(7, 6);
    B->Canvas()->Rectangle(1, 1, 6, 5);
    EXPECT_EQ(
        Pixels(*B), (Rows { ".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......." }));
}

TEST(CanvasRect, RectangleVariants)
{
    struct Case {
        const char* Name;
        TPenStyle Pen;
        TBrushStyle Brush;
        int PenWidth;
        Rows Expected;
    };
    // With a clear pen the 5 x 4 box shrinks to a 4 x 3 fill, as for ellipses. With a pen of width
    // 2 the two sides leave 5 - 4 = 1 column and 4 - 4 = 0 rows for the brush, so the whole box is
    // pen although the brush is solid.
    const std::vector<Case> Cases {
        { "clear brush", psSolid, bsClear, 1,
            { "#####.", "#...#.", "#...#.", "#####.", "......" } },
        { "clear pen", psClear, bsSolid, 1, { "oooo..", "oooo..", "oooo..", "......", "......" } },
        { "wide pen", psSolid, bsSolid, 2, { "#####.", "#####.", "#####.", "#####.", "......" } },
    };
    for (const Case& C : Cases) {
        auto B = MakeBitmap(6, 5);
        B->Canvas()->Pen()->SetStyle(C.Pen);
        B->Canvas()->Pen()->SetWidth(C.PenWidth);
        // Only the clear style has to be set, since the brush from MakeBitmap is already solid.
        if (C.Brush == bsClear) B->Canvas()->Brush()->SetStyle(bsClear);
        B->Canvas()->Rectangle(0, 0, 5, 4);
        EXPECT_EQ(Pixels(*B), C.Expected) << C.Name;
    }
}

TEST(CanvasRect, FrameRectUsesTheBrush)
{
    // The pen is black here, so a frame drawn with the pen would show as '#'. The inside is left
    // alone.
    auto B = MakeBitmap(5, 4);
    B->Canvas()->FrameRect(Rect(0, 0, 4, 3));
    EXPECT_EQ(Pixels(*B), (Rows { "oooo.", "o..o.", "oooo.", "....." }));
}

// ---- Lines ------------------------------------------------------------------------------------

TEST(CanvasLine, LineToExcludesTheEndPointAndMovesThePen)
{
    struct Case {
        TPoint From, To;
        Rows Expected;
    };
    // The start pixel is drawn and the end pixel is not, so a line and its reverse cover different
    // pixels: 0 to 4 inks columns 0 to 3, 4 to 0 inks columns 4 to 1. On the line to (4,2) the
    // exact rows are 0, 0.5, 1 and 1.5, and the halves go to the upper row. A line of zero length
    // draws nothing.
    const std::vector<Case> Cases {
        { { 0, 1 }, { 4, 1 }, { ".....", "####.", ".....", ".....", "....." } },
        { { 4, 1 }, { 0, 1 }, { ".....", ".####", ".....", ".....", "....." } },
        { { 0, 0 }, { 4, 4 }, { "#....", ".#...", "..#..", "...#.", "....." } },
        { { 1, 0 }, { 1, 4 }, { ".#...", ".#...", ".#...", ".#...", "....." } },
        { { 0, 0 }, { 4, 2 }, { "##...", "..##.", ".....", ".....", "....." } },
        { { 2, 2 }, { 2, 2 }, { ".....", ".....", ".....", ".....", "....." } },
    };
    for (const Case& C : Cases) {
        auto B = MakeBitmap(5, 5);
        B->Canvas()->MoveTo(C.From.X, C.From.Y);
        B->Canvas()->LineTo(C.To.X, C.To.Y);
        EXPECT_EQ(Pixels(*B), C.Expected)
            << C.From.X << "," << C.From.Y << " -> " << C.To.X << "," << C.To.Y;
        // The pen ends on the point that was left undrawn, which is what lets a following LineTo
        // start there.
        EXPECT_EQ(B->Canvas()->PenPos(), C.To);
    }
}

TEST(CanvasLine, ConsecutiveLinesJoinWithoutGaps)
{
    // The first line inks columns 0 to 2 of row 0. The corner (3,0) is drawn by the second line as
    // its start pixel, and that line's own end (3,3) stays background.
    auto B = MakeBitmap(5, 5);
    B->Canvas()->MoveTo(0, 0);
    B->Canvas()->LineTo(3, 0);
    B->Canvas()->LineTo(3, 3);
    EXPECT_EQ(Pixels(*B), (Rows { "####.", "...#.", "...#.", ".....", "....." }));
}

TEST(CanvasLine, ClearPenDrawsNothingButMoves)
{
    auto B = MakeBitmap(5, 5);
    B->Canvas()->Pen()->SetStyle(psClear);
    B->Canvas()->LineTo(4, 4);
    // All 5 x 5 pixels are still background, yet the position below has moved.
    EXPECT_EQ(Count(*B, Background), 25);
    EXPECT_EQ(B->Canvas()->PenPos(), Point(4, 4));
}

TEST(CanvasLine, LongLinesAreClippedCheaply)
{
    auto B = MakeBitmap(5, 5);
    // Both coordinates fit in a 32-bit int, but their distance of 4,000,000,000 does not, so the
    // length needs a wider type. Walking the line pixel by pixel would also take billions of steps
    // for the five that show.
    B->Canvas()->MoveTo(-2000000000, 2);
    B->Canvas()->LineTo(2000000000, 2);
    EXPECT_EQ(Pixels(*B)[2], "#####");
    EXPECT_EQ(Count(*B, PenColor), 5);
}

TEST(CanvasLine, DashedPenFillsGapsOnlyInOpaqueMode)
{
    for (const int Mode : { OPAQUE, TRANSPARENT }) {
        auto B = MakeBitmap(40, 1);
        B->Canvas()->Pen()->SetStyle(psDash);
        // The mode is set after the brush, because a brush change makes the mode follow the brush
        // again and would undo an earlier call.
        SetBkMode(B->Canvas()->Handle(), Mode);
        B->Canvas()->MoveTo(0, 0);
        B->Canvas()->LineTo(40, 0);
        // In opaque mode the gaps take the brush colour; in transparent mode they keep what was
        // there.
        const char Gap = Mode == OPAQUE ? 'o' : '.';
        // A dash is 18 pixels on and 6 off. The 40 pixels hold one full dash, one gap and the
        // first 16 pixels of the next dash: 18 + 6 + 16.
        const std::string Expected
            = std::string(18, '#') + std::string(6, Gap) + std::string(16, '#');
        EXPECT_EQ(Pixels(*B)[0], Expected) << "mode " << Mode;
    }
}

TEST(CanvasLine, DashContinuesAcrossSegments)
{
    auto B = MakeBitmap(30, 1);
    B->Canvas()->Pen()->SetStyle(psDash);
    B->Canvas()->Brush()->SetStyle(bsClear);
    // The vertex at x = 10 falls inside the first dash. If the pattern restarted there, the second
    // segment would ink columns 10 to 27 and the gap would start at 28; carried on, it lies at 18
    // to 23. The clear brush makes the background mode transparent, so the gap shows as '.'.
    B->Canvas()->Polyline(std::vector<TPoint> { { 0, 0 }, { 10, 0 }, { 30, 0 } });
    EXPECT_EQ(Pixels(*B)[0], std::string(18, '#') + std::string(6, '.') + std::string(6, '#'));
}

// ---- Polygons ---------------------------------------------------------------------------------

TEST(CanvasPolygon, ThinTriangleIsFilledAndOutlinedOnEveryEdge)
{
    auto B = MakeBitmap(13, 9);
    // Two long, nearly flat edges meet at (1,4), and the third edge is the vertical at x = 11.
    B->Canvas()->Polygon({ Point(11, 2), Point(1, 4), Point(11, 6) });
    const Rows P = Pixels(*B);
    // The closing edge from the last point back to the first is drawn.
    for (int Y = 2; Y <= 6; ++Y)
        EXPECT_EQ(P[std::size_t(Y)][11], '#') << "row " << Y;
    // Unlike LineTo, a polygon inks all its corners, because each edge starts where the one before
    // it left off.
    for (const TPoint V : { Point(11, 2), Point(1, 4), Point(11, 6) })
        EXPECT_EQ(P[std::size_t(V.Y)][std::size_t(V.X)], '#');
    EXPECT_EQ(P[4][1], '#');
    // These two pixels lie between the slanted edges. At column 9 the upper edge is at row 2.4, so
    // row 3 is already inside.
    EXPECT_EQ(P[4][8], 'o');
    EXPECT_EQ(P[3][9], 'o');
    EXPECT_EQ(P[0], ".............");
    EXPECT_EQ(P[8], ".............");
    // The remaining checks are outside: above the slanted edge and to the right of the closing
    // edge.
    EXPECT_EQ(P[2][2], '.');
    EXPECT_EQ(P[4][12], '.');
}

TEST(CanvasPolygon, AlternateFillLeavesTheOverlapOfASelfCrossingOutlineEmpty)
{
    // A five-pointed star: with the alternate rule its centre is outside.
    auto B = MakeBitmap(41, 41);
    // Without an outline the pixels read below depend on the fill alone.
    B->Canvas()->Pen()->SetStyle(psClear);
    B->Canvas()->Polygon(
        { Point(20, 0), Point(32, 40), Point(0, 14), Point(40, 14), Point(8, 40) });
    // Going right from (20,22), the outline is crossed twice, at about x = 26.6 and x = 30.2; an
    // even count means outside. From (20,6) in the top tip it is crossed once, and from (4,15) in
    // the left tip three times, so both are filled.
    EXPECT_EQ(B->Canvas()->Pixels(20, 22), Background);
    EXPECT_EQ(B->Canvas()->Pixels(20, 6), BrushColor);
    EXPECT_EQ(B->Canvas()->Pixels(4, 15), BrushColor);
}

TEST(CanvasPolygon, ClearPenFillsTopLeftInclusiveBottomRightExclusive)
{
    auto B = MakeBitmap(6, 6);
    B->Canvas()->Pen()->SetStyle(psClear);
    // The corners span columns 1 to 5 and rows 1 to 4, and the fill takes columns 1 to 4 and rows
    // 1 to 3. Two polygons that share an edge therefore do not both fill it.
    B->Canvas()->Polygon({ Point(1, 1), Point(5, 1), Point(5, 4), Point(1, 4) });
    EXPECT_EQ(Pixels(*B), (Rows { "......", ".oooo.", ".oooo.", ".oooo.", "......", "......" }));
}

// ---- Brushes and colours ----------------------------------------------------------------------

TEST(CanvasBrush, SettingTheColourMakesAClearBrushSolid)
{
    TBrush Brush;
    int Changes = 0;
    // The count shows when a setter reports a change. Making the brush clear is the first. Setting
    // the colour it already has is the second, because the style turns solid. Repeating that call
    // changes neither value and reports nothing.
    Brush.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    Brush.SetStyle(bsClear);
    Brush.SetColor(clWhite); // the colour it had
    EXPECT_EQ(Brush.Style(), bsSolid);
    Brush.SetColor(clWhite);
    EXPECT_EQ(Changes, 2);

    // The same rule through a canvas's own brush: without the switch to solid, FillRect would draw
    // nothing.
    auto B = MakeBitmap(2, 1);
    B->Canvas()->Brush()->SetStyle(bsClear);
    B->Canvas()->Brush()->SetColor(clBlue);
    B->Canvas()->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), clBlue);
}

TEST(CanvasColour, RedAndBlueKeepTheirPlaces)
{
    auto B = MakeBitmap(3, 1);
    B->Canvas()->SetPixel(0, 0, clRed);
    B->Canvas()->SetPixel(1, 0, clBlue);
    // Three different bytes make any swap of channels visible. TColor holds red in its lowest
    // byte, while Qt's QRgb holds blue there.
    B->Canvas()->SetPixel(2, 0, RGB(0x12, 0x34, 0x56));
    const QImage& Img = vcl_graphics::BitmapImage(*B);
    // qRgb yields an opaque value, so these comparisons also check that the stored pixels have
    // full alpha.
    EXPECT_EQ(Img.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(Img.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(Img.pixel(2, 0), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(B->Canvas()->Pixels(2, 0), RGB(0x12, 0x34, 0x56));
    // Column 3 is just outside a bitmap 3 wide. Reading there gives -1, which no stored pixel
    // colour can equal.
    EXPECT_EQ(B->Canvas()->Pixels(3, 0), -1);
    EXPECT_EQ(vcl_graphics::ColorToQRgb(clNavy), qRgb(0, 0, 0x80));
    EXPECT_EQ(vcl_graphics::QRgbToColor(qRgb(0x80, 0, 0)), clMaroon);
}

TEST(CanvasColour, SystemColoursFollowTheApplicationPalette)
{
    const QPalette Pal = QGuiApplication::palette();
    // Palette entries are turned into TColor by the library's own conversion, so both sides of
    // each comparison use the same byte order.
    const auto Rgb = [](const QColor& C) { return vcl_graphics::QRgbToColor(C.rgb()); };
    EXPECT_EQ(ColorToRGB(clBtnFace), Rgb(Pal.color(QPalette::Active, QPalette::Button)));
    EXPECT_EQ(ColorToRGB(clWindow), Rgb(Pal.color(QPalette::Active, QPalette::Base)));
    EXPECT_EQ(ColorToRGB(clWindowText), Rgb(Pal.color(QPalette::Active, QPalette::Text)));
    EXPECT_EQ(ColorToRGB(clBtnShadow), Rgb(Pal.color(QPalette::Active, QPalette::Dark)));
    EXPECT_EQ(ColorToRGB(clBtnHighlight), Rgb(Pal.color(QPalette::Active, QPalette::Light)));
    EXPECT_EQ(ColorToRGB(clHighlight), Rgb(Pal.color(QPalette::Active, QPalette::Highlight)));
    // Grey text is the one entry here taken from the palette's Disabled group; the others come
    // from Active.
    EXPECT_EQ(ColorToRGB(clGrayText), Rgb(Pal.color(QPalette::Disabled, QPalette::Text)));
    EXPECT_EQ(ColorToRGB(clRed), clRed);
    // In TColor's byte order this is red 0, green 0x80, blue 0x80.
    EXPECT_EQ(ColorToRGB(clBackground), TColor(0x808000)); // no palette entry: the classic one

    auto B = MakeBitmap(1, 1);
    B->Canvas()->Brush()->SetColor(clBtnFace);
    B->Canvas()->FillRect(Rect(0, 0, 1, 1));
    // The brush may hold a system colour, but the pixel holds the plain colour it resolved to, so
    // the expected value has to be resolved as well.
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), ColorToRGB(clBtnFace));
}

TEST(CanvasColour, ChangedPaletteIsSeenAtTheNextDraw)
{
    // The palette belongs to the whole application, so it is put back at the end for the tests
    // that follow. The check in between is an EXPECT, which does not leave the function on
    // failure; an ASSERT would skip the restore.
    const QPalette Saved = QGuiApplication::palette();
    QPalette Pal = Saved;
    Pal.setColor(QPalette::Button, QColor(192, 192, 192));
    QGuiApplication::setPalette(Pal);
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    QGuiApplication::setPalette(Saved);
}

// ---- Text -------------------------------------------------------------------------------------

TEST(CanvasText, TextOutPlacesTheTopLeftOfTheCellAtThePoint)
{
    for (const std::string Text : { "8", "12", "Hg" }) {
        auto B = MakeBitmap(60, 40);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clBlack);
        C->Brush()->SetStyle(bsClear);
        const int X = 10, Y = 7;
        C->TextOut(X, Y, Text);
        const TRect Ink = InkBounds(*B, clBlack);
        const int W = C->TextWidth(Text), H = C->TextHeight(Text);
        // Ends the test if nothing was drawn, since the box of absent ink would make the edge
        // checks below meaningless.
        ASSERT_GT(Ink.Right, Ink.Left) << Text;
        EXPECT_GE(Ink.Left, X) << Text;
        EXPECT_GE(Ink.Top, Y) << Text;
        EXPECT_LE(Ink.Right, X + W) << Text;
        EXPECT_LE(Ink.Bottom, Y + H) << Text;
        // The checks above keep the ink inside the cell; these two keep it near the top-left
        // corner, so text shifted right or down within the cell also fails. The allowance is 2
        // pixels of side bearing and a third of the cell's height.
        EXPECT_LE(Ink.Left, X + 2) << Text;
        EXPECT_LE(Ink.Top, Y + H / 3) << Text;
        // The pen moves right by the width of the text and keeps its row, so a second text could
        // follow on directly.
        EXPECT_EQ(C->PenPos(), Point(X + W, Y));
        // Drawn without antialiasing: only the two colours.
        EXPECT_EQ(Count(*B, clBlack) + Count(*B, Background), 60 * 40) << Text;
    }
}

TEST(CanvasText, HugeTextDrawsWhatTheCanvasShowsAsSmallTextWould)
{
    // A text whose rendering is too large to keep is drawn only where the canvas shows it:
    // the same pixels as a shorter text that is kept whole, wherever it is placed.
    const auto Draw = [](const std::string& Text, int X, int Y, int Height) {
        auto B = MakeBitmap(120, 160);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clBlack);
        C->Font()->SetHeight(Height);
        C->Brush()->SetStyle(bsClear);
        C->TextOut(X, Y, Text);
        // The font has the same black as PenColor, so Pixels shows the letters as '#'.
        return Pixels(*B);
    };
    // The places put the text at the corner, partly off the left and top, and partly off the right
    // and bottom, so that the visible part starts at different offsets within the text.
    for (const auto& [X, Y] :
        { std::pair { 0, 0 }, std::pair { -37, -21 }, std::pair { 50, 90 } }) {
        SCOPED_TRACE(std::to_string(X) + "," + std::to_string(Y));
        // Four letters of this height already reach past the right edge of the 120-pixel canvas,
        // even from x = -37. The other 396 lie outside it, so both pictures must match.
        const std::vector<std::string> Kept = Draw(std::string(4, 'H'), X, Y, -150);
        const std::vector<std::string> Huge = Draw(std::string(400, 'H'), X, Y, -150);
        EXPECT_EQ(Huge, Kept);
        // Two empty pictures would also be equal; counting the ink rules that out.
        const auto Ink = std::accumulate(Huge.begin(), Huge.end(), std::ptrdiff_t(0),
            [](std::ptrdiff_t N, const std::string& Row) {
                return N + std::ranges::count(Row, '#');
            });
        EXPECT_GT(Ink, 500) << "a letter's stems show";
    }
    // On a large canvas the huge text is rendered in bands, which join without a seam: the
    // canvas ends where the fifth letter begins.
    const auto DrawLarge = [](const std::string& Text) {
        // The canvas can be sized only once a letter has been measured, so a one-pixel bitmap with
        // the same font height does that first. The text starts at x = 20, hence 20 plus four
        // letter widths.
        auto Probe = MakeBitmap(1, 1);
        Probe->Canvas()->Font()->SetHeight(-400);
        auto B = MakeBitmap(20 + 4 * Probe->Canvas()->TextWidth("H"), 1400);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clBlack);
        C->Font()->SetHeight(-400);
        C->Brush()->SetStyle(bsClear);
        C->TextOut(20, 30, Text);
        return Pixels(*B);
    };
    EXPECT_EQ(DrawLarge(std::string(60, 'H')), DrawLarge("HHHH"));
    // The largest font, far beyond the canvas: the ink that shows, and no more.
    auto B = MakeBitmap(50, 50);
    TCanvas* C = B->Canvas();
    C->Font()->SetColor(clBlack);
    C->Font()->SetHeight(-4096);
    C->Brush()->SetStyle(bsClear);
    // The negative origin puts the canvas inside the text, so just a small piece of it can show.
    C->TextOut(-100, -800, "ABCDEFGH");
    EXPECT_GT(C->TextWidth("ABCDEFGH"), 8 * 1000);
    // The two counts add up to the whole area, so no pixel has any other colour.
    EXPECT_EQ(Count(*B, clBlack) + Count(*B, Background), 50 * 50);
}

TEST(CanvasText, ExtentGrowsWithTheTextAndTheFont)
{
    // The bitmap has been given no size: measuring needs the font, not pixels to draw on.
    TBitmap B;
    TCanvas* C = B.Canvas();
    C->Font()->SetHeight(-11);
    const TPoint One = C->TextExtent("1");
    const TPoint Many = C->TextExtent("11111");
    EXPECT_EQ(Many.Y, One.Y);
    // Five digits must be wider than four times one digit, while the height stays that of a single
    // line.
    EXPECT_GT(Many.X, 4 * One.X);
    EXPECT_EQ(C->TextExtent("").X, 0);
    C->Font()->SetHeight(-22);
    // Twice the font height is only required to give more than one and a half times the text
    // height, which leaves room for rounding to whole pixels.
    EXPECT_GT(C->TextHeight("1"), One.Y * 3 / 2);
    EXPECT_GT(C->TextWidth("1"), One.X);
}

TEST(CanvasText, OpaqueModeFillsTheCellTransparentModeDoesNot)
{
    for (const int Mode : { OPAQUE, TRANSPARENT }) {
        auto B = MakeBitmap(50, 30);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clBlack);
        C->Brush()->SetColor(clYellow);
        // SetBkMode returns the mode it replaces. That is OPAQUE on both rounds, because the
        // bitmap is new and its brush solid.
        EXPECT_EQ(SetBkMode(C->Handle(), Mode), OPAQUE);
        C->TextOut(5, 5, "7");
        const int Cell = C->TextWidth("7") * C->TextHeight("7");
        const int Ink = Count(*B, clBlack);
        if (Mode == OPAQUE) {
            // The cell is text width times text height. Ink and background together fill exactly
            // that area, so the fill neither spills over nor leaves holes.
            EXPECT_EQ(Count(*B, clYellow) + Ink, Cell);
            EXPECT_EQ(InkBounds(*B, clYellow).Left, 5);
            EXPECT_EQ(InkBounds(*B, clYellow).Top, 5);
        } else
            EXPECT_EQ(Count(*B, clYellow), 0);
        // Checked in both modes, since a text that was not drawn at all would satisfy the
        // transparent case.
        EXPECT_GT(Ink, 0);
    }
}

TEST(CanvasText, ABrushChangeResetsTheBackgroundModeAtTheNextDraw)
{
    auto B = MakeBitmap(10, 10);
    TCanvas* C = B->Canvas();
    // The brush is solid, so this mode contradicts what the brush alone would give. It survives
    // the FillRect below, which uses the brush without changing it.
    SetBkMode(C->Handle(), TRANSPARENT);
    EXPECT_EQ(C->BkMode(), TRANSPARENT);
    C->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(C->BkMode(), TRANSPARENT);
    // From here on the mode follows the brush: a solid one gives OPAQUE, a clear one TRANSPARENT.
    // An explicit call still overrides it afterwards, even with a clear brush.
    C->Brush()->SetColor(clYellow);
    EXPECT_EQ(C->BkMode(), OPAQUE);
    C->Brush()->SetStyle(bsClear);
    EXPECT_EQ(C->BkMode(), TRANSPARENT);
    EXPECT_EQ(SetBkMode(C->Handle(), OPAQUE), TRANSPARENT);
    // A value that is neither mode is refused: the result is 0 and the mode stays as it was.
    EXPECT_EQ(SetBkMode(C->Handle(), 7), 0);
    EXPECT_EQ(C->BkMode(), OPAQUE);
}

TEST(CanvasText, TextRectClipsToTheRectangle)
{
    auto B = MakeBitmap(60, 30);
    TCanvas* C = B->Canvas();
    C->Font()->SetColor(clBlack);
    C->Font()->SetHeight(-20);
    // The rectangle is 7 pixels wide, far less than three letters of this size, so its right edge
    // must cut the text.
    C->TextRect(Rect(5, 5, 12, 30), 5, 5, "WWW");
    const TRect Ink = InkBounds(*B, clBlack);
    EXPECT_GE(Ink.Left, 5);
    EXPECT_LE(Ink.Right, 12);
    // The solid brush fills the rectangle behind the text, starting at its left edge.
    EXPECT_EQ(InkBounds(*B, BrushColor).Left, 5);
}

// ---- Graphics on the canvas -------------------------------------------------------------------

std::unique_ptr<TBitmap> FourColours()
{
    // Red and blue above black and white: four different colours, so a flipped or swapped copy is
    // noticed. The bottom-left pixel is black, which the test on transparency relies on.
    auto G = std::make_unique<TBitmap>();
    G->SetSize(2, 2);
    G->Canvas()->SetPixel(0, 0, clRed);
    G->Canvas()->SetPixel(1, 0, clBlue);
    G->Canvas()->SetPixel(0, 1, clBlack);
    G->Canvas()->SetPixel(1, 1, clWhite);
    return G;
}

TEST(CanvasGraphic, StretchDrawScalesByNearestNeighbour)
{
    auto G = FourColours();
    auto B = MakeBitmap(6, 5);
    // The target is 4 x 4, so each source pixel becomes a 2 x 2 block. The free columns on both
    // sides and the row below show that nothing is drawn outside it.
    B->Canvas()->StretchDraw(Rect(1, 0, 5, 4), G.get());
    const std::vector<std::vector<TColor>> Expected {
        { Background, clRed, clRed, clBlue, clBlue, Background },
        { Background, clRed, clRed, clBlue, clBlue, Background },
        { Background, clBlack, clBlack, clWhite, clWhite, Background },
        { Background, clBlack, clBlack, clWhite, clWhite, Background },
        { Background, Background, Background, Background, Background, Background },
    };
    for (int Y = 0; Y < 5; ++Y)
        for (int X = 0; X < 6; ++X)
            EXPECT_EQ(B->Canvas()->Pixels(X, Y), Expected[std::size_t(Y)][std::size_t(X)])
                << X << "," << Y;

    // The centre of the single target pixel falls at 1 in a source 2 wide and 2 high, which
    // selects pixel (1,1), the white one.
    auto Shrunk = MakeBitmap(1, 1);
    Shrunk->Canvas()->StretchDraw(Rect(0, 0, 1, 1), G.get());
    EXPECT_EQ(Shrunk->Canvas()->Pixels(0, 0), clWhite); // the sample at the centre
}

TEST(CanvasGraphic, NilOrEmptyGraphicDrawsNothing)
{
    auto B = MakeBitmap(4, 4);
    TBitmap Empty;
    B->Canvas()->StretchDraw(Rect(0, 0, 4, 4), nullptr);
    B->Canvas()->StretchDraw(Rect(0, 0, 4, 4), &Empty);
    B->Canvas()->Draw(0, 0, &Empty);
    EXPECT_EQ(Count(*B, Background), 16);
}

TEST(CanvasGraphic, TransparentBitmapLeavesTheFaceColour)
{
    TBitmap G;
    G.SetSize(3, 3);
    G.Canvas()->Brush()->SetColor(clFuchsia);
    G.Canvas()->FillRect(Rect(0, 0, 3, 3));
    G.Canvas()->SetPixel(1, 1, clNavy);
    G.Canvas()->SetPixel(2, 0, clNavy);
    // The transparent colour was not set; it is taken from the bitmap's bottom-left pixel, which
    // is still fuchsia.
    EXPECT_EQ(G.TransparentColor(), clFuchsia);

    for (const bool Transparent : { false, true }) {
        G.SetTransparent(Transparent);
        auto B = MakeBitmap(6, 6);
        B->Canvas()->Brush()->SetColor(clBtnFace);
        B->Canvas()->FillRect(Rect(0, 0, 6, 6));
        B->Canvas()->StretchDraw(Rect(0, 0, 6, 6), &G);
        // Each of the 9 source pixels becomes 2 x 2. The 2 navy ones give 8 pixels in both cases,
        // and the other 7 give 28, showing either fuchsia or the face colour beneath.
        EXPECT_EQ(Count(*B, clNavy), 8);
        EXPECT_EQ(Count(*B, ColorToRGB(clBtnFace)), Transparent ? 28 : 0);
        EXPECT_EQ(Count(*B, clFuchsia), Transparent ? 0 : 28);
    }
}

TEST(CanvasGraphic, RedrawAfterTheBitmapChangedShowsTheNewPixels)
{
    auto G = FourColours();
    auto B = MakeBitmap(4, 4);
    B->Canvas()->StretchDraw(Rect(0, 0, 4, 4), G.get());
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), clRed);
    // The change goes through the source's own canvas after it has been drawn once, so a copy kept
    // from the first draw would show red again.
    G->Canvas()->SetPixel(0, 0, clYellow);
    B->Canvas()->StretchDraw(Rect(0, 0, 4, 4), G.get());
    EXPECT_EQ(B->Canvas()->Pixels(0, 0), clYellow);
    G->SetTransparent(true); // bottom-left is black
    // The earlier draws left black at the bottom left. Refilling with the brush first makes it
    // visible that the second draw skips those pixels.
    B->Canvas()->FillRect(Rect(0, 0, 4, 4));
    B->Canvas()->StretchDraw(Rect(0, 0, 4, 4), G.get());
    EXPECT_EQ(B->Canvas()->Pixels(0, 3), BrushColor);
    EXPECT_EQ(B->Canvas()->Pixels(3, 3), clWhite);
}

TEST(CanvasGraphic, DrawIsStretchDrawAtTheGraphicsOwnSize)
{
    auto G = FourColours();
    auto B = MakeBitmap(4, 4);
    B->Canvas()->Draw(2, 1, G.get());
    EXPECT_EQ(B->Canvas()->Pixels(2, 1), clRed);
    EXPECT_EQ(B->Canvas()->Pixels(3, 2), clWhite);
    EXPECT_EQ(B->Canvas()->Pixels(1, 1), Background);
    // The 2 x 2 graphic covers 4 of the 16 pixels.
    EXPECT_EQ(Count(*B, Background), 12);
}

TEST(CanvasCopy, CopyRectCopiesOneBlock)
{
    auto Src = FourColours();
    auto B = MakeBitmap(5, 5);
    B->Canvas()->CopyRect(Rect(2, 1, 4, 3), Src->Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(B->Canvas()->Pixels(2, 1), clRed);
    EXPECT_EQ(B->Canvas()->Pixels(3, 1), clBlue);
    EXPECT_EQ(B->Canvas()->Pixels(2, 2), clBlack);
    EXPECT_EQ(B->Canvas()->Pixels(3, 2), clWhite);
    EXPECT_EQ(Count(*B, Background), 21);

    // Stretched, and within one image.
    B->Canvas()->CopyRect(Rect(0, 3, 4, 5), B->Canvas(), Rect(2, 1, 4, 2));
    EXPECT_EQ(B->Canvas()->Pixels(0, 3), clRed);
    EXPECT_EQ(B->Canvas()->Pixels(1, 4), clRed);
    EXPECT_EQ(B->Canvas()->Pixels(3, 4), clBlue);
}

TEST(CanvasCopy, CopyModesCombineSourceAndDestination)
{
    // In each colour byte the two values meet in all four bit combinations. The lowest bytes are
    // F0 and CC, giving C0 for and, FC for or and 3C for exclusive or, so a mode mistaken for
    // another changes the result.
    constexpr TColor S = 0x0F0FF0, D = 0x3C33CC;
    struct Case {
        TCopyMode Mode;
        TColor Expected;
    };
    // The complement also sets the bits above the 24 colour bits; the mask removes them, because a
    // pixel reads back without them.
    const std::vector<Case> Cases {
        { cmSrcCopy, S },
        { cmSrcAnd, S & D },
        { cmSrcPaint, S | D },
        { cmSrcInvert, S ^ D },
        { cmBlackness, 0 },
        { cmWhiteness, 0xFFFFFF },
        { cmNotSrcCopy, ~S & 0xFFFFFF },
        { cmDstInvert, ~D & 0xFFFFFF },
        { cmMergePaint, (~S | D) & 0xFFFFFF },
    };
    TBitmap Source;
    Source.SetSize(1, 1);
    Source.Canvas()->SetPixel(0, 0, S);
    for (const Case& C : Cases) {
        TBitmap Dest;
        Dest.SetSize(2, 1);
        Dest.Canvas()->SetPixel(0, 0, D);
        Dest.Canvas()->SetCopyMode(C.Mode);
        Dest.Canvas()->CopyRect(Rect(0, 0, 1, 1), Source.Canvas(), Rect(0, 0, 1, 1));
        EXPECT_EQ(Dest.Canvas()->Pixels(0, 0), C.Expected) << std::hex << C.Mode;
        // The second pixel lies outside the copied rectangle and keeps the white of a new bitmap,
        // even in the modes that ignore the source.
        EXPECT_EQ(Dest.Canvas()->Pixels(1, 0), clWhite);
    }
}

// ---- The canvas object ------------------------------------------------------------------------

TEST(CanvasObject, ACanvasWithoutTargetRaisesOnDrawing)
{
    TCanvas C;
    // Written with try and catch because the message is checked too. FAIL is reached only if the
    // call returns normally.
    try {
        C.Ellipse(0, 0, 2, 2);
        FAIL() << "no exception";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Canvas does not allow drawing");
    }
    EXPECT_THROW(C.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    // Asking for the handle raises as well, so the free functions that take one cannot be reached
    // through such a canvas.
    EXPECT_THROW(C.Handle(), EInvalidOperation);
    EXPECT_THROW(C.TextOut(0, 0, "x"), EInvalidOperation);
}

TEST(CanvasObject, HandleLeadsBackToTheCanvas)
{
    auto B = MakeBitmap(1, 1);
    const HDC DC = B->Canvas()->Handle();
    EXPECT_EQ(TCanvas::FromHandle(DC), B->Canvas());
    EXPECT_EQ(B->Canvas()->ClipRect(), Rect(0, 0, 1, 1));
}

TEST(CanvasObject, TraceRecordsEveryPrimitiveInOrder)
{
    auto B = MakeBitmap(120, 120);
    auto G = FourColours();
    TCanvas* C = B->Canvas();
    std::vector<std::string> Log;
    // The recording writes into Log, which is declared before it and therefore outlives it.
    test::TCanvasRecording Recording(C, Log);
    C->FillRect(Rect(0, 0, 105, 105));
    C->Rectangle(0, 0, 105, 105);
    C->Ellipse(10, 10, 12, 12);
    C->Polygon({ Point(52, 47), Point(10, 52), Point(52, 57) });
    C->MoveTo(52, 52);
    C->LineTo(80, 30);
    SetBkMode(C->Handle(), TRANSPARENT);
    C->TextOut(94, 46, "3");
    C->TextOut(1, 2, "it's");
    C->StretchDraw(Rect(0, 0, 105, 105), G.get());
    C->CopyRect(Rect(0, 0, 105, 105), G->Canvas(), Rect(0, 0, 2, 2));
    C->Draw(5, 6, G.get());
    C->FrameRect(Rect(1, 2, 3, 4));
    C->Polyline(std::vector<TPoint> { { 1, 2 }, { 3, 4 } });
    C->TextRect(Rect(0, 0, 9, 9), 1, 1, "x");
    C->Pen()->SetColor(clRed); // property changes are not recorded
    C->SetPixel(3, 4, clRed);
    // The ellipse drawn after this must be missing from the log.
    Recording.Stop();
    C->Ellipse(0, 0, 2, 2);
    // Each call leaves one entry with its coordinates in decimal. A quote inside a text is
    // doubled, colours appear as numbers (clRed is 255), and for StretchDraw, CopyRect and Draw
    // just the target is listed, not the source.
    EXPECT_EQ(Log,
        (std::vector<std::string> { "FillRect(0,0,105,105)", "Rectangle(0,0,105,105)",
            "Ellipse(10,10,12,12)", "Polygon(52,47,10,52,52,57)", "MoveTo(52,52)", "LineTo(80,30)",
            "SetBkMode(1)", "TextOut(94,46,'3')", "TextOut(1,2,'it''s')",
            "StretchDraw(0,0,105,105)", "CopyRect(0,0,105,105)", "Draw(5,6)", "FrameRect(1,2,3,4)",
            "Polyline(1,2,3,4)", "TextRect(0,0,9,9,1,1,'x')", "SetPixel(3,4,255)" }));
}

TEST(CanvasObject, OnChangeFiresAfterEachDrawing)
{
    auto B = MakeBitmap(4, 4);
    int CanvasChanges = 0, BitmapChanges = 0;
    // The handlers are attached after MakeBitmap, so its own fill is not counted. FillRect and
    // LineTo each notify the canvas and the bitmap once; the pen change notifies neither, which
    // gives 2 and 2.
    B->Canvas()->OnChange = TNotifyEvent([&](TObject*) { ++CanvasChanges; });
    B->OnChange = TNotifyEvent([&](TObject*) { ++BitmapChanges; });
    B->Canvas()->FillRect(Rect(0, 0, 2, 2));
    B->Canvas()->LineTo(3, 3);
    B->Canvas()->Pen()->SetColor(clRed);
    EXPECT_EQ(CanvasChanges, 2);
    EXPECT_EQ(BitmapChanges, 2);
}

TEST(CanvasObject, BitmapCanvasSurvivesResizeWithItsTools)
{
    TBitmap B;
    B.SetSize(4, 4);
    // This pointer is compared after the resize: code may hold on to a bitmap's canvas, so SetSize
    // must keep the same object and not create a new one.
    TCanvas* Before = B.Canvas();
    Before->Pen()->SetColor(clRed);
    Before->Pen()->SetWidth(3);
    Before->Brush()->SetColor(clBlue);
    Before->Font()->SetName("Arial");
    Before->Font()->SetHeight(-20);
    Before->Brush()->SetColor(clGreen);
    Before->FillRect(Rect(0, 0, 4, 4));
    // Growing from 4 x 4 to 8 x 6 makes (3,3) the last old pixel, with (4,3) and (0,5) in the new
    // columns and rows.
    B.SetSize(8, 6);
    EXPECT_EQ(B.Canvas(), Before);
    EXPECT_EQ(B.Canvas()->Pen()->Color(), clRed);
    EXPECT_EQ(B.Canvas()->Pen()->Width(), 3);
    EXPECT_EQ(B.Canvas()->Brush()->Color(), clGreen);
    EXPECT_EQ(B.Canvas()->Font()->Name(), "Arial");
    EXPECT_EQ(B.Canvas()->Font()->Height(), -20);
    // The old pixels stay at the top-left; the new area is white.
    EXPECT_EQ(B.Canvas()->Pixels(3, 3), clGreen);
    EXPECT_EQ(B.Canvas()->Pixels(4, 3), clWhite);
    EXPECT_EQ(B.Canvas()->Pixels(0, 5), clWhite);
    EXPECT_EQ(B.Canvas()->ClipRect(), Rect(0, 0, 8, 6));
    // Drawing must reach the new area as well: a canvas still bound to the old size would leave
    // (7,5) white.
    B.Canvas()->FillRect(Rect(0, 0, 8, 6));
    EXPECT_EQ(B.Canvas()->Pixels(7, 5), clGreen);
}

} // namespace
