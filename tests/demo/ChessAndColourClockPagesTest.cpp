// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "Chess clock" page, two clocks switched by the real Switch and Reset buttons, and the
// "Color clock" page, whose clock recolours itself from the run-time library's generator at
// every update and drives a mirrored clock.

#include "PageTestSupport.h"

#include <pendrax/vcl/Snapshot.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace pendrax;

using namespace demo_test;

namespace {

constexpr double OneSecond = 1.0 / 86400;

// ---- Chess clock ------------------------------------------------------------------------------

class ChessClockPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        White = Form->Pendrax8;
        Black = Form->Pendrax9;
        ShowPage(Form->Chessclock);
    }

    void Switch() { Click(Form->Clock89Switch); }
    void ResetBoth() { Click(Form->Clock89Reset); }
    void Wait(double Milliseconds) { Time.AdvanceMs(Milliseconds); }
    void Ticks(int N)
    {
        for (int I = 0; I < N; ++I) {
            Time.AdvanceMs(1000);
            Refresh();
        }
    }

    // Which clock runs, and the two flags.
    void ExpectRunning(TPendrax* Runs, bool WhiteReset, bool BlackReset)
    {
        EXPECT_EQ(White->ClockMode(), Runs == White ? cmSlave : cmManual);
        EXPECT_EQ(Black->ClockMode(), Runs == Black ? cmSlave : cmManual);
        EXPECT_EQ(Form->WhiteReset(), WhiteReset);
        EXPECT_EQ(Form->BlackReset(), BlackReset);
    }
    void ExpectShown(int WhiteSeconds, int BlackSeconds)
    {
        EXPECT_EQ(SecondsShown(White), WhiteSeconds);
        EXPECT_EQ(SecondsShown(Black), BlackSeconds);
    }

    TPendrax* White = nullptr;
    TPendrax* Black = nullptr;
};

TEST_F(ChessClockPage, StartUpStopsBothClocksAtZero)
{
    ExpectRunning(nullptr, true, true);
    ExpectShown(0, 0);
    EXPECT_DOUBLE_EQ(White->Offset(), -Time.Value());
    EXPECT_DOUBLE_EQ(Black->Offset(), -Time.Value());
    Ticks(3);
    ExpectShown(0, 0);
}

TEST_F(ChessClockPage, SwitchAndResetFollowTheStateTable)
{
    // Reset --Switch--> White runs, from 00:00:00.
    Wait(250);
    Switch();
    ExpectRunning(White, true, false);
    EXPECT_DOUBLE_EQ(White->Offset(), -Time.Value());
    Wait(400);
    Ticks(5);
    ExpectShown(5, 0);

    // White runs --Switch--> Black runs, from the 00:00:00 it shows; White keeps its 5 s.
    Wait(300);
    Switch();
    ExpectRunning(Black, false, false);
    EXPECT_NEAR(Black->Offset(), -Time.Value(), 1e-9);
    Wait(400);
    Ticks(3);
    ExpectShown(5, 3);

    // Black runs --Switch--> White runs, from the whole seconds it shows: the 0.3 s it ran
    // after its last update are lost.
    Wait(500);
    Switch();
    ExpectRunning(White, false, false);
    EXPECT_NEAR(White->Offset(), 5 * OneSecond - Time.Value(), 1e-9);
    Wait(400);
    Refresh();
    ExpectShown(5, 3);
    Ticks(2);
    ExpectShown(7, 3);

    // White runs --Switch--> Black runs, from its 3 s.
    Switch();
    ExpectRunning(Black, false, false);
    EXPECT_NEAR(Black->Offset(), 3 * OneSecond - Time.Value(), 1e-9);
    Wait(400);
    Ticks(4);
    ExpectShown(7, 7);

    // Black runs --Reset--> Reset: both stand at 00:00:00 at once.
    Wait(100);
    ResetBoth();
    ExpectRunning(nullptr, true, true);
    ExpectShown(0, 0);
    EXPECT_DOUBLE_EQ(White->Offset(), -Time.Value());
    EXPECT_DOUBLE_EQ(Black->Offset(), -Time.Value());
    Ticks(2);
    ExpectShown(0, 0);

    // The next Switch starts White again, though Black ran last.
    Switch();
    ExpectRunning(White, true, false);
    EXPECT_DOUBLE_EQ(White->Offset(), -Time.Value());
    Wait(400);
    Ticks(2);
    ExpectShown(2, 0);

    // White runs --Reset--> Reset, and Switch starts White from zero.
    ResetBoth();
    ExpectRunning(nullptr, true, true);
    ExpectShown(0, 0);
    Switch();
    ExpectRunning(White, true, false);
    Wait(400);
    Ticks(1);
    ExpectShown(1, 0);
}

TEST_F(ChessClockPage, TheClocksRunWhicheverPageIsShown)
{
    Switch();
    ShowPage(Form->Welcome);
    Wait(400);
    Ticks(3);
    Switch();
    ShowPage(Form->Sillyclocks);
    Ticks(2);
    ExpectShown(3, 2);
}

TEST_F(ChessClockPage, TimeBeyondTwelveHoursLosesWholeTwelveHoursAtASwitch)
{
    const struct {
        int Hours;
        int Seconds;
    } Cases[] = { { 12, 7 }, { 25, 42 }, { 36, 0 } };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Hours) + " h " + std::to_string(Case.Seconds) + " s");
        TearDown();
        SetUp();
        Switch();
        Wait((Case.Hours * 3600.0 + Case.Seconds) * 1000 + 400);
        Refresh();
        const int Kept = (Case.Hours % 12) * 3600 + Case.Seconds;
        ExpectShown(Kept, 0);
        Switch(); // Black
        Switch(); // White again, from what its dial shows
        EXPECT_NEAR(White->Offset(), Kept * OneSecond - Time.Value(), 1e-9);
        Wait(400);
        Ticks(1);
        ExpectShown(Kept + 1, 0);
    }
}

// ---- Colour clock -----------------------------------------------------------------------------

// The run-time library's generator, replayed on a seed of the test's own.
struct TReplay {
    std::uint32_t Seed;
    int Calls = 0;

    std::int32_t Next(std::int32_t Range)
    {
        Seed = Seed * 134775813u + 1u;
        ++Calls;
        return static_cast<std::int32_t>(
            (std::uint64_t { Seed } * static_cast<std::uint32_t>(Range)) >> 32);
    }
    TColor Colour()
    {
        const auto B = static_cast<std::uint8_t>(Next(255));
        const auto G = static_cast<std::uint8_t>(Next(255));
        const auto R = static_cast<std::uint8_t>(Next(255));
        return RGB(R, G, B);
    }
};

struct TColours {
    TColor Hour, Minute, SecondBrush, SecondPen, Bezel, Face;
    bool operator==(const TColours&) const = default;
};

TColours ColoursOf(const TPendrax* C)
{
    return { C->HourHand()->Brush_Color(), C->MinuteHand()->Brush_Color(),
        C->SecondHand()->Brush_Color(), C->SecondHand()->Pen_Color(), C->Bezel()->Brush_Color(),
        C->Face_Color() };
}

std::ostream& operator<<(std::ostream& S, const TColours& C)
{
    return S << std::hex << "{hour " << C.Hour << ", minute " << C.Minute << ", second "
             << C.SecondBrush << "/" << C.SecondPen << ", bezel " << C.Bezel << ", face " << C.Face
             << "}" << std::dec;
}

// The generator calls that take Seed to Later, or -1 when it is more than 100 away.
int CallsBetween(std::uint32_t Seed, std::uint32_t Later)
{
    for (int N = 0; N <= 100; ++N, Seed = Seed * 134775813u + 1u)
        if (Seed == Later) return N;
    return -1;
}

std::array<int, 3> Components(TColor C)
{
    return { int(C & 0xFF), int((C >> 8) & 0xFF), int((C >> 16) & 0xFF) };
}

class ColourClockPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Clock = Form->Pendrax14;
        Mirror = Form->Pendrax15;
        ShowPage(Form->Sillyclocks);
    }

    struct THands {
        std::int32_t Hour, Minute, Second;
        bool operator==(const THands&) const = default;
    };
    static THands HandsOf(const TPendrax* C)
    {
        return { C->HourHand()->Position(), C->MinuteHand()->Position(),
            C->SecondHand()->Position() };
    }

    TPendrax* Clock = nullptr;
    TPendrax* Mirror = nullptr;
};

TEST_F(ColourClockPage, TheFirstUpdateFromAFreshGeneratorGivesTheKnownColours)
{
    RandSeed = 0; // the generator as a new program has it
    const TColor Face = Clock->Face_Color();
    TickSecond();
    const TColours C = ColoursOf(Clock);
    EXPECT_EQ(C.Hour, RGB(219, 8, 0));
    EXPECT_EQ(C.Minute, RGB(171, 69, 51));
    EXPECT_EQ(C.SecondBrush, RGB(94, 41, 81));
    EXPECT_EQ(C.SecondPen, RGB(121, 20, 108));
    EXPECT_EQ(C.Bezel, RGB(15, 214, 17));
    EXPECT_EQ(C.Face, Face) << "the face test draws 5: the face stays";
    EXPECT_EQ(CallsBetween(0, RandSeed), 16);

    // The same draws, replayed: the sixteenth is the face test's 5.
    TReplay R { 0 };
    for (int I = 0; I < 5; ++I)
        R.Colour();
    EXPECT_EQ(R.Next(20), 5);
    EXPECT_EQ(R.Seed, RandSeed);
}

TEST_F(ColourClockPage, EveryUpdateTakesItsColoursFromTheGeneratorInOrder)
{
    RandSeed = 0x2468ACE1u;
    TReplay R { RandSeed };
    int FaceChanges = 0;
    for (int Update = 0; Update < 400; ++Update) {
        SCOPED_TRACE("update " + std::to_string(Update + 1));
        const std::uint32_t Before = RandSeed;
        TColours Expected = ColoursOf(Clock);
        Expected.Hour = R.Colour();
        Expected.Minute = R.Colour();
        Expected.SecondBrush = R.Colour();
        Expected.SecondPen = R.Colour();
        Expected.Bezel = R.Colour();
        const bool NewFace = R.Next(20) == 1;
        if (NewFace) {
            const auto B = static_cast<std::uint8_t>(156 + R.Next(20));
            const auto G = static_cast<std::uint8_t>(156 + R.Next(20));
            const auto Red = static_cast<std::uint8_t>(156 + R.Next(20));
            Expected.Face = RGB(Red, G, B);
            ++FaceChanges;
        }
        TickSecond();
        const TColours Got = ColoursOf(Clock);
        ASSERT_EQ(Got, Expected);
        ASSERT_EQ(CallsBetween(Before, RandSeed), NewFace ? 19 : 16);
        for (TColor C : { Got.Hour, Got.Minute, Got.SecondBrush, Got.SecondPen, Got.Bezel })
            for (int V : Components(C))
                ASSERT_LE(V, 254);
        if (NewFace)
            for (int V : Components(Got.Face)) {
                ASSERT_GE(V, 156);
                ASSERT_LE(V, 175);
            }
    }
    EXPECT_GT(FaceChanges, 5) << "about one update in twenty takes a new face";
}

TEST_F(ColourClockPage, RandomColorCoversZeroTo254AndNever255)
{
    RandSeed = 0;
    std::array<int, 3> Low { 255, 255, 255 };
    std::array<int, 3> High { 0, 0, 0 };
    for (int I = 0; I < 20000; ++I) {
        const auto C = Components(RandomColor());
        for (int K = 0; K < 3; ++K) {
            Low[K] = std::min(Low[K], C[K]);
            High[K] = std::max(High[K], C[K]);
        }
    }
    EXPECT_EQ(Low, (std::array<int, 3> { 0, 0, 0 }));
    EXPECT_EQ(High, (std::array<int, 3> { 254, 254, 254 }));
}

TEST_F(ColourClockPage, TheSecondClockShowsTheMirrorOfTheTimeOneUpdateBack)
{
    // The time Pendrax14 shows, and where Pendrax15's hands stand after the next update:
    // 60 - Hour, 60 - Minute and 60 - Second, the hour hand at Minute' div 10 + 5 Hour'
    // wrapped into the dial.
    const struct {
        int H, M, S;
        THands Mirrored;
    } Cases[] = {
        { 3, 0, 0, { 51, 60, 60 } },
        { 10, 8, 37, { 15, 52, 23 } },
        { 11, 59, 59, { 5, 1, 1 } },
        { 0, 30, 15, { 3, 30, 45 } },
        { 6, 45, 0, { 31, 15, 60 } },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(
            std::to_string(Case.H) + ":" + std::to_string(Case.M) + ":" + std::to_string(Case.S));
        Time.Set(At(Case.H, Case.M, Case.S, 400));
        Refresh();
        ASSERT_EQ(SecondsShown(Clock), (Case.H * 60 + Case.M) * 60 + Case.S);
        const THands Before = HandsOf(Mirror);
        Time.AdvanceMs(1000);
        Refresh();
        EXPECT_EQ(HandsOf(Mirror), Case.Mirrored);
        EXPECT_NE(HandsOf(Mirror), Before);
    }
}

TEST_F(ColourClockPage, TheSecondClockChangesOnlyAtTheFirstClocksUpdates)
{
    // At start-up Pendrax14 shows the time it was created at, 10:08:37.
    TickSecond();
    const THands First = HandsOf(Mirror);
    EXPECT_EQ(First, (THands { 15, 52, 23 }));
    Application->ProcessMessages();
    const QImage Drawn = ClockImage(Mirror);

    // Time passes and the window repaints, but no update comes: it stands still.
    Time.AdvanceMs(5000);
    Mirror->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(HandsOf(Mirror), First);
    EXPECT_EQ(ClockImage(Mirror), Drawn);

    // The next update of Pendrax14 moves it to the mirror of 10:08:38.
    Refresh();
    EXPECT_EQ(HandsOf(Mirror), (THands { 15, 52, 22 }));
    EXPECT_NE(ClockImage(Mirror), Drawn);

    // Pendrax15 is a manual clock: without Pendrax14's handler the master's ticks pass it by.
    EXPECT_EQ(Mirror->ClockMode(), cmManual);
    Clock->SetOnClockTick(nullptr);
    const THands Kept = HandsOf(Mirror);
    TickSecond(3);
    EXPECT_EQ(HandsOf(Mirror), Kept);
}

// ---- The pages as the user sees them ----------------------------------------------------------

TEST_F(ChessClockPage, PicturesOfTheChessAndColourPagesAfterAFewTicks)
{
    Switch();
    Wait(400);
    Ticks(7);
    Switch();
    Ticks(4);
    const auto Save = [&](TTabSheet* Page, const char* Name) {
        ShowPage(Page);
        const std::filesystem::path File = Folder.Folder / Name;
        SaveControlImage(*Form, File.string());
        if (const char* Keep = std::getenv("PENDRAX_PAGE_PICTURES"))
            std::filesystem::copy_file(File, std::filesystem::path(Keep) / File.filename(),
                std::filesystem::copy_options::overwrite_existing);
        return QImage(QString::fromStdString(File.string()));
    };
    const auto PixelOf = [&](const QImage& Picture, TControl* Control, QPoint At) {
        return QColor(Picture.pixel(WidgetOf(Control)->mapTo(WidgetOf(Form.get()), At)));
    };

    const QImage Chess = Save(Form->Chessclock, "chess-clock.png");
    ASSERT_FALSE(Chess.isNull());
    // Black's hub is drawn in its white pen; White's in black.
    EXPECT_EQ(PixelOf(Chess, Black, QPoint(102, 102)), QColor(Qt::white));
    EXPECT_EQ(PixelOf(Chess, White, QPoint(102, 102)), QColor(Qt::black));

    const QImage Colour = Save(Form->Sillyclocks, "color-clock.png");
    ASSERT_FALSE(Colour.isNull());
    // The face colour in Pendrax14's corner, and its second hand's pen at its centre.
    EXPECT_EQ(PixelOf(Colour, Form->Pendrax14, QPoint(2, 2)),
        QColorOf(ColorToRGB(Form->Pendrax14->Face_Color())));
    const QPoint Centre(Form->Pendrax14->Width() / 2, Form->Pendrax14->Height() / 2);
    EXPECT_EQ(PixelOf(Colour, Form->Pendrax14, Centre),
        QColorOf(Form->Pendrax14->SecondHand()->Pen_Color()));
}

} // namespace
