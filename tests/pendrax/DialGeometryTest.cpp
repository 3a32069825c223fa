// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockFixture.h"

#include <pendrax/DialGeometry.h>

using namespace pendrax;

namespace {

// The table holds the dial's points on a circle of radius 200 around (200, 200), clockwise from
// the top, 6 degrees a position and rounded. Position 5 is 30 degrees: X = 200 + 200 * sin 30 =
// 300, Y = 200 - 200 * cos 30 = 26.8, stored as 27.
TEST(DialPoints, ReferenceRows)
{
    // No clock is created in this test, so the table is filled by hand; otherwise the result would
    // depend on which tests ran before.
    FillDialPoints();
    struct Row {
        int Position, X, Y;
    };
    // Position 60 has an entry of its own that repeats position 0, so a hand stored at 60 needs no
    // wrap before the lookup.
    const Row Rows[] = { { 0, 200, 0 }, { 1, 221, 1 }, { 5, 300, 27 }, { 7, 334, 51 },
        { 10, 373, 100 }, { 15, 400, 200 }, { 23, 334, 349 }, { 30, 200, 400 }, { 44, 1, 221 },
        { 45, 0, 200 }, { 50, 27, 100 }, { 59, 179, 1 }, { 60, 200, 0 } };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Position);
        EXPECT_EQ(DialPoints[R.Position].X, R.X);
        EXPECT_EQ(DialPoints[R.Position].Y, R.Y);
    }
    for (const TDialPoint& P : DialPoints) {
        EXPECT_GE(P.X, 0);
        EXPECT_LE(P.X, 400);
        EXPECT_GE(P.Y, 0);
        EXPECT_LE(P.Y, 400);
    }
}

// A program may change the table; the next clock created computes it whole again.
TEST_F(ClockTest, EveryNewClockComputesTheDialTableAgain)
{
    // The first clock fills the table, so that the saved copy holds computed points.
    NewClock("Pendrax1");
    const auto Saved = DialPoints;
    DialPoints[5] = { -7, -7 };
    DialPoints[60] = { 0, 0 };
    NewClock("Pendrax2");
    EXPECT_EQ(DialPoints[5].X, 300);
    EXPECT_EQ(DialPoints[5].Y, 27);
    EXPECT_EQ(DialPoints[60].X, 200);
    EXPECT_EQ(DialPoints[60].Y, 0);
    // The whole table is compared, which also shows that computing it twice gives the same points.
    for (std::size_t I = 0; I < DialPoints.size(); ++I) {
        EXPECT_EQ(DialPoints[I].X, Saved[I].X) << I;
        EXPECT_EQ(DialPoints[I].Y, Saved[I].Y) << I;
    }
}

TEST_F(ClockTest, RadiusAndPointsOfA105PixelDial)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->DrawClock();
    ASSERT_EQ(Clock->FDiameter, 105);
    TBezel* Bezel = Clock->Bezel();
    // The bezel writes its radius and origin into the clock, where PointX and PointY find them.
    // Radius 42 gives origin (105 - 84) / 2 = 10, and position 15, at (400, 200) in the table,
    // lands on X = 400 * 42 / 200 + 10 = 94 and Y = 200 * 42 / 200 + 10 = 52.
    Bezel->SetRadius(105 / 2 - 10);
    EXPECT_EQ(Clock->FRadius, 42);
    EXPECT_EQ(Clock->FOriginX, 10);
    EXPECT_EQ(Clock->FOriginY, 10);
    EXPECT_EQ(Bezel->PointX(0), 52);
    EXPECT_EQ(Bezel->PointY(0), 10);
    EXPECT_EQ(Bezel->PointX(15), 94);
    EXPECT_EQ(Bezel->PointY(15), 52);

    // Division truncates toward zero: a circle larger than the dial is offset by -7, not -8.
    Bezel->SetRadius(60);
    // (105 - 120) / 2 = -15 / 2, which is -7 in C++.
    EXPECT_EQ(Clock->FOriginX, -7);
    EXPECT_EQ(Clock->FOriginY, -7);
}

TEST_F(ClockTest, CentredAndCornerDialsOfAWideControl)
{
    auto* Clock = NewClock("Pendrax1", 200, 100);
    Clock->DrawClock();
    EXPECT_EQ(Clock->FDiameter, 100);
    Clock->Bezel()->SetRadius(40);
    EXPECT_EQ(Clock->FOriginX, 10);
    EXPECT_EQ(Clock->FOriginY, 10);
    Clock->SetCenter(true);
    // The origin is worked out in SetRadius, so the same radius is given again after the change.
    // Centred, X uses the full width, (200 - 80) / 2 = 60, while Y stays at (100 - 80) / 2 = 10.
    Clock->Bezel()->SetRadius(40);
    EXPECT_EQ(Clock->FOriginX, 60);
    EXPECT_EQ(Clock->FOriginY, 10);
}

TEST_F(ClockTest, DiameterIsTheSmallerSide)
{
    auto* Wide = NewClock("Wide", 221, 189);
    auto* Tall = NewClock("Tall", 113, 241);
    Wide->DrawClock();
    Tall->DrawClock();
    EXPECT_EQ(Wide->FDiameter, 189);
    EXPECT_EQ(Tall->FDiameter, 113);
}

TEST_F(ClockTest, SetPositionWrapsIntoTheDial)
{
    auto* Clock = NewClock("Pendrax1");
    THandObject* Hand = Clock->MinuteHand();
    struct Row {
        int Given, Stored;
    };
    // 60 and 0 are both kept as they are. Larger values come down by 60 until they are at most 60,
    // so 120 ends at 60 and not at 0; negative ones go up by 60 until they reach 0 or more.
    const Row Rows[] = { { 60, 60 }, { 61, 1 }, { 120, 60 }, { 125, 5 }, { -1, 59 }, { -59, 1 },
        { -60, 0 }, { 0, 0 } };
    for (const Row& R : Rows) {
        Hand->SetPosition(R.Given);
        EXPECT_EQ(Hand->Position(), R.Stored) << "given " << R.Given;
    }
}

// In the designer a manual clock redraws at every change of a hand; that makes the change
// requests visible as draws of the bitmap.
TEST_F(ClockTest, SetPositionAsksForARedrawUnlessTheValueIsUnchanged)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    Clock->SetDesigning(true);
    THandObject* Hand = Clock->SecondHand();
    Hand->SetPosition(20);
    // Draws of the bitmap that one SetPosition causes.
    auto Draws = [&](int P) {
        // Each draw of the dial begins by filling the face, so the FillRect entries in the log
        // count the draws.
        std::vector<std::string> Log;
        test::TCanvasRecording Recording(Clock->BitmapCanvas(), Log);
        Hand->SetPosition(P);
        Recording.Stop();
        return std::count_if(Log.begin(), Log.end(),
            [](const std::string& Op) { return Op.rfind("FillRect(", 0) == 0; });
    };
    EXPECT_EQ(Draws(20), 0) << "an equal position does nothing";
    // The given 80 is compared with the stored 20 before it is wrapped, so it counts as a change
    // although 80 - 60 is 20 again.
    EXPECT_EQ(Draws(80), 1) << "stored value + 60 wraps back and still redraws";
    EXPECT_EQ(Hand->Position(), 20);
    EXPECT_EQ(Draws(21), 1);
}

TEST_F(ClockTest, HourPositionAdvancesEveryTenMinutes)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    struct Row {
        std::uint16_t H, M;
        int Position, Stored;
    };
    // The position is 5 * H + M / 10 in whole numbers: 18:45 gives 90 + 4 = 94, stored as 34. From
    // ten minutes before the hour the hand is already on the next hour's mark, as 11:59 gives 55 +
    // 5 = 60.
    const Row Rows[] = { { 0, 0, 0, 0 }, { 11, 59, 60, 60 }, { 12, 0, 60, 60 }, { 12, 5, 60, 60 },
        { 13, 0, 65, 5 }, { 18, 45, 94, 34 }, { 23, 55, 120, 60 } };
    for (const Row& R : Rows) {
        Clock->SetTime({ R.H, R.M, 0 });
        EXPECT_EQ(Clock->GetHourPosition(), R.Position) << R.H << ":" << R.M;
        Clock->UpdateClock();
        EXPECT_EQ(Clock->HourHand()->Position(), R.Stored) << R.H << ":" << R.M;
    }
}

TEST_F(ClockTest, GetTimeReadsTheHands)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    struct Row {
        int HourPos, MinutePos, SecondPos;
        std::uint16_t H, M, S;
    };
    // The rows fit (hour hand - minute / 10) / 5, brought into 0 to 11. 34 and 45 give (34 - 4) /
    // 5 = 6; 60 and 60 give 54 / 5 = 10; 0 and 59 give -5 / 5 = -1, which reads as 11.
    const Row Rows[] = {
        { 34, 45, 7, 6, 45, 7 }, { 60, 0, 0, 0, 0, 0 },
        { 60, 60, 60, 10, 60, 60 }, // a hand at 60 reads 60
        { 0, 59, 0, 11, 59, 0 }, // a hand placed by a program: the hour before, not a wrap
    };
    for (const Row& R : Rows) {
        Clock->HourHand()->SetPosition(R.HourPos);
        Clock->MinuteHand()->SetPosition(R.MinutePos);
        Clock->SecondHand()->SetPosition(R.SecondPos);
        const TClockTime T = Clock->GetTime();
        EXPECT_EQ(T.Hour, R.H);
        EXPECT_EQ(T.Minute, R.M);
        EXPECT_EQ(T.Second, R.S);
    }
}

TEST_F(ClockTest, SetTimeShowsOnlyAfterTheNextUpdate)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    Clock->SetTime({ 14, 35, 20 });
    EXPECT_EQ(Clock->GetTime().Minute, 42) << "still the hands of the construction time";
    Clock->UpdateClock();
    // 14:35 gives 14 * 5 + 3 = 73, stored as 13. Read back, (13 - 3) / 5 is 2: the hands can't
    // tell 14 hours from 2.
    EXPECT_EQ(Clock->HourHand()->Position(), 13);
    EXPECT_EQ(Clock->MinuteHand()->Position(), 35);
    EXPECT_EQ(Clock->SecondHand()->Position(), 20);
    const TClockTime T = Clock->GetTime();
    EXPECT_EQ(T.Hour, 2);
    EXPECT_EQ(T.Minute, 35);
    EXPECT_EQ(T.Second, 20);
}

} // namespace
