// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// ClockWidget inside a plain Qt program: layout and size, ticks on a controlled clock, the
// ticked signal, exceptions in a tick, the convenience properties, and a host left as it was.

#include <pendrax/ClockWidget.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QMainWindow>
#include <QPalette>
#include <QStyle>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Runs clock widgets in the grid of a plain main window while the library's time source answers
// the fixture's Time member. A test moves time by assigning Time, then calls Tick() on the clock's
// timer to make the clock read it, so results do not depend on real time passing. Layout and
// painting need Qt's events delivered, which is why Show and each later resize end in
// processEvents. The time source, exception handler and message box hook are shared by the whole
// process, so TearDown puts them back after every test.
TDateTime At(int H, int M, int S)
{
    return EncodeDate(2026, 12, 15)
        + EncodeTime(std::uint16_t(H), std::uint16_t(M), std::uint16_t(S), 0);
}

class ClockWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source captures the fixture, so it must be removed before the fixture dies; TearDown
        // does that.
        SetTimeSource([this] { return Time; });
        Window = std::make_unique<QMainWindow>();
        // Made without a parent: setCentralWidget hands it to the window, which deletes it with
        // everything laid out in it.
        auto* Central = new QWidget;
        Grid = new QGridLayout(Central);
        Window->setCentralWidget(Central);
    }
    void TearDown() override
    {
        // The window goes first, so that its clocks are destroyed while the time source they read
        // is still in place.
        Window.reset();
        SetTimeSource({});
        // Handlers set by a test capture locals of its body, which are gone by now; left in place,
        // they would write to dead vectors in a later test.
        Application->OnException = {};
        Application->SetMessageBoxHook({});
    }
    ClockWidget* AddClock(int Row, int Column)
    {
        // No parent is needed: the grid already belongs to the central widget, and addWidget
        // reparents the clock to it.
        auto* W = new ClockWidget;
        Grid->addWidget(W, Row, Column);
        return W;
    }
    void Show()
    {
        Window->show();
        QApplication::processEvents();
    }

    // Read afresh at each request for the time, so an assignment takes effect at the next tick.
    TDateTime Time = At(3, 0, 0);
    std::unique_ptr<QMainWindow> Window;
    QGridLayout* Grid = nullptr;
};

TEST_F(ClockWidgetTest, TakesItsSizeHintFromTheClockAndTheClockFollowsTheLayout)
{
    ClockWidget* A = AddClock(0, 0);
    ClockWidget* B = AddClock(0, 1);
    EXPECT_EQ(A->sizeHint(), QSize(105, 105));
    Show();
    Window->resize(600, 300);
    QApplication::processEvents();
    // Two columns share 600 pixels, so each gets close to 300 less margins and spacing, well over
    // 200.
    for (ClockWidget* W : { A, B }) {
        EXPECT_GT(W->width(), 200);
        EXPECT_EQ(W->clock()->Width(), W->width());
        EXPECT_EQ(W->clock()->Height(), W->height());
    }
    Window->resize(300, 200);
    QApplication::processEvents();
    EXPECT_EQ(A->clock()->Width(), A->width());
    // Half of 300 less margins and spacing is under 150, so the clock must shrink as well as grow.
    EXPECT_LT(A->width(), 150);
}

TEST_F(ClockWidgetTest, TicksOnItsOwnTimerAndSignalsAfterOnClockTickAndTheHands)
{
    ClockWidget* W = AddClock(0, 0);
    Show();
    std::vector<std::string> Order;
    W->clock()->SetOnClockTick(TNotifyEvent([&](TObject*) { Order.push_back("OnClockTick"); }));
    QObject::connect(W, &ClockWidget::ticked, [&] {
        const TClockTime T = W->clock()->GetTime();
        Order.push_back("ticked " + std::to_string(T.Hour) + ":" + std::to_string(T.Minute) + ":"
            + std::to_string(T.Second));
    });
    // Ticks below are called directly and no events are processed between them, so Order holds
    // these two alone.
    EXPECT_TRUE(W->clock()->Timer()->Running());
    Time = At(10, 8, 37);
    W->clock()->Timer()->Tick();
    Time = At(10, 8, 38);
    W->clock()->Timer()->Tick();
    // The time in each entry is the new one, which proves the hands had moved before the signal
    // went out.
    EXPECT_EQ(Order,
        (std::vector<std::string> {
            "OnClockTick", "ticked 10:8:37", "OnClockTick", "ticked 10:8:38" }));
}

TEST_F(ClockWidgetTest, DrawsTheHandsWhereTheTimeSays)
{
    ClockWidget* W = AddClock(0, 0);
    // The probes below compare pixels with this exact colour, so the face needs one that the hands
    // do not use.
    const QColor Face(0, 128, 0);
    W->setFaceColor(Face);
    W->setMode(ClockWidget::ManualMode);
    Show();
    Window->resize(400, 400);
    QApplication::processEvents();
    W->showTime(QTime(3, 0, 0)); // hour hand to the right, minute and second hands up
    QApplication::processEvents();
    const QImage Shot = W->grab().toImage();
    // Probe points are fractions of the picture's own size, so they hold whatever size the layout
    // gives.
    const int Cx = Shot.width() / 2, Cy = Shot.height() / 2;
    const int R = std::min(Shot.width(), Shot.height()) / 2;
    // Something other than the face within two pixels of (X, Y).
    auto Drawn = [&](int X, int Y) {
        for (int Dy = -2; Dy <= 2; ++Dy)
            for (int Dx = -2; Dx <= 2; ++Dx)
                if (QColor(Shot.pixel(X + Dx, Y + Dy)) != Face) return true;
        return false;
    };
    EXPECT_TRUE(Drawn(Cx + R / 4, Cy)) << "hour hand";
    EXPECT_TRUE(Drawn(Cx, Cy - R / 2)) << "minute hand";
    // Left, below and lower left must be bare face; a mirrored or wrongly turned hand would cross
    // one of them.
    EXPECT_FALSE(Drawn(Cx - R / 3, Cy));
    EXPECT_FALSE(Drawn(Cx, Cy + R / 3));
    EXPECT_FALSE(Drawn(Cx - R / 3, Cy + R / 3));
}

TEST_F(ClockWidgetTest, AnExceptionInATickReachesTheApplicationsHandling)
{
    ClockWidget* W = AddClock(0, 0);
    Show();
    int Signals = 0;
    QObject::connect(W, &ClockWidget::ticked, [&] { ++Signals; });
    W->clock()->SetOnClockTick(TNotifyEvent([](TObject*) { throw EInvalidOperation("Boom"); }));

    std::vector<std::string> Reported;
    Application->OnException
        = TExceptionEvent([&](TObject*, const Exception& E) { Reported.push_back(E.Message()); });
    // The exception must not leave Tick(), or the test itself would fail here.
    W->clock()->Timer()->Tick();
    EXPECT_EQ(Reported, std::vector<std::string> { "Boom" });

    // With no handler of the program's, the standard error box.
    Application->OnException = {};
    std::vector<std::string> Boxes;
    Application->SetMessageBoxHook(
        [&](const std::string& Text, const std::string&, std::uint32_t Flags) {
            Boxes.push_back(Text);
            EXPECT_EQ(Flags & MB_ICONERROR, MB_ICONERROR);
            return IDOK;
        });
    W->clock()->Timer()->Tick();
    // The box adds a full stop to the message, while OnException above gets it as thrown.
    EXPECT_EQ(Boxes, std::vector<std::string> { "Boom." });
    // A tick whose handler throws sends no signal, in either way of reporting.
    EXPECT_EQ(Signals, 0);
    EXPECT_TRUE(W->clock()->Timer()->Running());
}

TEST_F(ClockWidgetTest, PropertiesReachTheClock)
{
    ClockWidget* W = AddClock(0, 0);
    Show();
    W->setFaceColor(QColor(255, 0, 0));
    EXPECT_EQ(W->clock()->Face_Color(), clRed);
    EXPECT_EQ(W->faceColor(), QColor(255, 0, 0));
    W->setNumerals(true);
    EXPECT_EQ(W->clock()->Bezel()->Style(), bnArabic);
    EXPECT_TRUE(W->numerals());
    W->setRefreshRate(ClockWidget::EveryMinute);
    EXPECT_EQ(W->clock()->RefreshInterval(), rr1minute);
    // The widget counts milliseconds and the clock days: 32,400,000 ms is 9 hours, or 0.375 of a
    // day.
    W->setOffset(9 * 3600 * 1000);
    EXPECT_DOUBLE_EQ(W->clock()->Offset(), 9.0 / 24);
    EXPECT_EQ(W->offset(), 9 * 3600 * 1000);
    W->setMode(ClockWidget::ManualMode);
    EXPECT_EQ(W->mode(), ClockWidget::ManualMode);
    int Signals = 0;
    QObject::connect(W, &ClockWidget::ticked, [&] { ++Signals; });
    W->showTime(QTime(7, 15, 30));
    EXPECT_EQ(Signals, 1);
    // The nine-hour offset is still set, yet a manual clock reads 7:15:30, not 16:15:30.
    const TClockTime T = W->clock()->GetTime();
    EXPECT_EQ(T.Hour, 7);
    EXPECT_EQ(T.Minute, 15);
    EXPECT_EQ(T.Second, 30);
}

TEST_F(ClockWidgetTest, LeavesTheHostsApplicationAsItWas)
{
    // Taken before the first clock exists, so that its construction is covered too.
    const QPalette Palette = QApplication::palette();
    const QFont Font = QApplication::font();
    const bool QuitOnLastWindow = QApplication::quitOnLastWindowClosed();
    const QString Style = QApplication::style()->objectName();
    ClockWidget* W = AddClock(0, 0);
    W->setNumerals(true);
    Show();
    W->clock()->Timer()->Tick();
    EXPECT_EQ(QApplication::palette(), Palette);
    EXPECT_EQ(QApplication::font(), Font);
    EXPECT_EQ(QApplication::quitOnLastWindowClosed(), QuitOnLastWindow);
    EXPECT_EQ(QApplication::style()->objectName(), Style);
    EXPECT_FALSE(Application->Terminated());
}

} // namespace
