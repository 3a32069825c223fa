// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockFixture.h"

#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/Windows.h>

#include <cstdlib>

using namespace pendrax;

namespace {

using Ops = std::vector<std::string>;

// A 105-pixel manual clock showing 3:00:00.
class FaceTest : public ClockTest {
protected:
    // Manual mode leaves the time to the test. SetTime alone moves no hand, so UpdateClock has to
    // follow; it puts the hour hand at 15 and the other two at 0.
    void SetUp() override
    {
        ClockTest::SetUp();
        Clock = NewClock("Pendrax1");
        Clock->SetClockMode(cmManual);
        Clock->SetTime({ 3, 0, 0 });
        Clock->UpdateClock();
    }
    TProbeClock* Clock = nullptr;
};

TEST_F(FaceTest, ADrawIssuesTheFaceObjectsOperationsInOrder)
{
    const Ops Log = TraceDraw(Clock, { "Ellipse", "Polygon", "MoveTo", "LineTo", "TextOut" });
    // 61 minute dots for positions 0 to 60, 13 five-minute dots for 0, 5 and so on to 60, one
    // polygon each for the hour and minute hands, and five operations for the second hand with its
    // hub.
    ASSERT_EQ(Log.size(), 61u + 13u + 2u + 5u);
    // Bezel of size -10: radius 42 from origin 10; minute dots 2 pixels across at the point,
    // then five-minute dots 4 across centred on it, 60 falling on 0.
    EXPECT_EQ(Log[0], "Ellipse(52,10,54,12)");
    EXPECT_EQ(Log[15], "Ellipse(94,52,96,54)");
    EXPECT_EQ(Log[60], "Ellipse(52,10,54,12)");
    EXPECT_EQ(Log[61], "Ellipse(50,8,54,12)");
    // Entry 61 + 3 is the five-minute dot of position 15, whose point is (94, 52); the box reaches
    // 2 pixels to each side of it.
    EXPECT_EQ(Log[64], "Ellipse(92,50,96,54)");
    EXPECT_EQ(Log[73], "Ellipse(50,8,54,12)");
    const Ops Rest(Log.begin() + 74, Log.end());
    // The hour hand's radius 22 has origin (105 - 44) / 2 = 30, so its tip at position 15 is X =
    // 400 * 22 / 200 + 30 = 74, Y = 22 + 30 = 52. The two other corners lie 5 pixels to either
    // side of the centre, across the hand's direction.
    const Ops Expected = {
        "Polygon(52,57,74,52,52,47)", // hour hand at 15, radius 52 - 30
        "Polygon(57,52,52,20,47,52)", // minute hand at 0, radius 52 - 20
        "MoveTo(52,52)", "LineTo(52,15)", // second hand at 0, radius 52 - 15
        "MoveTo(52,52)", "Ellipse(46,46,58,58)", "Ellipse(51,51,53,53)", // the hub
    };
    EXPECT_EQ(Rest, Expected);
}

TEST_F(FaceTest, DrawingStartsWithTheFaceAndEndsWithOneCopyToTheScreen)
{
    std::vector<std::string> Screen;
    // The control's own canvas is recorded apart from the bitmap's, which TraceDraw records.
    // Comparing the whole screen log shows that the single copy is all that reaches it.
    test::TCanvasRecording ScreenRecording(Clock->Canvas(), Screen);
    const Ops Log = TraceDraw(Clock);
    ScreenRecording.Stop();
    ASSERT_FALSE(Log.empty());
    // The fill wipes out the previous dial, so anything drawn before it would be lost.
    EXPECT_EQ(Log.front(), "FillRect(0,0,105,105)");
    EXPECT_EQ(Screen, Ops { "CopyRect(0,0,105,105)" });
}

TEST_F(FaceTest, ZeroSizesHideObjectsButTheSecondHandKeepsItsHub)
{
    Clock->Bezel()->SetSize(0);
    Clock->HourHand()->SetSize(0);
    Clock->MinuteHand()->SetSize(0);
    Clock->SecondHand()->SetSize(0);
    Clock->SecondHand()->SetBrush_Color(clRed);
    std::vector<std::string> Log;
    test::TCanvasRecording Recording(Clock->BitmapCanvas(), Log);
    Clock->DrawClock();
    Recording.Stop();
    // At size 0 the second hand drops only its LineTo; the moves to the centre and the two hub
    // circles remain.
    const Ops Expected = { "MoveTo(52,52)", "Ellipse(46,46,58,58)", "Ellipse(51,51,53,53)" };
    Ops Drawn;
    for (const auto& Op : Log)
        if (Op.rfind("Ellipse", 0) == 0 || Op.rfind("Polygon", 0) == 0 || Op.rfind("LineTo", 0) == 0
            || Op.rfind("MoveTo", 0) == 0)
            Drawn.push_back(Op);
    EXPECT_EQ(Drawn, Expected);
    // A hidden bezel leaves the background mode alone.
    EXPECT_EQ(std::count_if(Log.begin(), Log.end(),
                  [](const std::string& Op) { return Op.rfind("SetBkMode(", 0) == 0; }),
        0);
    // The second hand is drawn last, so its brush colour is still on the canvas after the draw and
    // can be read there.
    EXPECT_EQ(Clock->BitmapCanvas()->Brush()->Color(), clRed) << "the hub takes the hand's colours";
}

// A size of zero or less is counted from half the dial, so -10 gives 52 - 10 = 42; a positive size
// is the radius itself, even where it reaches beyond the dial.
TEST_F(FaceTest, PositiveSizesAreFixedRadii)
{
    Clock->MinuteHand()->SetSize(90);
    Clock->SecondHand()->SetSize(30);
    const Ops Log = TraceDraw(Clock, { "Polygon", "LineTo" });
    ASSERT_EQ(Log.size(), 3u);
    // Radius 90 around the dial centre: origin (105 - 180) div 2 = -37, apex at (53, -37).
    EXPECT_EQ(Log[1], "Polygon(57,52,53,-37,47,52)");
    // Radius 30 has origin (105 - 60) / 2 = 22, so position 0 is X = 30 + 22 = 52, Y = 22.
    EXPECT_EQ(Log[2], "LineTo(52,22)");
}

// The numbers of an operation such as "Polygon(57,52,53,-37,47,52)".
std::vector<long long> Numbers(const std::string& Op)
{
    std::vector<long long> Out;
    std::size_t At = Op.find('(');
    // At stands on the bracket or comma before a number, and End is the number of characters read.
    // In "LineTo(52,22)" the bracket is at 6, 52 takes two characters, and the search goes on from
    // 9, the comma. Text without a bracket gives an empty list; empty brackets make stoll throw.
    while (At != std::string::npos && At + 1 < Op.size()) {
        std::size_t End = 0;
        Out.push_back(std::stoll(Op.substr(At + 1), &End));
        At = Op.find(',', At + 1 + End);
    }
    return Out;
}

int Sign(long long V)
{
    return (V > 0) - (V < 0);
}

// Any stored size, up to the 32-bit limits, is drawn without overflow (the sanitizer build
// checks the arithmetic itself): a hand still points its own way (at 3:00:00 the hour hand
// to the right, the others up; a negative radius the other way) and its tip lies out on the
// line through the centre, however far.
TEST_F(FaceTest, SizesAtThe32BitLimitsPointEachHandItsWay)
{
    const std::int32_t Sizes[] = { INT32_MAX, INT32_MAX - 1, 528000000, MaxDialRadius + 1,
        MaxDialRadius, 60000, -60000, -528000000, INT32_MIN + 1, INT32_MIN };
    // With numerals on, their positions are computed from the extreme sizes too, although the
    // trace keeps only the hands.
    Clock->Bezel()->SetStyle(bnArabic);
    for (const std::int32_t S : Sizes) {
        SCOPED_TRACE(S);
        Clock->Bezel()->SetSize(S);
        Clock->HourHand()->SetSize(S);
        Clock->MinuteHand()->SetSize(S);
        Clock->SecondHand()->SetSize(S);
        const Ops Log = TraceDraw(Clock, { "Polygon", "LineTo" });
        ASSERT_EQ(Log.size(), 3u);
        const auto Hour = Numbers(Log[0]);
        const auto Minute = Numbers(Log[1]);
        const auto Second = Numbers(Log[2]);
        ASSERT_EQ(Hour.size(), 6u);
        ASSERT_EQ(Minute.size(), 6u);
        ASSERT_EQ(Second.size(), 2u);
        // Apexes are the middle points; the centre is (52, 52).
        const long long HourX = Hour[2] - 52, HourY = Hour[3] - 52;
        const long long MinuteX = Minute[2] - 52, MinuteY = Minute[3] - 52;
        EXPECT_EQ(Sign(HourX), Sign(S));
        // Halving an odd difference for the origin drops half a pixel, so a tip may lie one pixel
        // off its axis, as X = 53 does for radius 90.
        EXPECT_LE(std::abs(HourY), 1);
        EXPECT_EQ(Sign(MinuteY), -Sign(S));
        EXPECT_LE(std::abs(MinuteX), 1);
        EXPECT_EQ(Sign(Second[1] - 52), -Sign(S));
        EXPECT_LE(std::abs(Second[0] - 52), 1);
        // The margin of 100 covers the half dial: size -60000 gives radius 52 - 60000 = -59948, so
        // the tip is 59948 pixels from the centre.
        EXPECT_GE(std::abs(HourX), 60000 - 100);
    }
}

TEST_F(FaceTest, AHandAt60IsDrawnLikeOneAt0)
{
    Clock->MinuteHand()->SetPosition(60);
    const Ops At60 = TraceDraw(Clock, { "Polygon" });
    Clock->MinuteHand()->SetPosition(0);
    const Ops At0 = TraceDraw(Clock, { "Polygon" });
    EXPECT_EQ(At60, At0);
}

TEST_F(FaceTest, NumeralsSitOnTheRingAndTheDotsMoveInsideThem)
{
    Clock->Bezel()->SetStyle(bnArabic);
    TCanvas* C = Clock->BitmapCanvas();
    // Text is measured on the canvas it is drawn on, so the expected places hold for whatever font
    // is in use.
    const int W = C->TextWidth("W");
    const Ops Text = TraceDraw(Clock, { "TextOut" });
    ASSERT_EQ(Text.size(), 12u);
    // Numeral n centred on position 5n at radius 42: 3 at the right, 12 at the top.
    const int R = 42;
    const int Origin = (105 - 2 * R) / 2;
    auto Centred = [&](int N, int PX, int PY) {
        const std::string S = std::to_string(N);
        return "TextOut(" + std::to_string(PX - C->TextWidth(S) / 2) + ","
            + std::to_string(PY - C->TextHeight(S) / 2) + ",'" + S + "')";
    };
    // Numeral 3 belongs to position 15, (400, 200) in the table: 400 * 42 / 200 + 10 = 94 and 200
    // * 42 / 200 + 10 = 52, less half the text's size.
    EXPECT_EQ(Text[2], Centred(3, 400 * R / 200 + Origin, 200 * R / 200 + Origin));
    EXPECT_EQ(Text[11], Centred(12, 200 * R / 200 + Origin, 0 + Origin));
    const Ops Dots = TraceDraw(Clock, { "Ellipse" });
    // With numerals the ring of dots shrinks by the width of one W, and its origin moves inwards
    // with the smaller radius.
    const int DotOrigin = (105 - 2 * (R - W)) / 2;
    EXPECT_EQ(Dots[0],
        "Ellipse(" + std::to_string(200 * (R - W) / 200 + DotOrigin) + ","
            + std::to_string(DotOrigin) + "," + std::to_string(200 * (R - W) / 200 + DotOrigin + 2)
            + "," + std::to_string(DotOrigin + 2) + ")");
}

TEST_F(FaceTest, DesignerFrameComesBeforeThePicture)
{
    // The picture needs a size, or there would be no StretchDraw to place in the order.
    Clock->Picture()->Bitmap()->SetSize(10, 10);
    Clock->SetDesigning(true);
    const Ops Log = TraceDraw(Clock, { "FillRect", "Rectangle", "StretchDraw" });
    const Ops Expected
        = { "FillRect(0,0,105,105)", "Rectangle(0,0,105,105)", "StretchDraw(0,0,10,10)" };
    EXPECT_EQ(Log, Expected);
    // Read after the whole draw: a pen style used for the frame must not stay behind on the
    // canvas.
    EXPECT_EQ(Clock->BitmapCanvas()->Pen()->Style(), psSolid);
}

TEST(FaceObject, OnlyAClockCanOwnOne)
{
    TComponent NotAClock(nullptr);
    TCanvas Canvas;
    // An owner of the wrong type and no owner at all must both be refused in the constructor. The
    // cast gives the null the same type as the other entry, which the list needs to be deduced.
    for (TComponent* Owner : { &NotAClock, static_cast<TComponent*>(nullptr) }) {
        try {
            TBezel Bezel(Owner, &Canvas, -10);
            ADD_FAILURE() << "constructed without a clock";
        } catch (const EInvalidOperation& E) {
            EXPECT_EQ(E.Message(), "Only a TPendrax component can own a TFaceObject");
        }
    }
}

TEST_F(FaceTest, ChangesRedrawAtOnceOnlyInTheDesignerOnClocksWithoutATimer)
{
    struct Row {
        TClockMode Mode;
        bool Designing;
        int Draws;
    };
    const Row Rows[] = { { cmSlave, true, 1 }, { cmManual, true, 1 }, { cmNormal, true, 0 },
        { cmMaster, true, 0 }, { cmSlave, false, 0 }, { cmManual, false, 0 } };
    // Counting up from 1 gives each row a pen colour the hand doesn't have yet, the default
    // clBlack being 0.
    TColor Next = 1;
    for (const Row& R : Rows) {
        // Mode and designing state are set before the recording starts, so draws they cause are
        // not counted.
        Clock->SetClockMode(R.Mode);
        Clock->SetDesigning(R.Designing);
        std::vector<std::string> Log;
        test::TCanvasRecording Recording(Clock->BitmapCanvas(), Log);
        Clock->HourHand()->SetPen_Color(Next++);
        // Switching between the two styles makes this a real change in each row. The table expects
        // one draw for the colour and style changes together, not one for each.
        Clock->Bezel()->SetStyle(Clock->Bezel()->Style() == bnNone ? bnArabic : bnNone);
        Clock->Bezel()->SetSize(Clock->Bezel()->Size()); // equal value: no change at all
        Recording.Stop();
        const auto Draws = std::count(Log.begin(), Log.end(), "FillRect(0,0,105,105)");
        EXPECT_EQ(Draws, R.Draws) << "mode " << int(R.Mode) << " designing " << R.Designing;
    }
}

TEST_F(ClockTest, FaceObjectsStartWithTheirCreationSizesAndDefaults)
{
    auto* Clock = NewClock("Pendrax1");
    // On a 105-pixel dial these sizes give radii 42, 22, 32 and 37, so the hour hand is the
    // shortest and the second hand the longest.
    EXPECT_EQ(Clock->Bezel()->Size(), -10);
    EXPECT_EQ(Clock->HourHand()->Size(), -30);
    EXPECT_EQ(Clock->MinuteHand()->Size(), -20);
    EXPECT_EQ(Clock->SecondHand()->Size(), -15);
    for (TFaceObject* F : std::initializer_list<TFaceObject*> {
             Clock->Bezel(), Clock->HourHand(), Clock->MinuteHand(), Clock->SecondHand() }) {
        EXPECT_EQ(F->Pen_Color(), clBlack);
        EXPECT_EQ(F->Brush_Color(), clWhite);
        EXPECT_EQ(F->Clock(), Clock);
    }
    EXPECT_EQ(Clock->Bezel()->Style(), bnNone);
}

} // namespace
