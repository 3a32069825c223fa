// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockFixture.h"

#include <pendrax/vcl/Windows.h>

using namespace pendrax;

namespace {

TEST_F(ClockTest, ANewClockHasTheDocumentedState)
{
    // The form is the owner, so the raw pointer is not deleted in the test.
    auto* Clock = new TPendrax(Form.get());
    EXPECT_EQ(Clock->Width(), 105);
    EXPECT_EQ(Clock->Height(), 105);
    EXPECT_EQ(Clock->Face_Color(), clBtnFace);
    EXPECT_EQ(Clock->Color(), clBtnFace);
    EXPECT_EQ(Clock->Picture()->Graphic(), nullptr);
    EXPECT_FALSE(Clock->Center());
    EXPECT_FALSE(Clock->Stretch());
    EXPECT_FALSE(Clock->Drawing());
    EXPECT_TRUE(Clock->ControlStyle().Contains(csReplicatable));
    // With no picture there is nothing that covers the whole control, so the clock may not claim
    // to be opaque.
    EXPECT_FALSE(Clock->ControlStyle().Contains(csOpaque));
    // Created at 15:42:07: the hour hand at 15 * 5 + 4 = 79, wrapped to 19.
    EXPECT_EQ(Clock->HourHand()->Position(), 19);
    EXPECT_EQ(Clock->MinuteHand()->Position(), 42);
    EXPECT_EQ(Clock->SecondHand()->Position(), 7);
}

// Every published property that declares a default has that value on a new clock.
TEST_F(ClockTest, DeclaredDefaultsAreTheConstructorsValues)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetParent(nullptr);
    int Checked = 0;
    for (const TPropInfo* P : TPendrax::StaticClass().Properties()) {
        // Properties without a declared default have nothing to compare with and are not counted.
        if (!P->Default) continue;
        SCOPED_TRACE(P->Name);
        EXPECT_EQ(P->Get(*Clock).Ordinal, *P->Default);
        ++Checked;
    }
    // This lower limit keeps the test from passing with an empty loop if the property table lost
    // its defaults.
    EXPECT_GE(Checked, 10);
    // Face objects: the declared Size default is -20 for all, which only the minute hand has.
    const TPropInfo* Size = TFaceObject::StaticClass().FindProperty("Size");
    ASSERT_NE(Size, nullptr);
    EXPECT_EQ(*Size->Default, -20);
    EXPECT_EQ(Size->Get(*Clock->MinuteHand()).Ordinal, -20);
}

TEST_F(ClockTest, CompareFirstWritersIgnoreAnEqualValue)
{
    auto* Clock = NewClock("Pendrax1");
    struct Row {
        const char* Name;
        std::function<void()> Same;
        std::function<void()> Other;
    };
    // Same has to run before Other in each row. For Face_Color, Same writes the constant
    // clBtnFace, which equals the current value only until Other has set clRed.
    const std::vector<Row> Rows = {
        { "Face_Color", [&] { Clock->SetFace_Color(clBtnFace); },
            [&] { Clock->SetFace_Color(clRed); } },
        { "Center", [&] { Clock->SetCenter(Clock->Center()); },
            [&] { Clock->SetCenter(!Clock->Center()); } },
        { "Stretch", [&] { Clock->SetStretch(Clock->Stretch()); },
            [&] { Clock->SetStretch(!Clock->Stretch()); } },
        { "Transparent", [&] { Clock->SetTransparent(Clock->Transparent()); },
            [&] { Clock->SetTransparent(!Clock->Transparent()); } },
    };
    for (const Row& R : Rows) {
        SCOPED_TRACE(R.Name);
        // The counter is cleared for each row, so the zero after Same and the one after Other
        // belong to this property alone.
        Clock->Invalidations = 0;
        R.Same();
        EXPECT_EQ(Clock->Invalidations, 0);
        R.Other();
        EXPECT_EQ(Clock->Invalidations, 1);
    }
    // AutoSize always runs the picture change.
    Clock->Invalidations = 0;
    Clock->SetAutoSize(Clock->AutoSize());
    EXPECT_EQ(Clock->Invalidations, 1);
}

TEST_F(ClockTest, FaceColourReachesTheBitmapOnlyAtTheNextDraw)
{
    auto* Clock = NewClock("Pendrax1");
    // This first draw puts the old face colour on the bitmap, so the checks after the setter look
    // at real content and not at a bitmap that was never drawn.
    Clock->DrawClock();
    Clock->SetFace_Color(clYellow);
    EXPECT_NE(Clock->BitmapCanvas()->Brush()->Color(), clYellow);
    EXPECT_NE(Clock->BitmapCanvas()->Pixels(1, 1), clYellow);
    Clock->DrawClock();
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(1, 1), clYellow);
}

TEST_F(ClockTest, FaceFontCopiesAnotherFontButIgnoresItsOwn)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->Invalidations = 0;
    Clock->SetFace_Font(Clock->Face_Font());
    EXPECT_EQ(Clock->Invalidations, 0);
    // The setter compares objects, not values. The clock's own font is ignored, but a separate
    // font with the same values counts as a change.
    TFont Same;
    Same.Assign(Clock->Face_Font());
    Clock->SetFace_Font(&Same);
    EXPECT_EQ(Clock->Invalidations, 1) << "another object with equal values still invalidates";
    TFont Big;
    Big.SetName("Arial Black");
    Big.SetHeight(-16);
    Clock->SetFace_Font(&Big);
    EXPECT_EQ(Clock->Face_Font()->Name(), "Arial Black");
    EXPECT_EQ(Clock->Face_Font()->Height(), -16);
    // The clock copies the values into its own font object. Big is a local of this test, so
    // keeping its address would leave a dangling pointer.
    EXPECT_NE(Clock->Face_Font(), &Big);
}

TEST_F(ClockTest, BitmapCanvasSurvivesPaintingAtANewSize)
{
    auto* Clock = NewClock("Pendrax1");
    // The pointer is kept to show that painting at a new size keeps the same font object, so a
    // caller holding it can go on using it.
    TFont* Font = Clock->Face_Font();
    Font->SetHeight(-13);
    Clock->SetBounds(0, 0, 150, 120);
    Clock->Paint();
    EXPECT_EQ(Clock->Face_Font(), Font);
    EXPECT_EQ(Clock->Face_Font()->Height(), -13);
    EXPECT_EQ(Clock->FBitmap->Width(), 150);
    EXPECT_EQ(Clock->FBitmap->Height(), 120);
}

// The bitmap has the control's size from construction, and only Paint changes it: a clock
// that is resized and ticks without being painted keeps drawing at the old size.
TEST_F(ClockTest, OnlyConstructionAndPaintSizeTheBitmap)
{
    // Constructed directly, without NewClock, to look at the bitmap before the clock gets a parent
    // or new bounds.
    auto* Clock = new TProbeClock(Form.get());
    EXPECT_EQ(Clock->FBitmap->Width(), 105);
    EXPECT_EQ(Clock->FBitmap->Height(), 105);
    Clock->SetParent(Form.get());
    Clock->SetBounds(0, 0, 150, 120);
    Clock->DrawClock();
    Clock->UpdateClock();
    EXPECT_EQ(Clock->FBitmap->Width(), 105) << "a draw or a tick leaves the size alone";
    EXPECT_EQ(Clock->FBitmap->Height(), 105);
    // (104, 104) is the last pixel of a 105 by 105 bitmap. It has the face colour, so the draw
    // filled the old size to its corner.
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(104, 104), ColorToRGB(clBtnFace));
    Clock->Paint();
    EXPECT_EQ(Clock->FBitmap->Width(), 150);
    EXPECT_EQ(Clock->FBitmap->Height(), 120);
}

TEST_F(ClockTest, PictureRectangles)
{
    auto* Clock = NewClock("Pendrax1");
    EXPECT_TRUE(Clock->DestRect().IsEmpty()) << "no picture";
    Clock->Picture()->Bitmap()->SetSize(200, 150);
    EXPECT_EQ(Clock->DestRect(), Rect(0, 0, 200, 150));
    Clock->SetCenter(true);
    // Centring halves the spare room and drops the fraction: (105 - 200) / 2 gives -47 and (105 -
    // 150) / 2 gives -22. Adding the picture's size gives the right edge 153 and the bottom edge
    // 128.
    EXPECT_EQ(Clock->DestRect(), Rect(-47, -22, 153, 128));
    Clock->SetStretch(true);
    // Center is still set here, so Stretch wins when both are on.
    EXPECT_EQ(Clock->DestRect(), Rect(0, 0, 105, 105));
}

TEST_F(ClockTest, AutoSizeTakesThePicturesSize)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetBounds(7, 9, 105, 105);
    Clock->SetAutoSize(true);
    EXPECT_EQ(Clock->BoundsRect(), Bounds(7, 9, 105, 105)) << "an empty picture keeps the size";
    Clock->Picture()->Bitmap()->SetSize(200, 150);
    // Resizing the bitmap is enough to trigger the new size, with no further call on the clock.
    // Left and top stay at 7 and 9.
    EXPECT_EQ(Clock->BoundsRect(), Bounds(7, 9, 200, 150));
}

TEST_F(ClockTest, OpaqueOnlyWhenAnOpaquePictureCoversTheControl)
{
    auto* Clock = NewClock("Pendrax1");
    struct Row {
        int PW, PH;
        bool Stretch, Transparent, Opaque;
    };
    // The picture must reach both edges of the 105 by 105 control: 104 by 200 leaves one column
    // bare and is not opaque. A stretched 10 by 10 picture covers everything, and Transparent
    // rules opacity out whatever the size.
    const Row Rows[] = {
        { 105, 105, false, false, true },
        { 300, 200, false, false, true },
        { 104, 200, false, false, false },
        { 10, 10, true, false, true },
        { 300, 300, false, true, false },
        { 10, 10, true, true, false },
    };
    for (const Row& R : Rows) {
        Clock->SetStretch(R.Stretch);
        Clock->SetTransparent(R.Transparent);
        // The size comes last, so the picture change it causes sees the Stretch and Transparent
        // values of this row.
        Clock->Picture()->Bitmap()->SetSize(R.PW, R.PH);
        EXPECT_EQ(Clock->ControlStyle().Contains(csOpaque), R.Opaque)
            << R.PW << "x" << R.PH << " stretch " << R.Stretch << " transparent " << R.Transparent;
    }
    Clock->SetPicture(nullptr);
    EXPECT_FALSE(Clock->ControlStyle().Contains(csOpaque)) << "no picture";
}

TEST_F(ClockTest, ATransparentPictureLetsTheFaceShowThrough)
{
    auto* Clock = NewClock("Pendrax1");
    // The bezel and two of the hands are set to size 0 to keep them off the pixels sampled below.
    Clock->Bezel()->SetSize(0);
    Clock->HourHand()->SetSize(0);
    Clock->MinuteHand()->SetSize(0);
    Clock->SetFace_Color(clYellow);
    TBitmap* B = Clock->Picture()->Bitmap();
    B->SetSize(20, 20);
    B->Canvas()->Brush()->SetColor(clGreen); // the bottom-left colour: transparent
    B->Canvas()->FillRect(Rect(0, 0, 20, 20));
    B->Canvas()->Brush()->SetColor(clBlue);
    // The blue square covers the top-left corner only, so the bottom-left pixel stays green and
    // green remains the transparent colour. (2, 2) then samples blue and (10, 10) samples green.
    B->Canvas()->FillRect(Rect(0, 0, 5, 5));
    Clock->SetTransparent(true);
    Clock->DrawClock();
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(2, 2), clBlue);
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(10, 10), clYellow);
    Clock->SetTransparent(false);
    Clock->DrawClock();
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(10, 10), clGreen);
}

TEST_F(ClockTest, DrawingWithoutAParentFailsAndRestoresTheGuard)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetParent(nullptr);
    try {
        Clock->DrawClock();
        ADD_FAILURE() << "drew without a parent";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Control 'Pendrax1' has no parent window");
    }
    // The flag has to be cleared even when the draw throws. Picture changes made during a draw do
    // not invalidate, so a flag left set would keep later ones from repainting the clock.
    EXPECT_FALSE(Clock->Drawing());
}

// A bezel that changes the clock's picture while the clock draws.
class TMeddlingBezel : public TBezel {
public:
    using TBezel::TBezel;
    // Runs in the middle of DrawClock. It records the guard as seen from inside the draw, reports
    // a picture change, and then lets the normal bezel draw.
    void Draw() override
    {
        DrawingSeen = Clock()->Drawing();
        Clock()->PictureChanged(Clock());
        TBezel::Draw();
    }
    bool DrawingSeen = false;
};

TEST_F(ClockTest, APictureChangeDuringADrawDoesNotInvalidate)
{
    auto* Clock = NewClock("Pendrax1");
    auto Bezel = std::make_unique<TMeddlingBezel>(Clock, Clock->BitmapCanvas(), -10);
    // Ownership moves to the clock in SetBezel, so this raw pointer is valid only while the clock
    // keeps that bezel.
    TMeddlingBezel* B = Bezel.get();
    Clock->SetBezel(std::move(Bezel));
    // Cleared after the bezel is replaced, so that only invalidations caused by the draw are
    // counted.
    Clock->Invalidations = 0;
    Clock->DrawClock();
    EXPECT_TRUE(B->DrawingSeen);
    // If a draw could invalidate its own clock, each paint would ask for the next one.
    EXPECT_EQ(Clock->Invalidations, 0);
    EXPECT_FALSE(Clock->Drawing());
}

TEST_F(ClockTest, FaceObjectsCanOnlyBeReplacedByOnesMadeForTheClock)
{
    auto* Clock = NewClock("Pendrax1");
    auto* Other = NewClock("Pendrax2");
    Clock->SetHourHand(std::make_unique<THandObject>(Clock, Clock->BitmapCanvas(), 40));
    EXPECT_EQ(Clock->HourHand()->Size(), 40);
    EXPECT_THROW(Clock->SetBezel(nullptr), EInvalidOperation);
    // This hand was made for the other clock and its bitmap, so it is refused, just as null is.
    EXPECT_THROW(
        Clock->SetSecondHand(std::make_unique<TSecondHandObject>(Other, Other->BitmapCanvas(), 3)),
        EInvalidOperation);
    // A refused replacement leaves the old object in place: -15 is the size the second hand was
    // created with.
    EXPECT_EQ(Clock->SecondHand()->Size(), -15);
    Clock->DrawClock(); // the new hand draws on the clock's bitmap
}

// The clock as a person sees it: pixels of a real draw.
TEST_F(ClockTest, RenderedDialPixels)
{
    auto* Clock = NewClock("Pendrax1");
    // In manual mode the time set below is the one drawn; a clock in another mode would take the
    // current time in UpdateClock.
    Clock->SetClockMode(cmManual);
    // At 3:00:00 the hour hand points right while the minute and second hands both point up, which
    // gives known places to sample around the centre (52, 52).
    Clock->SetTime({ 3, 0, 0 });
    Clock->SecondHand()->SetPen_Color(clRed);
    Clock->HourHand()->SetBrush_Color(clNavy);
    Clock->UpdateClock();
    TCanvas* C = Clock->BitmapCanvas();
    EXPECT_EQ(C->Pixels(0, 104), ColorToRGB(clBtnFace)) << "face in the corner";
    EXPECT_EQ(C->Pixels(52, 52), clRed) << "the hub's inner dot in the second hand's pen";
    int Dot = 0; // the 12 o'clock dot, 4 pixels across at (50, 8)
    for (int X = 50; X < 54; ++X)
        for (int Y = 8; Y < 12; ++Y)
            Dot += C->Pixels(X, Y) == clBlack;
    // The dot is round, so not all 16 pixels of its square have to be black.
    EXPECT_GE(Dot, 4);
    EXPECT_EQ(C->Pixels(54, 10), ColorToRGB(clBtnFace)) << "right of the dot";
    // The minute hand points up as well, so red here also shows that the second hand is drawn over
    // it.
    EXPECT_EQ(C->Pixels(52, 20), clRed) << "the second hand pointing up";
    EXPECT_EQ(C->Pixels(66, 52), clNavy) << "inside the hour hand pointing right";
}

} // namespace

TEST_F(ClockTest, ASlaveHiddenFromViewKeepsItsHandsAndBitmapCurrentAtEachTick)
{
    TProbeClock* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    TProbeClock* Slave = NewClock("Slave");
    Slave->SetClockMode(cmSlave);
    Slave->SetVisible(false);
    // What the slave must show: a manual clock of its size set to the same time.
    TProbeClock* Expected = NewClock("Expected");
    // A manual clock is passed over by the master's tick, so Expected changes only when the loop
    // below sets its time.
    Expected->SetClockMode(cmManual);
    Form->Show();
    Application->ProcessMessages();

    // The limit of 105 is the side of a clock made by NewClock without a size, which all three
    // clocks here are.
    const auto SamePixels = [](TCanvas* A, TCanvas* B) {
        for (int Y = 0; Y < 105; ++Y)
            for (int X = 0; X < 105; ++X)
                if (A->Pixels(X, Y) != B->Pixels(X, Y)) return false;
        return true;
    };
    // Two different times are used, so a slave that was drawn once and then left alone would fail
    // on the second.
    for (const TDateTime T : { At(3, 30, 0), At(9, 51, 44) }) {
        // The wall clock moves before the tick, because the tick is when master and slave read it.
        Time.Set(T);
        Master->TimerTick(nullptr);
        TClockTime Shown;
        // Expected gets the slave's own stored time, so the loop shows that its fields, text and
        // pixels agree with each other. The comparison with the real time is the 09:51:44 check
        // after the loop.
        Shown.Hour = static_cast<std::uint16_t>(Slave->FHour);
        Shown.Minute = static_cast<std::uint16_t>(Slave->FMinute);
        Shown.Second = static_cast<std::uint16_t>(Slave->FSecond);
        Expected->SetTime(Shown);
        Expected->UpdateClock();
        EXPECT_EQ(Slave->AccessibleValue(), Expected->AccessibleValue());
        EXPECT_TRUE(SamePixels(Slave->BitmapCanvas(), Expected->BitmapCanvas()));
        // The screen copy it will show the moment it appears.
        EXPECT_TRUE(SamePixels(Slave->Canvas(), Expected->BitmapCanvas()));
    }
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:44");
    Slave->SetVisible(true);
    Application->ProcessMessages();
    // No tick comes between showing the slave and this check, so its canvas must already be right
    // from the updates made while it was hidden.
    EXPECT_TRUE(SamePixels(Slave->Canvas(), Expected->BitmapCanvas()));
}
