// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Start-up of the demonstration window: the component tree read from its description, the
// read-me file, the error box when it is missing, the master clock and closing.

#include "DemoFixture.h"

#include <pendrax/Version.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using namespace pendrax;

using namespace demo_test;

namespace {

struct TTreeRow {
    const char* Name;
    const char* Class;
    const char* Parent; // "" for components without a parent
};

// The window's components in the order the form owns them.
const TTreeRow ComponentTree[] = {
    { "PageControl1", "TPageControl", "Form1" },
    { "Welcome", "TTabSheet", "PageControl1" },
    { "Label1", "TLabel", "Welcome" },
    { "Label2", "TLabel", "Welcome" },
    { "Label3", "TLabel", "Welcome" },
    { "Image1", "TImage", "Welcome" },
    { "Pendrax1", "TPendrax", "Welcome" },
    { "Memo1", "TMemo", "Welcome" },
    { "StaticText3", "TStaticText", "Welcome" },
    { "SimpleClocks", "TTabSheet", "PageControl1" },
    { "Pendrax2", "TPendrax", "SimpleClocks" },
    { "Pendrax3", "TPendrax", "SimpleClocks" },
    { "Pendrax4", "TPendrax", "SimpleClocks" },
    { "Pendrax5", "TPendrax", "SimpleClocks" },
    { "StaticText2", "TStaticText", "SimpleClocks" },
    { "Clockwithcontrols", "TTabSheet", "PageControl1" },
    { "Pendrax6", "TPendrax", "Clockwithcontrols" },
    { "StaticText4", "TStaticText", "Clockwithcontrols" },
    { "Clock6FaceColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6SecondColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6MinuteColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6HourColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6BezelColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6AllPensColor", "TBitBtn", "Clockwithcontrols" },
    { "Clock6HoursLength", "TTrackBar", "Clockwithcontrols" },
    { "Clock6MinutesLength", "TTrackBar", "Clockwithcontrols" },
    { "Clock6SecondsLength", "TTrackBar", "Clockwithcontrols" },
    { "StaticText9", "TStaticText", "Clockwithcontrols" },
    { "StaticText10", "TStaticText", "Clockwithcontrols" },
    { "StaticText11", "TStaticText", "Clockwithcontrols" },
    { "Clock6ShowNumerals", "TCheckBox", "Clockwithcontrols" },
    { "Clock6FaceFont", "TBitBtn", "Clockwithcontrols" },
    { "Clock6Tick", "TCheckBox", "Clockwithcontrols" },
    { "Aphotographictimer", "TTabSheet", "PageControl1" },
    { "Pendrax7", "TPendrax", "Aphotographictimer" },
    { "StaticText5", "TStaticText", "Aphotographictimer" },
    { "Clock7Go", "TBitBtn", "Aphotographictimer" },
    { "Clock7Stop", "TBitBtn", "Aphotographictimer" },
    { "Clock7Reset", "TBitBtn", "Aphotographictimer" },
    { "StaticText12", "TStaticText", "Aphotographictimer" },
    { "Clock7AlarmMode", "TCheckBox", "Aphotographictimer" },
    { "DateTimePicker1", "TDateTimePicker", "Aphotographictimer" },
    { "Chessclock", "TTabSheet", "PageControl1" },
    { "Pendrax8", "TPendrax", "Chessclock" },
    { "Pendrax9", "TPendrax", "Chessclock" },
    { "StaticText6", "TStaticText", "Chessclock" },
    { "StaticText13", "TStaticText", "Chessclock" },
    { "StaticText14", "TStaticText", "Chessclock" },
    { "Clock89Switch", "TBitBtn", "Chessclock" },
    { "Clock89Reset", "TBitBtn", "Chessclock" },
    { "PicturesPanelsandBevels", "TTabSheet", "PageControl1" },
    { "Pendrax13", "TPendrax", "PicturesPanelsandBevels" },
    { "Pendrax12", "TPendrax", "PicturesPanelsandBevels" },
    { "StaticText7", "TStaticText", "PicturesPanelsandBevels" },
    { "Panel1", "TPanel", "PicturesPanelsandBevels" },
    { "Pendrax10", "TPendrax", "Panel1" },
    { "Panel2", "TPanel", "PicturesPanelsandBevels" },
    { "Pendrax11", "TPendrax", "Panel2" },
    { "Sillyclocks", "TTabSheet", "PageControl1" },
    { "Pendrax15", "TPendrax", "Sillyclocks" },
    { "StaticText8", "TStaticText", "Sillyclocks" },
    { "Panel3", "TPanel", "Sillyclocks" },
    { "Pendrax14", "TPendrax", "Panel3" },
    { "StaticText15", "TStaticText", "Sillyclocks" },
    { "BitBtn1", "TBitBtn", "Form1" },
    { "StaticText1", "TStaticText", "Form1" },
    { "ColorDialog1", "TColorDialog", "" },
    { "FontDialog1", "TFontDialog", "" },
};

// The stored place and size of one control. Rows are looked up by name, so their order is free.
// Left and Top are compared for each row; Width and Height are compared when AutoSized is false,
// because a text that fits itself to its caption changes size with the font in use.
struct TBoundsRow {
    const char* Name;
    int Left, Top, Width, Height;
    bool AutoSized; // a text that takes the size of its caption in the font drawn
};

// Tab sheets and the two dialogs have no row here. Left and Top count from the parent's corner,
// not from the window: Pendrax10 at 1, 1 with size 127 by 119 fills Panel1 of 129 by 121 but for a
// border of one pixel on each side, and Pendrax11 leaves two pixels inside Panel2 (2 + 105 + 2 =
// 109).
const TBoundsRow StoredBounds[] = {
    { "PageControl1", 0, 0, 566, 407, false },
    { "Label1", 12, 244, 245, 29, false },
    { "Label2", 264, 12, 32, 13, true },
    { "Label3", 12, 284, 231, 29, false },
    { "Image1", 8, 8, 24, 24, false },
    { "Pendrax1", 28, 40, 221, 189, false },
    { "Memo1", 264, 36, 273, 273, false },
    { "StaticText3", 32, 12, 44, 20, true },
    { "Pendrax2", 28, 20, 157, 169, false },
    { "Pendrax3", 188, 20, 129, 97, false },
    { "Pendrax4", 336, 4, 217, 185, false },
    { "Pendrax5", 312, 208, 177, 97, false },
    { "StaticText2", 16, 252, 257, 53, false },
    { "Pendrax6", 32, 20, 229, 225, false },
    { "StaticText4", 16, 284, 303, 22, true },
    { "Clock6FaceColor", 276, 24, 75, 25, false },
    { "Clock6SecondColor", 352, 24, 75, 25, false },
    { "Clock6MinuteColor", 276, 48, 75, 25, false },
    { "Clock6HourColor", 352, 48, 75, 25, false },
    { "Clock6BezelColor", 276, 72, 75, 25, false },
    { "Clock6AllPensColor", 352, 72, 75, 25, false },
    { "Clock6HoursLength", 324, 112, 150, 41, false },
    { "Clock6MinutesLength", 324, 156, 150, 41, false },
    { "Clock6SecondsLength", 324, 196, 150, 41, false },
    { "StaticText9", 276, 120, 32, 17, true },
    { "StaticText10", 276, 160, 41, 17, true },
    { "StaticText11", 276, 200, 46, 17, true },
    { "Clock6ShowNumerals", 276, 244, 113, 17, false },
    { "Clock6FaceFont", 376, 240, 93, 25, false },
    { "Clock6Tick", 16, 252, 57, 21, false },
    { "Pendrax7", 216, 24, 313, 257, false },
    { "StaticText5", 16, 292, 257, 22, true },
    { "Clock7Go", 48, 60, 75, 25, false },
    { "Clock7Stop", 48, 110, 75, 25, false },
    { "Clock7Reset", 48, 160, 75, 25, false },
    { "StaticText12", 48, 192, 30, 17, true },
    { "Clock7AlarmMode", 48, 252, 97, 17, false },
    { "DateTimePicker1", 48, 208, 81, 21, false },
    { "Pendrax8", 24, 16, 217, 205, false },
    { "Pendrax9", 300, 16, 217, 205, false },
    { "StaticText6", 16, 272, 313, 41, false },
    { "StaticText13", 116, 228, 51, 24, true },
    { "StaticText14", 380, 220, 49, 24, true },
    { "Clock89Switch", 196, 232, 145, 33, false },
    { "Clock89Reset", 224, 16, 75, 25, false },
    { "Pendrax13", 208, 4, 113, 241, false },
    { "Pendrax12", 324, 24, 237, 169, false },
    { "StaticText7", 16, 264, 273, 45, false },
    { "Panel1", 28, 20, 129, 121, false },
    { "Pendrax10", 1, 1, 127, 119, false },
    { "Panel2", 84, 164, 109, 89, false },
    { "Pendrax11", 2, 2, 105, 85, false },
    { "Pendrax15", 404, 36, 157, 145, false },
    { "StaticText8", 16, 288, 436, 22, true },
    { "Panel3", 52, 20, 325, 245, false },
    { "Pendrax14", 1, 1, 323, 243, false },
    { "StaticText15", 400, 180, 147, 22, true },
    { "BitBtn1", 20, 360, 75, 25, false },
    { "StaticText1", 108, 364, 387, 17, true },
};

// A component that is no TControl gives a null cast, and a control may have no parent. Both cases
// end in an empty name instead of a null dereference, so the caller can compare the result with
// each row of the table.
std::string ParentName(TComponent* C)
{
    auto* Control = dynamic_cast<TControl*>(C);
    return Control && Control->Parent() ? Control->Parent()->Name() : std::string();
}

// Walks the form's components and the table side by side, so a missing, extra, renamed or
// reordered component shows up. Parent and owner are checked apart: Pendrax10 sits in Panel1, yet
// the form owns it as it owns the others.
TEST_F(DemoTest, TheDescriptionGivesTheWholeComponentTree)
{
    // This must stop the test on a mismatch: the loop below runs to the form's count and indexes
    // the table with it, so a form with more components would read past the table's end.
    ASSERT_EQ(Form->ComponentCount(), static_cast<int>(std::size(ComponentTree)));
    for (int I = 0; I < Form->ComponentCount(); ++I) {
        TComponent* C = Form->Components(I);
        const TTreeRow& Row = ComponentTree[I];
        SCOPED_TRACE(Row.Name);
        EXPECT_EQ(C->Name(), Row.Name);
        EXPECT_EQ(C->ClassName(), Row.Class);
        EXPECT_EQ(ParentName(C), Row.Parent);
        EXPECT_EQ(C->Owner(), Form.get());
    }
    // The fields are bound to the components of their names.
    EXPECT_EQ(Form->Pendrax14, Form->FindComponent("Pendrax14"));
    EXPECT_EQ(Form->DateTimePicker1, Form->FindComponent("DateTimePicker1"));
    EXPECT_EQ(Form->FontDialog1, Form->FindComponent("FontDialog1"));
}

// Checks the geometry read from the description against StoredBounds, control by control.
TEST_F(DemoTest, ControlsStandWhereTheyAreStored)
{
    for (const TBoundsRow& Row : StoredBounds) {
        SCOPED_TRACE(Row.Name);
        // The cast is null both when no component has that name and when the one found is not a
        // control. The assertion after it then ends the whole test, so the rows that follow are
        // not checked.
        auto* C = dynamic_cast<TControl*>(Form->FindComponent(Row.Name));
        ASSERT_NE(C, nullptr);
        EXPECT_EQ(C->Left(), Row.Left);
        EXPECT_EQ(C->Top(), Row.Top);
        if (Row.AutoSized || std::string(Row.Name) == "Label2") {
            // Sized to its caption: wide and high enough for the text.
            EXPECT_GT(C->Width(), 0);
            EXPECT_GT(C->Height(), 0);
        } else {
            EXPECT_EQ(C->Width(), Row.Width);
            EXPECT_EQ(C->Height(), Row.Height);
        }
    }
}

// Checks the window's own stored properties and its page control, before any page has been
// changed.
TEST_F(DemoTest, TheWindowOpensWhereItIsStoredWithTheWelcomePageInFront)
{
    EXPECT_EQ(Form->Left(), 288);
    EXPECT_EQ(Form->Top(), 119);
    EXPECT_EQ(Form->ClientWidth(), 566);
    EXPECT_EQ(Form->ClientHeight(), 407);
    EXPECT_EQ(Form->Caption(), "Pendrax demonstration 1.00");
    // The caption shows the package's version as major.minor in two digits.
    char Shown[16];
    // Two digits for the minor number keep the form used in the caption: 1 and 0 give "1.00",
    // while 1 and 5 would give "1.05". A new version therefore needs a new caption in the window's
    // description and in the literal compared above.
    std::snprintf(Shown, sizeof Shown, "%d.%02d", VersionMajor, VersionMinor);
    // The space in front makes the match start at a whole number. Without it a caption ending in
    // "11.00" would pass for version 1.00.
    EXPECT_TRUE(Form->Caption().ends_with(std::string(" ") + Shown)) << Form->Caption();
    EXPECT_EQ(Form->Font()->Name(), "MS Sans Serif");
    // By the Windows font convention a negative height is the height of the characters themselves,
    // without the leading that a positive cell height includes.
    EXPECT_EQ(Form->Font()->Height(), -11);
    EXPECT_EQ(Form->PageControl1->ActivePage(), Form->Welcome);
    EXPECT_TRUE(Form->PageControl1->MultiLine());
    EXPECT_EQ(Form->PageControl1->PageCount(), 7);
    const char* Captions[] = { "Welcome", "Simple Clocks", "Clock with controls",
        "A photographic timer", "Chess clock", "Pictures Panels and Bevels", "Color clock" };
    for (int I = 0; I < 7; ++I)
        EXPECT_EQ(Form->PageControl1->Pages(I)->Caption(), Captions[I]);
    EXPECT_GE(Form->PageControl1->RowCount(), 2) << "seven tabs do not fit in one row";
    EXPECT_FALSE(Form->Icon()->Empty());
    EXPECT_EQ(Form->Image1->Picture()->Width(), 24);
}

// The clocks come in the order the form owns them, which is not the order of their numbers:
// Pendrax13 and Pendrax12 stand before Pendrax10 and Pendrax11, and Pendrax15 before Pendrax14.
// This must agree with ComponentTree, so moving a clock means changing both lists.
TEST_F(DemoTest, FifteenClocksInTheMastersOrderWithTheirModes)
{
    const char* Order[] = { "Pendrax1", "Pendrax2", "Pendrax3", "Pendrax4", "Pendrax5", "Pendrax6",
        "Pendrax7", "Pendrax8", "Pendrax9", "Pendrax13", "Pendrax12", "Pendrax10", "Pendrax11",
        "Pendrax15", "Pendrax14" };
    std::vector<std::string> Clocks;
    for (int I = 0; I < Form->ComponentCount(); ++I)
        if (auto* Clock = dynamic_cast<TPendrax*>(Form->Components(I)))
            Clocks.push_back(Clock->Name());
    // Comparing whole vectors checks the number of clocks, their names and their order in one
    // step.
    EXPECT_EQ(Clocks, std::vector<std::string>(std::begin(Order), std::end(Order)));

    // The rows point at components of the fixture's form, so they must not outlive it.
    struct TModeRow {
        TPendrax* Clock;
        TClockMode Mode;
    };
    const TModeRow Modes[] = { { Form->Pendrax1, cmMaster }, { Form->Pendrax2, cmSlave },
        { Form->Pendrax3, cmNormal }, { Form->Pendrax4, cmSlave }, { Form->Pendrax5, cmSlave },
        { Form->Pendrax6, cmSlave }, { Form->Pendrax7, cmManual }, { Form->Pendrax8, cmManual },
        { Form->Pendrax9, cmManual }, { Form->Pendrax10, cmSlave }, { Form->Pendrax11, cmSlave },
        { Form->Pendrax12, cmSlave }, { Form->Pendrax13, cmSlave }, { Form->Pendrax14, cmSlave },
        { Form->Pendrax15, cmManual } };
    for (const TModeRow& Row : Modes) {
        SCOPED_TRACE(Row.Clock->Name());
        EXPECT_EQ(Row.Clock->ClockMode(), Row.Mode);
        // A clock has a timer exactly when it refreshes itself. Of the fifteen that is Pendrax1,
        // the master, and Pendrax3, the normal one; the nine slaves and four manual clocks must
        // have none.
        EXPECT_EQ(Row.Clock->Timer() != nullptr, Row.Mode == cmMaster || Row.Mode == cmNormal);
        // The interval is a stored property, so it is expected on clocks without a timer too.
        EXPECT_EQ(Row.Clock->RefreshInterval(), rr1second);
        EXPECT_EQ(Row.Clock->Face_Font()->Name(), "MS Sans Serif");
        EXPECT_EQ(Row.Clock->Face_Font()->Color(), clWindowText);
    }
}

// Samples values from different clocks instead of listing them all, choosing kinds that reading
// could easily lose: a negative hand size, hands and a bezel of size 0, system colours beside RGB
// ones, pictures and an event handler.
TEST_F(DemoTest, StoredClockValues)
{
    TPendrax* P = Form->Pendrax5;
    EXPECT_TRUE(P->Center());
    EXPECT_EQ(P->Face_Color(), clWhite);
    EXPECT_EQ(P->Bezel()->Pen_Color(), RGB(255, 128, 64));
    EXPECT_EQ(P->SecondHand()->Pen_Color(), RGB(255, 128, 128));
    EXPECT_EQ(P->MinuteHand()->Size(), -20);
    EXPECT_EQ(Form->Pendrax2->Face_Color(), clMaroon);
    EXPECT_EQ(Form->Pendrax2->HourHand()->Brush_Color(), clTeal);
    EXPECT_EQ(Form->Pendrax3->SecondHand()->Size(), 0);
    EXPECT_EQ(Form->Pendrax4->Bezel()->Style(), bnArabic);
    EXPECT_EQ(Form->Pendrax4->Bezel()->Pen_Color(), clBtnFace);
    EXPECT_EQ(Form->Pendrax6->HourHand()->Size(), 80);
    EXPECT_EQ(Form->Pendrax6->MinuteHand()->Size(), 90);
    EXPECT_EQ(Form->Pendrax6->SecondHand()->Size(), 100);
    EXPECT_EQ(Form->Pendrax7->HourHand()->Size(), 0);
    EXPECT_EQ(Form->Pendrax9->MinuteHand()->Pen_Color(), clWhite);
    EXPECT_EQ(Form->Pendrax9->MinuteHand()->Brush_Color(), clBlack);
    EXPECT_EQ(Form->Pendrax10->Face_Color(), clBtnShadow);
    EXPECT_EQ(Form->Pendrax10->Align(), alClient);
    EXPECT_EQ(Form->Pendrax13->Bezel()->Size(), 0);
    EXPECT_TRUE(Form->Pendrax13->Stretch());
    EXPECT_EQ(Form->Pendrax13->Picture()->Width(), 88);
    EXPECT_EQ(Form->Pendrax13->Picture()->Height(), 192);
    EXPECT_EQ(Form->Pendrax12->Picture()->Width(), 240);
    EXPECT_EQ(Form->Pendrax12->Picture()->Height(), 180);
    EXPECT_NE(Form->Pendrax12->Picture()->Graphic()->Palette(), 0u) << "a 16-colour picture";
    EXPECT_EQ(Form->Pendrax14->Bezel()->Style(), bnArabic);
    EXPECT_TRUE(Form->Pendrax14->OnClockTick().Assigned());
    // The name is checked as well because Assigned would also hold if some other handler had been
    // connected.
    EXPECT_EQ(Form->Pendrax14->OnClockTick().Name(), "Pendrax14ClockTick");
}

// Writes the form, builds a second one from that text and writes it again. A property that is
// written but not read back correctly makes the two texts differ. The second form has no owner, so
// the unique_ptr alone deletes it.
TEST_F(DemoTest, WritingTheWindowBackAndReadingItAgainGivesTheSameWindow)
{
    const std::string Written = WriteComponentRes(*Form);
    auto Again = std::make_unique<TForm1>(nullptr, Written);
    EXPECT_EQ(Again->ComponentCount(), Form->ComponentCount());
    EXPECT_EQ(WriteComponentRes(*Again), Written);
}

// Checks what start-up does when the read-me file exists. OneErrorBoxThenAWindowThatWorks checks
// the same controls without the file, so a change to the start-up steps usually touches both
// tests.
TEST_F(DemoTest, StartUpShowsTheReadMeFileAndPreparesThePages)
{
    EXPECT_EQ(Form->Label2->Caption(), Folder.ReadMePath() + ":");
    std::ifstream In(Folder.ReadMePath());
    std::string FirstLine;
    std::getline(In, FirstLine);
    ASSERT_GT(Form->Memo1->Lines()->Count(), 10);
    EXPECT_EQ(Form->Memo1->Lines()->Get(0), FirstLine);
    // The track bars stand at a tenth of the hand sizes of Pendrax6: 80, 90 and 100 give 8, 9 and
    // 10.
    EXPECT_EQ(Form->Clock6HoursLength->Position(), 8);
    EXPECT_EQ(Form->Clock6MinutesLength->Position(), 9);
    EXPECT_EQ(Form->Clock6SecondsLength->Position(), 10);
    EXPECT_FALSE(Form->Clock6ShowNumerals->Checked());
    // The timer and the chess clocks stand at 00:00:00, reset.
    for (TPendrax* Clock : { Form->Pendrax7, Form->Pendrax8, Form->Pendrax9 })
        EXPECT_EQ(SecondsShown(Clock), 0) << Clock->Name();
    EXPECT_TRUE(Form->TimerReset());
    EXPECT_TRUE(Form->WhiteReset());
    EXPECT_TRUE(Form->BlackReset());
    // In the reset state there is nothing to stop or to reset, so Go is the one button of the
    // three that is enabled.
    EXPECT_TRUE(Form->Clock7Go->Enabled());
    EXPECT_FALSE(Form->Clock7Stop->Enabled());
    EXPECT_FALSE(Form->Clock7Reset->Enabled());
    EXPECT_EQ(Beeps.Count(), 0);
}

// Sets the controlled clock and then calls the master's tick handler directly, so no message loop
// or real time is involved. The slaves sit on several pages, most of them not in front, and must
// be refreshed all the same.
TEST_F(DemoTest, EverySlaveFollowsTheMasterOnEveryPage)
{
    std::vector<TPendrax*> Slaves;
    for (int I = 0; I < Form->ComponentCount(); ++I)
        if (auto* Clock = dynamic_cast<TPendrax*>(Form->Components(I)))
            if (Clock->ClockMode() == cmSlave) Slaves.push_back(Clock);
    ASSERT_EQ(Slaves.size(), 9u);
    // The time has to be set before the tick, which is what carries it to the slaves. GetTime
    // counts hours on a 12-hour dial, so 14:25:50 is expected as 2, 25 and 50.
    Time.Set(At(14, 25, 50));
    Form->Pendrax1->TimerTick(Form->Pendrax1->Timer());
    for (TPendrax* Clock : Slaves) {
        SCOPED_TRACE(Clock->Name());
        const TClockTime T = Clock->GetTime();
        EXPECT_EQ(T.Hour, 2);
        EXPECT_EQ(T.Minute, 25);
        EXPECT_EQ(T.Second, 50);
    }
    EXPECT_EQ(SecondsShown(Form->Pendrax7), 0) << "a manual clock stays";
}

// The window must be showing at first, or the last check would pass without the button having done
// anything.
TEST_F(DemoTest, TheCloseButtonClosesTheWindow)
{
    ASSERT_TRUE(Form->Showing());
    EXPECT_EQ(Form->BitBtn1->Kind(), bkClose);
    EXPECT_EQ(Form->BitBtn1->Caption(), "Close");
    // The button belongs to the form and not to a page, so it has to work with another page in
    // front.
    Form->PageControl1->SetActivePage(Form->Chessclock);
    Form->BitBtn1->Click();
    // Lets the message loop handle whatever the click left pending before the window's state is
    // read.
    Application->ProcessMessages();
    EXPECT_FALSE(Form->Showing());
}

// Without the read-me file: one error box before the window, then a working window whose
// pages were not prepared.
class DemoWithoutReadMe : public ::testing::Test {
protected:
    // False leaves the read-me file out of the folder. The folder is set up before the test body
    // creates the form, because the form looks for the file while it is being constructed.
    TProgramFolder Folder { false };
    test::TScopedClock Time { At(9, 30, 15) };
    test::TScopedBeepCounter Beeps;
};

// Follows one start-up without the file: the box, then the controls left as they were stored, then
// a tick to show that the clocks run regardless.
TEST_F(DemoWithoutReadMe, OneErrorBoxThenAWindowThatWorks)
{
    // Must exist before the form, since the box comes up inside the form's constructor. The
    // recorder keeps each call's text, caption and flags for the checks below.
    test::TScopedMessageBoxes Boxes;
    auto Form = std::make_unique<TForm1>(Application);
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    EXPECT_EQ(Boxes.Calls()[0].Text, "Cannot open file " + Folder.ReadMePath() + ".");
    EXPECT_EQ(Boxes.Calls()[0].Caption, "PendraxDemo");
    // The mask keeps the icon bits of the message box flags, so the choice of buttons does not
    // affect the comparison.
    EXPECT_EQ(Boxes.Calls()[0].Flags & 0xF0u, MB_ICONERROR);
    // The label names the file that was looked for even though it could not be opened.
    EXPECT_EQ(Form->Label2->Caption(), Folder.ReadMePath() + ":");
    ASSERT_EQ(Form->Memo1->Lines()->Count(), 1);
    EXPECT_EQ(Form->Memo1->Lines()->Get(0), "Memo1");
    // The track bar was not set from the hand, so it stays at 0 while the hand keeps its stored
    // size of 80.
    EXPECT_EQ(Form->Clock6HoursLength->Position(), 0);
    EXPECT_EQ(Form->Pendrax6->HourHand()->Size(), 80);
    // All three buttons are enabled as stored; switching Stop and Reset off is part of the
    // preparation that did not take place.
    EXPECT_TRUE(Form->Clock7Go->Enabled());
    EXPECT_TRUE(Form->Clock7Stop->Enabled());
    EXPECT_TRUE(Form->Clock7Reset->Enabled());
    EXPECT_FALSE(Form->TimerReset());
    EXPECT_FALSE(Form->WhiteReset());
    // Not reset: the timer shows the time of its construction, 9:30:15.
    const TClockTime T = Form->Pendrax7->GetTime();
    // Both sides are seconds since 0:00:00, here 34215. The hour is below 12, so the 12-hour dial
    // does not change it.
    EXPECT_EQ(T.Hour * 3600 + T.Minute * 60 + T.Second, 9 * 3600 + 30 * 60 + 15);
    // The window works: the master still drives its slaves.
    Form->Show();
    // Two seconds after 9:30:15 the slave must show second 17. Had the master's tick not reached
    // it, it would still show 15.
    Time.AdvanceMs(2000);
    Form->Pendrax1->TimerTick(Form->Pendrax1->Timer());
    EXPECT_EQ(Form->Pendrax2->GetTime().Second, 17);
}

} // namespace
