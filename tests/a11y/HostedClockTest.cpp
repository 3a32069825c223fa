// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A ClockWidget in a plain Qt program, as assistive technology sees it: the widget stands for
// its clock (a label whose text is the time), named by the program, by the label beside it,
// or "Clock" and its time zone.

#include "TestSupport.h"
#include <pendrax/ClockWidget.h>

#include <QAccessible>
#include <QGridLayout>
#include <QLabel>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QAccessibleInterface* InterfaceOf(QWidget* W)
{
    return QAccessible::queryAccessibleInterface(W);
}

} // namespace

TEST(HostedClock, AClockWidgetIsALabelNamedByTheProgramItsLabelOrItsZone)
{
    QWidget Window;
    auto* Grid = new QGridLayout(&Window);
    auto* Caption = new QLabel("Nine hours ahead");
    auto* Labelled = new pendrax::ClockWidget;
    auto* Bare = new pendrax::ClockWidget;
    Grid->addWidget(Caption, 0, 0);
    Grid->addWidget(Labelled, 1, 0);
    Grid->addWidget(Bare, 1, 1);
    Window.resize(500, 300);
    Window.show();
    pendrax::Application->ProcessMessages();

    for (pendrax::ClockWidget* W : { Labelled, Bare }) {
        QAccessibleInterface* I = InterfaceOf(W);
        ASSERT_NE(I, nullptr);
        EXPECT_EQ(I->role(), QAccessible::StaticText);
        // The widget stands for its clock: nothing of the layer inside it.
        EXPECT_EQ(I->childCount(), 0);
        ASSERT_NE(I->textInterface(), nullptr);
        EXPECT_TRUE(I->textInterface()->text(0, -1).contains(':'));
    }
    EXPECT_EQ(InterfaceOf(Labelled)->text(QAccessible::Name), "Nine hours ahead");
    EXPECT_EQ(InterfaceOf(Bare)->text(QAccessible::Name), "Clock, local time");
    Bare->setProperty("timeZone", QVariant::fromValue(QTimeZone("Asia/Tokyo")));
    EXPECT_EQ(InterfaceOf(Bare)->text(QAccessible::Name), "Clock, Asia/Tokyo");
    // A name the program gives wins.
    Bare->setAccessibleName("Tokyo");
    EXPECT_EQ(InterfaceOf(Bare)->text(QAccessible::Name), "Tokyo");
}
