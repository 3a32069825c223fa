// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The "Clock with controls" page: the user restyles Pendrax6 through the colour and font
// dialogs, the three track bars and the two check boxes, all operated as a user operates them.

#include "PageTestSupport.h"

#include <pendrax/vcl/Snapshot.h>

#include <QColorDialog>
#include <QFontDialog>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace pendrax;

using namespace demo_test;

namespace {

// The nine colours the page can change, in a fixed order.
enum TLookItem : std::size_t {
    // The enumerators count from 0 and serve as indexes into a TLook, so their order has to match
    // the initialiser in LookOf().
    FaceColour,
    BezelPen,
    BezelBrush,
    HourPen,
    HourBrush,
    MinutePen,
    MinuteBrush,
    SecondPen,
    SecondBrush,
    // The number of entries, nine, which sizes TLook. It has to stay last: a colour added after it
    // would have no place in the array.
    LookItems
};
using TLook = std::array<TColor, LookItems>;

// Takes all nine colours as one value, so a test can compare the whole look with a single
// EXPECT_EQ and notice a change in an item it did not expect to change.
TLook LookOf(const TPendrax* Clock)
{
    // The initialiser fills the array by position, not by name. Two swapped entries of the same
    // type would compile and make TLookItem point at the wrong colour.
    return { Clock->Face_Color(), Clock->Bezel()->Pen_Color(), Clock->Bezel()->Brush_Color(),
        Clock->HourHand()->Pen_Color(), Clock->HourHand()->Brush_Color(),
        Clock->MinuteHand()->Pen_Color(), Clock->MinuteHand()->Brush_Color(),
        Clock->SecondHand()->Pen_Color(), Clock->SecondHand()->Brush_Color() };
}

// Gives each of the nine colours a value of its own, so that a handler that sets the wrong
// one, or one too many, shows.
void GiveDistinctColours(TPendrax* Clock)
{
    // Red rises and blue falls with I, and both stay within a byte for 0 to 8: C(0) is (3, 90,
    // 200), C(4) is (83, 90, 140) and C(8) is (163, 90, 80). Green is fixed at 90, so a test
    // colour with another green cannot match one of the nine.
    const auto C = [](int I) {
        return RGB(
            static_cast<std::uint8_t>(20 * I + 3), 90, static_cast<std::uint8_t>(200 - 15 * I));
    };
    Clock->SetFace_Color(C(0));
    Clock->Bezel()->SetPen_Color(C(1));
    Clock->Bezel()->SetBrush_Color(C(2));
    Clock->HourHand()->SetPen_Color(C(3));
    Clock->HourHand()->SetBrush_Color(C(4));
    Clock->MinuteHand()->SetPen_Color(C(5));
    Clock->MinuteHand()->SetBrush_Color(C(6));
    Clock->SecondHand()->SetPen_Color(C(7));
    Clock->SecondHand()->SetBrush_Color(C(8));
}

struct TColourButton {
    const char* Name;
    // A pointer to member, because the table is built before there is a form. Each test binds it
    // to its own window with Form.get()->*.
    TBitBtn* TForm1::*Button;
    // The items that a confirmed dialog must change. The colour test requires every other item to
    // stay as it was, so an item forgotten here shows up as a failure.
    std::vector<TLookItem> Sets;
};

// The four buttons for the clock's parts set brushes only, and "All pens" sets pens only. The
// order of the rows matters only for the colour that the test derives from the row number.
const std::vector<TColourButton> ColourButtons = {
    { "Face color", &TForm1::Clock6FaceColor, { FaceColour } },
    { "Seconds", &TForm1::Clock6SecondColor, { SecondBrush } },
    { "Minutes", &TForm1::Clock6MinuteColor, { MinuteBrush } },
    { "Hours", &TForm1::Clock6HourColor, { HourBrush } },
    { "Bezel", &TForm1::Clock6BezelColor, { BezelBrush } },
    { "All pens", &TForm1::Clock6AllPensColor, { BezelPen, HourPen, MinutePen, SecondPen } },
};

class ClockWithControlsPage : public PageTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because the next lines already read from Form.
        PageTest::SetUp();
        Clock = Form->Pendrax6;
        ShowPage(Form->Clockwithcontrols);
    }

    // Clicks the button, and answers the colour dialog it opens: picks Colour in it, then
    // confirms or cancels. Returns the colour the dialog opened with.
    TColor UseColourDialog(TBitBtn* Button, TColor Colour, bool Confirm)
    {
        // Stays empty when no dialog came up, or when the cast below failed: a failed ASSERT
        // leaves only the lambda, not this method. The check after the click then reports it, and
        // the caller gets clNone.
        std::optional<TColor> Offered;
        // The answer has to be arranged before the click, because the dialog opens and is closed
        // again within Click().
        test::AnswerModalDialog(Confirm, [&](QWidget* Dialog) {
            auto* D = qobject_cast<QColorDialog*>(Dialog);
            ASSERT_NE(D, nullptr) << "not a colour dialog";
            // Read before the new colour is set, otherwise the method would return the caller's
            // own Colour instead of what the dialog offered.
            Offered = TColorOf(D->currentColor());
            D->setCurrentColor(QColorOf(Colour));
        });
        Click(Button);
        EXPECT_TRUE(Offered.has_value()) << "the button opened no colour dialog";
        return Offered.value_or(clNone);
    }

    // Clicks "Numeral Font" and answers the font dialog with Font. Returns the family the
    // dialog opened with.
    std::string UseFontDialog(const QFont& Font, bool Confirm)
    {
        // Works as in UseColourDialog(): empty until the callback has seen a real font dialog,
        // with the offered family read before Font replaces it.
        std::optional<std::string> Offered;
        test::AnswerModalDialog(Confirm, [&](QWidget* Dialog) {
            auto* D = qobject_cast<QFontDialog*>(Dialog);
            ASSERT_NE(D, nullptr) << "not a font dialog";
            Offered = D->currentFont().family().toStdString();
            D->setCurrentFont(Font);
        });
        Click(Form->Clock6FaceFont);
        EXPECT_TRUE(Offered.has_value()) << "the button opened no font dialog";
        return Offered.value_or("");
    }

    // Points at the clock of the current Form. SetUp() sets it anew, so a pointer copied from it
    // must not be used after the window has been rebuilt.
    TPendrax* Clock = nullptr;
};

// ---- Colours ----------------------------------------------------------------------------------

TEST_F(ClockWithControlsPage, EachColourButtonSetsItsOwnColoursOnlyWhenConfirmed)
{
    // Counted from 1, so that each row gets a chosen colour of its own.
    int Row = 0;
    for (const auto& Case : ColourButtons) {
        SCOPED_TRACE(Case.Name);
        ++Row;
        TBitBtn* Button = Form.get()->*Case.Button;
        // The rows share one window, so the colours are reset here. Otherwise the colour confirmed
        // in one row would still be there in the next.
        GiveDistinctColours(Clock);
        const TLook Before = LookOf(Clock);

        // RGB(1, 2, 3) is none of the nine colours and none of the chosen ones, so a handler that
        // ignores the cancel would leave a visible trace.
        UseColourDialog(Button, RGB(1, 2, 3), false);
        EXPECT_EQ(LookOf(Clock), Before) << "a cancelled dialog changes nothing";

        // The first row gives (30, 250, 7) and the sixth (180, 250, 42). Green 250 keeps it apart
        // from the nine colours with green 90, and the row number keeps it apart from the colour
        // that the previous row left in the dialog.
        const TColor Chosen
            = RGB(static_cast<std::uint8_t>(30 * Row), 250, static_cast<std::uint8_t>(7 * Row));
        UseColourDialog(Button, Chosen, true);
        // Starts from the look before the dialog and changes only the items in Sets, so the
        // comparison fails for a missing change as well as for an extra one.
        TLook Expected = Before;
        for (TLookItem Item : Case.Sets)
            Expected[Item] = Chosen;
        EXPECT_EQ(LookOf(Clock), Expected);
        EXPECT_EQ(Form->ColorDialog1->Color(), Chosen);
    }
}

TEST_F(ClockWithControlsPage, AllPensLeavesTheFourFaceObjectsWithOnePenAndTheirBrushes)
{
    GiveDistinctColours(Clock);
    const TLook Before = LookOf(Clock);
    UseColourDialog(Form->Clock6AllPensColor, clTeal, true);
    const TLook After = LookOf(Clock);
    // These four and the five below make up the whole look, so no colour goes unchecked.
    for (TLookItem Pen : { BezelPen, HourPen, MinutePen, SecondPen })
        EXPECT_EQ(After[Pen], clTeal);
    for (TLookItem Kept : { FaceColour, BezelBrush, HourBrush, MinuteBrush, SecondBrush })
        EXPECT_EQ(After[Kept], Before[Kept]);
}

TEST_F(ClockWithControlsPage, TheColourDialogOpensWithItsOwnLastConfirmedColour)
{
    GiveDistinctColours(Clock);
    // Whatever colour the dialog starts with is taken as given. The rest of the test follows the
    // chain from there: red confirmed, blue cancelled, lime confirmed, navy confirmed, maroon
    // cancelled.
    const TColor First = Form->ColorDialog1->Color();
    EXPECT_EQ(UseColourDialog(Form->Clock6FaceColor, clRed, true), First);

    // The hour hand's brush is not what the dialog offers: it offers what it kept.
    EXPECT_NE(Clock->HourHand()->Brush_Color(), clRed);
    // Blue is cancelled here, so the dialog still offers red at the next opening, two lines
    // further down.
    EXPECT_EQ(UseColourDialog(Form->Clock6HourColor, clBlue, false), clRed);
    EXPECT_EQ(Form->ColorDialog1->Color(), clRed) << "a cancel keeps the dialog's colour";

    EXPECT_EQ(UseColourDialog(Form->Clock6SecondColor, clLime, true), clRed);
    EXPECT_EQ(UseColourDialog(Form->Clock6AllPensColor, clNavy, true), clLime);
    // Kept to show that the cancelled maroon reaches neither the bezel nor the dialog's own
    // colour.
    const TColor Bezel = Clock->Bezel()->Brush_Color();
    EXPECT_EQ(UseColourDialog(Form->Clock6BezelColor, clMaroon, false), clNavy);
    EXPECT_EQ(Clock->Bezel()->Brush_Color(), Bezel);
    EXPECT_EQ(Form->ColorDialog1->Color(), clNavy);
}

// ---- When a change shows ----------------------------------------------------------------------

class ClockWithControlsTiming : public ClockWithControlsPage {
public:
    // The changes, made as the user makes them.
    void Colour(TBitBtn* TForm1::*Button, TColor Colour)
    {
        // Always confirms, and drops the colour that the dialog offered: the timing test asks only
        // when the change shows.
        UseColourDialog(Form.get()->*Button, Colour, true);
    }
    void Key(TTrackBar* TForm1::*Bar, int Key) { SendKey(WidgetOf(Form.get()->*Bar), Key); }
    void Font(const char* Family, int Pixels)
    {
        QFont F(QString::fromLatin1(Family));
        F.setPixelSize(Pixels);
        UseFontDialog(F, true);
    }
    // The case table's lambdas get the fixture as a ClockWithControlsTiming reference. Protected
    // members of the base cannot be reached through it from a test body, hence these public ways
    // in.
    TPendrax* TheClock() const { return Clock; }
    TForm1* TheForm() const { return Form.get(); }
};

// AtOnce means that handling the pending messages is enough to change the picture, AtNextRefresh
// that the new value waits until Refresh() is called, and Never that the picture stays the same
// even then. A change that repaints but looks the same, such as a font with the numerals hidden,
// fits none of the three and is tested separately.
enum class TShows { AtOnce, AtNextRefresh, Never };

struct TChangeCase {
    const char* Name;
    // Runs before the first refresh, so what it sets is already in the picture that Change is
    // measured against.
    std::function<void(ClockWithControlsTiming&)> Prepare;
    std::function<void(ClockWithControlsTiming&)> Change;
    TShows Shows;
};

TEST_F(ClockWithControlsTiming, FaceColourAndFontShowAtOnceTheFaceObjectsAtTheNextRefresh)
{
    using T = ClockWithControlsTiming;
    const auto Nothing = [](T&) {};
    // The two cases with a colour "it already has" set that colour in Prepare and choose it again
    // in the dialog. The font case turns the numerals on first, because a new font would change
    // nothing visible without them.
    const std::vector<TChangeCase> Cases = {
        { "face colour", Nothing, [](T& P) { P.Colour(&TForm1::Clock6FaceColor, clYellow); },
            TShows::AtOnce },
        { "face colour it already has", [](T& P) { P.TheClock()->SetFace_Color(clAqua); },
            [](T& P) { P.Colour(&TForm1::Clock6FaceColor, clAqua); }, TShows::Never },
        { "numeral font with numerals shown",
            [](T& P) { P.TheClock()->Bezel()->SetStyle(bnArabic); },
            [](T& P) { P.Font("DejaVu Serif", 24); }, TShows::AtOnce },
        { "seconds colour", Nothing, [](T& P) { P.Colour(&TForm1::Clock6SecondColor, clRed); },
            TShows::AtNextRefresh },
        { "minutes colour", Nothing, [](T& P) { P.Colour(&TForm1::Clock6MinuteColor, clRed); },
            TShows::AtNextRefresh },
        { "hours colour", Nothing, [](T& P) { P.Colour(&TForm1::Clock6HourColor, clRed); },
            TShows::AtNextRefresh },
        { "hours colour it already has",
            [](T& P) { P.TheClock()->HourHand()->SetBrush_Color(clFuchsia); },
            [](T& P) { P.Colour(&TForm1::Clock6HourColor, clFuchsia); }, TShows::Never },
        { "bezel colour", Nothing, [](T& P) { P.Colour(&TForm1::Clock6BezelColor, clRed); },
            TShows::AtNextRefresh },
        { "all pens", Nothing, [](T& P) { P.Colour(&TForm1::Clock6AllPensColor, clRed); },
            TShows::AtNextRefresh },
        { "hour hand shorter", Nothing,
            [](T& P) { P.Key(&TForm1::Clock6HoursLength, Qt::Key_Left); }, TShows::AtNextRefresh },
        { "minute hand shorter", Nothing,
            [](T& P) { P.Key(&TForm1::Clock6MinutesLength, Qt::Key_PageUp); },
            TShows::AtNextRefresh },
        { "no second hand", Nothing,
            [](T& P) { P.Key(&TForm1::Clock6SecondsLength, Qt::Key_Home); },
            TShows::AtNextRefresh },
        { "numerals shown", Nothing, [](T& P) { Click(P.TheForm()->Clock6ShowNumerals); },
            TShows::AtNextRefresh },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A fresh window for each change, everything drawn and painted.
        TearDown();
        // SetUp() and TearDown() stay paired: the framework's own SetUp() is undone by the first
        // round's TearDown(), and the last round's window is taken down by the framework after the
        // test.
        SetUp();
        Case.Prepare(*this);
        // Draws what Prepare changed, and the next line carries out any repaint still pending.
        // Otherwise that drawing would be recorded below as if Change had caused it.
        Refresh();
        Application->ProcessMessages();
        const QImage Before = ClockImage(Clock);

        // The messages are handled inside the recording, because a repaint that was only asked for
        // is carried out there and not in the handler.
        const auto Drawn = DrawnWhile(Clock, [&] {
            Case.Change(*this);
            Application->ProcessMessages();
        });
        // Taken before the refresh further down, so it holds only what the change brought about by
        // itself.
        const QImage Shown = ClockImage(Clock);
        if (Case.Shows == TShows::AtOnce) {
            EXPECT_FALSE(Drawn.empty()) << "the clock should have been repainted";
            EXPECT_NE(Shown, Before);
        } else {
            // Covers both AtNextRefresh and Never: no drawing, the same picture and no repaint
            // left pending. The two are told apart only after the refresh.
            EXPECT_EQ(Drawn, std::vector<std::string> {}) << "nothing should be drawn yet";
            EXPECT_EQ(Shown, Before);
            EXPECT_FALSE(ImplOf(*Clock)->PaintNeeded) << "no repaint should be asked for";
        }

        // The comparisons for equality below rely on Refresh() redrawing the same time. Had the
        // hands moved, the pictures would differ for that reason alone.
        Refresh();
        const QImage Refreshed = ClockImage(Clock);
        if (Case.Shows == TShows::Never)
            EXPECT_EQ(Refreshed, Before) << "the clock should look the same";
        else if (Case.Shows == TShows::AtNextRefresh)
            EXPECT_NE(Refreshed, Before) << "the next refresh should show the change";
        else
            EXPECT_EQ(Refreshed, Shown) << "the refresh should draw what the repaint drew";
    }
}

TEST_F(ClockWithControlsPage, ANewFaceColourIsPaintedWithTheHandsWhereTheyWere)
{
    TickSecond();
    Application->ProcessMessages();
    // Called on the spot, so HandsBefore holds the drawing operations themselves. They include the
    // coordinates, so equal lists mean hands in the same places.
    const auto HandsBefore = [&] {
        std::vector<std::string> Ops;
        // rfind() with position 0 looks only at the start of the string, which makes it a test for
        // a prefix. The polygons are the hour and minute hands, the line is the second hand.
        for (const auto& Op : DrawnWhile(Clock, [&] { Clock->DrawClock(); }))
            if (Op.rfind("Polygon(", 0) == 0 || Op.rfind("LineTo(", 0) == 0) Ops.push_back(Op);
        return Ops;
    }();
    // At 6 degrees a second, five seconds would put the second hand 30 degrees further on if the
    // repaint read the time afresh.
    Time.AdvanceMs(5000); // time passes, but no tick comes before the repaint

    std::vector<std::string> Hands;
    const auto Drawn = DrawnWhile(Clock, [&] {
        UseColourDialog(Form->Clock6FaceColor, RGB(200, 180, 20), true);
        Application->ProcessMessages();
    });
    for (const auto& Op : Drawn)
        if (Op.rfind("Polygon(", 0) == 0 || Op.rfind("LineTo(", 0) == 0) Hands.push_back(Op);
    EXPECT_EQ(Hands, HandsBefore);
    // The pixel lies in the corner, outside the round dial, where only the face colour is painted.
    // The clock's bitmap and the surface behind the widget are checked separately, since one could
    // be up to date without the other.
    EXPECT_EQ(TClockView::Bitmap(Clock)->Canvas()->Pixels(1, 1), RGB(200, 180, 20));
    EXPECT_EQ(QColor(ImplOf(*Clock)->Surface.pixel(1, 1)), QColor(200, 180, 20))
        << "the screen shows it too";
}

// ---- Hand lengths -----------------------------------------------------------------------------

struct TLengthBar {
    const char* Name;
    TTrackBar* TForm1::*Bar;
    // A lambda converts to this pointer only if it captures nothing and its return type is exactly
    // THandObject*, which is why the seconds entry spells the type out.
    THandObject* (*Hand)(const TPendrax*);
    // The hand's size at start-up, ten times the position of its bar: 80 goes with position 8, 90
    // with 9 and 100 with 10.
    std::int32_t StoredSize;
};

const TLengthBar LengthBars[] = {
    { "hours", &TForm1::Clock6HoursLength, [](const TPendrax* C) { return C->HourHand(); }, 80 },
    { "minutes", &TForm1::Clock6MinutesLength, [](const TPendrax* C) { return C->MinuteHand(); },
        90 },
    { "seconds", &TForm1::Clock6SecondsLength,
        [](const TPendrax* C) -> THandObject* { return C->SecondHand(); }, 100 },
};

THandObject* HandOf(const TPendrax* Clock, const TLengthBar& Bar)
{
    return Bar.Hand(Clock);
}

TEST_F(ClockWithControlsPage, StartUpMovesTheBarsToTheStoredSizesWithoutRunningAHandler)
{
    for (const auto& Bar : LengthBars) {
        SCOPED_TRACE(Bar.Name);
        TTrackBar* B = Form.get()->*Bar.Bar;
        EXPECT_EQ(B->Min(), 0);
        EXPECT_EQ(B->Max(), 10);
        // Here the bars and the hands agree, so a handler run at start-up would write the same
        // sizes and go unnoticed. The next test makes them disagree for that reason.
        EXPECT_EQ(B->Position() * 10, Bar.StoredSize);
        EXPECT_EQ(HandOf(Clock, Bar)->Size(), Bar.StoredSize);
        auto* Slider = qobject_cast<QSlider*>(WidgetOf(B));
        ASSERT_NE(Slider, nullptr);
        EXPECT_EQ(Slider->value(), B->Position()) << "the slider shows the position";
    }
    EXPECT_FALSE(Form->Clock6ShowNumerals->Checked());
    EXPECT_EQ(Clock->Bezel()->Style(), bnNone);
    EXPECT_FALSE(Form->Clock6Tick->Checked());
    EXPECT_FALSE(Clock->OnClockTick().Assigned());
    // Two ticks with the box unchecked: an event handler left attached at start-up would beep.
    TickSecond(2);
    EXPECT_EQ(Beeped(), 0);
}

TEST_F(ClockWithControlsPage, StartUpRunsNoHandlerEvenWhereTheClockDisagrees)
{
    // A window whose clock was stored with other sizes and with numerals: had moving the bars
    // or unchecking "Show numerals" at start-up run a handler, the clock would follow them.
    std::string Description(MainFormDescription);
    // Only the clock's properties are edited. The bars keep their stored positions 8, 9 and 10, so
    // the two sides contradict each other. The strings have to match the description exactly, with
    // indentation and line end.
    const std::vector<std::pair<std::string, std::string>> Edits = {
        { "        SecondHand.Size = 100\n", "        SecondHand.Size = 50\n" },
        { "        MinuteHand.Size = 90\n", "        MinuteHand.Size = 40\n" },
        { "        HourHand.Size = 80\n",
            "        HourHand.Size = 30\n        Bezel.Style = bnArabic\n" },
    };
    for (const auto& [From, To] : Edits) {
        const auto At = Description.find(From);
        // The line has to occur exactly once. If it were missing there would be nothing to
        // replace, and with a second match it would be unclear whose property is edited.
        ASSERT_NE(At, std::string::npos) << From;
        ASSERT_EQ(Description.find(From, At + 1), std::string::npos) << From;
        Description.replace(At, From.size(), To);
    }
    std::unique_ptr<TForm1> Other(new TForm1(Application, Description));
    EXPECT_EQ(Other->Clock6HoursLength->Position(), 8);
    EXPECT_EQ(Other->Clock6MinutesLength->Position(), 9);
    EXPECT_EQ(Other->Clock6SecondsLength->Position(), 10);
    // Had the bars' handlers run, the sizes would be 80, 90 and 100 instead of 30, 40 and 50.
    EXPECT_EQ(Other->Pendrax6->HourHand()->Size(), 30);
    EXPECT_EQ(Other->Pendrax6->MinuteHand()->Size(), 40);
    EXPECT_EQ(Other->Pendrax6->SecondHand()->Size(), 50);
    EXPECT_EQ(Other->Pendrax6->Bezel()->Style(), bnArabic);
}

TEST_F(ClockWithControlsPage, EveryScrollByKeyFiresAndSetsTheSizeToTenTimesThePosition)
{
    // A key and the position expected after it. Arrow keys move by 1 and page keys by 2, with
    // Left, Up and Page Up going down and Right, Down and Page Down going up, all held within 0 to
    // 10: Page Down takes 0 to 2 and 3 to 5, but leaves 10 at 10.
    struct TStep {
        int Key;
        std::int32_t Position;
    };
    // From position 8; presses at an end repeat the position and fire all the same.
    const std::vector<TStep> Steps = {
        { Qt::Key_Right, 9 },
        { Qt::Key_Right, 10 },
        { Qt::Key_Right, 10 },
        { Qt::Key_End, 10 },
        { Qt::Key_Home, 0 },
        { Qt::Key_Left, 0 },
        { Qt::Key_Up, 0 },
        { Qt::Key_PageDown, 2 },
        { Qt::Key_Down, 3 },
        { Qt::Key_PageDown, 5 },
        { Qt::Key_PageUp, 3 },
        { Qt::Key_End, 10 },
        { Qt::Key_PageDown, 10 },
        { Qt::Key_Up, 9 },
    };
    for (const auto& Bar : LengthBars) {
        SCOPED_TRACE(Bar.Name);
        TTrackBar* B = Form.get()->*Bar.Bar;
        QWidget* Slider = WidgetOf(B);
        // Gives the three bars, stored at 8, 9 and 10, the same starting point. The steps depend
        // on each other, so inserting one shifts the positions expected after it.
        B->SetPosition(8);
        for (const auto& Step : Steps) {
            SCOPED_TRACE(
                "key " + std::to_string(Step.Key) + " to " + std::to_string(Step.Position));
            // A size the bar never gives: the handler's work shows even where the position
            // stays the same.
            HandOf(Clock, Bar)->SetSize(55);
            SendKey(Slider, Step.Key);
            EXPECT_EQ(B->Position(), Step.Position);
            EXPECT_EQ(HandOf(Clock, Bar)->Size(), Step.Position * 10);
        }
    }
    // The steps end at position 9 for each bar, which makes 90 for all three hands.
    EXPECT_EQ(Clock->HourHand()->Size(), 90);
    EXPECT_EQ(Clock->MinuteHand()->Size(), 90);
    EXPECT_EQ(Clock->SecondHand()->Size(), 90);
}

TEST_F(ClockWithControlsPage, ClicksAndDragsOnABarFireAndSetTheSize)
{
    TTrackBar* B = Form->Clock6MinutesLength;
    auto* Slider = qobject_cast<QSlider*>(WidgetOf(B));
    ASSERT_NE(Slider, nullptr);
    THandObject* Hand = Clock->MinuteHand();
    const int Y = Slider->height() / 2;

    // Beside the thumb, towards the low end: the thumb moves towards the click.
    SendKey(Slider, Qt::Key_End);
    // 55 is no multiple of ten, so no position of the bar can produce it. If it is still there
    // after the click, the handler did not run.
    Hand->SetSize(55);
    ClickAt(Slider, QPoint(3, SliderHandle(Slider).center().y()));
    // How far the thumb moves is left open. Only the direction, and the size following the
    // position, are fixed.
    EXPECT_LT(B->Position(), 10);
    EXPECT_EQ(Hand->Size(), B->Position() * 10);

    // A click on the thumb that leaves it where it is: still a scroll of the user's.
    SendKey(Slider, Qt::Key_Home);
    ASSERT_EQ(B->Position(), 0);
    Hand->SetSize(55);
    // The position stays at 0, so the size going from 55 to 0 is the only sign that the handler
    // ran.
    ClickAt(Slider, SliderHandle(Slider).center());
    EXPECT_EQ(B->Position(), 0);
    EXPECT_EQ(Hand->Size(), 0);

    // The thumb dragged to the high end.
    Hand->SetSize(55);
    Drag(Slider, SliderHandle(Slider).center(), QPoint(Slider->width() - 2, Y));
    EXPECT_EQ(B->Position(), 10);
    EXPECT_EQ(Hand->Size(), 100);
    EXPECT_EQ(Slider->value(), 10);

    // And back to the middle.
    Drag(Slider, SliderHandle(Slider).center(), QPoint(Slider->width() / 2, Y));
    // Accepts 3 to 7, because the exact position depends on how pixels are rounded to steps and on
    // the width of the thumb.
    EXPECT_GT(B->Position(), 2);
    EXPECT_LT(B->Position(), 8);
    EXPECT_EQ(Hand->Size(), B->Position() * 10);
}

TEST_F(ClockWithControlsPage, AWriteOfThePositionFromTheProgramFiresNothing)
{
    Clock->HourHand()->SetSize(55);
    Form->Clock6HoursLength->SetPosition(3);
    // A handler would have made this 30. The slider still has to follow to 3, as the next line
    // checks.
    EXPECT_EQ(Clock->HourHand()->Size(), 55);
    EXPECT_EQ(qobject_cast<QSlider*>(WidgetOf(Form->Clock6HoursLength))->value(), 3);
}

// The hand polygons and second-hand line of one refresh, and the apex of each polygon.
struct THandDraw {
    int Polygons = 0;
    int Lines = 0;
    // Counts the dots on the rim as well as the two ellipses of the hub, so a test has to subtract
    // the one to get the other.
    int Ellipses = 0;
    std::vector<double> ApexDistances; // from the centre of the polygon's base, per polygon
};

THandDraw HandsDrawnAt(const std::vector<std::string>& Log)
{
    THandDraw D;
    D.Polygons = CountOf(Log, "Polygon");
    D.Lines = CountOf(Log, "LineTo");
    D.Ellipses = CountOf(Log, "Ellipse");
    for (const auto& Op : Log) {
        // A triangle: Polygon(x1,y1,x2,y2,x3,y3), the apex second.
        int X1, Y1, X2, Y2, X3, Y3, End = 0;
        // sscanf() does not count %n in its result, so a triangle gives 6 and sets End to the full
        // length. A polygon with more corners also yields six numbers, but then has a comma where
        // the bracket should be: End stays 0 and the entry is skipped.
        if (std::sscanf(
                Op.c_str(), "Polygon(%d,%d,%d,%d,%d,%d)%n", &X1, &Y1, &X2, &Y2, &X3, &Y3, &End)
                != 6
            || End != static_cast<int>(Op.size()))
            continue;
        // The middle of the base, between the first and third corners. For
        // Polygon(110,112,112,12,114,112) that is (112, 112), and the apex is 100 away. Dividing
        // by 2.0 keeps the half pixels.
        const double CX = (X1 + X3) / 2.0;
        const double CY = (Y1 + Y3) / 2.0;
        D.ApexDistances.push_back(std::hypot(X2 - CX, Y2 - CY));
    }
    return D;
}

TEST_F(ClockWithControlsPage, AHandAtPositionZeroIsNotDrawnAndTheSecondHandKeepsItsHub)
{
    // Each call refreshes the clock and evaluates only what that refresh drew, so the results of
    // several calls can be compared.
    const auto Draw = [&] { return HandsDrawnAt(DrawnWhile(Clock, [&] { Refresh(); })); };
    const THandDraw Full = Draw();
    // The hour and minute hands are the two polygons, and the second hand is the single line.
    EXPECT_EQ(Full.Polygons, 2);
    EXPECT_EQ(Full.Lines, 1);
    const int Dots = Full.Ellipses - 2; // the rim's dots; the hub is two ellipses

    // At 10 and 9 the hour and minute hands reach 100 and 90 pixels from the centre.
    SendKey(WidgetOf(Form->Clock6HoursLength), Qt::Key_End);
    const THandDraw Long = Draw();
    ASSERT_EQ(Long.ApexDistances.size(), 2u);
    // The distances come in drawing order, the hour hand first. The tolerance of 1.5 allows for
    // corners rounded to whole pixels.
    EXPECT_NEAR(Long.ApexDistances[0], 100, 1.5);
    EXPECT_NEAR(Long.ApexDistances[1], 90, 1.5);

    SendKey(WidgetOf(Form->Clock6HoursLength), Qt::Key_Home);
    const THandDraw NoHour = Draw();
    EXPECT_EQ(NoHour.Polygons, 1);
    ASSERT_EQ(NoHour.ApexDistances.size(), 1u);
    // With the hour hand gone, the minute hand has moved up to index 0. Its 90 shows that the
    // right one is missing.
    EXPECT_NEAR(NoHour.ApexDistances[0], 90, 1.5) << "the minute hand stays";

    SendKey(WidgetOf(Form->Clock6MinutesLength), Qt::Key_Home);
    EXPECT_EQ(Draw().Polygons, 0);

    // Taken after both polygons are gone, so the second hand's line is what the later picture
    // should lack.
    const QImage WithSecondHand = ClockImage(Clock);
    SendKey(WidgetOf(Form->Clock6SecondsLength), Qt::Key_Home);
    const THandDraw HubOnly = Draw();
    EXPECT_EQ(HubOnly.Lines, 0) << "no second hand";
    EXPECT_EQ(HubOnly.Ellipses, Dots + 2) << "but its hub";
    EXPECT_NE(ClockImage(Clock), WithSecondHand);
    // The hub's centre dot is drawn in the second hand's pen.
    const TPoint Centre = Point(225 / 2, 225 / 2);
    // 225 / 2 is cut to 112 in integer division, the same centre that the picture test further
    // down uses.
    EXPECT_EQ(TClockView::Bitmap(Clock)->Canvas()->Pixels(Centre.X, Centre.Y),
        Clock->SecondHand()->Pen_Color());
}

// ---- Numerals and their font ------------------------------------------------------------------

TEST_F(ClockWithControlsPage, ShowNumeralsSwitchesTheBezelStyleForTheNextRefresh)
{
    // The dial without numerals, as the reference for both ways back: with a refresh between the
    // two clicks, and without one.
    const QImage Plain = ClockImage(Clock);
    Click(Form->Clock6ShowNumerals);
    EXPECT_TRUE(Form->Clock6ShowNumerals->Checked());
    EXPECT_EQ(Clock->Bezel()->Style(), bnArabic);
    // One text for each hour. The click above has already changed the style, but the numerals are
    // drawn only by this refresh.
    EXPECT_EQ(CountOf(DrawnWhile(Clock, [&] { Refresh(); }), "TextOut"), 12);

    Click(Form->Clock6ShowNumerals);
    EXPECT_FALSE(Form->Clock6ShowNumerals->Checked());
    EXPECT_EQ(Clock->Bezel()->Style(), bnNone);
    EXPECT_EQ(CountOf(DrawnWhile(Clock, [&] { Refresh(); }), "TextOut"), 0);
    EXPECT_EQ(ClockImage(Clock), Plain);

    // On and off again within one second: the next refresh shows the dial as it was.
    Click(Form->Clock6ShowNumerals);
    Click(Form->Clock6ShowNumerals);
    Refresh();
    EXPECT_EQ(ClockImage(Clock), Plain);
}

TEST_F(ClockWithControlsPage, TheNumeralFontIsCopiedIntoTheClockWhenConfirmed)
{
    // Held through the whole test on purpose: comparing it with Face_Font() later shows whether
    // the clock kept its font object or took over the dialog's.
    TFont* ClockFont = Clock->Face_Font();
    const std::string Name = ClockFont->Name();
    const std::int32_t Height = ClockFont->Height();

    QFont Serif(QStringLiteral("DejaVu Serif"));
    Serif.setPixelSize(20);
    // The messages are handled inside the recording here too, so that a repaint merely asked for
    // by the cancelled dialog would be caught.
    const auto DrawnOnCancel = DrawnWhile(Clock, [&] {
        UseFontDialog(Serif, false);
        Application->ProcessMessages();
    });
    EXPECT_EQ(ClockFont->Name(), Name);
    EXPECT_EQ(ClockFont->Height(), Height);
    EXPECT_TRUE(DrawnOnCancel.empty()) << "a cancelled dialog draws nothing";

    // Confirmed while the numerals are hidden: the clock is repainted, but looks the same.
    const QImage Before = ClockImage(Clock);
    const auto Drawn = DrawnWhile(Clock, [&] {
        UseFontDialog(Serif, true);
        Application->ProcessMessages();
    });
    TFont* Chosen = Form->FontDialog1->Font();
    EXPECT_EQ(Chosen->Name(), "DejaVu Serif");
    // Two separate objects with equal contents. The checks below compare the contents property by
    // property.
    EXPECT_NE(Chosen, ClockFont);
    EXPECT_EQ(Clock->Face_Font(), ClockFont) << "the clock keeps its own font object";
    EXPECT_EQ(ClockFont->Name(), Chosen->Name());
    EXPECT_EQ(ClockFont->Height(), Chosen->Height());
    EXPECT_EQ(ClockFont->Style(), Chosen->Style());
    EXPECT_EQ(ClockFont->Color(), Chosen->Color());
    EXPECT_FALSE(Drawn.empty()) << "a new font repaints the clock at once";
    EXPECT_EQ(ClockImage(Clock), Before);

    // A copy: the dialog's font changing later leaves the clock's alone.
    const std::int32_t Kept = ClockFont->Height();
    Chosen->SetHeight(Kept - 7);
    EXPECT_EQ(ClockFont->Height(), Kept);
    // Puts back the height that was confirmed, so the dialog opens next with the font the user
    // chose and not with the altered one.
    Chosen->SetHeight(Kept);

    // The dialog opens with the font last confirmed in it.
    EXPECT_EQ(UseFontDialog(QFont(QStringLiteral("DejaVu Sans Mono")), false), "DejaVu Serif");

    // With the numerals shown, another font moves them at once.
    Click(Form->Clock6ShowNumerals);
    // The click only sets the style. This refresh brings the numerals up before the recording of
    // the small font starts.
    Refresh();
    // Keeps the whole operation and not just the numeral. The twelve texts are the same in any
    // font, so only their positions can make Big differ from Small.
    const auto Numerals = [](const std::vector<std::string>& Log) {
        std::vector<std::string> Texts;
        for (const auto& Op : Log)
            if (Op.rfind("TextOut(", 0) == 0) Texts.push_back(Op);
        return Texts;
    };
    const auto Small = Numerals(DrawnWhile(Clock, [&] { Refresh(); }));
    QFont Large(QStringLiteral("DejaVu Sans"));
    Large.setPixelSize(30);
    // Contains no Refresh(), so the twelve numerals in Big must come from the repaint that the new
    // font caused.
    const auto Big = Numerals(DrawnWhile(Clock, [&] {
        UseFontDialog(Large, true);
        Application->ProcessMessages();
    }));
    ASSERT_EQ(Small.size(), 12u);
    ASSERT_EQ(Big.size(), 12u);
    EXPECT_NE(Big, Small);
    // Heights are negative here, so a larger font has the smaller number. The earlier font was set
    // to 20 pixels and this one to 30, which has to end up below -20.
    EXPECT_LT(ClockFont->Height(), -20) << "a larger font";
}

// ---- Tick -------------------------------------------------------------------------------------

TEST_F(ClockWithControlsPage, TickBeepsOnceAtEveryMasterTickOnWhateverPageIsShown)
{
    Click(Form->Clock6Tick);
    ASSERT_TRUE(Form->Clock6Tick->Checked());
    EXPECT_EQ(Clock->OnClockTick().Name(), "BeepOnTick");
    EXPECT_EQ(Beeped(), 0) << "the first beep comes with the next tick";

    TickSecond();
    EXPECT_EQ(Beeped(), 1);
    // None of these is the clock's own page, so the three beeps show that the tick does not depend
    // on the clock being visible. With the first one they make 4.
    for (TTabSheet* Page : { Form->Welcome, Form->Chessclock, Form->Sillyclocks }) {
        ShowPage(Page);
        TickSecond();
    }
    EXPECT_EQ(Beeped(), 4);
    for (UINT Type : Beeps.Types())
        EXPECT_EQ(Type, static_cast<UINT>(MB_OK));

    ShowPage(Form->Clockwithcontrols);
    Click(Form->Clock6Tick);
    ASSERT_FALSE(Form->Clock6Tick->Checked());
    EXPECT_FALSE(Clock->OnClockTick().Assigned());
    EXPECT_EQ(Clock->OnClockTick().Name(), "") << "cleared completely";
    TickSecond(3);
    // Three ticks without a handler leave the count at 4.
    EXPECT_EQ(Beeped(), 4);

    Click(Form->Clock6Tick);
    TickSecond(2);
    // Two ticks add exactly two beeps, so checking the box again attaches the handler once and not
    // twice.
    EXPECT_EQ(Beeped(), 6);
}

// ---- The page as the user sees it -------------------------------------------------------------

TEST_F(ClockWithControlsPage, PictureOfThePageShowsTheChanges)
{
    UseColourDialog(Form->Clock6FaceColor, RGB(255, 255, 200), true);
    UseColourDialog(Form->Clock6HourColor, clRed, true);
    UseColourDialog(Form->Clock6MinuteColor, clBlue, true);
    UseColourDialog(Form->Clock6SecondColor, clLime, true);
    UseColourDialog(Form->Clock6BezelColor, clNavy, true);
    Click(Form->Clock6ShowNumerals);
    SendKey(WidgetOf(Form->Clock6HoursLength), Qt::Key_Left);
    // Apart from the face colour, the changes above wait for a refresh, so a second is allowed to
    // pass before the picture is taken.
    TickSecond();

    const std::filesystem::path File = Folder.Folder / "clock-with-controls.png";
    SaveControlImage(*Form, File.string());
    // Read back from the file, so the checks cover what was saved and not just what is in memory.
    QImage Picture(QString::fromStdString(File.string()));
    ASSERT_FALSE(Picture.isNull());
    // The face colour, just inside the clock's top-left corner.
    const QPoint Corner = WidgetOf(Clock)->mapTo(WidgetOf(Form.get()), QPoint(2, 2));
    // The clock's own coordinates are mapped to those of the window, since the picture shows the
    // whole form.
    EXPECT_EQ(QColor(Picture.pixel(Corner)), QColor(255, 255, 200));
    // The hub's inner dot at the dial's centre, in the second hand's pen (black).
    const QPoint Centre = WidgetOf(Clock)->mapTo(WidgetOf(Form.get()), QPoint(112, 112));
    EXPECT_EQ(QColor(Picture.pixel(Centre)), QColor(Qt::black));

    // Kept for a look when asked for.
    if (const char* Keep = std::getenv("PENDRAX_PAGE_PICTURES"))
        std::filesystem::copy_file(File, std::filesystem::path(Keep) / File.filename(),
            std::filesystem::copy_options::overwrite_existing);
}

} // namespace
