// TTimer: when it runs, ticks delivered by the message loop, exceptions in ticks, and a timer
// destroyed by its own tick. Ticks are waited for in a bounded loop of short runs, so that a
// slow machine only makes the test take longer, never fail.

#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace pendrax;

namespace {

// Runs the loop in short slices until Done says so or about five seconds have passed.
bool RunUntil(const std::function<bool()>& Done)
{
    for (int Slice = 0; Slice < 500; ++Slice) {
        if (Done()) return true;
        Application->RunFor(10);
    }
    return Done();
}

TNotifyEvent Counter(int& Count)
{
    return TNotifyEvent([&Count](TObject*) { ++Count; });
}

} // namespace

TEST(Timer, RunsWhileEnabledWithAnIntervalAndAHandler)
{
    TTimer Timer(nullptr);
    EXPECT_TRUE(Timer.Enabled());
    EXPECT_EQ(Timer.Interval(), 1000u);
    EXPECT_FALSE(Timer.Running());
    int Ticks = 0;
    Timer.SetOnTimer(Counter(Ticks));
    EXPECT_TRUE(Timer.Running());
    Timer.SetEnabled(false);
    EXPECT_FALSE(Timer.Running());
    Timer.SetEnabled(true);
    EXPECT_TRUE(Timer.Running());
    Timer.SetInterval(0);
    EXPECT_FALSE(Timer.Running());
    Timer.SetInterval(250);
    EXPECT_TRUE(Timer.Running());
    Timer.SetOnTimer(nullptr);
    EXPECT_FALSE(Timer.Running());
    EXPECT_EQ(Ticks, 0);
}

TEST(Timer, TheLoopDeliversTicks)
{
    TTimer Timer(nullptr);
    int Ticks = 0;
    TObject* Sender = nullptr;
    Timer.SetInterval(5);
    Timer.SetOnTimer(TNotifyEvent([&](TObject* S) {
        Sender = S;
        ++Ticks;
    }));
    EXPECT_TRUE(RunUntil([&] { return Ticks >= 3; }));
    EXPECT_EQ(Sender, &Timer);

    // A disabled timer delivers nothing.
    Timer.SetEnabled(false);
    const int Before = Ticks;
    Application->RunFor(30);
    EXPECT_EQ(Ticks, Before);
}

TEST(Timer, ANewIntervalRestartsThePeriod)
{
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.SetInterval(5);
    Timer.SetOnTimer(Counter(Ticks));
    ASSERT_TRUE(RunUntil([&] { return Ticks >= 1; }));
    // A minute from now, not from the last 5 ms tick: nothing comes in the next 50 ms.
    Timer.SetInterval(60000);
    const int Before = Ticks;
    Application->RunFor(50);
    EXPECT_EQ(Ticks, Before);
    EXPECT_TRUE(Timer.Running());
    Timer.SetInterval(5);
    EXPECT_TRUE(RunUntil([&] { return Ticks >= Before + 2; }));
}

TEST(Timer, AnExceptionInATickIsReportedAndTheTimerKeepsRunning)
{
    test::TScopedExceptionCatcher Catcher;
    TTimer Timer(nullptr);
    Timer.SetInterval(5);
    Timer.SetOnTimer(TNotifyEvent([](TObject*) { throw EConvertError("Tick failed"); }));
    EXPECT_TRUE(RunUntil([&] { return Catcher.Count() >= 3; }));
    EXPECT_TRUE(Timer.Running());
    EXPECT_EQ(Catcher.Messages()[0], "Tick failed");
    EXPECT_EQ(Catcher.Senders()[0], &Timer);
}

TEST(Timer, AnExceptionInATickShowsTheErrorBox)
{
    test::TScopedMessageBoxes Boxes;
    TTimer Timer(nullptr);
    Timer.SetOnTimer(TNotifyEvent([](TObject*) { throw std::runtime_error("out of range"); }));
    Timer.Tick();
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    EXPECT_EQ(Boxes.Calls()[0].Text, "out of range.");
    EXPECT_EQ(Boxes.Calls()[0].Flags, MB_OK | MB_ICONERROR);
}

TEST(Timer, TickDeliversOneTickAsTheLoopWould)
{
    TTimer Timer(nullptr);
    Timer.Tick();
    int Ticks = 0;
    Timer.SetOnTimer(Counter(Ticks));
    Timer.Tick();
    Timer.Tick();
    EXPECT_EQ(Ticks, 2);
    // A handler may replace itself.
    int Other = 0;
    Timer.SetOnTimer(TNotifyEvent([&](TObject*) {
        Timer.SetOnTimer(Counter(Other));
        ++Ticks;
    }));
    Timer.Tick();
    Timer.Tick();
    EXPECT_EQ(Ticks, 3);
    EXPECT_EQ(Other, 1);
}

TEST(Timer, TimerDestroyedByItsOwnTick)
{
    for (const bool FromLoop : { false, true }) {
        auto Owner = std::make_unique<TComponent>(nullptr);
        auto* Timer = new TTimer(Owner.get());
        int Ticks = 0;
        Timer->SetInterval(5);
        Timer->SetOnTimer(TNotifyEvent([&](TObject* Sender) {
            ++Ticks;
            delete static_cast<TTimer*>(Sender);
        }));
        if (FromLoop)
            EXPECT_TRUE(RunUntil([&] { return Ticks >= 1; }));
        else
            Timer->Tick();
        EXPECT_EQ(Owner->ComponentCount(), 0);
        Application->RunFor(30);
        EXPECT_EQ(Ticks, 1) << FromLoop;
    }
}

TEST(Timer, OwnerDestroysTheTimer)
{
    int Ticks = 0;
    {
        TComponent Owner(nullptr);
        auto* Timer = new TTimer(&Owner);
        Timer->SetInterval(5);
        Timer->SetOnTimer(Counter(Ticks));
    }
    Application->RunFor(30);
    EXPECT_EQ(Ticks, 0);
}

TEST(Timer, PublishedRowsAndDefaults)
{
    EXPECT_EQ(FindClass("TTimer"), &TTimer::StaticClass());
    const TClassInfo& Class = TTimer::StaticClass();
    TTimer Timer(nullptr);
    for (const char* Name : { "Enabled", "Interval" }) {
        const TPropInfo* Row = Class.FindProperty(Name);
        ASSERT_NE(Row, nullptr) << Name;
        ASSERT_TRUE(Row->Default.has_value()) << Name;
        EXPECT_EQ(Row->Get(Timer).Ordinal, *Row->Default) << Name;
    }
    EXPECT_EQ(*Class.FindProperty("Interval")->Default, 1000);
    const TPropInfo* OnTimer = Class.FindProperty("OnTimer");
    ASSERT_NE(OnTimer, nullptr);
    EXPECT_EQ(OnTimer->Type, &TypeInfoNotifyEvent);
    EXPECT_FALSE(OnTimer->Stored(Timer));
    Timer.SetOnTimer(TNotifyEvent([](TObject*) {}, "Clock1Tick"));
    EXPECT_TRUE(OnTimer->Stored(Timer));
    EXPECT_EQ(OnTimer->Get(Timer).String, "Clock1Tick");
}

TEST(Timer, WritingOnTimerThroughItsRowStartsTheTimer)
{
    TTimer Timer(nullptr);
    const TPropInfo* OnTimer = TTimer::StaticClass().FindProperty("OnTimer");
    int Ticks = 0;
    TPropValue Value;
    Value.Method.Name = "Tick1";
    Value.Method.Code = TNotifyEvent::Function([&](TObject*) { ++Ticks; });
    OnTimer->Set(Timer, Value);
    EXPECT_TRUE(Timer.Running());
    EXPECT_EQ(Timer.OnTimer().Name(), "Tick1");
    Timer.Tick();
    EXPECT_EQ(Ticks, 1);
    OnTimer->Set(Timer, TPropValue {});
    EXPECT_FALSE(Timer.Running());
    TPropValue Wrong;
    Wrong.Method.Name = "Wrong";
    Wrong.Method.Code = std::function<void(int)>([](int) {});
    EXPECT_THROW(OnTimer->Set(Timer, Wrong), EConvertError);
}
