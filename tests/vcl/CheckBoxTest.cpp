// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Check boxes: a user's click toggles the box, then OnClick fires; the program's writes fire
// OnClick only when the state changes (and not while a form is read); a stored check box
// reads and writes back unchanged.

#include "QtInput.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QApplication>
#include <QCheckBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::ClickAt;
using test::SendKey;

namespace {

// The cast gives null when the control's widget is absent or is no QCheckBox, so a wrong widget
// class shows up as a null pointer. SetUp asserts on that once, and the tests of the fixture then
// use the pointer without asking again.
QCheckBox* BoxOf(const TCheckBox& Box)
{
    return qobject_cast<QCheckBox*>(ImplOf(Box)->Widget.data());
}

// A click on the box's square.
void ClickBox(QWidget* W)
{
    // Six pixels from the left edge hits the square only while the caption stands to its right.
    // With taLeftJustify the layout is reversed and the square moves to the other end, so a test
    // that clicks such a box needs another point. For the fixture's box, 17 high, the click lands
    // at y = 8.
    ClickAt(W, QPoint(6, W->height() / 2));
}

// A shown form with one check box, recording the state each OnClick saw.
class CheckBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(300, 200);
        // The form is the owner and frees the box, so the fixture keeps a plain pointer that is
        // valid for as long as Form lives. Owner and parent are set separately: the constructor
        // takes the first, SetParent the second.
        Box = new TCheckBox(Form.get());
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 113, 17);
        Box->SetCaption("Show numerals");
        // The state is read inside the event, not after it. If OnClick fired before the new state
        // was stored, the old value would end up in Seen and the comparisons would fail.
        Box->OnClick = TNotifyEvent([this](TObject* Sender) {
            EXPECT_EQ(Sender, Box);
            Seen.push_back(Box->State());
        });
        Form->Show();
        Application->ProcessMessages();
        Widget = BoxOf(*Box);
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null Widget.
        ASSERT_NE(Widget, nullptr);
    }

    std::unique_ptr<TForm> Form;
    TCheckBox* Box = nullptr;
    QCheckBox* Widget = nullptr;
    // Holds one entry for each OnClick, oldest first. Tests that set the state themselves first
    // clear it, because their own writes fire the event too.
    std::vector<TCheckBoxState> Seen;
};

} // namespace

TEST_F(CheckBoxTest, AUsersClickTogglesTheBoxThenFiresOnClick)
{
    ClickBox(Widget);
    EXPECT_EQ(Seen, std::vector<TCheckBoxState> { cbChecked }) << "toggled before OnClick";
    EXPECT_TRUE(Box->Checked());
    EXPECT_EQ(Widget->checkState(), Qt::Checked);
    ClickBox(Widget);
    // Seen still holds the first click, so the second comparison covers the whole sequence and
    // would also expose an extra event from either click.
    EXPECT_EQ(Seen, (std::vector<TCheckBoxState> { cbChecked, cbUnchecked }));
    EXPECT_FALSE(Box->Checked());
}

TEST_F(CheckBoxTest, TheSpaceBarTogglesAsAClickDoes)
{
    SendKey(Widget, Qt::Key_Space);
    // Exactly one entry is expected: a key stroke is a press and a release, and the two together
    // must count as a single click.
    EXPECT_EQ(Seen, std::vector<TCheckBoxState> { cbChecked });
    EXPECT_TRUE(Box->Checked());
}

TEST_F(CheckBoxTest, ProgramWritesFireOnClickOnlyWhenTheStateChanges)
{
    struct TStep {
        const char* Name;
        bool IsState; // SetState rather than SetChecked
        bool Checked;
        // The state expected after the step in every row, and also the argument when IsState is
        // set. Checked is the argument of the other rows.
        TCheckBoxState State;
        bool Fires;
    };
    // The rows form one sequence: each starts from the state the row before it left, so moving a
    // row changes which ones fire. "unchecked from grayed" fires although Checked() was already
    // false, because the comparison is between states and cbGrayed differs from cbUnchecked.
    const TStep Steps[] {
        { "unchecked again", false, false, cbUnchecked, false },
        { "checked", false, true, cbChecked, true },
        { "checked again", false, true, cbChecked, false },
        { "grayed", true, false, cbGrayed, true },
        { "grayed again", true, false, cbGrayed, false },
        { "unchecked from grayed", false, false, cbUnchecked, true },
        { "checked by state", true, true, cbChecked, true },
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Name);
        Seen.clear();
        if (Step.IsState)
            Box->SetState(Step.State);
        else
            Box->SetChecked(Step.Checked);
        EXPECT_EQ(Box->State(), Step.State);
        EXPECT_EQ(Seen.size(), Step.Fires ? 1u : 0u);
        if (Step.Fires) {
            EXPECT_EQ(Seen[0], Step.State) << "stored before OnClick";
        }
    }
    // The last row leaves the box checked; the Qt widget must have followed the program's writes,
    // not only the user's clicks.
    EXPECT_EQ(Widget->checkState(), Qt::Checked);
}

TEST_F(CheckBoxTest, AGrayedBoxShowsPartlyCheckedAndAClickChecksIt)
{
    Box->SetState(cbGrayed);
    EXPECT_EQ(Widget->checkState(), Qt::PartiallyChecked);
    // Checked() is true for cbChecked alone, so a grayed box reads as not checked.
    EXPECT_FALSE(Box->Checked());
    // Graying the box was itself a change and fired OnClick; without this the clicks below would
    // be compared against a list with cbGrayed in front.
    Seen.clear();
    ClickBox(Widget);
    EXPECT_EQ(Seen, std::vector<TCheckBoxState> { cbChecked });
    ClickBox(Widget);
    EXPECT_EQ(Seen, (std::vector<TCheckBoxState> { cbChecked, cbUnchecked }))
        << "the user never makes a box grayed";
}

TEST_F(CheckBoxTest, NoOnClickWhileTheBoxIsBeingRead)
{
    Box->BeginLoading();
    Box->SetChecked(true);
    // Going from unchecked to checked would normally fire once. Seen is looked at after the
    // bracket closes, so an event merely put off until EndLoading would be caught as well.
    Box->EndLoading();
    EXPECT_TRUE(Box->Checked());
    EXPECT_EQ(Widget->checkState(), Qt::Checked);
    EXPECT_TRUE(Seen.empty());
}

TEST_F(CheckBoxTest, CaptionAndAlignmentReachTheWidget)
{
    EXPECT_EQ(Widget->text(), QStringLiteral("Show numerals"));
    Box->SetCaption("&Tick");
    EXPECT_EQ(Widget->text(), QStringLiteral("&Tick"));
    EXPECT_EQ(Widget->layoutDirection(), Qt::LeftToRight) << "caption right of the box";
    // The side of the caption is expressed through the widget's layout direction: right to left
    // puts the square at the right end and the caption to its left.
    Box->SetAlignment(taLeftJustify);
    EXPECT_EQ(Widget->layoutDirection(), Qt::RightToLeft) << "caption left of the box";
}

TEST_F(CheckBoxTest, ADisabledBoxIgnoresTheUser)
{
    Box->SetEnabled(false);
    ClickBox(Widget);
    EXPECT_FALSE(Box->Checked());
    EXPECT_TRUE(Seen.empty());
}

TEST_F(CheckBoxTest, AnExceptionFromOnClickReachesTheApplication)
{
    test::TScopedExceptionCatcher Catcher;
    // This replaces the recording handler from SetUp, so Seen stays empty here and the catcher is
    // the only witness.
    Box->OnClick = TNotifyEvent([](TObject*) { throw Exception("Click failed"); });
    ClickBox(Widget);
    // The click returns normally and the exception arrives at the catcher, with the box as its
    // sender. The count is asserted because the next lines index element 0.
    ASSERT_EQ(Catcher.Count(), 1);
    EXPECT_EQ(Catcher.Messages()[0], "Click failed");
    EXPECT_EQ(Catcher.Senders()[0], Box);
    // The toggle comes before the handler runs and is not rolled back when the handler throws.
    EXPECT_TRUE(Box->Checked());
}

TEST(CheckBox, ReadsTheStoredFormAndWritesItBackUnchanged)
{
    // Clock6ShowNumerals and Clock6Tick of the demonstration, and one checked box.
    const std::string Text
        = test::StoredForm({ .Name = "CheckBoxForm" }, R"(  object Clock6ShowNumerals: TCheckBox
    Left = 276
    Top = 244
    Width = 113
    Height = 17
    Hint = 'Show numerals on clock face'
    Caption = 'Show numerals'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    OnClick = Clock6ShowNumeralsClick
  end
  object Clock6Tick: TCheckBox
    Left = 16
    Top = 252
    Width = 57
    Height = 21
    Hint = 'Make the clock tick'
    Caption = 'Tick'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
    OnClick = Clock6TickClick
  end
  object Checked1: TCheckBox
    Left = 8
    Top = 8
    Width = 97
    Height = 17
    Alignment = taLeftJustify
    Caption = 'Checked'
    Checked = True
    State = cbChecked
    TabOrder = 2
  end
)");
    test::TRecordingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    // Comparing the whole text fixes the order of the properties and which of them are left out:
    // the two unchecked boxes have neither Checked nor State, while Checked1 has both.
    EXPECT_EQ(WriteComponentRes(Form), Text);

    auto* Numerals = dynamic_cast<TCheckBox*>(Form.FindComponent("Clock6ShowNumerals"));
    auto* Checked = dynamic_cast<TCheckBox*>(Form.FindComponent("Checked1"));
    ASSERT_NE(Numerals, nullptr);
    ASSERT_NE(Checked, nullptr);
    EXPECT_FALSE(Numerals->Checked());
    EXPECT_EQ(BoxOf(*Numerals)->text(), QStringLiteral("Show numerals"));
    EXPECT_TRUE(Checked->Checked());
    EXPECT_EQ(BoxOf(*Checked)->checkState(), Qt::Checked);
    EXPECT_EQ(Checked->Alignment(), taLeftJustify);

    // The handler bound by name hears the user.
    ClickBox(BoxOf(*Numerals));
    // The list must hold this one call and nothing else, which also shows that reading and writing
    // the form called no handler.
    EXPECT_EQ(Form.Calls, (test::THandlerCalls { { "Clock6ShowNumeralsClick", Numerals } }));
    EXPECT_TRUE(Numerals->Checked());

    // A grayed box writes its state alone and reads back grayed.
    Checked->SetState(cbGrayed);
    test::TRecordingForm Again(nullptr);
    // The second form is built from the first one's output, so the state has to survive both the
    // writer and the reader.
    ReadComponentRes(WriteComponentRes(Form), Again);
    auto* Grayed = dynamic_cast<TCheckBox*>(Again.FindComponent("Checked1"));
    ASSERT_NE(Grayed, nullptr);
    EXPECT_EQ(Grayed->State(), cbGrayed);
}
