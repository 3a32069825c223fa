#include "ClockFixture.h"

#include <cmath>
#include <limits>

using namespace pendrax;

namespace {

TEST_F(ClockTest, ANewClockRunsOnItsOwnOneSecondTimer)
{
    int Ticks = 0;
    auto* Clock = NewClock("Pendrax1");
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { ++Ticks; }));
    EXPECT_EQ(Clock->ClockMode(), cmNormal);
    EXPECT_EQ(Clock->RefreshInterval(), rr1second);
    EXPECT_EQ(Clock->Offset(), 0.0);
    ASSERT_NE(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->Timer()->Interval(), 1000u);
    EXPECT_TRUE(Clock->Timer()->Enabled());
    EXPECT_EQ(Clock->Timer()->Owner(), Clock);
    EXPECT_EQ(Ticks, 0);
}

TEST_F(ClockTest, RefreshRatesReadBack)
{
    auto* Clock = NewClock("Pendrax1");
    struct Row {
        TRRate Rate;
        std::uint32_t Interval;
        TRRate ReadBack;
    };
    const Row Rows[] = { { rr10ms, 10, rr10ms }, { rr100ms, 100, rr100ms }, { rr1second, 1000, rr1second },
        { rr10seconds, 10000, rr10seconds }, { rr1minute, 60000, rr1minute },
        { static_cast<TRRate>(5), 1000, rr1second }, { static_cast<TRRate>(200), 1000, rr1second } };
    for (const Row& R : Rows) {
        Clock->SetRefreshInterval(R.Rate);
        EXPECT_EQ(Clock->RefreshInterval(), R.ReadBack) << int(R.Rate);
        EXPECT_EQ(Clock->Timer()->Interval(), R.Interval) << int(R.Rate);
    }
}

TEST_F(ClockTest, ModesCreateKeepAndDestroyTheTimer)
{
    auto* Clock = NewClock("Pendrax1");
    TTimer* First = Clock->Timer();
    Clock->SetClockMode(cmMaster);
    EXPECT_EQ(Clock->Timer(), First) << "normal to master keeps the running timer";
    Clock->SetClockMode(cmMaster);
    EXPECT_EQ(Clock->Timer(), First) << "writing the current mode again changes nothing";
    const int Owned = Clock->ComponentCount();
    Clock->SetClockMode(cmSlave);
    EXPECT_EQ(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->ComponentCount(), Owned - 1) << "the timer is destroyed, not only stopped";
    Clock->SetClockMode(cmManual);
    EXPECT_EQ(Clock->Timer(), nullptr);
    Clock->SetRefreshInterval(rr100ms); // stored only: there is no timer
    EXPECT_EQ(Clock->RefreshInterval(), rr100ms);
    Clock->SetClockMode(cmNormal);
    ASSERT_NE(Clock->Timer(), nullptr);
    EXPECT_EQ(Clock->Timer()->Interval(), 100u);
    EXPECT_TRUE(Clock->Timer()->Enabled());

    // A mode outside the four is stored and leaves the timer alone.
    TTimer* Kept = Clock->Timer();
    Clock->SetClockMode(static_cast<TClockMode>(7));
    EXPECT_EQ(static_cast<int>(Clock->ClockMode()), 7);
    EXPECT_EQ(Clock->Timer(), Kept);
    Clock->SetClockMode(cmManual);
    Clock->SetClockMode(static_cast<TClockMode>(9));
    EXPECT_EQ(Clock->Timer(), nullptr);
}

// A form with a master and clocks of every mode; each records its refreshes into one list.
class MasterTest : public ClockTest {
protected:
    TProbeClock* Add(const std::string& Name, TClockMode Mode, TComponent* Owner = nullptr)
    {
        auto* Clock = NewClock(Name, 105, 105, Owner);
        Clock->SetClockMode(Mode);
        Clock->SetOnClockTick(TNotifyEvent([this, Name](TObject*) { Refreshed.push_back(Name); }));
        return Clock;
    }
    std::vector<std::string> Refreshed;
};

TEST_F(MasterTest, AMasterRefreshesItselfThenEachSlaveOfItsOwnerOnceInOrder)
{
    Add("Slave1", cmSlave);
    auto* Master = Add("Master", cmMaster);
    Add("Normal", cmNormal);
    Add("Slave2", cmSlave);
    Add("Manual", cmManual);
    TComponent OtherOwner(nullptr);
    Add("Stranger", cmSlave, &OtherOwner); // on the same window, owned elsewhere
    Add("Slave3", cmSlave);
    Master->Timer()->Tick();
    const std::vector<std::string> Expected = { "Master", "Slave1", "Slave2", "Slave3" };
    EXPECT_EQ(Refreshed, Expected);
    OtherOwner.DestroyComponents();
}

TEST_F(MasterTest, SlavesFollowEveryMasterAndNoneWithoutOne)
{
    auto* Slave = Add("Slave", cmSlave);
    const int Before = Slave->SecondHand()->Position();
    Application->ProcessMessages();
    EXPECT_TRUE(Refreshed.empty()) << "a slave never moves by itself";
    auto* A = Add("A", cmMaster);
    auto* B = Add("B", cmMaster);
    Time.AdvanceMs(3 * 1000.0);
    A->Timer()->Tick();
    B->Timer()->Tick();
    EXPECT_EQ(std::count(Refreshed.begin(), Refreshed.end(), "Slave"), 2);
    EXPECT_EQ(Slave->SecondHand()->Position(), (Before + 3) % 60);
}

TEST_F(MasterTest, InTheDesignerAMasterMovesButItsSlavesDoNot)
{
    Add("Slave", cmSlave);
    auto* Master = Add("Master", cmMaster);
    Master->SetDesigning(true);
    Master->Timer()->Tick();
    EXPECT_EQ(Refreshed, std::vector<std::string> { "Master" });
}

TEST(MasterWithoutOwner, TicksWithoutFailing)
{
    test::TScopedClock Time(At(9, 0, 0));
    auto Form = std::make_unique<TForm>(Application);
    TPendrax Clock(nullptr);
    Clock.SetParent(Form.get());
    Clock.SetClockMode(cmMaster);
    Time.AdvanceMs(61 * 1000.0);
    Clock.Timer()->Tick();
    EXPECT_EQ(Clock.MinuteHand()->Position(), 1);
    Clock.SetParent(nullptr);
}

TEST_F(ClockTest, TheTickEventComesFirstAndSeesThePreviousTime)
{
    auto* Clock = NewClock("Pendrax1");
    TClockTime Seen {};
    TObject* SeenSender = nullptr;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject* Sender) {
        SeenSender = Sender;
        Seen = Clock->GetTime();
        Clock->SetFace_Color(clAqua); // takes effect in this same refresh
        Clock->SetOffset(1.0 / 24);
    }));
    Time.Set(At(16, 10, 30));
    Clock->Timer()->Tick();
    EXPECT_EQ(SeenSender, Clock);
    EXPECT_EQ(Seen.Hour, 3);
    EXPECT_EQ(Seen.Minute, 42);
    EXPECT_EQ(Seen.Second, 7);
    EXPECT_EQ(Clock->BitmapCanvas()->Pixels(1, 1), clAqua);
    const TClockTime Now = Clock->GetTime();
    EXPECT_EQ(Now.Hour, 5) << "17:10:30 with the offset written by the handler";
    EXPECT_EQ(Now.Minute, 10);
    EXPECT_EQ(Now.Second, 30);
}

TEST_F(ClockTest, AHandlerMayStopTheMastersWalk)
{
    auto* Slave = NewClock("Slave");
    Slave->SetClockMode(cmSlave);
    int SlaveTicks = 0;
    Slave->SetOnClockTick(TNotifyEvent([&](TObject*) { ++SlaveTicks; }));
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    Master->SetOnClockTick(TNotifyEvent([&](TObject*) { Master->SetClockMode(cmNormal); }));
    Master->Timer()->Tick();
    EXPECT_EQ(SlaveTicks, 0) << "the mode is read again after the refresh";
}

TEST_F(ClockTest, AnExceptionInTheTickEventLeavesTheClockUnmovedAndIsReported)
{
    test::TScopedExceptionCatcher Reports;
    auto* Slave = NewClock("Slave");
    Slave->SetClockMode(cmSlave);
    int SlaveTicks = 0;
    Slave->SetOnClockTick(TNotifyEvent([&](TObject*) { ++SlaveTicks; }));
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    Master->SetOnClockTick(TNotifyEvent([](TObject*) { throw EConvertError("tick failed"); }));
    Time.AdvanceMs(5 * 1000.0);
    for (int I = 0; I < 3; ++I)
        Master->Timer()->Tick();
    EXPECT_EQ(Reports.Messages(), std::vector<std::string>(3, "tick failed"));
    EXPECT_EQ(Master->SecondHand()->Position(), 7) << "the hands did not move";
    EXPECT_EQ(SlaveTicks, 0) << "the walk over the slaves is skipped";
    EXPECT_TRUE(Master->Timer()->Enabled());
    EXPECT_TRUE(Master->Timer()->Running());
}

TEST_F(ClockTest, OffsetComparesFirstAndRepaintsWithoutReadingTheTime)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->Paints = 0;
    Clock->SetOffset(0);
    EXPECT_EQ(Clock->Paints, 0);
    Clock->SetOffset(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Clock->Paints, 0);
    EXPECT_EQ(Clock->Offset(), 0.0) << "NaN is never stored";
    Time.AdvanceMs(3600 * 1000.0);
    Clock->SetOffset(1.0 / 24);
    EXPECT_EQ(Clock->Paints, 1);
    EXPECT_EQ(Clock->GetTime().Hour, 3) << "the hands stay until the next refresh";
    Clock->Timer()->Tick();
    EXPECT_EQ(Clock->GetTime().Hour, 5) << "16:42 plus one hour";
}

TEST_F(ClockTest, ACountingClockStartsFromZero)
{
    auto* Master = NewClock("Master");
    Master->SetClockMode(cmMaster);
    auto* Counter = NewClock("Counter");
    Counter->SetClockMode(cmSlave);
    Counter->SetOffset(-Now());
    Counter->UpdateClock();
    TClockTime T = Counter->GetTime();
    EXPECT_EQ(T.Hour * 3600 + T.Minute * 60 + T.Second, 0);
    Time.AdvanceMs(65.4 * 1000.0);
    Master->Timer()->Tick();
    T = Counter->GetTime();
    EXPECT_EQ(T.Minute, 1);
    EXPECT_EQ(T.Second, 5);
    Counter->SetClockMode(cmManual); // frozen
    Time.AdvanceMs(10 * 1000.0);
    Master->Timer()->Tick();
    EXPECT_EQ(Counter->GetTime().Second, 5);
}

TEST_F(ClockTest, AManualClockShowsItsOffsetNever)
{
    auto* Clock = NewClock("Pendrax1");
    Clock->SetClockMode(cmManual);
    Clock->SetTime({ 8, 20, 0 });
    Clock->SetOffset(0.25);
    Clock->UpdateClock();
    EXPECT_EQ(Clock->GetTime().Hour, 8);
}

// The one test on real timers: a normal clock on the event loop really moves.
TEST(RealTimers, ANormalClockTicksOnTheEventLoop)
{
    auto Form = std::make_unique<TForm>(Application);
    auto* Clock = new TPendrax(Form.get());
    Clock->SetParent(Form.get());
    Clock->SetRefreshInterval(rr10ms);
    int Ticks = 0;
    Clock->SetOnClockTick(TNotifyEvent([&](TObject*) { ++Ticks; }));
    for (int Round = 0; Round < 200 && Ticks < 3; ++Round)
        Application->RunFor(10);
    EXPECT_GE(Ticks, 3);
}

} // namespace
