// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the demonstration's pages share besides the window itself.
//
// Acting as the user on the real widgets: mouse clicks and drags and key presses are sent to a
// control's widget as the window system would deliver them, so that the widget's own handling
// (a disabled button ignoring the click, a slider paging towards the click, a time edit taking
// digits section by section) decides what happens.
//
// Looking at a clock: the image a clock composes in its off-screen bitmap, and the drawing
// operations of that bitmap's canvas while some code runs.

#include "CanvasRecording.h"
#include "DemoFixture.h"
#include "QtInput.h"

#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Controls.h>

#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace pendrax;

namespace demo_test {

inline QWidget* WidgetOf(const TControl* Control)
{
    QWidget* W = Control && ImplOf(*Control) ? ImplOf(*Control)->Widget.data() : nullptr;
    EXPECT_NE(W, nullptr) << "the control has no widget";
    return W;
}

using test::ClickAt;
using test::SendKey;
using test::SendMouse;

inline void Click(const TControl* Control)
{
    if (QWidget* W = WidgetOf(Control)) ClickAt(W, W->rect().center());
}

// Presses the left button at From, moves to To in a few steps with the button held, and
// releases it there.
inline void Drag(QWidget* W, QPoint From, QPoint To)
{
    SendMouse(W, QEvent::MouseButtonPress, From, Qt::LeftButton, Qt::LeftButton);
    constexpr int Steps = 4;
    for (int I = 1; I <= Steps; ++I)
        SendMouse(
            W, QEvent::MouseMove, From + (To - From) * I / Steps, Qt::NoButton, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, To, Qt::LeftButton, Qt::NoButton);
}

// Types the characters of Text one key at a time.
inline void TypeText(QWidget* W, const QString& Text)
{
    for (const QChar C : Text) {
        const int Key = C.isDigit() ? Qt::Key_0 + C.digitValue()
            : C == QLatin1Char(':') ? static_cast<int>(Qt::Key_Colon)
                                    : static_cast<int>(C.toUpper().unicode());
        SendKey(W, Key, Qt::NoModifier, QString(C));
    }
}

// Tabs into the widget (a time edit then selects its first field) and types Text.
inline void TabIntoAndType(QWidget* W, const QString& Text)
{
    QFocusEvent Focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(W, &Focus);
    TypeText(W, Text);
}

// Where the thumb of a slider lies now.
inline QRect SliderHandle(QSlider* S)
{
    QStyleOptionSlider Opt;
    Opt.initFrom(S);
    Opt.orientation = S->orientation();
    Opt.minimum = S->minimum();
    Opt.maximum = S->maximum();
    Opt.sliderPosition = S->sliderPosition();
    Opt.sliderValue = S->value();
    Opt.singleStep = S->singleStep();
    Opt.pageStep = S->pageStep();
    Opt.tickPosition = S->tickPosition();
    Opt.tickInterval = S->tickInterval();
    Opt.upsideDown = S->orientation() == Qt::Horizontal
        ? S->invertedAppearance() != (S->layoutDirection() == Qt::RightToLeft)
        : !S->invertedAppearance();
    Opt.subControls = QStyle::SC_All;
    return S->style()->subControlRect(QStyle::CC_Slider, &Opt, QStyle::SC_SliderHandle, S);
}

// ---- Clocks ----------------------------------------------------------------------------------

// The clock's off-screen bitmap, which holds the image of its last draw.
struct TClockView : TPendrax {
    static TBitmap* Bitmap(const TPendrax* Clock) { return (Clock->*(&TClockView::FBitmap)).get(); }
};

// A copy of the image the clock composed at its last draw.
inline QImage ClockImage(const TPendrax* Clock)
{
    return vcl_graphics::BitmapImage(*TClockView::Bitmap(Clock)).copy();
}

// The operations drawn on the clock's bitmap while Action runs.
inline std::vector<std::string> DrawnWhile(
    const TPendrax* Clock, const std::function<void()>& Action)
{
    std::vector<std::string> Log;
    TCanvas* Canvas = TClockView::Bitmap(Clock)->Canvas();
    test::TCanvasRecording Recording(Canvas, Log);
    Action();
    Recording.Stop();
    return Log;
}

// How many of the operations are calls of Name.
inline int CountOf(const std::vector<std::string>& Log, const std::string& Name)
{
    int N = 0;
    for (const auto& Op : Log)
        N += Op.rfind(Name + "(", 0) == 0;
    return N;
}

// TColor is red + 256 green + 65536 blue.
inline QColor QColorOf(TColor Color)
{
    return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
}

inline TColor TColorOf(const QColor& Color)
{
    return static_cast<TColor>(Color.red() | Color.green() << 8 | Color.blue() << 16);
}

// The window with one of its pages shown, and the master clock's tick at hand.
class PageTest : public DemoTest {
protected:
    void SetUp() override
    {
        DemoTest::SetUp();
        BeepsAtSetUp = Beeps.Count();
    }
    // Beeps since the window was created (a test may create it more than once).
    int Beeped() const { return Beeps.Count() - BeepsAtSetUp; }

    void ShowPage(TTabSheet* Page)
    {
        Form->PageControl1->SetActivePage(Page);
        Application->ProcessMessages();
    }
    // A tick of the master clock with no time passing: every slave clock is refreshed and
    // shows what it showed, so that whatever differs comes from a change of its look.
    void Refresh() { Form->Pendrax1->TimerTick(Form->Pendrax1->Timer()); }

    int BeepsAtSetUp = 0;
};

} // namespace demo_test
