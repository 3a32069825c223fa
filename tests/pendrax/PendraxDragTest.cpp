// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Clocks take part in drag and drop as any control of the layer: one clock dragged onto
// another, each in turn the source and the target.

#include "ClockFixture.h"
#include "QtInput.h"
#include "private/ControlImpl.h"

#include <QWidget>

#include <string>
#include <vector>

TEST_F(ClockTest, AClockIsDraggedOntoAnotherClock)
{
    TProbeClock* Left = NewClock("Left");
    TProbeClock* Right = NewClock("Right");
    Right->SetLeft(150);
    Form->SetClientSize(300, 120);
    Form->Show();
    Application->ProcessMessages();

    std::vector<std::string> Log;
    for (TProbeClock* Clock : { Left, Right }) {
        Clock->SetDragMode(dmAutomatic);
        Clock->OnDragOver
            = TDragOverEvent([Clock](TObject*, TObject* From, std::int32_t, std::int32_t,
                                 TDragState, bool& Accept) { Accept = From != Clock; });
        Clock->OnDragDrop = TDragDropEvent(
            [&Log](TObject* Sender, TObject* From, std::int32_t X, std::int32_t Y) {
                Log.push_back(static_cast<TComponent*>(From)->Name() + " onto "
                    + static_cast<TComponent*>(Sender)->Name() + " @" + std::to_string(X) + ","
                    + std::to_string(Y));
            });
        Clock->OnEndDrag
            = TEndDragEvent([&Log](TObject* Sender, TObject* Target, std::int32_t, std::int32_t) {
                  Log.push_back(static_cast<TComponent*>(Sender)->Name() + " ended on "
                      + (Target ? static_cast<TComponent*>(Target)->Name() : "nil"));
              });
    }

    // The press goes to the source's widget, which keeps every later event of the gesture.
    const auto DragFromTo = [](TProbeClock* From, QPoint Press, QPoint Release) {
        QWidget* W = ImplOf(*From)->Widget;
        const QPoint Origin(From->Left(), From->Top());
        test::SendMouse(
            W, QEvent::MouseButtonPress, Press - Origin, Qt::LeftButton, Qt::LeftButton);
        test::SendMouse(W, QEvent::MouseMove, Release - Origin, Qt::NoButton, Qt::LeftButton);
        test::SendMouse(
            W, QEvent::MouseButtonRelease, Release - Origin, Qt::LeftButton, Qt::NoButton);
    };
    DragFromTo(Left, { 50, 50 }, { 200, 60 });
    DragFromTo(Right, { 200, 50 }, { 20, 30 });
    // Dropped on itself: the clock refuses.
    DragFromTo(Left, { 50, 50 }, { 70, 70 });
    EXPECT_EQ(Log,
        (std::vector<std::string> { "Left onto Right @50,60", "Left ended on Right",
            "Right onto Left @20,30", "Right ended on Left", "Left ended on nil" }));
}
