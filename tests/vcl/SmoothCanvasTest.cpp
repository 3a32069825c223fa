// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A canvas with Antialiased set: shapes keep the positions of their aliased pixels, their edges
// take the share of each pixel they cover, and the cases the rasteriser does not draw smoothly
// fall back to the aliased rules.

#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/Windows.h>

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// White ink on a black bitmap of W x H, smooth or aliased.
std::unique_ptr<TBitmap> Black(std::int32_t W, std::int32_t H, bool Smooth)
{
    auto B = std::make_unique<TBitmap>();
    B->SetSize(W, H);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clBlack);
    C->FillRect(Rect(0, 0, W, H));
    C->SetAntialiased(Smooth);
    C->Pen()->SetColor(clWhite);
    C->Brush()->SetColor(clWhite);
    return B;
}

// The green channel of a pixel, as coverage from 0 to 1 of white ink on black.
double Ink(TBitmap& B, std::int32_t X, std::int32_t Y)
{
    return double((B.Canvas()->Pixels(X, Y) >> 8) & 0xFF) / 255;
}

struct TInkSums {
    double Area = 0; // the sum of coverage
    int Partial = 0; // pixels neither empty nor full
    double CentreX = 0, CentreY = 0; // of the ink, pixel centres weighted by coverage
};

TInkSums Sums(TBitmap& B)
{
    TInkSums S;
    for (std::int32_t Y = 0; Y < B.Height(); ++Y)
        for (std::int32_t X = 0; X < B.Width(); ++X) {
            const double V = Ink(B, X, Y);
            S.Area += V;
            S.CentreX += V * (X + 0.5);
            S.CentreY += V * (Y + 0.5);
            if (V > 0.02 && V < 0.98) ++S.Partial;
        }
    S.CentreX /= S.Area;
    S.CentreY /= S.Area;
    return S;
}

struct TShapeCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    double Area; // exact area of the smooth shape
    double CentreX, CentreY;
};

TEST(SmoothCanvas, ShapesCoverTheirExactAreaAtTheAliasedPositionsWithBlendedEdges)
{
    const TShapeCase Cases[] = {
        { "filled circle", [](TCanvas& C) { C.Ellipse(10, 10, 30, 30); }, M_PI * 100, 20, 20 },
        { "ellipse", [](TCanvas& C) { C.Ellipse(4, 12, 36, 28); }, M_PI * 16 * 8, 20, 20 },
        // Vertices are pixel centres: (5.5, 5.5), (35.5, 5.5), (5.5, 25.5), pen band outside.
        { "triangle",
            [](TCanvas& C) {
                C.Pen()->SetStyle(psClear);
                C.Polygon({ Point(5, 5), Point(35, 5), Point(5, 25) });
            },
            300, 15.5, 12.1667 },
        { "hand-like thin triangle",
            [](TCanvas& C) {
                C.Pen()->SetStyle(psClear);
                C.Polygon({ Point(15, 20), Point(33, 9), Point(25, 30) });
            },
            0.5 * std::abs((33 - 15) * (30 - 20) - (25 - 15) * (9 - 20)),
            (15 + 33 + 25) / 3.0 + 0.5, (20 + 9 + 30) / 3.0 + 0.5 },
        { "diagonal line",
            [](TCanvas& C) {
                C.MoveTo(5, 5);
                C.LineTo(35, 25);
            },
            std::hypot(30, 20), 20.5, 15.5 },
    };
    for (const TShapeCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        auto B = Black(40, 40, true);
        Case.Draw(*B->Canvas());
        const TInkSums S = Sums(*B);
        EXPECT_NEAR(S.Area, Case.Area, Case.Area * 0.01 + 0.5);
        EXPECT_NEAR(S.CentreX, Case.CentreX, 0.05);
        EXPECT_NEAR(S.CentreY, Case.CentreY, 0.05);
        EXPECT_GT(S.Partial, 4) << "edges hold intermediate coverage";

        // The aliased drawing has only full and empty pixels, and its ink lies where the
        // smooth ink is.
        auto A = Black(40, 40, false);
        Case.Draw(*A->Canvas());
        const TInkSums SA = Sums(*A);
        EXPECT_EQ(SA.Partial, 0);
        EXPECT_NEAR(SA.CentreX, S.CentreX, 0.6);
        EXPECT_NEAR(SA.CentreY, S.CentreY, 0.6);
    }
}

TEST(SmoothCanvas, PointsArePixelCentresAndBoxesPixelEdges)
{
    auto B = Black(20, 20, true);
    TCanvas* C = B->Canvas();
    // From the centre of (2, 3) to the centre of (12, 3), one pixel wide: row 3 only, the
    // end pixels half covered.
    C->MoveTo(2, 3);
    C->LineTo(12, 3);
    EXPECT_DOUBLE_EQ(Ink(*B, 7, 3), 1);
    EXPECT_DOUBLE_EQ(Ink(*B, 7, 2), 0);
    EXPECT_DOUBLE_EQ(Ink(*B, 7, 4), 0);
    EXPECT_NEAR(Ink(*B, 2, 3), 0.5, 0.01);
    EXPECT_NEAR(Ink(*B, 12, 3), 0.5, 0.01);
    EXPECT_EQ(C->PenPos(), Point(12, 3));
    // A rectangle between pixel centres: its corner pixels a quarter covered, its edges half.
    C->Pen()->SetStyle(psClear);
    C->Polygon({ Point(4, 8), Point(14, 8), Point(14, 16), Point(4, 16) });
    EXPECT_NEAR(Ink(*B, 4, 8), 0.25, 0.01);
    EXPECT_NEAR(Ink(*B, 9, 8), 0.5, 0.01);
    EXPECT_DOUBLE_EQ(Ink(*B, 9, 12), 1);
    EXPECT_NEAR(Sums(*B).Area, 10 + 10 * 8, 0.2);
    // An ellipse's box runs along pixel edges: a 2 x 2 dot is a disc of radius 1 in those four
    // pixels, and nothing outside them.
    auto D = Black(6, 6, true);
    D->Canvas()->Ellipse(2, 2, 4, 4);
    for (std::int32_t Y = 0; Y < 6; ++Y)
        for (std::int32_t X = 0; X < 6; ++X) {
            const bool In = X >= 2 && X < 4 && Y >= 2 && Y < 4;
            if (In)
                EXPECT_NEAR(Ink(*D, X, Y), M_PI / 4, 0.02) << X << "," << Y;
            else
                EXPECT_EQ(Ink(*D, X, Y), 0) << X << "," << Y;
        }
}

TEST(SmoothCanvas, PenOutlinesAndBrushFillsKeepTheirColours)
{
    // A red outline round a blue fill: the outline's band is one pixel wide inside the box.
    auto B = Black(40, 40, true);
    TCanvas* C = B->Canvas();
    C->Pen()->SetColor(clRed);
    C->Brush()->SetColor(clBlue);
    C->Ellipse(0, 0, 40, 40);
    EXPECT_EQ(C->Pixels(20, 20), clBlue);
    EXPECT_LT((C->Pixels(0, 20) >> 16) & 0xFF, 0x10) << "hardly any blue at the rim";
    EXPECT_GT(C->Pixels(0, 20) & 0xFF, 0x80u) << "the rim is mostly red";
    EXPECT_EQ(C->Pixels(0, 0), clBlack) << "the corner stays outside";

    // A clear brush leaves the inside as it was.
    auto R = Black(40, 40, true);
    R->Canvas()->Brush()->SetStyle(bsClear);
    R->Canvas()->Ellipse(0, 0, 40, 40);
    EXPECT_EQ(R->Canvas()->Pixels(20, 20), clBlack);
    EXPECT_GT(Ink(*R, 0, 20), 0.5);
}

TEST(SmoothCanvas, DashedPensHugeTextAndShapesOutsideTheBitmapAreSafe)
{
    auto B = Black(30, 30, true);
    TCanvas* C = B->Canvas();
    C->Pen()->SetStyle(psDash);
    C->MoveTo(0, 10);
    C->LineTo(29, 10);
    EXPECT_EQ(Sums(*B).Partial, 0) << "dashed lines stay aliased";
    C->Pen()->SetStyle(psSolid);
    // Far outside, huge, reversed, degenerate: drawn clipped or not at all, without harm.
    C->Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(C->Pixels(15, 15), clWhite);
    C->Ellipse(50, 50, 40, 40);
    C->Polygon({ Point(3, 3), Point(3, 3), Point(3, 3) });
    C->Polygon({ Point(1, 1), Point(10, 10), Point(20, 20) });
    C->MoveTo(5, 5);
    C->LineTo(5, 5);
    // A text far larger than the bitmap is rendered only where it is seen, as aliased text is.
    C->Font()->SetHeight(-20000);
    C->TextOut(0, 0, "12");
    EXPECT_EQ(C->PenPos().Y, 0);
}

TEST(SmoothCanvas, TextIsAntialiasedWithItsCellWhereTheAliasedOneIs)
{
    auto Draw = [](bool Smooth) {
        auto B = Black(60, 30, Smooth);
        TCanvas* C = B->Canvas();
        C->Font()->SetColor(clWhite);
        C->Font()->SetHeight(-16);
        SetBkMode(C->Handle(), TRANSPARENT);
        C->TextOut(5, 5, "12");
        return B;
    };
    auto S = Draw(true);
    auto A = Draw(false);
    const TInkSums SS = Sums(*S), SA = Sums(*A);
    EXPECT_GT(SS.Partial, 10);
    EXPECT_EQ(SA.Partial, 0);
    EXPECT_NEAR(SS.CentreX, SA.CentreX, 1);
    EXPECT_NEAR(SS.CentreY, SA.CentreY, 1);
    EXPECT_EQ(S->Canvas()->PenPos(), A->Canvas()->PenPos());
}

} // namespace
