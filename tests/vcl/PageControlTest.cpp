// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Page controls: tabs that wrap into rows, the row of the selected tab next to the page, user
// clicks that switch pages, the page area, stored page controls and the life of their pages.

#include "ControlPixels.h"
#include "QtInput.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace pendrax;
using test::PixelOf;
using test::SendMouse;
using test::WidgetOf;

namespace {

// The tab captions of the demonstration window.
constexpr std::array<const char*, 7> DemoCaptions { "Welcome", "Simple Clocks",
    "Clock with controls", "A photographic timer", "Chess clock", "Pictures Panels and Bevels",
    "Color clock" };

// A form with a page control of the given size holding one page per caption.
struct TPagesFixture {
    explicit TPagesFixture(std::int32_t Width, std::int32_t Height = 407, bool MultiLine = true,
        const std::vector<std::string>& Captions = { DemoCaptions.begin(), DemoCaptions.end() })
    {
        Form->SetName("PagesForm");
        Form->SetClientSize(Width + 10, Height + 10);
        Control = new TPageControl(Form.get());
        Control->SetName("PageControl1");
        Control->SetParent(Form.get());
        Control->SetMultiLine(MultiLine);
        Control->SetBounds(0, 0, Width, Height);
        for (const std::string& Caption : Captions) {
            auto* Page = new TTabSheet(Form.get());
            Page->SetCaption(Caption);
            Page->SetPageControl(Control);
            Pages.push_back(Page);
        }
    }
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TPageControl* Control = nullptr;
    std::vector<TTabSheet*> Pages;
};

// The tabs grouped by row (rows by their top, top row first), each row left to right.
std::vector<std::vector<int>> TabRows(const TPageControl& Control)
{
    std::map<std::int32_t, std::vector<int>> ByTop;
    for (int I = 0; I < Control.PageCount(); ++I) {
        // Unselected tabs show the row's cell; the selected one is 2 pixels taller.
        TRect R = Control.TabRect(I);
        if (Control.Pages(I) == Control.ActivePage()) R.Top += 2;
        ByTop[R.Top].push_back(I);
    }
    std::vector<std::vector<int>> Rows;
    for (auto& [Top, Row] : ByTop) {
        std::sort(Row.begin(), Row.end(),
            [&](int A, int B) { return Control.TabRect(A).Left < Control.TabRect(B).Left; });
        Rows.push_back(Row);
    }
    return Rows;
}

TRect CellOf(const TPageControl& Control, int Index)
{
    TRect R = Control.TabRect(Index);
    if (Control.Pages(Index) == Control.ActivePage())
        R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom);
    return R;
}

// A user's click on a tab, at the middle of its rectangle.
void ClickTab(const TPageControl& Control, int Index)
{
    const TRect R = Control.TabRect(Index);
    const QPoint At((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
    test::ClickAt(WidgetOf(Control), At);
}

} // namespace

// ---- Tab rows ---------------------------------------------------------------------------------

TEST(PageControl, TabsWrapIntoRowsOnlyWhenMultiLineAndTooWide)
{
    struct TCase {
        std::int32_t Width;
        bool MultiLine;
        int Rows;
    };
    // The demonstration window's seven tabs in its 8-point font need two rows at its width.
    const std::vector<TCase> Cases {
        { 566, true, 2 },
        { 1200, true, 1 },
        { 566, false, 1 },
        { 200, false, 1 },
    };
    for (const TCase& Case : Cases) {
        TPagesFixture F(Case.Width, 407, Case.MultiLine);
        const std::string Where
            = std::to_string(Case.Width) + (Case.MultiLine ? " multi" : " single");
        EXPECT_EQ(F.Control->RowCount(), Case.Rows) << Where;
        const auto Rows = TabRows(*F.Control);
        ASSERT_EQ(static_cast<int>(Rows.size()), Case.Rows) << Where;

        // Rows keep the tabs' order, and each row's tabs follow each other without gaps.
        std::vector<int> InOrder;
        for (const auto& Row : Rows)
            for (std::size_t K = 0; K < Row.size(); ++K) {
                if (K > 0) {
                    EXPECT_EQ(CellOf(*F.Control, Row[K]).Left, CellOf(*F.Control, Row[K - 1]).Right)
                        << Where;
                }
                InOrder.push_back(Row[K]);
            }
        std::sort(InOrder.begin(), InOrder.end());
        EXPECT_EQ(InOrder, (std::vector<int> { 0, 1, 2, 3, 4, 5, 6 })) << Where;

        // Tabs as tall as the classic platform's for an 8-point font.
        const std::int32_t RowHeight = CellOf(*F.Control, 0).Height();
        EXPECT_GE(RowHeight, 17) << Where;
        EXPECT_LE(RowHeight, 21) << Where;
        // The page area begins below all rows and their frame.
        EXPECT_EQ(F.Control->DisplayRect().Top, 2 + Case.Rows * RowHeight + 2) << Where;

        if (Case.Rows > 1) {
            // Several rows each fill the whole width, as the classic tab control stretches them.
            for (const auto& Row : Rows) {
                EXPECT_EQ(CellOf(*F.Control, Row.front()).Left, 2) << Where;
                EXPECT_EQ(CellOf(*F.Control, Row.back()).Right, Case.Width - 2) << Where;
            }
        } else if (Case.MultiLine) {
            EXPECT_LE(CellOf(*F.Control, 6).Right, Case.Width - 2) << Where;
        }
    }
}

TEST(PageControl, RowsFollowWidthCaptionsAndMultiLine)
{
    TPagesFixture F(1200);
    EXPECT_EQ(F.Control->RowCount(), 1);
    const std::int32_t OneRowTop = F.Control->DisplayRect().Top;
    F.Control->SetWidth(566);
    EXPECT_EQ(F.Control->RowCount(), 2);
    const std::int32_t RowHeight = CellOf(*F.Control, 0).Height();
    EXPECT_EQ(F.Control->DisplayRect().Top, OneRowTop + RowHeight);
    // The pages follow the page area.
    EXPECT_EQ(F.Pages[3]->BoundsRect(), F.Control->DisplayRect());

    // Narrower still: more rows; single line: one again.
    F.Control->SetWidth(300);
    EXPECT_GE(F.Control->RowCount(), 3);
    F.Control->SetMultiLine(false);
    EXPECT_EQ(F.Control->RowCount(), 1);
    F.Control->SetMultiLine(true);

    // Shorter captions fit in one row at the same width.
    F.Control->SetWidth(566);
    for (TTabSheet* Page : F.Pages)
        Page->SetCaption("P");
    EXPECT_EQ(F.Control->RowCount(), 1);
    EXPECT_EQ(F.Control->DisplayRect().Top, OneRowTop);
    EXPECT_EQ(F.Pages[0]->BoundsRect(), F.Control->DisplayRect());

    // A larger font makes taller and wider tabs.
    const std::int32_t Before = CellOf(*F.Control, 0).Height();
    F.Control->Font()->SetHeight(-20);
    EXPECT_GT(CellOf(*F.Control, 0).Height(), Before);
    EXPECT_GT(F.Control->DisplayRect().Top, OneRowTop);
}

TEST(PageControl, TheRowOfTheSelectedTabLiesNextToThePage)
{
    TPagesFixture F(566);
    const auto Frame = [&] { return F.Control->DisplayRect().Top - 2; };
    F.Control->SetActivePage(F.Pages[0]);
    const auto Rows = TabRows(*F.Control);
    ASSERT_EQ(Rows.size(), 2u);
    const std::vector<int> FirstRow = Rows.back();
    ASSERT_NE(std::find(FirstRow.begin(), FirstRow.end(), 0), FirstRow.end());
    const std::vector<int> OtherRow = Rows.front();
    EXPECT_EQ(CellOf(*F.Control, 0).Bottom, Frame());

    // Selecting a tab of the upper row swaps the rows; the tabs keep their places in them.
    const int Upper = OtherRow.front();
    const std::int32_t LeftBefore = CellOf(*F.Control, Upper).Left;
    F.Control->SetActivePage(F.Pages[static_cast<std::size_t>(Upper)]);
    EXPECT_EQ(CellOf(*F.Control, Upper).Bottom, Frame());
    EXPECT_EQ(CellOf(*F.Control, Upper).Left, LeftBefore);
    EXPECT_EQ(CellOf(*F.Control, 0).Bottom, Frame() - CellOf(*F.Control, 0).Height());
    EXPECT_EQ(TabRows(*F.Control).back(), OtherRow);

    // The selected tab is drawn larger: 2 pixels to each side and upwards.
    const TRect Cell = CellOf(*F.Control, Upper);
    EXPECT_EQ(
        F.Control->TabRect(Upper), Rect(Cell.Left - 2, Cell.Top - 2, Cell.Right + 2, Cell.Bottom));
}

TEST(PageControl, TabStripIsDrawnOpenTowardsTheSelectedPage)
{
    TPagesFixture F(566);
    F.Form->Show();
    F.Control->SetActivePage(F.Pages[5]);
    Application->ProcessMessages();
    const QImage Image = WidgetOf(*F.Control)->grab().toImage();
    const std::int32_t FrameTop = F.Control->DisplayRect().Top - 2;
    const TRect Selected = F.Control->TabRect(5);
    const TRect Other = CellOf(*F.Control, 6);
    ASSERT_EQ(Other.Bottom, FrameTop);
    const int OtherMiddle = (Other.Left + Other.Right) / 2;
    const int SelectedMiddle = (Selected.Left + Selected.Right) / 2;
    // The frame's light top edge runs under the other tabs of the row, and the selected tab
    // opens into the page.
    EXPECT_EQ(PixelOf(Image, OtherMiddle, FrameTop), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(Image, SelectedMiddle, FrameTop), ColorToRGB(clBtnFace));
    // Each tab has a light top edge, and the page frame a dark right and bottom edge.
    EXPECT_EQ(PixelOf(Image, OtherMiddle, Other.Top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(Image, SelectedMiddle, Selected.Top), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(PixelOf(Image, 565, 200), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelOf(Image, 564, 200), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelOf(Image, 200, 406), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(PixelOf(Image, 0, 200), ColorToRGB(clBtnHighlight));
}

namespace {

// Counts the paint events of a widget and gathers the area they painted.
class TPaintWatch final : public QObject {
public:
    explicit TPaintWatch(QWidget* Widget) { Widget->installEventFilter(this); }
    int Count = 0;
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Count;
            Painted += static_cast<QPaintEvent*>(Event)->region();
        }
        return false;
    }
};

} // namespace

TEST(PageControl, TakingOrLosingTheFocusPaintsTheTabsAndNotThePage)
{
    TPagesFixture F(566);
    auto* OnPage = new TWinControl(F.Form.get());
    OnPage->SetParent(F.Pages[0]);
    OnPage->SetBounds(10, 10, 100, 50);
    auto* Elsewhere = new TWinControl(F.Form.get());
    Elsewhere->SetParent(F.Form.get());
    Elsewhere->SetBounds(568, 2, 6, 6);
    Elsewhere->SetTabStop(true);
    F.Form->Show();
    Application->ProcessMessages();
    ASSERT_EQ(F.Control->ActivePage(), F.Pages[0]);
    const QRect Strip(0, 0, 566, F.Control->DisplayRect().Top);
    const TRect Tab = F.Control->TabRect(0);
    const QRect SelectedTab(Tab.Left, Tab.Top, Tab.Width(), Tab.Height());

    // A shown form gives the focus to its first control that takes it, the page control.
    for (TWinControl* Target : { Elsewhere, static_cast<TWinControl*>(F.Control) }) {
        SCOPED_TRACE(Target == F.Control ? "focus taken" : "focus lost");
        TPaintWatch Control(WidgetOf(*F.Control));
        TPaintWatch Page(WidgetOf(*OnPage));
        Target->SetFocus();
        Application->ProcessMessages();
        ASSERT_TRUE(Target->Focused());
        EXPECT_GE(Control.Count, 1);
        // The focus rectangle lies inside the selected tab.
        EXPECT_TRUE(Control.Painted.contains(SelectedTab));
        EXPECT_TRUE(Strip.contains(Control.Painted.boundingRect()));
        EXPECT_EQ(Page.Count, 0);
    }
}

namespace {

// The black pixels in Area of Image.
int InkIn(const QImage& Image, const QRect& Area)
{
    int Count = 0;
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if ((Image.pixel(X, Y) & 0xFFFFFF) == 0) ++Count;
    return Count;
}

// The black pixels of Caption drawn whole in the page control's font.
int InkOfCaption(const TPageControl& Control, const std::string& Caption)
{
    const QFont Font = vcl_graphics::QFontOf(*Control.Font());
    const QString Text = QString::fromStdString(Caption);
    const QFontMetrics Metrics(Font);
    QImage Image(Metrics.horizontalAdvance(Text) + 20, Metrics.height() + 10, QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Painter.setFont(Font);
    Painter.setPen(Qt::black);
    Painter.drawText(10, 5 + Metrics.ascent(), Text);
    Painter.end();
    return InkIn(Image, Image.rect());
}

} // namespace

TEST(PageControl, EveryCaptionIsDrawnWholeInsideItsTab)
{
    // One row with room to spare, and rows crowded into a narrow window.
    for (const std::int32_t Width : { 900, 380 }) {
        SCOPED_TRACE(Width);
        TPagesFixture F(Width);
        F.Form->Show();
        for (int Selected : { 0, 3 }) {
            F.Control->SetTabIndex(Selected);
            Application->ProcessMessages();
            const QImage Image = WidgetOf(*F.Control)->grab().toImage();
            for (int I = 0; I < F.Control->PageCount(); ++I) {
                SCOPED_TRACE(DemoCaptions[static_cast<std::size_t>(I)]);
                // Inside the tab's edges, down to the page's frame.
                const TRect R = F.Control->TabRect(I);
                const QRect Inside(R.Left + 3, R.Top + 2, R.Width() - 7, R.Height() - 3);
                EXPECT_EQ(InkIn(Image, Inside),
                    InkOfCaption(*F.Control, DemoCaptions[static_cast<std::size_t>(I)]));
            }
        }
    }
}

// ---- Switching pages --------------------------------------------------------------------------

TEST(PageControl, ClickingATabSwitchesThePageAndFiresOnChange)
{
    TPagesFixture F(566);
    F.Form->Show();
    Application->ProcessMessages();
    std::vector<TTabSheet*> Seen;
    std::vector<TObject*> Senders;
    F.Control->OnChange = TNotifyEvent([&](TObject* Sender) {
        Senders.push_back(Sender);
        Seen.push_back(F.Control->ActivePage());
    });
    ASSERT_EQ(F.Control->ActivePage(), F.Pages[0]);

    for (const int Index : { 4, 6, 1, 5 }) {
        ClickTab(*F.Control, Index);
        EXPECT_EQ(F.Control->ActivePage(), F.Pages[static_cast<std::size_t>(Index)]);
        EXPECT_EQ(F.Control->TabIndex(), Index);
        for (std::size_t P = 0; P < F.Pages.size(); ++P) {
            EXPECT_EQ(F.Pages[P]->Visible(), static_cast<int>(P) == Index) << Index << " " << P;
            EXPECT_EQ(WidgetOf(*F.Pages[P])->isVisible(), static_cast<int>(P) == Index)
                << Index << " " << P;
        }
    }
    EXPECT_EQ(Seen, (std::vector<TTabSheet*> { F.Pages[4], F.Pages[6], F.Pages[1], F.Pages[5] }));
    EXPECT_EQ(Senders, std::vector<TObject*>(4, F.Control));

    // A click on the selected tab, on the page or beside the tabs changes nothing.
    ClickTab(*F.Control, 5);
    const TRect Page = F.Control->DisplayRect();
    SendMouse(WidgetOf(*F.Control), QEvent::MouseButtonPress, QPoint(Page.Left + 5, Page.Top + 5),
        Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Seen.size(), 4u);
    EXPECT_EQ(F.Control->IndexOfTabAt(Page.Left + 5, Page.Top + 5), -1);
    // Another button does not select.
    const TRect Tab = F.Control->TabRect(0);
    SendMouse(WidgetOf(*F.Control), QEvent::MouseButtonPress, QPoint(Tab.Left + 3, Tab.Top + 5),
        Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(F.Control->TabIndex(), 5);

    // The keyboard moves to the neighbouring tab as the user's choice.
    QKeyEvent Left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(WidgetOf(*F.Control), &Left);
    EXPECT_EQ(F.Control->TabIndex(), 4);
    EXPECT_EQ(Seen.size(), 5u);
}

TEST(PageControl, ProgramChangesSwitchPagesWithoutOnChange)
{
    TPagesFixture F(566);
    int Changes = 0;
    F.Control->OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    F.Control->SetTabIndex(3);
    EXPECT_EQ(F.Control->ActivePage(), F.Pages[3]);
    EXPECT_TRUE(F.Pages[3]->Visible());
    EXPECT_FALSE(F.Pages[0]->Visible());
    F.Control->SetActivePage(F.Pages[6]);
    EXPECT_EQ(F.Control->TabIndex(), 6);
    EXPECT_FALSE(F.Pages[3]->Visible());
    // A page of another page control is not taken.
    TPagesFixture Other(400, 300, true, { "Elsewhere" });
    F.Control->SetActivePage(Other.Pages[0]);
    EXPECT_EQ(F.Control->ActivePage(), F.Pages[6]);
    // No page: no tab selected, nothing shown.
    F.Control->SetTabIndex(-1);
    EXPECT_EQ(F.Control->ActivePage(), nullptr);
    EXPECT_TRUE(
        std::none_of(F.Pages.begin(), F.Pages.end(), [](TTabSheet* P) { return P->Visible(); }));
    EXPECT_EQ(Changes, 0);
}

// The controls of a page not shown wait for their widgets until it is first shown; a program
// that asks for a handle gets one at once.
TEST(PageControl, TheControlsOfAPageGetTheirWidgetsWhenItIsFirstShown)
{
    TPagesFixture F(566);
    F.Control->SetActivePage(F.Pages[0]);
    F.Form->Show();
    auto* Check = new TCheckBox(F.Form.get());
    Check->SetParent(F.Pages[2]);
    auto* Box = new TPanel(F.Form.get());
    Box->SetParent(F.Pages[2]);
    auto* Edit = new TMemo(F.Form.get());
    Edit->SetParent(Box);
    Edit->SetBounds(5, 5, 80, 21);
    auto* Asked = new TMemo(F.Form.get());
    Asked->SetParent(F.Pages[3]);
    for (const TWinControl* C : std::initializer_list<const TWinControl*> { Check, Box, Edit })
        EXPECT_FALSE(C->HandleAllocated()) << C->ClassName();
    EXPECT_NE(Asked->Handle(), HWND {});
    EXPECT_TRUE(Asked->HandleAllocated());
    EXPECT_FALSE(WidgetOf(*Asked)->isVisible()) << "its page is still hidden";

    F.Control->SetActivePage(F.Pages[2]);
    for (const TWinControl* C : std::initializer_list<const TWinControl*> { Check, Box, Edit }) {
        ASSERT_TRUE(C->HandleAllocated()) << C->ClassName();
        EXPECT_TRUE(WidgetOf(*C)->isVisible()) << C->ClassName();
    }
    EXPECT_EQ(WidgetOf(*Check)->parentWidget(), WidgetOf(*F.Pages[2]));
    EXPECT_EQ(WidgetOf(*Edit)->parentWidget(), WidgetOf(*Box));
    EXPECT_EQ(WidgetOf(*Edit)->geometry(), QRect(5, 5, 80, 21));
}

TEST(PageControl, AnExceptionInOnChangeReachesTheApplication)
{
    TPagesFixture F(566);
    F.Form->Show();
    Application->ProcessMessages();
    test::TScopedExceptionCatcher Catcher;
    F.Control->OnChange = TNotifyEvent([](TObject*) { throw Exception("Tab trouble"); });
    ClickTab(*F.Control, 2);
    EXPECT_EQ(F.Control->TabIndex(), 2);
    EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { "Tab trouble" });
    EXPECT_EQ(Catcher.Senders(), std::vector<TObject*> { F.Control });
}

// ---- The page area ----------------------------------------------------------------------------

TEST(PageControl, PagesCoverTheDisplayRectInsideTheFrame)
{
    TPagesFixture F(566, 407);
    const TRect Display = F.Control->DisplayRect();
    EXPECT_EQ(F.Control->ClientRect(), Display);
    EXPECT_EQ(Display.Left, 2);
    EXPECT_EQ(Display.Right, 564);
    EXPECT_EQ(Display.Bottom, 405);
    for (TTabSheet* Page : F.Pages) {
        EXPECT_EQ(Page->BoundsRect(), Display);
        EXPECT_EQ(WidgetOf(*Page)->geometry(),
            QRect(Display.Left, Display.Top, Display.Width(), Display.Height()));
    }
    // A page cannot be moved off its place.
    F.Pages[1]->SetBounds(30, 40, 50, 60);
    EXPECT_EQ(F.Pages[1]->BoundsRect(), Display);

    // Children of a page are placed inside it; aligned ones fill it.
    auto* Memo = new TMemo(F.Form.get());
    Memo->SetParent(F.Pages[0]);
    Memo->SetBounds(12, 30, 100, 50);
    EXPECT_EQ(WidgetOf(*Memo)->parentWidget(), WidgetOf(*F.Pages[0]));
    EXPECT_EQ(WidgetOf(*Memo)->geometry(), QRect(12, 30, 100, 50));
    auto* Fill = new TMemo(F.Form.get());
    Fill->SetParent(F.Pages[2]);
    Fill->SetAlign(alClient);
    EXPECT_EQ(Fill->BoundsRect(), Rect(0, 0, Display.Width(), Display.Height()));

    // Resizing the page control carries the pages and their aligned children along; at this
    // width the tabs need one row less.
    const std::int32_t RowHeight = CellOf(*F.Control, 0).Height();
    F.Control->SetBounds(0, 0, 1200, 300);
    const TRect Wide = F.Control->DisplayRect();
    EXPECT_EQ(Wide, Rect(2, Display.Top - RowHeight, 1198, 298));
    EXPECT_EQ(F.Pages[2]->BoundsRect(), Wide);
    EXPECT_EQ(Fill->BoundsRect(), Rect(0, 0, Wide.Width(), Wide.Height()));
    EXPECT_EQ(F.Control->ClientWidth(), 1196);
}

TEST(PageControl, AlignedPageControlFillsTheDemoWindow)
{
    TForm Form(nullptr);
    Form.SetClientSize(566, 407);
    auto* Control = new TPageControl(&Form);
    Control->SetParent(&Form);
    Control->SetMultiLine(true);
    Control->SetAlign(alClient);
    for (const char* Caption : DemoCaptions) {
        auto* Page = new TTabSheet(&Form);
        Page->SetCaption(Caption);
        Page->SetPageControl(Control);
    }
    EXPECT_EQ(Control->BoundsRect(), Rect(0, 0, 566, 407));
    EXPECT_EQ(Control->RowCount(), 2);
    // A page's area is wide enough for the widest things the demonstration puts on a page.
    EXPECT_GE(Control->DisplayRect().Width(), 561);
}

// ---- Pages ------------------------------------------------------------------------------------

TEST(PageControl, APageBelongsOnlyToAPageControl)
{
    TForm Form(nullptr);
    auto* Page = new TTabSheet(&Form);
    Page->SetName("Lonely");
    try {
        Page->SetParent(&Form);
        FAIL() << "a tab sheet cannot sit on a form";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Tab sheet 'Lonely' can only be placed on a page control");
    }
    EXPECT_EQ(Page->Parent(), nullptr);
    EXPECT_EQ(Page->PageIndex(), -1);

    // Moving a page to another page control moves its tab; each keeps a page shown.
    TPagesFixture A(566, 300, true, { "One", "Two" });
    TPagesFixture B(566, 300, true, { "Three" });
    A.Control->SetActivePage(A.Pages[1]);
    A.Pages[1]->SetPageControl(B.Control);
    EXPECT_EQ(A.Control->PageCount(), 1);
    EXPECT_EQ(A.Control->ActivePage(), A.Pages[0]);
    EXPECT_TRUE(A.Pages[0]->Visible());
    EXPECT_EQ(B.Control->PageCount(), 2);
    EXPECT_EQ(B.Control->Pages(1), A.Pages[1]);
    EXPECT_EQ(A.Pages[1]->PageControl(), B.Control);
    EXPECT_EQ(B.Control->ActivePage(), B.Pages[0]);
    EXPECT_FALSE(A.Pages[1]->Visible());
    EXPECT_EQ(A.Pages[1]->BoundsRect(), B.Control->DisplayRect());
    EXPECT_THROW(B.Control->Pages(2), EListError);
}

TEST(PageControl, PageIndexOrdersTheTabs)
{
    TPagesFixture F(1200, 300, true, { "A", "B", "C", "D" });
    EXPECT_EQ(F.Pages[2]->PageIndex(), 2);
    F.Pages[3]->SetPageIndex(0);
    EXPECT_EQ(F.Control->Pages(0), F.Pages[3]);
    EXPECT_EQ(F.Pages[0]->PageIndex(), 1);
    EXPECT_LT(F.Control->TabRect(0).Left, F.Control->TabRect(1).Left);
    EXPECT_EQ(
        F.Control->IndexOfTabAt(F.Control->TabRect(0).Left + 4, F.Control->TabRect(0).Top + 8), 0);
    F.Pages[3]->SetPageIndex(99);
    EXPECT_EQ(F.Control->Pages(3), F.Pages[3]);
}

TEST(PageControl, DestroyingPagesAndPageControlsInEitherOrder)
{
    {
        TPagesFixture F(566);
        F.Control->SetActivePage(F.Pages[2]);
        // The neighbour that takes the destroyed page's place is shown.
        delete F.Pages[2];
        EXPECT_EQ(F.Control->PageCount(), 6);
        EXPECT_EQ(F.Control->ActivePage(), F.Pages[3]);
        EXPECT_TRUE(F.Pages[3]->Visible());
        delete F.Pages[6];
        delete F.Pages[5];
        EXPECT_EQ(F.Control->PageCount(), 4);
        // With the last page gone the page control shows none.
        for (const std::size_t I : { 0u, 1u, 3u, 4u })
            delete F.Pages[I];
        EXPECT_EQ(F.Control->PageCount(), 0);
        EXPECT_EQ(F.Control->ActivePage(), nullptr);
        EXPECT_EQ(F.Control->RowCount(), 1);
    }
    {
        // The page control takes its pages with it; the form forgets them.
        TPagesFixture F(566);
        const int Before = F.Form->ComponentCount();
        delete F.Control;
        EXPECT_EQ(F.Form->ComponentCount(), Before - 8);
    }
    {
        // The form destroys everything, pages first (they were created last).
        TPagesFixture F(566);
        F.Form->Show();
        Application->ProcessMessages();
        F.Form.reset();
    }
}

// ---- Stored page controls ---------------------------------------------------------------------

TEST(PageControl, ReadsAForwardActivePageAndWritesItBack)
{
    // ActivePage names a page that the text defines only later.
    const std::string Description = test::StoredForm({ .Name = "PagesForm",
                                                         .ClassName = "TForm",
                                                         .Width = 574,
                                                         .Height = 434,
                                                         .FontColor = "clWindowText" },
        "  object PageControl1: TPageControl\n"
        "    Left = 0\n"
        "    Top = 0\n"
        "    Width = 566\n"
        "    Height = 407\n"
        "    ActivePage = Page2\n"
        "    Align = alClient\n"
        "    MultiLine = True\n"
        "    TabOrder = 0\n"
        "    object Page1: TTabSheet\n"
        "      Caption = 'Welcome'\n"
        "      object Label1: TLabel\n"
        "        Left = 12\n"
        "        Top = 8\n"
        "        Width = 60\n"
        "        Height = 13\n"
        "        AutoSize = False\n"
        "        Caption = 'On page 1'\n"
        "      end\n"
        "    end\n"
        "    object Page2: TTabSheet\n"
        "      Caption = 'Simple Clocks'\n"
        "    end\n"
        "  end\n");
    std::unique_ptr<TComponent> Root(ReadComponent(Description, nullptr));
    auto* Form = dynamic_cast<TForm*>(Root.get());
    ASSERT_NE(Form, nullptr);
    auto* Control = dynamic_cast<TPageControl*>(Form->FindComponent("PageControl1"));
    auto* Page1 = dynamic_cast<TTabSheet*>(Form->FindComponent("Page1"));
    auto* Page2 = dynamic_cast<TTabSheet*>(Form->FindComponent("Page2"));
    ASSERT_TRUE(Control && Page1 && Page2);
    EXPECT_EQ(Control->ActivePage(), Page2);
    EXPECT_EQ(Control->PageCount(), 2);
    EXPECT_EQ(Page1->PageIndex(), 0);
    EXPECT_TRUE(Control->MultiLine());
    EXPECT_TRUE(Page2->Visible());
    EXPECT_FALSE(Page1->Visible());
    EXPECT_EQ(Page1->Caption(), "Welcome");
    EXPECT_EQ(Page1->BoundsRect(), Control->DisplayRect());
    EXPECT_EQ(Control->BoundsRect(), Rect(0, 0, 566, 407));
    EXPECT_EQ(WriteComponentRes(*Form), Description);

    // A changed selection is written as such.
    Control->SetActivePage(Page1);
    const std::string Written = WriteComponentRes(*Form);
    EXPECT_NE(Written.find("    ActivePage = Page1\n"), std::string::npos);
    std::unique_ptr<TComponent> Again(ReadComponent(Written, nullptr));
    EXPECT_EQ(dynamic_cast<TPageControl*>(Again->FindComponent("PageControl1"))->ActivePage(),
        Again->FindComponent("Page1"));
}

// A stored ActivePage that names a page of another page control is refused where it is
// written, and nothing of the form is left; the program's call with one changes nothing
// (ProgramChangesSwitchPagesWithoutOnChange).
TEST(PageControl, AStoredActivePageOfAnotherPageControlIsRefused)
{
    const std::string Description = test::StoredForm({ .Name = "PagesForm", .ClassName = "TForm" },
        "  object PageControl1: TPageControl\n"
        "    ActivePage = Other1\n"
        "    object Own1: TTabSheet\n"
        "    end\n"
        "  end\n"
        "  object PageControl2: TPageControl\n"
        "    object Other1: TTabSheet\n"
        "    end\n"
        "  end\n");
    TForm Form(nullptr);
    try {
        ReadComponentRes(Description, Form);
        FAIL() << "read";
    } catch (const EReadError& E) {
        const std::size_t Line = 1
            + std::count(Description.begin(),
                Description.begin() + static_cast<std::ptrdiff_t>(Description.find("ActivePage")),
                '\n');
        EXPECT_EQ(E.Message(),
            "Line " + std::to_string(Line)
                + ", column 18: PagesForm.PageControl1: Tab sheet 'Other1' is not a page of "
                  "'PageControl1'");
    }
    EXPECT_EQ(Form.ComponentCount(), 0);
}

TEST(PageControl, AStoredPageControlIsLaidOutAsIfMadeByTheProgram)
{
    // The tabs are laid out once the reading is over, from the font, captions, size and
    // selection read, whatever order they came in; not aligned, so that no resize does it.
    std::string Body = "  object PageControl1: TPageControl\n"
                       "    Left = 4\n"
                       "    Top = 4\n"
                       "    Width = 566\n"
                       "    Height = 407\n"
                       "    ActivePage = Page2\n"
                       "    Font.Height = -16\n"
                       "    MultiLine = True\n"
                       "    ParentFont = False\n"
                       "    TabOrder = 0\n";
    for (std::size_t I = 0; I < DemoCaptions.size(); ++I)
        Body += "    object Page" + std::to_string(I) + ": TTabSheet\n      Caption = '"
            + DemoCaptions[I] + "'\n    end\n";
    Body += "  end\n";
    std::unique_ptr<TComponent> Root(ReadComponent(
        test::StoredForm(
            { .Name = "PagesForm", .ClassName = "TForm", .Width = 600, .Height = 440 }, Body),
        nullptr));
    auto* Control = dynamic_cast<TPageControl*>(Root->FindComponent("PageControl1"));
    ASSERT_NE(Control, nullptr);
    ASSERT_EQ(Control->PageCount(), 7);
    ASSERT_EQ(Control->Font()->Height(), -16);

    const auto Layout = [Control] {
        std::vector<TRect> Rects { Control->DisplayRect() };
        for (int I = 0; I < Control->PageCount(); ++I) {
            Rects.push_back(Control->TabRect(I));
            Rects.push_back(Control->Pages(I)->BoundsRect());
        }
        return Rects;
    };
    const std::vector<TRect> Read = Layout();
    const int RowsRead = Control->RowCount();
    EXPECT_GE(RowsRead, 2) << "the demonstration's captions take two rows at 566 pixels";
    EXPECT_FALSE(Control->TabRect(2).IsEmpty());
    EXPECT_EQ(Control->Pages(2)->BoundsRect(), Control->DisplayRect());
    // The font read makes rows taller than the default font's.
    EXPECT_GT(CellOf(*Control, 0).Height(), 18);

    // Laid out again from scratch by the program, nothing moves.
    Control->SetMultiLine(false);
    Control->SetMultiLine(true);
    EXPECT_EQ(Control->RowCount(), RowsRead);
    EXPECT_EQ(Layout(), Read);

    // Once read, a change is laid out at once.
    Control->Pages(6)->SetCaption("P");
    EXPECT_NE(Layout(), Read);
}

TEST(PageControl, StoredReferencesToThingsThatAreNotItsPagesAreRefused)
{
    const auto Text = [](const std::string& Active) {
        return "object PagesForm: TForm\n"
               "  object PageControl1: TPageControl\n"
               "    ActivePage = "
            + Active
            + "\n"
              "    object Page1: TTabSheet\n"
              "    end\n"
              "  end\n"
              "  object Label1: TLabel\n"
              "  end\n"
              "end\n";
    };
    EXPECT_THROW(std::unique_ptr<TComponent>(ReadComponent(Text("Nowhere"), nullptr)), EReadError);
    EXPECT_THROW(std::unique_ptr<TComponent>(ReadComponent(Text("Label1"), nullptr)), EReadError);
    EXPECT_THROW(std::unique_ptr<TComponent>(ReadComponent(Text("'Page1'"), nullptr)), EReadError);
    // Without ActivePage the stored form shows no page, and writes none back.
    std::unique_ptr<TComponent> Root(ReadComponent(
        "object PagesForm: TForm\n  object PageControl1: TPageControl\n    object Page1: "
        "TTabSheet\n    end\n  end\nend\n",
        nullptr));
    auto* Control = dynamic_cast<TPageControl*>(Root->FindComponent("PageControl1"));
    EXPECT_EQ(Control->ActivePage(), nullptr);
    EXPECT_EQ(WriteComponentRes(*Root).find("ActivePage"), std::string::npos);
}
