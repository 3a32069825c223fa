// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A clock to a screen reader: a clock, named by its hint or else its name, whose value is the
// time its hands show, told at most once a minute as it runs unless the program asks for more.

#include "ClockFixture.h"

#include "private/ControlImpl.h"

#include <QAccessible>
#include <QWidget>

using namespace pendrax;

namespace {

QAccessibleInterface* InterfaceOf(const TControl& Control)
{
    QWidget* W = ImplOf(Control)->Widget.data();
    return W ? QAccessible::queryAccessibleInterface(W) : nullptr;
}

class ClockAccessibilityTest : public ClockTest {
protected:
    void SetUp() override
    {
        ClockTest::SetUp();
        Form->SetClientSize(300, 300);
        Form->Show();
    }
    test::TScopedClock Time { At(10, 8, 37) };
};

} // namespace

TEST_F(ClockAccessibilityTest, AClockIsALabelNamedByItsHintShowingItsTimeAsText)
{
    TProbeClock* Clock = NewClock("Pendrax1");
    Clock->UpdateClock();
    QAccessibleInterface* I = InterfaceOf(*Clock);
    ASSERT_NE(I, nullptr);
    // Qt gives its clock role no AT-SPI role; a label is read.
    EXPECT_EQ(I->role(), QAccessible::StaticText);
    EXPECT_EQ(I->text(QAccessible::Name), "Clock");
    EXPECT_EQ(I->text(QAccessible::Value), "10:08:37");
    ASSERT_NE(I->textInterface(), nullptr);
    EXPECT_EQ(I->textInterface()->text(0, -1), "10:08:37");
    EXPECT_EQ(I->textInterface()->characterCount(), 8);
    EXPECT_EQ(I->textInterface()->text(3, 5), "08");
    EXPECT_TRUE(I->state().readOnly);

    Clock->SetHint("The time in Tokyo|Nine hours ahead");
    EXPECT_EQ(I->text(QAccessible::Name), "The time in Tokyo");
    EXPECT_EQ(I->text(QAccessible::Description), "The time in Tokyo");

    // The dial shows twelve hours.
    Time.Set(At(22, 59, 1));
    Clock->UpdateClock();
    EXPECT_EQ(I->text(QAccessible::Value), "10:59:01");
    EXPECT_EQ(I->textInterface()->text(0, -1), "10:59:01");
}

TEST_F(ClockAccessibilityTest, ATimerOrChessClockTellsTheTimeItShows)
{
    // A timer: a slave whose offset takes the start away.
    TProbeClock* Timer = NewClock("Pendrax7");
    Timer->SetClockMode(cmSlave);
    Timer->SetOffset(-Now());
    Timer->UpdateClock();
    EXPECT_EQ(InterfaceOf(*Timer)->text(QAccessible::Value), "00:00:00");
    Time.AdvanceMs(65 * 1000);
    Timer->UpdateClock();
    EXPECT_EQ(InterfaceOf(*Timer)->text(QAccessible::Value), "00:01:05");

    // A clock set by its program.
    TProbeClock* Chess = NewClock("Pendrax15");
    Chess->SetClockMode(cmManual);
    Chess->SetTime({ 0, 5, 7 });
    Chess->UpdateClock();
    EXPECT_EQ(InterfaceOf(*Chess)->text(QAccessible::Value), "00:05:07");
}

TEST_F(ClockAccessibilityTest, ARunningClockTellsItsTimeAtMostOnceAMinute)
{
    TProbeClock* Clock = NewClock("Pendrax1");
    test::TScopedAccessibleValueEvents Events;
    // Three minutes of ticks, one a second.
    for (int Second = 0; Second <= 180; ++Second) {
        Clock->TimerTick(Clock->Timer());
        Time.AdvanceMs(1000);
    }
    EXPECT_EQ(Events.Values,
        (std::vector<std::string> { "10:08:37", "10:09:37", "10:10:37", "10:11:37" }));

    // A program that asks for every change gets every change.
    Events.Values.clear();
    Clock->SetAccessibleValueInterval(0);
    for (int Second = 0; Second < 3; ++Second) {
        Clock->TimerTick(Clock->Timer());
        Time.AdvanceMs(1000);
    }
    EXPECT_EQ(Events.Values, (std::vector<std::string> { "10:11:38", "10:11:39", "10:11:40" }));
}
