// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The page control as assistive technology sees it in process: a tab list of page tabs, each
// selectable and pressable, the selected one holding the page shown, and a page change told
// as the tabs' selection.

#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QAccessible>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

class TabList : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(400, 300);
        Pages = new TPageControl(Form.get());
        Pages->SetParent(Form.get());
        Pages->SetBounds(0, 0, 400, 300);
        for (const char* Caption : { "&Welcome", "Simple Clocks", "Clock with controls" }) {
            auto* Page = new TTabSheet(Form.get());
            Page->SetCaption(Caption);
            Page->SetPageControl(Pages);
            auto* Text = new TStaticText(Form.get());
            Text->SetParent(Page);
            Text->SetCaption(std::string("On ") + Caption);
        }
        Pages->OnChange = TNotifyEvent([this](TObject*) { ++Changes; });
        Form->Show();
        Application->ProcessMessages();
        List = QAccessible::queryAccessibleInterface(ImplOf(*Pages)->Widget.data());
        ASSERT_NE(List, nullptr);
    }

    std::unique_ptr<TForm> Form;
    TPageControl* Pages = nullptr;
    QAccessibleInterface* List = nullptr;
    int Changes = 0;
};

} // namespace

TEST_F(TabList, EveryPageIsASelectableTabAndOnlyTheShownOneHoldsItsPage)
{
    EXPECT_EQ(List->role(), QAccessible::PageTabList);
    ASSERT_EQ(List->childCount(), 3);
    const char* const Names[] { "Welcome", "Simple Clocks", "Clock with controls" };
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(Names[I]);
        QAccessibleInterface* Tab = List->child(I);
        ASSERT_NE(Tab, nullptr);
        EXPECT_EQ(Tab->role(), QAccessible::PageTab);
        EXPECT_EQ(Tab->text(QAccessible::Name), Names[I]);
        EXPECT_EQ(Tab->parent(), List);
        EXPECT_EQ(List->indexOfChild(Tab), I);
        EXPECT_EQ(List->child(I), Tab) << "one interface per tab";
        EXPECT_TRUE(Tab->state().selectable);
        EXPECT_FALSE(Tab->state().invisible);
        EXPECT_EQ(Tab->state().selected, I == 0);
        // Pages not shown are tabs of their own size, not empty objects.
        EXPECT_GT(Tab->rect().width(), 20);
        EXPECT_GT(Tab->rect().height(), 10);
        ASSERT_NE(Tab->actionInterface(), nullptr);
        EXPECT_EQ(Tab->actionInterface()->actionNames(),
            QStringList { QAccessibleActionInterface::pressAction() });
        // The shown page is the selected tab's one child, and its parent is that tab.
        EXPECT_EQ(Tab->childCount(), I == 0 ? 1 : 0);
    }
    QAccessibleInterface* Page = List->child(0)->child(0);
    ASSERT_NE(Page, nullptr);
    EXPECT_EQ(Page->role(), QAccessible::Pane);
    EXPECT_EQ(Page->parent(), List->child(0));
    ASSERT_EQ(Page->childCount(), 1);
    // "&W" marks the mnemonic; it is not read.
    EXPECT_EQ(Page->child(0)->text(QAccessible::Name), "On Welcome");
}

TEST_F(TabList, PressingATabShowsItsPageAndTellsIt)
{
    test::TScopedAccessibleValueEvents Events;
    QAccessibleInterface* Third = List->child(2);
    Third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Pages->TabIndex(), 2);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Events.Values, (std::vector<std::string> { "Clock with controls" }));
    EXPECT_TRUE(Third->state().selected);
    EXPECT_FALSE(List->child(0)->state().selected);
    EXPECT_EQ(Third->childCount(), 1);
    EXPECT_EQ(List->child(0)->childCount(), 0);
    // The focus is on the page control: the selected tab has it.
    Pages->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(Third->state().focused);
    EXPECT_EQ(List->focusChild(), Third);
    // A tab already selected, pressed again, changes nothing.
    Third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(Changes, 1);
}

TEST_F(TabList, ATabWhosePageIsGoneIsNoLongerATab)
{
    QAccessibleInterface* Second = List->child(1);
    ASSERT_TRUE(Second->isValid());
    delete Pages->Pages(1);
    EXPECT_FALSE(Second->isValid());
    ASSERT_EQ(List->childCount(), 2);
    EXPECT_EQ(List->child(1)->text(QAccessible::Name), "Clock with controls");
}
