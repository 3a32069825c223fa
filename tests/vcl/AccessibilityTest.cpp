// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Controls to assistive technology: every control has a role and a name through Qt's
// accessibility interfaces (the caption, else the short hint, else the component's name), its
// hint as the description, and a value where it has one; value changes are told at most once
// per AccessibleValueInterval.

#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QAccessible>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

QAccessibleInterface* InterfaceOf(const TControl& Control)
{
    QWidget* W = ImplOf(Control)->Widget.data();
    return W ? QAccessible::queryAccessibleInterface(W) : nullptr;
}

// A control with a value of its own, as a clock has.
class TValueProbe : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Tests assign Value directly, which tells nobody. The change is announced only when the test
    // calls AccessibleValueChanged, so value and announcement can be checked apart.
    std::string AccessibleValue() const override { return Value; }
    std::string Value = "one";
};

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("AccessForm");
        Form->SetCaption("Accessible window");
        Form->SetClientSize(400, 300);
        Form->Show();
        Application->ProcessMessages();
    }
    // The form is the owner whatever the parent is, so tests never delete what they make. Without
    // a Parent the control is placed on the form itself.
    template <class T> T* Make(const std::string& Name, TWinControl* Parent = nullptr)
    {
        auto* C = new T(Form.get());
        C->SetName(Name);
        C->SetParent(Parent ? Parent : Form.get());
        return C;
    }
    std::unique_ptr<TForm> Form;
};

} // namespace

TEST_F(AccessibilityTest, EveryControlHasARoleAndAName)
{
    auto* Button = Make<TBitBtn>("Clock6FaceColor");
    Button->SetCaption("&Face color");
    Button->SetHint("Select the face color|Opens the colour dialog");
    auto* Box = Make<TCheckBox>("Clock6Tick");
    Box->SetCaption("Tick");
    auto* Bar = Make<TTrackBar>("Clock6HoursLength");
    Bar->SetHint("Adjust hour hand length");
    auto* Static = Make<TStaticText>("StaticText1");
    Static->SetCaption("Fish && chips");
    auto* Pages = Make<TPageControl>("PageControl1");
    auto* Page = new TTabSheet(Form.get());
    Page->SetName("Welcome");
    Page->SetCaption("Welcome");
    Page->SetPageControl(Pages);
    auto* Panel = Make<TPanel>("Panel1", Page);
    Panel->SetCaption("");
    auto* Picture = Make<TImage>("Image1", Panel);
    auto* Text = Make<TLabel>("Label1", Panel);
    Text->SetCaption("Label");
    Application->ProcessMessages();

    struct TCase {
        const TControl* Control;
        QAccessible::Role Role;
        const char* Name;
        const char* Description;
    };
    const TCase Cases[] {
        { Form.get(), QAccessible::Window, "Accessible window", "" },
        { Button, QAccessible::Button, "Face color", "Select the face color" },
        { Box, QAccessible::CheckBox, "Tick", "" },
        { Bar, QAccessible::Slider, "Adjust hour hand length", "Adjust hour hand length" },
        { Static, QAccessible::StaticText, "Fish & chips", "" },
        // No component name reaches a person: a control without a caption, a label or a hint
        // is its role alone.
        { Pages, QAccessible::PageTabList, "", "" },
        // A page is the content of its tab, which AT-SPI would take for a second tab.
        { Page, QAccessible::Pane, "Welcome", "" },
        { Panel, QAccessible::Grouping, "", "" },
        { Picture, QAccessible::Graphic, "", "" },
        { Text, QAccessible::StaticText, "Label", "" },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Control->Name());
        QAccessibleInterface* I = InterfaceOf(*C.Control);
        ASSERT_NE(I, nullptr);
        EXPECT_EQ(I->role(), C.Role);
        EXPECT_EQ(I->text(QAccessible::Name), QString::fromUtf8(C.Name));
        EXPECT_EQ(I->text(QAccessible::Description), QString::fromUtf8(C.Description));
    }
    // The page control's value is the page it shows.
    EXPECT_EQ(InterfaceOf(*Pages)->text(QAccessible::Value), "Welcome");

    // An image without a hint is decorative: its panel does not show it to a person; with a
    // hint it is there.
    QAccessibleInterface* PanelI = InterfaceOf(*Panel);
    const auto Children = [PanelI] {
        std::vector<QAccessible::Role> Roles;
        for (int I = 0; I < PanelI->childCount(); ++I)
            Roles.push_back(PanelI->child(I)->role());
        return Roles;
    };
    EXPECT_EQ(Children(), (std::vector<QAccessible::Role> { QAccessible::StaticText }));
    EXPECT_EQ(PanelI->indexOfChild(InterfaceOf(*Picture)), -1);
    Picture->SetHint("The company's logo");
    EXPECT_EQ(Children().size(), 2U);
    EXPECT_EQ(InterfaceOf(*Picture)->text(QAccessible::Name), "The company's logo");
}

// A label of fixed bounds (not sized to its caption).
template <class T> void Place(T& Label, const TRect& R)
{
    Label.SetAutoSize(false);
    Label.SetBounds(R.Left, R.Top, R.Width(), R.Height());
}

TEST_F(AccessibilityTest, AControlWithoutCaptionIsNamedByTheLabelBesideIt)
{
    // A slider at (100, 100), 150 x 40, and one label placed around it.
    struct TCase {
        TRect Label;
        bool Shown;
        const char* Name;
    } const Cases[] {
        { Bounds(50, 110, 40, 17), true, "Hours" }, // to the left, 10 pixels off
        { Bounds(60, 118, 40, 17), true, "Hours" }, // to the left, a little lower
        { Bounds(60, 90, 40, 17), true, "Hours" }, // to the left, a little higher
        { Bounds(60, 125, 40, 29), true, "Adjust hour hand length" }, // beside its lower half
        { Bounds(100, 70, 40, 17), true, "Hours" }, // above, 13 pixels off
        { Bounds(40, 110, 30, 17), true, "Adjust hour hand length" }, // 30 pixels to the left
        { Bounds(260, 110, 40, 17), true, "Adjust hour hand length" }, // to the right
        { Bounds(50, 150, 40, 17), true, "Adjust hour hand length" }, // left, but below it
        { Bounds(100, 145, 40, 17), true, "Adjust hour hand length" }, // below
        { Bounds(50, 110, 40, 17), false, "Adjust hour hand length" }, // hidden
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(::testing::Message() << Case.Label.Left << "," << Case.Label.Top);
        auto* Bar = Make<TTrackBar>("Clock6HoursLength");
        Bar->SetBounds(100, 100, 150, 40);
        Bar->SetHint("Adjust hour hand length");
        auto* Label = Make<TStaticText>("StaticText9");
        Place(*Label, Case.Label);
        Label->SetVisible(Case.Shown);
        Label->SetCaption("&Hours");
        Application->ProcessMessages();
        EXPECT_EQ(InterfaceOf(*Bar)->text(QAccessible::Name), QString::fromUtf8(Case.Name));
        EXPECT_EQ(InterfaceOf(*Bar)->text(QAccessible::Description), "Adjust hour hand length");
        delete Label;
        delete Bar;
    }
    // The nearest label wins, one to the left before one above; a label renamed renames it.
    auto* Bar = Make<TTrackBar>("Clock6HoursLength");
    Bar->SetBounds(100, 100, 150, 40);
    auto* Above = Make<TLabel>("Label1");
    Place(*Above, Bounds(100, 85, 40, 13));
    Above->SetCaption("Length");
    auto* Left = Make<TLabel>("Label2");
    Place(*Left, Bounds(40, 110, 40, 13));
    Left->SetCaption("Hours");
    EXPECT_EQ(InterfaceOf(*Bar)->text(QAccessible::Name), "Hours");
    Left->SetCaption("Minutes");
    EXPECT_EQ(InterfaceOf(*Bar)->text(QAccessible::Name), "Minutes");
    Left->SetCaption("");
    EXPECT_EQ(InterfaceOf(*Bar)->text(QAccessible::Name), "Length");
}

TEST_F(AccessibilityTest, NamesFollowCaptionAndHint)
{
    auto* Button = Make<TBitBtn>("Clock7Go");
    Application->ProcessMessages();
    EXPECT_EQ(InterfaceOf(*Button)->text(QAccessible::Name), "");
    Button->SetHint("Start the timer");
    EXPECT_EQ(InterfaceOf(*Button)->text(QAccessible::Name), "Start the timer");
    Button->SetCaption("Start");
    EXPECT_EQ(InterfaceOf(*Button)->text(QAccessible::Name), "Start");
    EXPECT_EQ(InterfaceOf(*Button)->text(QAccessible::Description), "Start the timer");
}

TEST_F(AccessibilityTest, AValueChangeIsToldAtMostOncePerInterval)
{
    // Time moves only through AdvanceMs from here on, so the steps below are exact to the
    // millisecond however slowly the test runs.
    test::TScopedClock Clock(45000.5);
    test::TScopedAccessibleValueEvents Events;
    auto* Probe = Make<TValueProbe>("Probe1");
    Probe->SetBounds(0, 0, 20, 20);
    Application->ProcessMessages();
    EXPECT_EQ(InterfaceOf(*Probe)->text(QAccessible::Value), "one");

    // Every change, by default.
    Probe->AccessibleValueChanged();
    Probe->Value = "two";
    Probe->AccessibleValueChanged();
    Probe->AccessibleValueChanged(); // the same value again: nothing new to tell
    EXPECT_EQ(Events.Values, (std::vector<std::string> { "one", "two" }));

    Events.Values.clear();
    Probe->SetAccessibleValueInterval(60 * 1000);
    struct TStep {
        double AfterMs;
        const char* Value;
        bool Told;
    };
    // Counted from "three" at 0 ms, "four" comes at 1000, "five" at 59999, "six" at 60000 and
    // "seven" at 90000. The interval thus ends exactly at 60000, and a withheld change does not
    // start it anew: counted from "five", "six" would be only 1 ms late.
    const TStep Steps[] {
        { 60000, "three", true }, // a minute after "two"
        { 1000, "four", false },
        { 58999, "five", false },
        { 1, "six", true }, // a minute after "three"
        { 30000, "seven", false },
    };
    std::vector<std::string> Expected;
    for (const TStep& S : Steps) {
        Clock.AdvanceMs(S.AfterMs);
        Probe->Value = S.Value;
        Probe->AccessibleValueChanged();
        if (S.Told) Expected.push_back(S.Value);
    }
    EXPECT_EQ(Events.Values, Expected);
    // Whatever was told last, the interface answers with the value now.
    EXPECT_EQ(InterfaceOf(*Probe)->text(QAccessible::Value), "seven");

    // A hidden control tells nothing.
    Events.Values.clear();
    Probe->Hide();
    // Two whole intervals pass, so the silence below can only come from the control being hidden.
    Clock.AdvanceMs(120000);
    Probe->Value = "eight";
    Probe->AccessibleValueChanged();
    EXPECT_TRUE(Events.Values.empty());
}

TEST_F(AccessibilityTest, ChangingPagesTellsThePageShown)
{
    test::TScopedAccessibleValueEvents Events;
    auto* Pages = Make<TPageControl>("PageControl1");
    for (const char* Caption : { "Welcome", "Simple Clocks" }) {
        auto* Page = new TTabSheet(Form.get());
        Page->SetCaption(Caption);
        Page->SetPageControl(Pages);
    }
    Application->ProcessMessages();
    const TRect Tab = Pages->TabRect(1);
    QWidget* W = ImplOf(*Pages)->Widget.data();
    const QPoint At((Tab.Left + Tab.Right) / 2, (Tab.Top + Tab.Bottom) / 2);
    QMouseEvent Press(QEvent::MouseButtonPress, QPointF(At), W->mapToGlobal(QPointF(At)),
        Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(W, &Press);
    EXPECT_EQ(Pages->TabIndex(), 1);
    EXPECT_EQ(Events.Values, std::vector<std::string> { "Simple Clocks" });
}
