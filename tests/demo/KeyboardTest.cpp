// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The window from the keyboard: Tab goes round the window's controls in their stored tab
// order (into the page shown, out to the Close button, to the tab strip and back into the
// page), Shift+Tab goes the other way, and Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageDown and
// Ctrl+PageUp change pages from anywhere inside the page control.

#include "PageTestSupport.h"

#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QApplication>

#include <string>
#include <vector>

using namespace pendrax;
using namespace demo_test;

namespace {

// Presses a key where the keyboard goes: at the widget that has the focus.
void PressAtFocus(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QWidget* Focus = QApplication::focusWidget();
    ASSERT_NE(Focus, nullptr) << "something has the focus";
    SendKey(Focus, Key, Modifiers);
}

// The name of the control whose widget has the focus.
std::string FocusedName(const TForm1& Form)
{
    QWidget* Focus = QApplication::focusWidget();
    for (int I = 0; I < Form.ComponentCount(); ++I)
        if (auto* C = dynamic_cast<TControl*>(Form.Components(I)))
            if (ImplOf(*C)->Widget && ImplOf(*C)->Widget.data() == Focus) return C->Name();
    return Focus ? "(a widget of no control)" : "(nothing)";
}

class KeyboardTest : public DemoTest {
protected:
    void ShowPage(TTabSheet* Page)
    {
        Form->PageControl1->SetActivePage(Page);
        Application->ProcessMessages();
    }
    void Focus(TWinControl* Control)
    {
        Control->SetFocus();
        Application->ProcessMessages();
        ASSERT_EQ(FocusedName(*Form), Control->Name());
    }
    // The names the focus visits on Count presses of Key.
    std::vector<std::string> Walk(
        int Count, int Key = Qt::Key_Tab, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        std::vector<std::string> Visited;
        for (int I = 0; I < Count; ++I) {
            PressAtFocus(Key, Modifiers);
            Visited.push_back(FocusedName(*Form));
        }
        return Visited;
    }
};

} // namespace

TEST_F(KeyboardTest, TabGoesRoundTheWindowInTheStoredTabOrder)
{
    ShowPage(Form->Clockwithcontrols);
    Focus(Form->Clock6Tick);
    // Out of the page to the Close button, to the tab strip, then into the page in its
    // stored order (the static texts take no focus), round to where it started.
    const std::vector<std::string> Round { "BitBtn1", "PageControl1", "Clock6FaceColor",
        "Clock6SecondColor", "Clock6MinuteColor", "Clock6HourColor", "Clock6BezelColor",
        "Clock6AllPensColor", "Clock6HoursLength", "Clock6MinutesLength", "Clock6SecondsLength",
        "Clock6ShowNumerals", "Clock6FaceFont", "Clock6Tick" };
    EXPECT_EQ(Walk(static_cast<int>(Round.size())), Round);

    // Shift+Tab (which arrives as Backtab) walks the same round backwards.
    std::vector<std::string> Back(Round.rbegin() + 1, Round.rend());
    Back.push_back("Clock6Tick");
    EXPECT_EQ(Walk(static_cast<int>(Back.size()), Qt::Key_Backtab, Qt::ShiftModifier), Back);
}

TEST_F(KeyboardTest, TabFromATimePickerLeavesIt)
{
    ShowPage(Form->Aphotographictimer);
    Focus(Form->DateTimePicker1);
    EXPECT_EQ(Walk(2), (std::vector<std::string> { "BitBtn1", "PageControl1" }));
    EXPECT_EQ(Walk(1, Qt::Key_Backtab, Qt::ShiftModifier), std::vector<std::string> { "BitBtn1" });
}

TEST_F(KeyboardTest, CtrlTabAndCtrlPageKeysChangePagesFromInsideThePageControl)
{
    TPageControl* Pages = Form->PageControl1;
    const int Last = Pages->PageCount() - 1;
    ShowPage(Form->Clockwithcontrols);
    Focus(Form->Clock6HoursLength);
    const int Start = Pages->TabIndex();

    // The slider under the focus would page with Ctrl+PageDown; the page control comes first.
    const int SliderValue = Form->Clock6HoursLength->Position();
    PressAtFocus(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Pages->TabIndex(), Start + 1);
    EXPECT_EQ(Form->Clock6HoursLength->Position(), SliderValue);
    // The focus went to the tab strip rather than stay on a page out of sight.
    EXPECT_EQ(FocusedName(*Form), "PageControl1");

    PressAtFocus(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Pages->TabIndex(), Start);
    PressAtFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Pages->TabIndex(), Start + 1);
    PressAtFocus(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Pages->TabIndex(), Start);

    // Round the ends.
    Pages->SetTabIndex(Last);
    PressAtFocus(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(Pages->TabIndex(), 0);
    PressAtFocus(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Pages->TabIndex(), Last);
    // The page shown is the page selected.
    EXPECT_TRUE(Pages->Pages(Last)->Showing());
    EXPECT_FALSE(Pages->Pages(0)->Showing());
}

TEST_F(KeyboardTest, CtrlTabOutsideThePageControlLeavesThePageAlone)
{
    Focus(Form->BitBtn1);
    const int Start = Form->PageControl1->TabIndex();
    PressAtFocus(Qt::Key_Tab, Qt::ControlModifier);
    PressAtFocus(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Form->PageControl1->TabIndex(), Start);
    EXPECT_EQ(FocusedName(*Form), "BitBtn1");
}
