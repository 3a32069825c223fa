// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Track bars: the program's writes are silent, every scroll the user makes raises OnChange
// (repeats of the current position included), the properties reach the slider, and a stored
// track bar reads and writes back unchanged.

#include "QtInput.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::SendKey;
using test::SendMouse;

namespace {

// Drives a track bar from two sides, by property writes and by synthetic input sent to the Qt
// slider beneath it, and checks that both agree on position, range and look. The fixture's
// OnChange handler appends the position it sees to Seen, so the tests read the number, order and
// values of notifications from that one vector. The mouse and wheel tests ask the slider's style
// where the thumb lies, then aim at it or just beside it. The stored-form test stands apart from
// the fixture and takes its bars from text.
QSlider* SliderOf(const TTrackBar& Bar)
{
    return qobject_cast<QSlider*>(ImplOf(Bar)->Widget.data());
}

// Where the slider's style draws the thumb now.
QRect ThumbOf(QSlider* S)
{
    // The option is filled by hand because QSlider keeps its own initStyleOption protected. It is
    // a snapshot: after the position or orientation changes, the thumb has to be asked for again.
    QStyleOptionSlider Option;
    Option.initFrom(S);
    Option.subControls = QStyle::SC_All;
    Option.orientation = S->orientation();
    Option.minimum = S->minimum();
    Option.maximum = S->maximum();
    Option.sliderPosition = S->sliderPosition();
    Option.sliderValue = S->value();
    Option.singleStep = S->singleStep();
    Option.pageStep = S->pageStep();
    Option.tickPosition = S->tickPosition();
    Option.tickInterval = S->tickInterval();
    // Qt puts a vertical slider's minimum at the bottom unless its appearance is inverted, so the
    // flag is negated for that orientation. An inverted vertical slider gives false here, which
    // places the minimum at the top.
    Option.upsideDown
        = S->orientation() == Qt::Horizontal ? S->invertedAppearance() : !S->invertedAppearance();
    // The rectangle is in the slider's own coordinates, so its points can serve directly as event
    // positions.
    return S->style()->subControlRect(QStyle::CC_Slider, &Option, QStyle::SC_SliderHandle, S);
}

// A shown form with one track bar of the demonstration's size, recording each OnChange with
// the position the handler saw.
class TrackBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(300, 200);
        // The form is passed as owner and the fixture keeps only a plain pointer, which it never
        // deletes.
        Bar = new TTrackBar(Form.get());
        Bar->SetParent(Form.get());
        Bar->SetBounds(10, 10, 150, 41);
        Bar->OnChange = TNotifyEvent([this](TObject* Sender) {
            EXPECT_EQ(Sender, Bar);
            Seen.push_back(Bar->Position());
        });
        Form->Show();
        // Events queued by showing the form are handled before a test measures the slider or sends
        // input to it.
        Application->ProcessMessages();
        Slider = SliderOf(*Bar);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Slider
        // without checking it.
        ASSERT_NE(Slider, nullptr);
    }

    std::unique_ptr<TForm> Form;
    TTrackBar* Bar = nullptr;
    QSlider* Slider = nullptr;
    std::vector<std::int32_t> Seen;
};

} // namespace

TEST_F(TrackBarTest, ProgramWritesMoveTheSliderWithoutOnChange)
{
    Bar->SetPosition(3);
    EXPECT_EQ(Bar->Position(), 3);
    EXPECT_EQ(Slider->value(), 3);
    Bar->SetMax(20);
    Bar->SetPosition(15);
    // The maximum went up to 20 first, so 15 was a valid position. Raising the minimum to 16 then
    // pushes the position from 15 to 16.
    Bar->SetMin(16);
    EXPECT_EQ(Bar->Position(), 16) << "the position stays inside the range";
    EXPECT_EQ(Slider->value(), 16);
    EXPECT_EQ(Slider->minimum(), 16);
    EXPECT_EQ(Slider->maximum(), 20);
    // Writes outside 16..20 are clamped, not refused: -5 becomes 16 and 99 becomes 20.
    Bar->SetPosition(-5);
    EXPECT_EQ(Bar->Position(), 16);
    Bar->SetPosition(99);
    EXPECT_EQ(Bar->Position(), 20);
    // This covers the move forced by SetMin as well as the direct writes.
    EXPECT_TRUE(Seen.empty());
}

TEST_F(TrackBarTest, BoundsThatWouldCrossAreRefused)
{
    // The range starts as 0..10. A minimum of 11 would pass the maximum and a maximum of -1 would
    // pass the minimum, so each write leaves the old bound standing.
    Bar->SetMin(11);
    EXPECT_EQ(Bar->Min(), 0);
    Bar->SetMax(-1);
    EXPECT_EQ(Bar->Max(), 10);
    // Equal bounds are allowed. The range shrinks to the single value 10 and pulls the position up
    // from 0.
    Bar->SetMin(10);
    Bar->SetMax(10);
    EXPECT_EQ(Bar->Min(), 10);
    EXPECT_EQ(Bar->Max(), 10);
    EXPECT_EQ(Bar->Position(), 10);
}

TEST_F(TrackBarTest, EveryScrollingKeyRaisesOnChangeEvenWhenThePositionStays)
{
    struct TCase {
        const char* Name;
        int Key;
        // From is written by the program, so it adds nothing to Seen; To is both the value the
        // handler must see and the final position.
        std::int32_t From;
        std::int32_t To;
    };
    // A line step is 1 and a page step is 2, so PageDown takes 4 to 6. Down and PageDown move
    // towards the maximum. PageUp from 1 stops at 0 instead of reaching -1, and the rows that
    // start at a limit still expect one notification.
    const TCase Cases[] {
        { "Right", Qt::Key_Right, 0, 1 },
        { "Down", Qt::Key_Down, 4, 5 },
        { "Left", Qt::Key_Left, 4, 3 },
        { "Up", Qt::Key_Up, 4, 3 },
        { "PageDown", Qt::Key_PageDown, 4, 6 },
        { "PageUp", Qt::Key_PageUp, 4, 2 },
        { "End", Qt::Key_End, 4, 10 },
        { "Home", Qt::Key_Home, 4, 0 },
        { "Home at Min", Qt::Key_Home, 0, 0 },
        { "Left at Min", Qt::Key_Left, 0, 0 },
        { "PageUp near Min", Qt::Key_PageUp, 1, 0 },
        { "End at Max", Qt::Key_End, 10, 10 },
        { "Right at Max", Qt::Key_Right, 10, 10 },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Bar->SetPosition(C.From);
        // Drops the entry left by the previous case, so the comparison below also proves that one
        // key gives exactly one notification.
        Seen.clear();
        SendKey(Slider, C.Key);
        // Stored before the handler runs.
        EXPECT_EQ(Seen, std::vector<std::int32_t> { C.To });
        EXPECT_EQ(Bar->Position(), C.To);
        EXPECT_EQ(Slider->value(), C.To);
    }
}

TEST_F(TrackBarTest, LineSizeAndPageSizeAreTheKeysSteps)
{
    // The wider range keeps the steps clear of the limits: 0 + 5 = 5, then 5 + 25 = 30, then 30 -
    // 5 = 25.
    Bar->SetMax(100);
    Bar->SetLineSize(5);
    Bar->SetPageSize(25);
    SendKey(Slider, Qt::Key_Right);
    SendKey(Slider, Qt::Key_PageDown);
    SendKey(Slider, Qt::Key_Left);
    EXPECT_EQ(Seen, (std::vector<std::int32_t> { 5, 30, 25 }));
}

TEST_F(TrackBarTest, KeysThatDoNotScrollRaiseNothing)
{
    SendKey(Slider, Qt::Key_A);
    SendKey(Slider, Qt::Key_Space);
    EXPECT_TRUE(Seen.empty());
}

TEST_F(TrackBarTest, DraggingTheThumbRaisesOnChangeForEachMoveAndForTheRelease)
{
    const QRect Thumb = ThumbOf(Slider);
    ASSERT_TRUE(Slider->rect().contains(Thumb.center()));
    const QPoint Start = Thumb.center();
    SendMouse(Slider, QEvent::MouseButtonPress, Start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(Seen.empty()) << "pressing the thumb scrolls nothing";

    // 139 pixels of travel for 10 steps: 28 pixels are two steps or more.
    const QPoint Far = Start + QPoint(28, 0);
    // With 139 pixels for 10 steps, 14 pixels come to 14 * 10 / 139, just over one step, and 28
    // pixels to just over two. The moves therefore land on 1 and then 2.
    SendMouse(Slider, QEvent::MouseMove, Start + QPoint(14, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseMove, Far, Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[0], 1);
    EXPECT_EQ(Seen[1], 2);
    SendMouse(Slider, QEvent::MouseButtonRelease, Far, Qt::LeftButton, Qt::NoButton);
    // The release adds a second 2 although the thumb has not moved since the last event.
    EXPECT_EQ(Seen, (std::vector<std::int32_t> { 1, 2, 2 }));
    EXPECT_EQ(Bar->Position(), 2);
}

TEST_F(TrackBarTest, ADragThatEndsWhereItBeganStillRaisesOnChange)
{
    Bar->SetPosition(4);
    const QPoint At = ThumbOf(Slider).center();
    SendMouse(Slider, QEvent::MouseButtonPress, At, Qt::LeftButton, Qt::LeftButton);
    // Three pixels are about a fifth of a step, so the move leaves the position at 4 and raises
    // nothing. The single entry expected below comes from the release.
    SendMouse(Slider, QEvent::MouseMove, At + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseButtonRelease, At, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Seen, std::vector<std::int32_t> { 4 });
    EXPECT_EQ(Bar->Position(), 4);
}

TEST_F(TrackBarTest, AClickBesideTheThumbPagesTowardsIt)
{
    // The middle of the range leaves room for a page of 2 in either direction.
    Bar->SetPosition(5);
    const QRect Thumb = ThumbOf(Slider);
    const int Y = Thumb.center().y();
    // Just beside the thumb: Qt itself would see the same value there and do nothing.
    const QPoint Right(Thumb.right() + 2, Y);
    SendMouse(Slider, QEvent::MouseButtonPress, Right, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseButtonRelease, Right, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Seen, std::vector<std::int32_t> { 7 });

    // The thumb now stands at 7, so it is measured again to put this click right beside it on the
    // left.
    const QPoint Left(ThumbOf(Slider).left() - 2, Y);
    SendMouse(Slider, QEvent::MouseButtonPress, Left, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseButtonRelease, Left, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Seen, (std::vector<std::int32_t> { 7, 5 }));
    EXPECT_EQ(Bar->Position(), 5);

    // A click below the channel, in the tick marks, pages as well.
    const QPoint Ticks(140, Slider->height() - 2);
    // The point at x = 140 is near the right end of the 150-pixel bar, well past the thumb at 5,
    // so the page goes up to 7.
    SendMouse(Slider, QEvent::MouseButtonPress, Ticks, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseButtonRelease, Ticks, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Seen, (std::vector<std::int32_t> { 7, 5, 7 }));
}

TEST_F(TrackBarTest, AWheelStepRaisesOnChange)
{
    Bar->SetPosition(5);
    const QPoint At = ThumbOf(Slider).center();
    // An angle delta of -120 is one notch of an ordinary wheel. How many lines a notch scrolls is
    // an application setting in Qt, so the test asks only that the position changed and that bar
    // and slider agree.
    QWheelEvent Wheel(QPointF(At), Slider->mapToGlobal(QPointF(At)), QPoint(), QPoint(0, -120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Slider, &Wheel);
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_NE(Seen[0], 5) << "a wheel step moves the thumb";
    EXPECT_EQ(Bar->Position(), Slider->value());
}

TEST_F(TrackBarTest, AnExceptionFromOnChangeReachesTheApplication)
{
    // The catcher has to be in place before the key is sent, since the handler throws while that
    // key is being processed.
    test::TScopedExceptionCatcher Catcher;
    // Replaces the fixture's recording handler, so Seen plays no part in this test.
    Bar->OnChange = TNotifyEvent([](TObject*) { throw Exception("Scroll failed"); });
    SendKey(Slider, Qt::Key_Right);
    ASSERT_EQ(Catcher.Count(), 1);
    EXPECT_EQ(Catcher.Messages()[0], "Scroll failed");
    EXPECT_EQ(Catcher.Senders()[0], Bar);
    // The step from 0 to 1 stands even though the handler threw.
    EXPECT_EQ(Bar->Position(), 1);
}

TEST_F(TrackBarTest, PropertiesReachTheSlider)
{
    // These first checks read the defaults, before any property has been written.
    EXPECT_EQ(Slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(Slider->tickPosition(), QSlider::TicksBelow);
    EXPECT_EQ(Slider->tickInterval(), 1);
    EXPECT_EQ(Slider->singleStep(), 1);
    EXPECT_EQ(Slider->pageStep(), 2);

    Bar->SetMax(30);
    Bar->SetFrequency(5);
    EXPECT_EQ(Slider->tickInterval(), 5);
    Bar->SetTickMarks(tmTopLeft);
    EXPECT_EQ(Slider->tickPosition(), QSlider::TicksAbove);
    Bar->SetTickMarks(tmBoth);
    EXPECT_EQ(Slider->tickPosition(), QSlider::TicksBothSides);
    Bar->SetTickStyle(tsManual);
    // The interval becomes the whole range, 30 - 0, so the next tick after the minimum falls on
    // the maximum.
    EXPECT_EQ(Slider->tickInterval(), 30) << "only the two ends are marked";
    Bar->SetTickStyle(tsNone);
    EXPECT_EQ(Slider->tickPosition(), QSlider::NoTicks);
    Bar->SetOrientation(trVertical);
    EXPECT_EQ(Slider->orientation(), Qt::Vertical);
    EXPECT_TRUE(Slider->invertedAppearance()) << "Min is at the top";
    EXPECT_TRUE(Seen.empty());
}

TEST_F(TrackBarTest, MoreTicksThanPixelsMarkEachPixelOnce)
{
    // Ticks closer than a pixel mark every pixel of the track, however many values there are.
    const auto Drawn = [this](std::int32_t Max) {
        // The position stays at the minimum, 0, in each of these pictures. The thumb is therefore
        // drawn in the same place and only the ticks can differ.
        Bar->SetMax(Max);
        Bar->SetFrequency(1);
        return Slider->grab().toImage();
    };
    const QImage Few = Drawn(1000);
    const QImage Many = Drawn(100000000);
    EXPECT_EQ(Many, Few);
    // Far fewer values than pixels keep their own ticks, with gaps between them.
    EXPECT_NE(Drawn(10), Few);
    // The maximum is raised before the minimum is lowered, so the bounds never cross. Moving the
    // position to the new minimum puts the thumb back at the left end, where the reference picture
    // has it. The span, 4294967295, does not fit a signed 32-bit integer.
    Bar->SetMax(std::numeric_limits<std::int32_t>::max());
    Bar->SetMin(std::numeric_limits<std::int32_t>::min());
    Bar->SetPosition(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(Slider->grab().toImage(), Few) << "the whole 32-bit range";
}

TEST_F(TrackBarTest, VerticalBarPagesDownwardsTowardsMax)
{
    Bar->SetOrientation(trVertical);
    // The sides are exchanged so that the thumb's travel runs along the 150-pixel side.
    Bar->SetBounds(10, 10, 45, 150);
    Bar->SetPosition(5);
    const QRect Thumb = ThumbOf(Slider);
    const QPoint Below(Thumb.center().x(), Thumb.bottom() + 3);
    SendMouse(Slider, QEvent::MouseButtonPress, Below, Qt::LeftButton, Qt::LeftButton);
    SendMouse(Slider, QEvent::MouseButtonRelease, Below, Qt::LeftButton, Qt::NoButton);
    SendKey(Slider, Qt::Key_Up);
    // The click below the thumb pages from 5 to 7, and Up then steps back to 6, because the
    // minimum is at the top.
    EXPECT_EQ(Seen, (std::vector<std::int32_t> { 7, 6 }));
}

// One text serves as both input and expected output, so it has to list properties in the order the
// writer uses. In the second bar Max comes before Position, so 33 is already inside the range when
// it is read.
TEST(TrackBar, ReadsTheStoredFormAndWritesItBackUnchanged)
{
    // Clock6HoursLength of the demonstration, and one with values of its own.
    const std::string Text
        = test::StoredForm({ .Name = "TrackBarForm" }, R"(  object Clock6HoursLength: TTrackBar
    Left = 324
    Top = 112
    Width = 150
    Height = 41
    Hint = 'Adjust hour hand length'
    Orientation = trHorizontal
    ParentShowHint = False
    Frequency = 1
    Position = 0
    SelEnd = 0
    SelStart = 0
    ShowHint = True
    TabOrder = 0
    TickMarks = tmBottomRight
    TickStyle = tsAuto
    OnChange = Clock6HoursLengthChange
  end
  object Other: TTrackBar
    Left = 8
    Top = 8
    Width = 45
    Height = 150
    Enabled = False
    LineSize = 3
    Max = 40
    Min = 4
    Orientation = trVertical
    PageSize = 8
    Frequency = 4
    Position = 33
    SelEnd = 20
    SelStart = 10
    TabOrder = 1
    TabStop = False
    TickMarks = tmBoth
    TickStyle = tsManual
  end
)");
    test::TRecordingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    EXPECT_EQ(WriteComponentRes(Form), Text);

    auto* Bar = dynamic_cast<TTrackBar*>(Form.FindComponent("Clock6HoursLength"));
    ASSERT_NE(Bar, nullptr);
    // The text gives this bar no Max, so the value is the default of a new bar.
    EXPECT_EQ(Bar->Max(), 10);
    EXPECT_TRUE(Bar->ShowHint());
    auto* Other = dynamic_cast<TTrackBar*>(Form.FindComponent("Other"));
    ASSERT_NE(Other, nullptr);
    EXPECT_EQ(Other->Min(), 4);
    EXPECT_EQ(Other->Max(), 40);
    EXPECT_EQ(Other->Position(), 33);
    EXPECT_EQ(Other->SelStart(), 10);
    EXPECT_EQ(Other->SelEnd(), 20);
    EXPECT_EQ(SliderOf(*Other)->value(), 33);
    EXPECT_TRUE(Form.Calls.empty()) << "reading raises no OnChange";

    // The handler bound by name hears the user.
    SendKey(SliderOf(*Bar), Qt::Key_End);
    // End takes the bar from 0 to 10 and must give one call, recorded as the stored handler's name
    // with the bar as sender.
    EXPECT_EQ(Form.Calls, (test::THandlerCalls { { "Clock6HoursLengthChange", Bar } }));
    EXPECT_EQ(Bar->Position(), 10);
}
