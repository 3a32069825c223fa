// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The integer rasteriser gives the pixels the classic floating-point computation gave, and is
// built so that it cannot use floating point.

#include "private/IntegerRaster.h"
#include <pendrax/vcl/Graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

using namespace pendrax;

namespace {

TEST(IntegerRaster, IsBuiltWithoutFloatingPoint)
{
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    EXPECT_TRUE(raster::BuiltWithoutFloatingPoint())
        << "IntegerRaster.cpp lost -mgeneral-regs-only: a double could creep into a draw";
#else
    GTEST_SKIP() << "floating point is disabled for the unit in GCC builds for x86-64 only";
#endif
}

TEST(IntegerRaster, RecognisesARatioOfOneByItsBits)
{
    const double Ratios[] = { 1.0, 2.0, 1.25, 0.5, 1.0000000000000002, -1.0 };
    for (const double& R : Ratios)
        EXPECT_EQ(raster::IsUnitRatio(R), R == 1.0) << R;
}

// The classic crossing: the slope, the product and the sum each rounded in double precision.
std::int64_t DoubleCrossing(std::int64_t X, std::int64_t T, std::int64_t Dx, std::int64_t Dy)
{
    const double Slope = double(Dx) / double(Dy);
    return static_cast<std::int64_t>(std::ceil(double(X) + double(T) * Slope));
}

TEST(IntegerRaster, PolygonCrossingsRoundAsDoublesDid)
{
    // Exact crossings that double arithmetic puts just past a whole pixel, and ones it does not.
    struct Row {
        std::int64_t X, T, Dx, Dy;
    };
    const Row Rows[] = { { 0, 7, 58, 14 }, { 0, 7, -502, 14 }, { 0, 7, 116, 14 },
        { 52, 7, -122, 14 }, { 10, 49, 1, 49 }, { -3, 3, 1, 3 }, { 5, 0, 7, 9 }, { 100, 20, 0, 40 },
        { 1 << 25, 12345, 987654, 1 << 22 }, { -(1 << 28), 99, -12345678, 123 } };
    for (const Row& R : Rows)
        EXPECT_EQ(raster::CeilCrossing(R.X, R.T, R.Dx, R.Dy), DoubleCrossing(R.X, R.T, R.Dx, R.Dy))
            << R.X << " " << R.T << " " << R.Dx << "/" << R.Dy;
    // Every edge of a dial-sized polygon, every row.
    std::int64_t Checked = 0;
    for (std::int64_t Dy = 1; Dy <= 160; ++Dy)
        for (std::int64_t Dx = -160; Dx <= 160; ++Dx)
            for (std::int64_t X : { 0, 37, -5 })
                for (std::int64_t T = 0; T < Dy; ++T) {
                    ASSERT_EQ(raster::CeilCrossing(X, T, Dx, Dy), DoubleCrossing(X, T, Dx, Dy))
                        << X << " " << T << " " << Dx << "/" << Dy;
                    ++Checked;
                }
    EXPECT_GT(Checked, 0);
}

// Edges too long for the crossings to be carried from row to row: each row's crossing is
// computed afresh, with the same rounding.
TEST(IntegerRaster, PolygonsWithFarVerticesFillAsDoublesDid)
{
    auto B = std::make_unique<TBitmap>();
    B->SetSize(40, 60);
    TCanvas* C = B->Canvas();
    C->Brush()->SetColor(clWhite);
    C->FillRect(Rect(0, 0, 40, 60));
    C->Pen()->SetStyle(psClear);
    C->Brush()->SetColor(clRed);
    const TPoint Apex = Point(10, -3000001), Right = Point(27, 2999999), Left = Point(3, 2999999);
    C->Polygon({ Apex, Right, Left });
    for (std::int32_t Y = 0; Y < 60; ++Y) {
        const std::int64_t T = std::int64_t(Y) - Apex.Y;
        const std::int64_t From = DoubleCrossing(Apex.X, T, Left.X - Apex.X, Left.Y - Apex.Y);
        const std::int64_t To = DoubleCrossing(Apex.X, T, Right.X - Apex.X, Right.Y - Apex.Y);
        for (std::int32_t X = 0; X < 40; ++X)
            ASSERT_EQ(C->Pixels(X, Y), X >= From && X < To ? clRed : clWhite) << X << "," << Y;
    }
}

// The classic rows: the pixels whose centres lie within the ellipse, with a tolerance of 1e-9.
raster::TSpans DoubleEllipse(std::int32_t W, std::int32_t H)
{
    raster::TSpans Out;
    const double A = W / 2.0, B = H / 2.0;
    const std::int32_t MidLo = (W - 1) / 2, MidHi = W / 2;
    for (std::int32_t J = 0; J < H; ++J) {
        const double Dy = (J + 0.5 - B) / B;
        const double T = 1.0 - Dy * Dy;
        const double Half = T > 0 ? A * std::sqrt(T) + 1e-9 : 0.0;
        auto First = static_cast<std::int32_t>(std::ceil(A - Half - 0.5));
        auto Last = static_cast<std::int32_t>(std::floor(A + Half - 0.5));
        First = std::min(std::max(First, 0), MidLo);
        Last = std::max(std::min(Last, W - 1), MidHi);
        Out.emplace_back(First, Last);
    }
    return Out;
}

TEST(IntegerRaster, EllipseRowsAreTheClassicOnes)
{
    raster::TSpans Spans;
    for (std::int32_t W = 1; W <= 120; ++W)
        for (std::int32_t H = 1; H <= 120; ++H) {
            raster::EllipseSpans(W, H, Spans);
            ASSERT_EQ(Spans, DoubleEllipse(W, H)) << W << "x" << H;
        }
    // Sizes where only the tolerance lets the outermost pixel of a row in.
    const std::pair<std::int32_t, std::int32_t> Tolerated[]
        = { { 464, 759 }, { 577, 816 }, { 683, 684 }, { 839, 840 }, { 1200, 1199 } };
    for (const auto& [W, H] : Tolerated) {
        raster::EllipseSpans(W, H, Spans);
        EXPECT_EQ(Spans, DoubleEllipse(W, H)) << W << "x" << H;
    }
}

} // namespace
