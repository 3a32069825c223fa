// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The way from a tick to the screen: a master and its slaves reach the window in one paint of
// it, and nothing beneath a clock is painted first, since its whole opaque bitmap covers it.

#include "ClockFixture.h"
#include "ControlPixels.h"

#include <pendrax/vcl/ComCtrls.h>

#include "private/CanvasImpl.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <map>
#include <vector>

namespace {

// Counts the events of each type each watched widget receives.
class TEventCounter final : public QObject {
public:
    void Watch(QWidget* W) { W->installEventFilter(this); }
    int Count(QWidget* W, QEvent::Type Type) const
    {
        const auto It = FCounts.find({ W, Type });
        return It == FCounts.end() ? 0 : It->second;
    }
    void Reset() { FCounts.clear(); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        ++FCounts[{ Watched, Event->type() }];
        return false;
    }

private:
    std::map<std::pair<QObject*, QEvent::Type>, int> FCounts;
};

TEST_F(ClockTest, ATickOfAMasterAndItsSlavesReachesTheWindowInOnePaintOverNothingElse)
{
    Form->SetBounds(0, 0, 400, 260);
    std::vector<TProbeClock*> Clocks { NewClock("Master") };
    Clocks[0]->SetClockMode(cmMaster);
    Clocks[0]->Timer()->SetEnabled(false); // the test gives the ticks
    for (const auto& [Name, X, Y] :
        { std::tuple { "Slave1", 120, 0 }, { "Slave2", 240, 0 }, { "Slave3", 0, 120 } }) {
        TProbeClock* Slave = NewClock(Name);
        Slave->SetBounds(X, Y, 105, 105);
        Slave->SetClockMode(cmSlave);
        Clocks.push_back(Slave);
    }
    Form->Show();
    Application->ProcessMessages();

    TEventCounter Events;
    QWidget* Window = ImplOf(*Form)->Widget;
    Events.Watch(Window);
    for (TProbeClock* Clock : Clocks)
        Events.Watch(ImplOf(*Clock)->Widget);
    for (int Tick = 1; Tick <= 3; ++Tick) {
        Time.Set(At(4, 10, 2 * Tick));
        Clocks[0]->TimerTick(Clocks[0]->Timer());
        // The event loop's own turn, as it comes after a tick.
        QCoreApplication::processEvents();
        EXPECT_EQ(Events.Count(Window, QEvent::UpdateRequest), Tick) << "one flush per tick";
        EXPECT_EQ(Events.Count(Window, QEvent::Paint), 0) << "the form beneath the clocks";
        for (TProbeClock* Clock : Clocks)
            EXPECT_EQ(Events.Count(ImplOf(*Clock)->Widget, QEvent::Paint), Tick) << Clock->Name();
    }
    // That one flush brought every clock's new dial to the screen.
    for (TProbeClock* Clock : Clocks) {
        EXPECT_EQ(Clock->AccessibleValue(), "04:10:06") << Clock->Name();
        EXPECT_EQ(
            test::PixelsDifferingOnScreen(*Clock, test::PixelsOf(*Clock->BitmapCanvas(), 105, 105)),
            0)
            << Clock->Name();
    }
}

// A form of 300 x 250 with a page control of two pages, "First" and "Second".
std::vector<TTabSheet*> TwoPages(TForm& Form)
{
    Form.SetBounds(0, 0, 300, 250);
    auto* Pages = new TPageControl(&Form);
    Pages->SetParent(&Form);
    Pages->SetBounds(0, 0, 300, 250);
    std::vector<TTabSheet*> Sheets;
    for (const char* Caption : { "First", "Second" }) {
        auto* Sheet = new TTabSheet(&Form);
        Sheet->SetCaption(Caption);
        Sheet->SetPageControl(Pages);
        Sheets.push_back(Sheet);
    }
    return Sheets;
}

// A tick puts on the screen only a block around what differs from the last dial (the second
// hand's old and new places), and after it the screen shows the whole new dial.
TEST_F(ClockTest, ATickRepaintsOnlyWhereTheDialChanged)
{
    Form->SetBounds(0, 0, 300, 250);
    TProbeClock* Clock = NewClock("Clock");
    Clock->SetBounds(10, 10, 150, 150);
    Clock->SetClockMode(cmMaster);
    Clock->Timer()->SetEnabled(false); // the test gives the ticks
    Form->Show();
    Time.Set(At(4, 10, 0));
    Clock->TimerTick(Clock->Timer());
    Application->ProcessMessages();
    test::TPaintAreas Paints(ImplOf(*Clock)->Widget);

    const struct {
        TDateTime Time;
        bool Moves; // whether any hand moves
        bool AllOver; // whether the change may reach over the whole dial
    } Steps[] = {
        { At(4, 10, 1), true, false }, // the second hand
        { At(4, 10, 1), false, false }, // nothing
        { At(4, 10, 30), true, false }, // the second hand across the dial
        { At(10, 45, 50), true, true }, // every hand
    };
    for (const auto& Step : Steps) {
        SCOPED_TRACE("from " + Clock->AccessibleValue());
        const QImage Before = test::PixelsOf(*Clock->BitmapCanvas(), 150, 150);
        Paints.Areas.clear();
        Time.Set(Step.Time);
        Clock->TimerTick(Clock->Timer());
        QCoreApplication::processEvents();
        const QImage After = test::PixelsOf(*Clock->BitmapCanvas(), 150, 150);

        QRect Changed;
        for (int Y = 0; Y < 150; ++Y)
            for (int X = 0; X < 150; ++X)
                if (Before.pixel(X, Y) != After.pixel(X, Y)) Changed |= QRect(X, Y, 1, 1);
        ASSERT_EQ(!Changed.isEmpty(), Step.Moves);
        if (!Step.Moves) {
            EXPECT_TRUE(Paints.Areas.empty()) << "nothing to bring to the screen";
            continue;
        }
        ASSERT_EQ(Paints.Areas.size(), 1u);
        const QRect Painted = Paints.Areas[0];
        EXPECT_TRUE(Painted.contains(Changed)) << "every changed pixel is painted";
        if (!Step.AllOver) {
            EXPECT_LT(Painted.width() * Painted.height(), 150 * 150 / 3)
                << "only around the hand that moved";
        }

        EXPECT_EQ(test::PixelsDifferingOnScreen(*Clock, After), 0)
            << "the screen shows the new dial";
    }
}

// A slave on a page never shown keeps no screen copy, only its bitmap, which each tick brings
// up to date; the moment its page is shown it is on the screen at the time of the last tick.
TEST_F(ClockTest, ASlaveOnAPageNotShownYetAppearsAtTheTimeOfTheLastTick)
{
    const std::vector<TTabSheet*> Sheets = TwoPages(*Form);
    TPageControl* Pages = Sheets[0]->PageControl();
    Pages->SetActivePage(Sheets[0]);
    TProbeClock* Master = NewClock("Master");
    Master->SetParent(Sheets[0]);
    Master->SetClockMode(cmMaster);
    Master->Timer()->SetEnabled(false); // the test gives the ticks
    auto* Slave = new TProbeClock(Form.get()); // straight onto the page, as a stored form does
    Slave->SetName("Slave");
    Slave->SetParent(Sheets[1]);
    Slave->SetBounds(20, 10, 105, 105);
    Slave->SetClockMode(cmSlave);
    Form->Show();
    Application->ProcessMessages();

    for (const TDateTime T : { At(3, 30, 0), At(9, 51, 44) }) {
        Time.Set(T);
        Master->TimerTick(Master->Timer());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:44");
    EXPECT_FALSE(ImplOf(*Slave)->HasWidget()) << "its page was never shown";
    EXPECT_LE(ImplOf(*Slave)->Surface.width() * ImplOf(*Slave)->Surface.height(), 1)
        << "no screen copy kept for it";

    Pages->SetActivePage(Sheets[1]);
    Application->ProcessMessages();
    EXPECT_EQ(
        test::PixelsDifferingOnScreen(*Slave, test::PixelsOf(*Slave->BitmapCanvas(), 105, 105)), 0);
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:44");
}

// A clock whose page leaves the screen gives up its screen copy and the spare pixels it passes
// back and forth with it: only its bitmap stays, and each tick keeps that current. When the
// page comes back the clock is on the screen at the time of the last tick, and it passes two
// buffers back and forth again.
TEST_F(ClockTest, AClockOnAPageHiddenAgainKeepsOnlyItsBitmapUntilShown)
{
    const std::vector<TTabSheet*> Sheets = TwoPages(*Form);
    TPageControl* Pages = Sheets[0]->PageControl();
    TProbeClock* Master = NewClock("Master");
    Master->SetParent(Sheets[0]);
    Master->SetClockMode(cmMaster);
    Master->Timer()->SetEnabled(false); // the test gives the ticks
    auto* Slave = new TProbeClock(Form.get());
    Slave->SetName("Slave");
    Slave->SetParent(Sheets[1]);
    Slave->SetBounds(20, 10, 120, 110);
    Slave->SetClockMode(cmSlave);
    Pages->SetActivePage(Sheets[1]);
    Form->Show();
    Application->ProcessMessages();
    const auto Tick = [&](TDateTime T) {
        Time.Set(T);
        Master->TimerTick(Master->Timer());
        QCoreApplication::processEvents();
    };
    const auto Spare
        = [&] { return TCanvasImpl::Of(*Slave->BitmapCanvas()).SparePixels.isNull() ? 0 : 1; };
    const auto SurfacePixels
        = [&] { return ImplOf(*Slave)->Surface.width() * ImplOf(*Slave)->Surface.height(); };
    const auto OnScreenDiffers = [&] {
        return test::PixelsDifferingOnScreen(
            *Slave, test::PixelsOf(*Slave->BitmapCanvas(), 120, 110));
    };
    Tick(At(3, 30, 0));
    Tick(At(3, 30, 1));
    ASSERT_EQ(SurfacePixels(), 120 * 110);
    ASSERT_EQ(Spare(), 1) << "a clock on the screen passes two buffers back and forth";
    ASSERT_EQ(OnScreenDiffers(), 0);

    Pages->SetActivePage(Sheets[0]);
    Application->ProcessMessages();
    EXPECT_TRUE(ImplOf(*Slave)->Surface.isNull()) << "its screen copy is given up";
    for (const TDateTime T : { At(9, 51, 43), At(9, 51, 44) }) {
        Tick(T);
        EXPECT_EQ(Spare(), 0) << "nor does it keep a spare";
        EXPECT_LE(SurfacePixels(), 1);
    }
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:44");
    EXPECT_EQ(Slave->FBitmap->Width(), 120) << "the bitmap stays as it is";
    EXPECT_EQ(Slave->FBitmap->Height(), 110);
    const int PaintsBefore = Slave->Paints;

    Pages->SetActivePage(Sheets[1]);
    Application->ProcessMessages();
    EXPECT_EQ(Slave->Paints, PaintsBefore + 1) << "painted anew when it appears";
    EXPECT_EQ(SurfacePixels(), 120 * 110);
    EXPECT_EQ(OnScreenDiffers(), 0);
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:44");
    Tick(At(9, 51, 45));
    Tick(At(9, 51, 46));
    EXPECT_EQ(Spare(), 1);
    EXPECT_EQ(OnScreenDiffers(), 0);
    EXPECT_EQ(Slave->AccessibleValue(), "09:51:46");
}

} // namespace
