// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Controls: widgets, bounds and alignment, inherited font, colour and hints, painting through
// the retained surface, mouse input, tab order, window handles and destruction in every order.

#include "ControlPixels.h"
#include "QtInput.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::ClickAt;
using test::PixelOf;
using test::SendMouse;
using test::ShownForm;
using test::WidgetOf;

namespace {

// A windowed control whose client area lies inside a one-pixel frame, as a panel with one
// bevel does.
class TFramedBox : public TWinControl {
public:
    using TWinControl::TWinControl;
    // The base rectangle loses one pixel on each side, so the client area is two narrower and two
    // lower than the control. A control of 129 x 121 gives Bounds(1, 1, 127, 119). SetClientSize
    // has to add the same two back, which is what the bounds test relies on.
    TRect ClientRect() const override
    {
        const TRect R = TWinControl::ClientRect();
        return Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
};

// A graphic control that counts its paints and can be told what to do in them.
class TPaintProbe : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // An empty PaintAction makes a paint that draws nothing, so what lies beneath the control
    // stays visible. Tests that only count paints or handle input leave it empty.
    void Paint() override
    {
        // Counted before the action runs, so a paint whose action throws still counts. The test of
        // an exception in a paint expects exactly one paint after the throw and would read zero if
        // these two lines were swapped.
        ++Paints;
        if (PaintAction) PaintAction(*this);
    }
    int Paints = 0;
    // Gets the probe itself as its argument, so an action can draw on P.Canvas() without capturing
    // the pointer. It can be replaced or set to nullptr between paints, as some tests do to change
    // what the next paint draws.
    std::function<void(TPaintProbe&)> PaintAction;
};

// Controls that write their destruction into a log.
template <class Base> class TTracked : public Base {
public:
    // Keeps a reference to the log and not a copy, so the vector must outlive the control. The
    // destruction tests therefore declare Log before the form or owner that will destroy the
    // control.
    TTracked(TComponent* AOwner, std::string AName, std::vector<std::string>& ALog)
        : Base(AOwner)
        , FLog(ALog)
    {
        // The base is a template parameter, so its members are found only through this->. The name
        // is set in the body, once the base is complete, because the destructor builds its log
        // entry from it.
        this->SetName(AName);
    }
    // The derived destructor's body runs before the base destructor. The name can still be read
    // here, and a control that destroys others from its base destructor is logged ahead of them.
    ~TTracked() override { FLog.push_back("~" + this->Name()); }

private:
    std::vector<std::string>& FLog;
};

// What the screen shows of the form's window, in client coordinates.
QImage ScreenOf(const TCustomForm& Form)
{
    // grabWindow reads back what the window system holds for the window, while QWidget::grab would
    // render the widget anew. That difference lets the painting tests tell drawing that waits in a
    // control's surface from drawing that has reached the screen.
    QWidget* W = WidgetOf(Form);
    return W->screen()->grabWindow(W->winId()).toImage();
}

} // namespace

// ---- Widgets and bounds -----------------------------------------------------------------------

TEST(Controls, GetAWidgetWhenParentedToAControlThatHasOne)
{
    TForm Form(nullptr);
    // The form has its widget as soon as it is constructed, without a parent and without being
    // shown. The two controls below are owned by the form but have no parent yet, and ownership
    // alone gives them no widget.
    ASSERT_TRUE(Form.HandleAllocated());
    auto* Box = new TWinControl(&Form);
    auto* Probe = new TPaintProbe(&Form);
    EXPECT_FALSE(Box->HandleAllocated());
    EXPECT_EQ(WidgetOf(*Probe), nullptr);

    // The graphic control waits for its parent's widget, then gets one with it.
    Probe->SetParent(Box);
    // Having a parent is not enough here: Box has no widget of its own yet, so there is nothing to
    // put the probe's widget into. Parenting Box to the form then creates both widgets in one
    // step.
    EXPECT_EQ(WidgetOf(*Probe), nullptr);
    Box->SetParent(&Form);
    ASSERT_TRUE(Box->HandleAllocated());
    ASSERT_NE(WidgetOf(*Probe), nullptr);
    EXPECT_EQ(WidgetOf(*Box)->parentWidget(), WidgetOf(Form));
    EXPECT_EQ(WidgetOf(*Probe)->parentWidget(), WidgetOf(*Box));
    EXPECT_FALSE(WidgetOf(*Probe)->isWindow());

    // Reparenting moves the same widget.
    QWidget* Before = WidgetOf(*Probe);
    Probe->SetParent(&Form);
    EXPECT_EQ(WidgetOf(*Probe), Before);
    EXPECT_EQ(Before->parentWidget(), WidgetOf(Form));
    // The move must update both child lists: Box drops to 0 controls, and the form now holds Box
    // and the probe, which makes 2.
    EXPECT_EQ(Box->ControlCount(), 0);
    EXPECT_EQ(Form.ControlCount(), 2);

    // Without a parent it is kept, hidden, for the next one.
    Probe->SetParent(nullptr);
    EXPECT_EQ(WidgetOf(*Probe), Before);
    EXPECT_FALSE(Before->isVisible());
    // Only asks that the widget has left the form's widget. Where it is kept in the meantime is
    // left open, so a change of that place does not break the test.
    EXPECT_NE(Before->parentWidget(), WidgetOf(Form));
}

TEST(Controls, ParentCannotBeTheControlOrOneOfItsChildren)
{
    TForm Form(nullptr);
    auto* Outer = new TWinControl(&Form);
    auto* Inner = new TWinControl(&Form);
    Outer->SetParent(&Form);
    Inner->SetParent(Outer);
    // The first call would make a loop of one control, the second a loop of two, since Inner
    // already lies in Outer. Either would leave a walk up the parents without an end. The check
    // after them shows that the refused calls left the old parent in place.
    EXPECT_THROW(Outer->SetParent(Outer), EInvalidOperation);
    EXPECT_THROW(Outer->SetParent(Inner), EInvalidOperation);
    EXPECT_EQ(Outer->Parent(), &Form);
}

// The widgets of one parent are painted by recursing once per widget: a parent holds a bounded
// number of controls, and one too many is refused before anything changes.
TEST(Controls, AParentHoldsABoundedNumberOfControls)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    // Fills Box up to exactly the limit. The form owns the probes while Box is their parent, so
    // owner and parent differ and only the number of children of one parent is put to the test.
    for (int I = 0; I < MaxControlsPerParent; ++I)
        (new TPaintProbe(&Form))->SetParent(Box);
    auto* Extra = new TPaintProbe(&Form);
    // Written as try and catch instead of EXPECT_THROW because the message is compared too. That
    // text holds the number 8192, so a change of MaxControlsPerParent has to be followed by a
    // change of the expected message.
    try {
        Extra->SetParent(Box);
        FAIL() << "a full parent took another control";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "A control can hold at most 8192 controls");
    }
    // Both sides must be as before the refused call: the extra control still without a parent, and
    // Box still at its limit and not one above it.
    EXPECT_EQ(Extra->Parent(), nullptr);
    EXPECT_EQ(Box->ControlCount(), MaxControlsPerParent);
    // One that moves elsewhere makes room.
    Box->Controls(0)->SetParent(&Form);
    Extra->SetParent(Box);
    EXPECT_EQ(Extra->Parent(), Box);
}

TEST(Controls, SetParentComponentAcceptsOnlyWindowedControls)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetName("Box1");
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetName("Probe1");
    auto* Other = new TPaintProbe(&Form);
    Other->SetName("Probe2");
    // SetParentComponent takes a plain component, so the kind of parent is checked when the call
    // runs and not by the compiler. Three kinds are tried here: a windowed control, a graphic
    // control and a component that is no control at all.
    Probe->SetParentComponent(Box);
    EXPECT_EQ(Probe->Parent(), Box);
    EXPECT_EQ(Probe->GetParentComponent(), Box);
    try {
        Other->SetParentComponent(Probe);
        FAIL() << "a graphic control cannot hold controls";
    } catch (const EInvalidOperation& E) {
        // The message names the control to be placed first and the refused parent second. Both
        // need a name for the text to be complete, which is why each is named above.
        EXPECT_EQ(E.Message(), "Control 'Probe2' cannot be placed in 'Probe1'");
    }
    TComponent Plain(nullptr);
    Plain.SetName("Plain");
    EXPECT_THROW(Other->SetParentComponent(&Plain), EInvalidOperation);
}

TEST(Controls, BoundsMoveTheWidgetAndClientRectIsTheWholeControl)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    // SetBounds takes left, top, width and height, while BoundsRect answers with edges: right is
    // 10 + 130 = 140 and bottom is 20 + 40 = 60. ClientRect starts at 0, 0 whatever the position
    // in the parent.
    Box->SetBounds(10, 20, 130, 40);
    EXPECT_EQ(WidgetOf(*Box)->geometry(), QRect(10, 20, 130, 40));
    EXPECT_EQ(Box->BoundsRect(), Rect(10, 20, 140, 60));
    EXPECT_EQ(Box->ClientRect(), Rect(0, 0, 130, 40));
    // Each single setter must leave the other three values alone. After left 5 and height 44 the
    // widget still has its top of 20 and its width of 130.
    Box->SetLeft(5);
    Box->SetHeight(44);
    EXPECT_EQ(WidgetOf(*Box)->geometry(), QRect(5, 20, 130, 44));
    Box->SetClientSize(50, 60);
    EXPECT_EQ(Box->Width(), 50);
    EXPECT_EQ(Box->Height(), 60);

    // A negative size is stored as given and shown as nothing.
    Box->SetWidth(-5);
    // The stored value and the widget part ways here: the control reports -5, while the widget is
    // given a width of 0. Code that needs the size on screen cannot take Width() as it stands.
    EXPECT_EQ(Box->Width(), -5);
    EXPECT_EQ(WidgetOf(*Box)->width(), 0);

    // A framed control's client area is smaller; its client size counts only that.
    auto* Framed = new TFramedBox(&Form);
    Framed->SetBounds(0, 0, 100, 50);
    // The framed control has no parent and so no widget, yet its size can be worked out. The frame
    // takes two pixels each way, so a client size of 20 x 10 needs a control of 22 x 12.
    Framed->SetClientSize(20, 10);
    EXPECT_EQ(Framed->Width(), 22);
    EXPECT_EQ(Framed->Height(), 12);
}

TEST(Controls, VisibleAndEnabledReachTheWidget)
{
    // The form must really be on screen, because a Qt child widget counts as visible only while
    // its window is shown. On a form that is not shown the checks of isVisible below would fail.
    auto Form = ShownForm();
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    QWidget* W = WidgetOf(*Box);
    EXPECT_TRUE(W->isVisible());
    EXPECT_TRUE(Box->Showing());
    Box->Hide();
    EXPECT_FALSE(W->isVisible());
    EXPECT_FALSE(Box->Showing());
    Box->Show();
    EXPECT_TRUE(W->isVisible());
    Box->SetEnabled(false);
    EXPECT_FALSE(W->isEnabled());
    EXPECT_FALSE(Box->CanFocus());
    Box->SetEnabled(true);
    EXPECT_TRUE(W->isEnabled());

    // Showing needs the whole chain up to a shown window.
    Form->Hide();
    // Visible is the control's own flag and is untouched by hiding the form. Showing also depends
    // on the parents, so the two give different answers here.
    EXPECT_TRUE(Box->Visible());
    EXPECT_FALSE(Box->Showing());
}

TEST(Controls, CursorMapsToTheWidgetCursor)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    QWidget* W = WidgetOf(*Box);
    // Qt sets this attribute on a widget that has a cursor of its own; without it the widget uses
    // its parent's cursor. crDefault must therefore clear the attribute and not merely choose the
    // arrow, which the last check in this test verifies.
    EXPECT_FALSE(W->testAttribute(Qt::WA_SetCursor));
    const std::vector<std::pair<TCursor, Qt::CursorShape>> Cases {
        { crHandPoint, Qt::PointingHandCursor }, { crCross, Qt::CrossCursor },
        { crIBeam, Qt::IBeamCursor }, { crHourGlass, Qt::WaitCursor },
        { crSizeWE, Qt::SizeHorCursor }, { crNone, Qt::BlankCursor }, { crArrow, Qt::ArrowCursor }
    };
    // The same widget goes through all the cursors in turn, so each step also shows that the one
    // before is replaced. crNone has to give a blank cursor, which is something else than the
    // missing cursor of crDefault.
    for (const auto& [Cursor, Shape] : Cases) {
        Box->SetCursor(Cursor);
        EXPECT_EQ(W->cursor().shape(), Shape) << Cursor;
    }
    Box->SetCursor(crDefault);
    EXPECT_FALSE(W->testAttribute(Qt::WA_SetCursor));
}

// ---- Alignment --------------------------------------------------------------------------------

TEST(Controls, AlignPlacesChildrenInTheParentsClientRect)
{
    struct TCase {
        TAlign Align;
        TRect Expected;
    };
    // The parent is 200 x 100; each child starts at 7, 9 with 30 x 20.
    const std::vector<TCase> Cases {
        { alNone, Bounds(7, 9, 30, 20) },
        { alTop, Bounds(0, 0, 200, 20) },
        { alBottom, Bounds(0, 80, 200, 20) },
        { alLeft, Bounds(0, 0, 30, 100) },
        { alRight, Bounds(170, 0, 30, 100) },
        { alClient, Bounds(0, 0, 200, 100) },
    };
    // Each case gets a form, a parent and a child of its own, so no alignment starts from bounds
    // that an earlier one has left behind.
    for (const TCase& Case : Cases) {
        TForm Form(nullptr);
        auto* Parent = new TWinControl(&Form);
        Parent->SetParent(&Form);
        Parent->SetBounds(0, 0, 200, 100);
        auto* Child = new TPaintProbe(&Form);
        // An aligned child keeps the size its alignment does not fix. alTop keeps the height of 20
        // and takes the parent's width of 200, alBottom starts at 100 - 20 = 80, and alRight
        // starts at 200 - 30 = 170.
        Child->SetBounds(7, 9, 30, 20);
        Child->SetParent(Parent);
        Child->SetAlign(Case.Align);
        EXPECT_EQ(Child->BoundsRect(), Case.Expected) << int(Case.Align);
        // The stored bounds and the widget's geometry are checked separately: an alignment that
        // changed only the control's numbers would pass the check above and still show the child
        // in the wrong place.
        EXPECT_EQ(WidgetOf(*Child)->geometry(),
            QRect(Case.Expected.Left, Case.Expected.Top, Case.Expected.Width(),
                Case.Expected.Height()))
            << int(Case.Align);
    }
}

TEST(Controls, AlignedChildrenShareTheClientRectAndFollowResizes)
{
    TForm Form(nullptr);
    auto* Parent = new TWinControl(&Form);
    Parent->SetParent(&Form);
    Parent->SetBounds(0, 0, 200, 100);
    auto* Top = new TWinControl(&Form);
    // The height is set before the alignment because alTop takes the strip's thickness from the
    // control and only its width from the parent. Left gets its width first for the same reason.
    Top->SetHeight(20);
    Top->SetParent(Parent);
    Top->SetAlign(alTop);
    auto* Left = new TWinControl(&Form);
    Left->SetWidth(30);
    Left->SetParent(Parent);
    Left->SetAlign(alLeft);
    auto* Fill = new TPaintProbe(&Form);
    Fill->SetParent(Parent);
    Fill->SetAlign(alClient);
    // The strips use up the client area before the client-aligned child gets what remains. Top
    // takes y 0 to 20, Left takes x 0 to 30 below it, and Fill is left with 30, 20 to 200, 100.
    EXPECT_EQ(Fill->BoundsRect(), Rect(30, 20, 200, 100));
    EXPECT_EQ(Left->BoundsRect(), Rect(0, 20, 30, 100));

    Parent->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(Top->BoundsRect(), Rect(0, 0, 300, 20));
    EXPECT_EQ(Fill->BoundsRect(), Rect(30, 20, 300, 150));

    // A taller top strip pushes the others down; a hidden one takes no room.
    Top->SetHeight(50);
    // No align call is made here: changing a child's height is enough for the parent to place all
    // its aligned children again. Hiding a child has to have the same effect, so Fill then starts
    // at y 0.
    EXPECT_EQ(Fill->BoundsRect(), Rect(30, 50, 300, 150));
    Top->Hide();
    EXPECT_EQ(Fill->BoundsRect(), Rect(30, 0, 300, 150));
    // The parent has the last word on an aligned child's bounds.
    Fill->SetBounds(1, 2, 3, 4);
    EXPECT_EQ(Fill->BoundsRect(), Rect(30, 0, 300, 150));
}

TEST(Controls, ClientAlignedChildSitsInsideAFramedParent)
{
    TForm Form(nullptr);
    auto* Framed = new TFramedBox(&Form);
    Framed->SetParent(&Form);
    Framed->SetBounds(28, 20, 129, 121);
    auto* Fill = new TPaintProbe(&Form);
    Fill->SetParent(Framed);
    Fill->SetAlign(alClient);
    // The child is placed in the rectangle that the virtual ClientRect returns, not in the
    // control's full size: it starts at 1, 1, and 129 - 2 = 127 by 121 - 2 = 119 is left for it.
    EXPECT_EQ(Fill->BoundsRect(), Bounds(1, 1, 127, 119));
}

TEST(Controls, ClientAlignedChildOfAFormFollowsTheWindowBeingResized)
{
    auto Form = ShownForm();
    auto* Fill = new TWinControl(Form.get());
    Fill->SetParent(Form.get());
    Fill->SetAlign(alClient);
    // ShownForm supplies a client area of 400 x 300. This is checked first so that the numbers
    // after the resize are known to come from the resize.
    EXPECT_EQ(Fill->BoundsRect(), Rect(0, 0, 400, 300));
    // As the window system does when the user drags the frame.
    WidgetOf(*Form)->resize(500, 320);
    Application->ProcessMessages();
    EXPECT_EQ(Form->ClientWidth(), 500);
    EXPECT_EQ(Form->ClientHeight(), 320);
    // The form's widget covers the client area only, so resizing it to 500 sets ClientWidth to
    // 500. Width counts the window frame too and comes out 8 larger.
    EXPECT_EQ(Form->Width(), 508);
    EXPECT_EQ(Fill->BoundsRect(), Rect(0, 0, 500, 320));
}

// ---- Font, colour, hints ----------------------------------------------------------------------

TEST(Controls, ParentFontFollowsTheParentUntilTheFontIsChangedDirectly)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(Box);
    EXPECT_TRUE(Probe->ParentFont());
    // The form follows no parent font of its own, so it is the root from which the font spreads to
    // Box and from there to the probe.
    EXPECT_FALSE(Form.ParentFont());

    // The font is changed through the TFont object and not through a setter of the form. The form
    // has to learn of such a change by itself and pass it down two levels.
    Form.Font()->SetHeight(-20);
    Form.Font()->SetName("Arial Black");
    EXPECT_EQ(Box->Font()->Height(), -20);
    EXPECT_EQ(Probe->Font()->Height(), -20);
    EXPECT_EQ(Probe->Font()->Name(), "Arial Black");
    // Taking over the parent's font also changes Box's own TFont object, but this must not count
    // as a direct change. If it did, the first font passed down would end the following for good.
    EXPECT_TRUE(Box->ParentFont());
    EXPECT_EQ(
        WidgetOf(*Probe)->font().pixelSize(), vcl_graphics::QFontOf(*Probe->Font()).pixelSize());

    // A font of its own ends the following.
    Box->Font()->SetStyle(TFontStyles { fsBold });
    EXPECT_FALSE(Box->ParentFont());
    EXPECT_TRUE(Box->IsFontStored());
    // Box has left the form's font, but the probe still follows Box, so it turns bold too. The
    // next change to the form stops at Box, and both keep -20.
    EXPECT_TRUE(Probe->Font()->Style().Contains(fsBold));
    Form.Font()->SetHeight(-9);
    EXPECT_EQ(Box->Font()->Height(), -20);
    EXPECT_EQ(Probe->Font()->Height(), -20);

    // Following again copies the parent's font at once.
    Box->SetParentFont(true);
    EXPECT_EQ(Box->Font()->Height(), -9);
    // The whole font is copied and not only the parts that differ in height or name, so the bold
    // style set directly on Box is gone again.
    EXPECT_FALSE(Box->Font()->Style().Contains(fsBold));
    EXPECT_EQ(Probe->Font()->Height(), -9);

    // A new parent's font comes with the parent.
    auto* Loose = new TPaintProbe(&Form);
    EXPECT_EQ(Loose->Font()->Height(), TFont().Height());
    Loose->SetParent(&Form);
    EXPECT_EQ(Loose->Font()->Height(), -9);
}

TEST(Controls, ParentColorFollowsTheParentUntilTheColorIsSetDirectly)
{
    TForm Form(nullptr);
    EXPECT_EQ(Form.Color(), clBtnFace);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    // Colour differs from font in its starting point: a new control does not follow its parent's
    // colour, so Box keeps clWindow even after being placed on a form with clBtnFace.
    EXPECT_FALSE(Box->ParentColor());
    EXPECT_EQ(Box->Color(), clWindow);
    Box->SetParentColor(true);
    EXPECT_EQ(Box->Color(), clBtnFace);
    // A colour that comes from the parent is not reported as stored, since it can be had again
    // from the parent.
    EXPECT_FALSE(Box->IsColorStored());
    Form.SetColor(clTeal);
    EXPECT_EQ(Box->Color(), clTeal);
    // The widget's palette is compared as a Qt colour, so the TColor goes through ColorToQRgb
    // first. The palette entry alone paints nothing: autoFillBackground, checked next, makes Qt
    // fill the widget with it.
    EXPECT_EQ(WidgetOf(*Box)->palette().color(QPalette::Window),
        QColor::fromRgb(vcl_graphics::ColorToQRgb(clTeal)));
    EXPECT_TRUE(WidgetOf(*Box)->autoFillBackground());
    Box->SetColor(clRed);
    EXPECT_FALSE(Box->ParentColor());
    Form.SetColor(clNavy);
    EXPECT_EQ(Box->Color(), clRed);
}

TEST(Controls, HintShowsAsTooltipWhenShowHintIsInEffect)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(Box);
    // The hint has two parts separated by a vertical bar, and only the part before it becomes the
    // tooltip. The tooltip stays empty at first because ShowHint is not in effect anywhere up the
    // chain.
    Probe->SetHint("Short text|The long text for a status bar");
    EXPECT_EQ(WidgetOf(*Probe)->toolTip(), "");

    // ParentShowHint follows the parent's effective ShowHint, down the chain.
    Form.SetShowHint(true);
    EXPECT_TRUE(Box->ShowHint());
    EXPECT_TRUE(Probe->ShowHint());
    EXPECT_TRUE(Probe->ParentShowHint());
    EXPECT_FALSE(Probe->IsShowHintStored());
    EXPECT_EQ(WidgetOf(*Probe)->toolTip(), "Short text");

    // Its own ShowHint ends the following.
    Probe->SetShowHint(false);
    EXPECT_FALSE(Probe->ParentShowHint());
    EXPECT_TRUE(Probe->IsShowHintStored());
    EXPECT_EQ(WidgetOf(*Probe)->toolTip(), "");
    // Switched off and on again on purpose. A probe that still listened to its parents would end
    // up with ShowHint true, while one that has its own value stays false.
    Form.SetShowHint(false);
    Form.SetShowHint(true);
    EXPECT_FALSE(Probe->ShowHint());

    Probe->SetParentShowHint(true);
    EXPECT_TRUE(Probe->ShowHint());
    // Setting ShowHint on Box ends Box's following of the form. The probe follows its direct
    // parent, so it goes to false although the form still shows hints.
    Box->SetShowHint(false);
    EXPECT_FALSE(Probe->ShowHint());
    EXPECT_EQ(WidgetOf(*Probe)->toolTip(), "");
}

TEST(Controls, AHintShowsItsTextOnTheHintsOwnGround)
{
    TForm Form(nullptr);
    Form.SetBounds(40, 40, 300, 200);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(&Form);
    Probe->SetBounds(10, 10, 80, 40);
    Probe->SetHint("Select the face color|Opens the colour dialog");
    Probe->SetShowHint(true);
    // The form is shown and its messages are processed before the request, because the tooltip
    // belongs to a control that is on screen and mapToGlobal needs the window's real position.
    Form.Show();
    Application->ProcessMessages();

    // The mouse rests on the control: the window system asks it for its tooltip.
    QWidget* W = WidgetOf(*Probe);
    const QPoint At(20, 20);
    QHelpEvent Help(QEvent::ToolTip, At, W->mapToGlobal(At));
    // The event is sent by hand, so the test waits for no hover delay and moves no real mouse.
    // sendEvent returns after the widget has handled it, and the messages processed next let the
    // tooltip window be drawn.
    QCoreApplication::sendEvent(W, &Help);
    Application->ProcessMessages();
    QLabel* Tip = nullptr;
    // Qt shows tooltips in an internal label class that has no public header, so the label is
    // looked for among the top-level windows by its class name and then used as a QLabel.
    for (QWidget* Top : QApplication::topLevelWidgets())
        if (Top->inherits("QTipLabel") && Top->isVisible()) Tip = qobject_cast<QLabel*>(Top);
    ASSERT_NE(Tip, nullptr) << "a tooltip is shown";
    EXPECT_EQ(Tip->text(), "Select the face color");

    // Drawn: its ground where there is no text, and its text in a colour of its own.
    const QImage Image = Tip->grab().toImage();
    const QColor Ground = Tip->palette().color(QPalette::ToolTipBase);
    const QColor Ink = Tip->palette().color(QPalette::ToolTipText);
    // Ground and text colour must differ, or the two counts below would count the same pixels and
    // prove nothing.
    EXPECT_NE(Ground.rgb(), Ink.rgb());
    int GroundPixels = 0;
    int InkPixels = 0;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            // The mask drops the alpha byte, so only red, green and blue are compared. Smoothed
            // pixels at the edges of letters match neither colour and are not counted.
            const QRgb P = Image.pixel(X, Y) & 0xFFFFFF;
            if (P == (Ground.rgb() & 0xFFFFFF)) ++GroundPixels;
            if (P == (Ink.rgb() & 0xFFFFFF)) ++InkPixels;
        }
    // The ground must fill more than half of the tooltip. The text check asks for more than 20
    // pixels of the exact ink colour, a low bound that does not depend on the font in use.
    EXPECT_GT(GroundPixels, Image.width() * Image.height() / 2);
    EXPECT_GT(InkPixels, 20) << "the text is drawn";
    // Hidden at the end so that no visible tooltip is left among the top-level windows for code
    // that searches them later.
    Tip->hide();
}

TEST(Controls, OpaqueStyleMakesAnOpaquePaintWidget)
{
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(&Form);
    QWidget* W = WidgetOf(*Probe);
    EXPECT_FALSE(Probe->ControlStyle().Contains(csOpaque));
    EXPECT_FALSE(W->testAttribute(Qt::WA_OpaquePaintEvent));
    // Set arithmetic on the current style changes this one flag and keeps the others. The Qt
    // attribute promises that the widget paints all its pixels itself, so it has to follow the
    // flag both ways: left set, what lies beneath would not be painted for a control that needs
    // it.
    Probe->SetControlStyle(Probe->ControlStyle() + TControlStyle { csOpaque });
    EXPECT_TRUE(W->testAttribute(Qt::WA_OpaquePaintEvent));
    Probe->SetControlStyle(Probe->ControlStyle() - TControlStyle { csOpaque });
    EXPECT_FALSE(W->testAttribute(Qt::WA_OpaquePaintEvent));

    // A style set before the widget exists is applied when it is made.
    auto* Early = new TPaintProbe(&Form);
    Early->SetControlStyle(TControlStyle { csOpaque });
    Early->SetParent(&Form);
    EXPECT_TRUE(WidgetOf(*Early)->testAttribute(Qt::WA_OpaquePaintEvent));
}

// ---- Painting ---------------------------------------------------------------------------------

TEST(Controls, CanvasOfAControlWithoutParentRaises)
{
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetName("Clock1");
    Probe->SetBounds(0, 0, 20, 20);
    // The control has a size but no parent, so the missing parent is the only reason for the
    // refusal. Reading a pixel is refused like drawing, as the check after the catch shows.
    try {
        Probe->Canvas()->FillRect(Rect(0, 0, 5, 5));
        FAIL() << "no parent window, no canvas";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Control 'Clock1' has no parent window");
    }
    EXPECT_THROW(Probe->Canvas()->Pixels(0, 0), EInvalidOperation);
    // With a parent, it draws.
    Probe->SetParent(&Form);
    Probe->Canvas()->Brush()->SetColor(clBlue);
    Probe->Canvas()->FillRect(Rect(0, 0, 5, 5));
    // The form is not shown in this test, yet the pixel reads back as blue: drawing goes to the
    // control's surface first and does not need a visible window.
    EXPECT_EQ(Probe->Canvas()->Pixels(2, 2), clBlue);
    EXPECT_EQ(Probe->Canvas()->ClipRect(), Rect(0, 0, 20, 20));

    // A control too large for a surface of sensible size refuses to draw rather than take
    // gigabytes.
    Probe->SetBounds(0, 0, 16000, 16000);
    // 16000 x 16000 is 256 million pixels, about one gigabyte at four bytes each. The bounds
    // themselves are accepted; the refusal comes only with the attempt to draw.
    EXPECT_THROW(Probe->Canvas()->FillRect(Rect(0, 0, 5, 5)), EOutOfResources);
}

TEST(Controls, DrawingOutsidePaintIsFlushedToTheScreenWithoutAnotherPaint)
{
    auto Form = ShownForm();
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetBounds(30, 40, 50, 50);
    Probe->SetParent(Form.get());
    Application->ProcessMessages();
    // The first paint must be over before the test draws, for two reasons: a later one would start
    // the surface afresh and wipe the drawing, and the count of 1 is compared again at the end.
    ASSERT_EQ(Probe->Paints, 1);
    // clBtnFace stands for a system colour and not for fixed red, green and blue values, so it is
    // resolved with ColorToRGB before being compared with a pixel. Plain colours such as clRed are
    // compared directly.
    ASSERT_EQ(PixelOf(ScreenOf(*Form), 35, 45), ColorToRGB(clBtnFace));

    Probe->Canvas()->Brush()->SetColor(clRed);
    Probe->Canvas()->FillRect(Rect(0, 0, 10, 10));
    Probe->Canvas()->Brush()->SetColor(clLime);
    // The second rectangle touches the first at x 10. The control starts at 30, 40, so the screen
    // pixel 45, 45 is its point 15, 5 in the lime part, and 35, 45 is its point 5, 5 in the red
    // part.
    Probe->Canvas()->FillRect(Rect(10, 0, 20, 10));
    EXPECT_TRUE(ImplOf(*Probe)->FlushScheduled);
    // Not on the screen until the loop has flushed it.
    EXPECT_EQ(PixelOf(ScreenOf(*Form), 35, 45), ColorToRGB(clBtnFace));
    Application->ProcessMessages();
    EXPECT_FALSE(ImplOf(*Probe)->FlushScheduled);
    const QImage Screen = ScreenOf(*Form);
    EXPECT_EQ(PixelOf(Screen, 35, 45), clRed);
    EXPECT_EQ(PixelOf(Screen, 45, 45), clLime);
    // Outside what was drawn the form shows through the control.
    EXPECT_EQ(PixelOf(Screen, 60, 70), ColorToRGB(clBtnFace));
    // A flush copies the retained surface; it does not ask the control to paint again.
    EXPECT_EQ(Probe->Paints, 1);
}

// A graphic control whose parent leaves the screen gives its surface up: what is drawn on it
// meanwhile takes no surface of the control's size, and the moment it is shown again it
// paints itself anew, exactly as before.
TEST(Controls, AControlHiddenAgainGivesUpItsSurfaceAndPaintsAnewWhenShown)
{
    auto Form = ShownForm();
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 200, 150);
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetBounds(20, 30, 50, 40);
    Probe->PaintAction = [](TPaintProbe& P) {
        P.Canvas()->Brush()->SetColor(clRed);
        P.Canvas()->FillRect(Rect(0, 0, 50, 40));
        P.Canvas()->Brush()->SetColor(clLime);
        P.Canvas()->FillRect(Rect(5, 5, 15, 15));
    };
    Probe->SetParent(Box);
    Application->ProcessMessages();
    ASSERT_EQ(Probe->Paints, 1);
    // Kept as the reference picture for both rounds. The probe lies at 20, 30 in a box at 10, 10,
    // so its corner is at 30, 40 on the form: pixel 32, 42 is in the red area and 40, 50 in the
    // lime square.
    const QImage Before = ScreenOf(*Form);
    ASSERT_EQ(PixelOf(Before, 32, 42), clRed);
    ASSERT_EQ(PixelOf(Before, 40, 50), clLime);
    ASSERT_EQ(ImplOf(*Probe)->Surface.size(), QSize(50, 40));

    // Two rounds show that the release can be repeated and that the first return leaves nothing
    // behind that would upset the second.
    for (int Round = 1; Round <= 2; ++Round) {
        SCOPED_TRACE(Round);
        const int Paints = Probe->Paints;
        // The parent is hidden and not the probe itself, so the probe's own Visible stays true.
        // The surface must go because the control no longer shows, whatever its own flag says.
        Box->Hide();
        Application->ProcessMessages();
        EXPECT_TRUE(ImplOf(*Probe)->Surface.isNull());
        // Drawn while hidden: lost, as on a hidden window, and no surface is made for it.
        Probe->Canvas()->Brush()->SetColor(clBlue);
        Probe->Canvas()->FillRect(Rect(0, 0, 50, 40));
        // Allows either no surface at all or one of a single pixel, so the canvas may have
        // something tiny to draw on while the control is hidden, but nothing of the 50 x 40 size.
        EXPECT_LE(ImplOf(*Probe)->Surface.width() * ImplOf(*Probe)->Surface.height(), 1);
        Application->ProcessMessages();
        EXPECT_EQ(Probe->Paints, Paints);

        Box->Show();
        Application->ProcessMessages();
        // Exactly one new paint on return. The screen is then compared as a whole image, so any
        // trace of the blue drawn while hidden would fail the test.
        EXPECT_EQ(Probe->Paints, Paints + 1);
        EXPECT_EQ(ImplOf(*Probe)->Surface.size(), QSize(50, 40));
        EXPECT_EQ(ScreenOf(*Form), Before);
        // Drawing outside a paint reaches the surface again.
        Probe->Canvas()->Brush()->SetColor(clYellow);
        Probe->Canvas()->FillRect(Rect(20, 20, 30, 30));
        EXPECT_EQ(Probe->Canvas()->Pixels(25, 25), clYellow);
        Application->ProcessMessages();
        EXPECT_EQ(PixelOf(ScreenOf(*Form), 55, 65), clYellow);
        // Removes the yellow square again by a full paint. This returns the screen to the
        // reference picture for the next round and brings the count to two paints per round.
        Probe->Invalidate();
        Application->ProcessMessages();
        EXPECT_EQ(ScreenOf(*Form), Before);
        EXPECT_EQ(Probe->Paints, Paints + 2);
    }
}

TEST(Controls, AWholeBitmapCopiedOntoAControlIsShownAndBothKeepTheirOwnPixels)
{
    auto Form = ShownForm();
    TBitmap Bitmap;
    // The bitmap has exactly the size of the control and is opaque all over, so one copy covers
    // the control completely. The later steps compare this case with a paint that covers only a
    // corner.
    Bitmap.SetSize(50, 40);
    TCanvas* B = Bitmap.Canvas();
    B->Brush()->SetColor(clRed);
    B->FillRect(Rect(0, 0, 50, 40));
    B->Brush()->SetColor(clLime);
    B->FillRect(Rect(10, 10, 20, 20));
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetBounds(30, 40, 50, 40);
    bool Whole = true;
    // Whole is captured by reference, so the test switches the behaviour of later paints by
    // changing the variable, without setting a new action.
    Probe->PaintAction = [&](TPaintProbe& P) {
        if (Whole)
            P.Canvas()->CopyRect(Rect(0, 0, 50, 40), B, Rect(0, 0, 50, 40));
        else {
            P.Canvas()->Brush()->SetColor(clBlue);
            P.Canvas()->FillRect(Rect(0, 0, 10, 10));
        }
    };
    Probe->SetParent(Form.get());
    Application->ProcessMessages();
    QImage Screen = ScreenOf(*Form);
    EXPECT_EQ(PixelOf(Screen, 35, 45), clRed);
    EXPECT_EQ(PixelOf(Screen, 45, 55), clLime);
    // The control spans x 30 to 79 and y 40 to 79, so this is its last pixel. A copy that fell one
    // short at the right or bottom would show here.
    EXPECT_EQ(PixelOf(Screen, 79, 79), clRed);

    // Drawing on either afterwards changes that one only.
    B->Brush()->SetColor(clYellow);
    B->FillRect(Rect(0, 0, 50, 40));
    // The bitmap has just been filled with yellow. If the control's surface still shared its
    // pixels with the bitmap in effect, this would read yellow instead of red.
    EXPECT_EQ(Probe->Canvas()->Pixels(5, 5), clRed);
    Probe->Canvas()->Brush()->SetColor(clAqua);
    Probe->Canvas()->FillRect(Rect(0, 0, 5, 5));
    EXPECT_EQ(B->Pixels(1, 1), clYellow);
    EXPECT_EQ(B->Pixels(45, 35), clYellow);
    Application->ProcessMessages();
    Screen = ScreenOf(*Form);
    EXPECT_EQ(PixelOf(Screen, 31, 41), clAqua);
    EXPECT_EQ(PixelOf(Screen, 45, 55), clLime);

    // A later paint that covers less starts again on a transparent surface: the form shows
    // through where the copied bitmap was.
    Whole = false;
    Probe->Invalidate();
    Application->ProcessMessages();
    Screen = ScreenOf(*Form);
    // The short paint fills only 10 x 10. Screen pixel 35, 45 is the control's point 5, 5 inside
    // it, while 45, 55 is point 15, 15 and 79, 79 the far corner, both outside it.
    EXPECT_EQ(PixelOf(Screen, 35, 45), clBlue);
    EXPECT_EQ(PixelOf(Screen, 45, 55), ColorToRGB(clBtnFace));
    EXPECT_EQ(PixelOf(Screen, 79, 79), ColorToRGB(clBtnFace));

    // While the whole opaque bitmap is shown, nothing beneath the control is painted. A paint
    // that Qt starts on its own (as for a move to a screen of another density) and that then
    // covers less is done once more over the form.
    Whole = true;
    Probe->Invalidate();
    Application->ProcessMessages();
    EXPECT_EQ(PixelOf(ScreenOf(*Form), 45, 55), clYellow) << "the bitmap as it is now";
    Whole = false;
    // Setting the flag and calling update directly goes around Invalidate, which is how a paint
    // started by Qt looks to the control. The control cannot know beforehand that this paint will
    // cover less than the last one.
    ImplOf(*Probe)->PaintNeeded = true;
    WidgetOf(*Probe)->update();
    // Two rounds of messages: the first runs the paint that turns out to cover less, the second
    // leaves room for the further one that it asks for, with the form beneath.
    Application->ProcessMessages();
    Application->ProcessMessages();
    Screen = ScreenOf(*Form);
    EXPECT_EQ(PixelOf(Screen, 35, 45), clBlue);
    EXPECT_EQ(PixelOf(Screen, 45, 55), ColorToRGB(clBtnFace));
}

TEST(Controls, PaintRunsWhenInvalidatedShownOrResized)
{
    auto Form = ShownForm();
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetBounds(0, 0, 40, 30);
    Probe->PaintAction = [](TPaintProbe& P) {
        P.Canvas()->Brush()->SetColor(clBlue);
        P.Canvas()->FillRect(Rect(0, 0, P.Width(), P.Height()));
    };
    Probe->SetParent(Form.get());
    Application->ProcessMessages();
    // The expected count goes up by one with each cause in this test: 1 for the first showing, 2
    // for Invalidate, 3 for Update, 4 for Repaint, 5 for the new size and 6 for hiding and showing
    // again.
    EXPECT_EQ(Probe->Paints, 1);
    EXPECT_EQ(PixelOf(ScreenOf(*Form), 39, 29), clBlue);

    Probe->Invalidate();
    // Invalidate only marks the control, so the count stays at 1 until messages are processed.
    // Code that needs the new picture at once must call Update or Repaint.
    EXPECT_EQ(Probe->Paints, 1);
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Paints, 2);

    // Update carries out a pending paint at once; with nothing pending it does nothing.
    Probe->Invalidate();
    Probe->Update();
    EXPECT_EQ(Probe->Paints, 3);
    Probe->Update();
    EXPECT_EQ(Probe->Paints, 3);
    Probe->Repaint();
    EXPECT_EQ(Probe->Paints, 4);

    // The surface follows the control's size.
    Probe->SetBounds(0, 0, 60, 45);
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Paints, 5);
    // The surface must be made again at the new size. The pixel at 59, 44, the last of 60 x 45,
    // lies outside the old 40 x 30 and shows that the new area has been drawn.
    EXPECT_EQ(ImplOf(*Probe)->Surface.size(), QSize(60, 45));
    EXPECT_EQ(PixelOf(ScreenOf(*Form), 59, 44), clBlue);

    Probe->Hide();
    Application->ProcessMessages();
    Probe->Show();
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Paints, 6);
}

TEST(Controls, ExceptionInPaintIsReportedNotPropagated)
{
    // Catches what the application would otherwise report, and keeps the messages and senders for
    // the checks below. It is created before the form so that it is in place for the first paint.
    test::TScopedExceptionCatcher Catcher;
    auto Form = ShownForm();
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetBounds(0, 0, 40, 30);
    Probe->PaintAction = [](TPaintProbe& P) {
        P.Canvas()->Brush()->SetColor(clRed);
        P.Canvas()->FillRect(Rect(0, 0, 10, 10));
        throw EInvalidGraphic("Bad picture in paint");
    };
    Probe->SetParent(Form.get());
    Application->ProcessMessages();
    // The second round would run a repeated attempt, if there were one. The counts of one paint
    // and one report show that a failed paint is not tried over and over.
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Paints, 1);
    ASSERT_EQ(Catcher.Count(), 1);
    EXPECT_EQ(Catcher.Messages()[0], "Bad picture in paint");
    EXPECT_EQ(Catcher.Senders()[0], Probe);
    // What was drawn before the failure still reaches the screen, and painting goes on.
    EXPECT_EQ(PixelOf(ScreenOf(*Form), 5, 5), clRed);
    Probe->PaintAction = nullptr;
    // Repaint with no action set is a paint that cannot throw. The probe's count goes to 2 and the
    // reports stay at 1, so the earlier failure has not blocked the control.
    Probe->Repaint();
    EXPECT_EQ(Probe->Paints, 2);
    EXPECT_EQ(Catcher.Count(), 1);
}

TEST(Controls, CustomControlPaintsOnItsColor)
{
    auto Form = ShownForm();
    struct TPainted : TCustomControl {
        using TCustomControl::TCustomControl;
        void Paint() override
        {
            Canvas()->Brush()->SetColor(clBlack);
            Canvas()->FillRect(Rect(0, 0, 4, 4));
        }
    };
    auto* Painted = new TPainted(Form.get());
    Painted->SetColor(clYellow);
    Painted->SetBounds(100, 100, 20, 20);
    Painted->SetParent(Form.get());
    Application->ProcessMessages();
    const QImage Screen = ScreenOf(*Form);
    // Paint fills only 4 x 4, so point 1, 1 is black and point 10, 10 must come from the control's
    // own colour. That ground is laid before Paint runs, or it would have covered the black
    // square.
    EXPECT_EQ(PixelOf(Screen, 101, 101), clBlack);
    EXPECT_EQ(PixelOf(Screen, 110, 110), clYellow);
    EXPECT_TRUE(Painted->HandleAllocated());
}

// ---- Mouse ------------------------------------------------------------------------------------

TEST(Controls, MouseInputFiresTheControlsEventsInThePlatformsOrder)
{
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetBounds(0, 0, 50, 40);
    Probe->SetParent(&Form);
    std::vector<std::string> Log;
    // Writes an event as button number, state letters and position, so that a whole sequence can
    // be compared as text. "0DL@2,2" is button 0 with ssDouble and ssLeft at 2, 2.
    const auto Describe = [](TMouseButton B, TShiftState S, int X, int Y) {
        return std::to_string(int(B)) + (S.Contains(ssShift) ? "S" : "")
            + (S.Contains(ssDouble) ? "D" : "") + (S.Contains(ssLeft) ? "L" : "") + "@"
            + std::to_string(X) + "," + std::to_string(Y);
    };
    Probe->OnMouseDown = TMouseEvent(
        [&](TObject* Sender, TMouseButton B, TShiftState S, std::int32_t X, std::int32_t Y) {
            EXPECT_EQ(Sender, Probe);
            Log.push_back("down " + Describe(B, S, X, Y));
        });
    Probe->OnMouseUp
        = TMouseEvent([&](TObject*, TMouseButton B, TShiftState S, std::int32_t X, std::int32_t Y) {
              Log.push_back("up " + Describe(B, S, X, Y));
          });
    Probe->OnMouseMove
        = TMouseMoveEvent([&](TObject*, TShiftState S, std::int32_t X, std::int32_t Y) {
              Log.push_back("move " + std::string(S.Contains(ssShift) ? "S" : "") + "@"
                  + std::to_string(X) + "," + std::to_string(Y));
          });
    Probe->OnClick = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, Probe);
        Log.push_back("click");
    });
    Probe->OnDblClick = TNotifyEvent([&](TObject*) { Log.push_back("dblclick"); });
    QWidget* W = WidgetOf(*Probe);

    ClickAt(W, QPoint(5, 6), QPoint(7, 8));
    // The click comes before the mouse-up, both of them caused by the one release. The mouse-down
    // carries an L because the left button is held, and the mouse-up has none because it no longer
    // is. The click needs no equal positions, only a release inside the control.
    EXPECT_EQ(Log, (std::vector<std::string> { "down 0L@5,6", "click", "up 0@7,8" }));
    Log.clear();

    // Released outside: no click. Right button: no click either.
    ClickAt(W, QPoint(5, 6), QPoint(70, 8));
    SendMouse(W, QEvent::MouseButtonPress, QPoint(1, 1), Qt::RightButton, Qt::RightButton);
    SendMouse(W, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(
        Log, (std::vector<std::string> { "down 0L@5,6", "up 0@70,8", "down 1@1,1", "up 1@1,1" }));
    Log.clear();

    // A double click: one click, then the double click with a ssDouble mouse-down.
    ClickAt(W, QPoint(2, 2), QPoint(2, 2));
    // Qt sends a double-click event in place of the second press, so the control has to make two
    // things of it: the OnDblClick and then a mouse-down with ssDouble. The release after it adds
    // a mouse-up but no second click.
    SendMouse(W, QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(W, QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Log,
        (std::vector<std::string> {
            "down 0L@2,2", "click", "up 0@2,2", "dblclick", "down 0DL@2,2", "up 0@2,2" }));
    Log.clear();

    SendMouse(W, QEvent::MouseMove, QPoint(9, 3), Qt::NoButton, Qt::NoButton, Qt::ShiftModifier);
    EXPECT_EQ(Log, (std::vector<std::string> { "move S@9,3" }));
    Log.clear();

    // Without csClickEvents the control leaves clicks to its widget.
    Probe->SetControlStyle(Probe->ControlStyle() - TControlStyle { csClickEvents });
    // Without the style the mouse-down and mouse-up still arrive; only the click between them is
    // missing.
    ClickAt(W, QPoint(5, 6), QPoint(5, 6));
    EXPECT_EQ(Log, (std::vector<std::string> { "down 0L@5,6", "up 0@5,6" }));
}

TEST(Controls, ExceptionInAMouseHandlerIsReportedAndInputGoesOn)
{
    test::TScopedExceptionCatcher Catcher;
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetBounds(0, 0, 50, 40);
    Probe->SetParent(&Form);
    int Ups = 0;
    Probe->OnClick = TNotifyEvent([](TObject*) { throw EConvertError("Click failed"); });
    // The click handler throws before the mouse-up is due, since the click comes first on a
    // release. Counting one mouse-up shows that the exception is caught around the single handler
    // and does not cut the rest of the release short.
    Probe->OnMouseUp = TMouseEvent(
        [&](TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t) { ++Ups; });
    ClickAt(WidgetOf(*Probe), QPoint(1, 1), QPoint(1, 1));
    EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { "Click failed" });
    EXPECT_EQ(Catcher.Senders(), std::vector<TObject*> { Probe });
    EXPECT_EQ(Ups, 1);
}

TEST(Controls, MouseEventsOfAChildDoNotReachItsParent)
{
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetBounds(10, 10, 50, 40);
    Probe->SetParent(&Form);
    int FormClicks = 0;
    int ProbeClicks = 0;
    Form.OnClick = TNotifyEvent([&](TObject*) { ++FormClicks; });
    Probe->OnClick = TNotifyEvent([&](TObject*) { ++ProbeClicks; });
    // Qt passes a mouse event that a widget does not accept on to its parent widget. The form's
    // count staying at 0 shows that the probe's widget keeps the events it has handled.
    ClickAt(WidgetOf(*Probe), QPoint(1, 1), QPoint(1, 1));
    EXPECT_EQ(ProbeClicks, 1);
    EXPECT_EQ(FormClicks, 0);
    // The point 200, 200 lies outside the probe, which ends at 60, 50. This also proves that the
    // form's handler works, so the 0 above is not a handler that fails to fire.
    ClickAt(WidgetOf(Form), QPoint(200, 200), QPoint(200, 200));
    EXPECT_EQ(FormClicks, 1);
}

// ---- Windowed controls ------------------------------------------------------------------------

TEST(Controls, TabOrderIsThePositionInTheParentsTabList)
{
    TForm Form(nullptr);
    std::vector<TWinControl*> Boxes;
    for (int I = 0; I < 3; ++I) {
        Boxes.push_back(new TWinControl(&Form));
        Boxes.back()->SetParent(&Form);
        Boxes.back()->SetTabStop(true);
    }
    // A graphic control cannot take the focus, so adding one must leave the tab orders of the
    // three boxes at 0 to 2.
    auto* Graphic = new TPaintProbe(&Form);
    Graphic->SetParent(&Form);
    EXPECT_EQ(Boxes[0]->TabOrder(), 0);
    EXPECT_EQ(Boxes[2]->TabOrder(), 2);
    // Moving one control shifts the others and keeps the numbers without gaps: from 0, 1, 2 the
    // list becomes box 2, box 0, box 1.
    Boxes[2]->SetTabOrder(0);
    EXPECT_EQ(Boxes[2]->TabOrder(), 0);
    EXPECT_EQ(Boxes[0]->TabOrder(), 1);
    EXPECT_EQ(Boxes[1]->TabOrder(), 2);
    // Out of range goes to the nearest end.
    Boxes[2]->SetTabOrder(99);
    EXPECT_EQ(Boxes[2]->TabOrder(), 2);
    Boxes[2]->SetTabOrder(-4);
    EXPECT_EQ(Boxes[2]->TabOrder(), 0);
    // Qt's focus chain follows: Tab goes 1, 2, 0 once 1 has moved to the front.
    Boxes[1]->SetTabOrder(0);
    // Qt's focus chain is a ring that also holds widgets without focus, such as that of the
    // graphic control. The helper steps over those until it meets one that can take the focus.
    const auto NextTabStop = [](QWidget* W) {
        do
            W = W->nextInFocusChain();
        while (W->focusPolicy() == Qt::NoFocus);
        return W;
    };
    EXPECT_EQ(NextTabStop(WidgetOf(*Boxes[1])), WidgetOf(*Boxes[2]));
    EXPECT_EQ(NextTabStop(WidgetOf(*Boxes[2])), WidgetOf(*Boxes[0]));
    EXPECT_EQ(NextTabStop(WidgetOf(*Boxes[0])), WidgetOf(*Boxes[1]));

    // Leaving the parent leaves its tab list; an order set without a parent waits for one.
    Boxes[2]->SetParent(nullptr);
    // -1 means that the control is in no tab list. The remaining boxes close the gap at once, so
    // box 1 has 0 and box 0 has 1.
    EXPECT_EQ(Boxes[2]->TabOrder(), -1);
    EXPECT_EQ(Boxes[1]->TabOrder(), 0);
    EXPECT_EQ(Boxes[0]->TabOrder(), 1);
    // With no parent there is no list to move in, so the number is only remembered. On joining the
    // form the box goes to place 0 and pushes box 1 to 1, where without the stored number it would
    // have gone to the end.
    Boxes[2]->SetTabOrder(0);
    Boxes[2]->SetParent(&Form);
    EXPECT_EQ(Boxes[2]->TabOrder(), 0);
    EXPECT_EQ(Boxes[1]->TabOrder(), 1);
    EXPECT_EQ(NextTabStop(WidgetOf(*Boxes[2])), WidgetOf(*Boxes[1]));
}

// ---- Reading many controls --------------------------------------------------------------------

// A panel that counts how often it is placed, to show how often its parent aligns it.
class TPlacedPanel : public TPanel {
    // The macro declares the class information for this class; StaticClass is defined after the
    // class and supplies its name, its base and the way to create one.
    PENDRAX_CLASS(TPlacedPanel)
public:
    using TPanel::TPanel;
    void SetBounds(
        std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override
    {
        // Counts each call made through the virtual SetBounds, before it is passed on, so a
        // placing that changes nothing is counted as well.
        ++Placings;
        TPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
    }
    int Placings = 0;
};

TClassInfo& TPlacedPanel::StaticClass()
{
    // A local static is built on the first call and kept, so each caller gets the same object. It
    // links to TPanel's information for the inherited properties, and the function creates a new
    // panel with the owner it is given.
    static TClassInfo Info("TPlacedPanel", &TPanel::StaticClass(),
        [](TComponent* Owner) -> TComponent* { return new TPlacedPanel(Owner); });
    return Info;
}

class TReadingForm : public TForm {
    PENDRAX_CLASS(TReadingForm)
public:
    using TForm::TForm;
};

TClassInfo& TReadingForm::StaticClass()
{
    static TClassInfo Info("TReadingForm", &TForm::StaticClass(),
        [](TComponent* Owner) -> TComponent* { return new TReadingForm(Owner); });
    return Info;
}

// Each aligned control read used to realign all its siblings when it was loaded, n passes
// over n controls: the parent now aligns them once, when the last is loaded, and each is
// placed a bounded number of times however many there are. The result is the layout of the
// stored order: alTop in order of their stored Top, alBottom below them, alClient between.
TEST(Controls, ControlsReadTogetherAreAlignedOnceWhenTheLastIsLoaded)
{
    // The text names TPlacedPanel only as a string, so the class has to be registered before
    // reading. The form is passed in as a finished object and needs no registration for this.
    RegisterClass(TPlacedPanel::StaticClass());
    constexpr int Count = 300;
    // Top falls from 3000 by one per control, so the stored positions run against the order of
    // reading. Every third control is alBottom, which makes 200 alTop and 100 alBottom panels,
    // each 10 high, and one alClient panel at the end.
    std::string Text = "object Form1: TReadingForm\n";
    for (int I = 0; I < Count; ++I)
        Text += "  object P" + std::to_string(I)
            + ": TPlacedPanel\n    Top = " + std::to_string(3000 - I)
            + "\n    Height = 10\n    Align = " + (I % 3 == 2 ? "alBottom" : "alTop") + "\n  end\n";
    Text += "  object Rest: TPlacedPanel\n    Align = alClient\n  end\nend\n";
    TReadingForm Form(nullptr);
    // Gives the layout a known area. The strips need 300 x 10 = 3000 of the 9000 pixels in height,
    // so none of them runs out of room and the last panel gets a real size.
    Form.SetClientSize(200, 9000);
    ReadComponentRes(Text, Form);
    ASSERT_EQ(Form.ControlCount(), Count + 1);
    int MostPlacings = 0;
    for (int I = 0; I <= Count; ++I)
        MostPlacings
            = std::max(MostPlacings, static_cast<TPlacedPanel*>(Form.Controls(I))->Placings);
    // The bound does not depend on Count. With a realignment of all siblings for each control
    // loaded, the first ones would be placed hundreds of times.
    EXPECT_LE(MostPlacings, 8);
    // The alTop ones were stored bottom up: the last read lies at the top.
    const auto* Last = static_cast<TPlacedPanel*>(Form.Controls(Count - 2));
    EXPECT_EQ(Last->BoundsRect(), Bounds(0, 0, 200, 10));
    // P0 was stored with the largest Top of the alTop panels, so 199 others of 10 pixels lie above
    // it and it starts at 1990. Control 298 is the last alTop one, since 299 is alBottom.
    const auto* First = static_cast<TPlacedPanel*>(Form.Controls(0));
    EXPECT_EQ(First->BoundsRect(), Bounds(0, 199 * 10, 200, 10));
    // alBottom ones: the one stored lowest (P2, Top 2998) at the bottom.
    EXPECT_EQ(Form.Controls(2)->BoundsRect(), Bounds(0, 9000 - 10, 200, 10));
    // The 200 top strips take 2000 pixels and the 100 bottom strips take 1000, so the
    // client-aligned panel starts at 2000 and is 6000 high.
    EXPECT_EQ(Form.Controls(Count)->BoundsRect(), Bounds(0, 2000, 200, 9000 - 2000 - 1000));
}

// Stored tab orders apply once all siblings are read, also when they come in reverse, and
// Qt's focus chain follows them.
TEST(Controls, StoredTabOrdersApplyOnceAllSiblingsAreRead)
{
    constexpr int Count = 50;
    std::string Text = "object Form1: TReadingForm\n";
    // The first panel read asks for place 49 while it is the only one there. Applied at once, that
    // number would be cut to the end of a list of one and lost, so the orders have to wait until
    // all 50 are present.
    for (int I = 0; I < Count; ++I)
        Text += "  object B" + std::to_string(I) + ": TPanel\n    TabOrder = "
            + std::to_string(Count - 1 - I) + "\n    TabStop = True\n  end\n";
    Text += "end\n";
    TReadingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    Form.Show();
    for (int I = 0; I < Count; ++I) {
        auto* Box = static_cast<TWinControl*>(Form.Controls(I));
        EXPECT_EQ(Box->TabOrder(), Count - 1 - I) << I;
        if (I > 0) {
            QWidget* W = WidgetOf(*Box);
            do
                W = W->nextInFocusChain();
            while (W->focusPolicy() == Qt::NoFocus);
            EXPECT_EQ(W, WidgetOf(*Form.Controls(I - 1))) << I;
        }
    }
}

TEST(Controls, TabStopDecidesWhetherTabReachesTheWidget)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    // Tests the one bit for Tab instead of the whole policy, so the widget may still accept focus
    // in some other way. With TabStop on, the policy is compared in full: StrongFocus takes both
    // Tab and clicks.
    EXPECT_FALSE(WidgetOf(*Box)->focusPolicy() & Qt::TabFocus);
    Box->SetTabStop(true);
    EXPECT_EQ(WidgetOf(*Box)->focusPolicy(), Qt::StrongFocus);
    Box->SetTabStop(false);
    EXPECT_FALSE(WidgetOf(*Box)->focusPolicy() & Qt::TabFocus);
}

TEST(Controls, HandleMapsBackToTheControlWhileItLives)
{
    // Held by a unique_ptr so that the form can be destroyed in the middle of the test and its old
    // handles looked up afterwards.
    auto Form = std::make_unique<TForm>(nullptr);
    auto* Box = new TWinControl(Form.get());
    Box->SetName("Box1");
    EXPECT_FALSE(Box->HandleAllocated());
    try {
        Box->Handle();
        FAIL() << "no parent, no window";
    } catch (const EInvalidOperation& E) {
        EXPECT_EQ(E.Message(), "Control 'Box1' has no parent window");
    }
    Box->SetParent(Form.get());
    // The handles are copied while the controls live. After the reset they are used only as keys
    // for FindControl, which must answer with nullptr and not with a pointer to a destroyed
    // control.
    const HWND BoxHandle = Box->Handle();
    const HWND FormHandle = Form->Handle();
    EXPECT_NE(BoxHandle, FormHandle);
    EXPECT_EQ(FindControl(BoxHandle), Box);
    EXPECT_EQ(FindControl(FormHandle), Form.get());
    EXPECT_EQ(FindControl(nullptr), nullptr);
    Form.reset();
    EXPECT_EQ(FindControl(BoxHandle), nullptr);
    EXPECT_EQ(FindControl(FormHandle), nullptr);
}

TEST(Controls, FocusGoesToTheWidgetOfAShownControl)
{
    auto Form = ShownForm();
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    Box->SetTabStop(true);
    Box->SetFocus();
    // Focus depends on the window being active, which the window system reports through messages,
    // so they are processed before Focused is asked.
    Application->ProcessMessages();
    EXPECT_TRUE(Box->Focused());
    Box->Hide();
    // Unlike the disabled case, which another test checks through CanFocus, this one asks for the
    // focus outright: a hidden control refuses with an exception and does not quietly ignore the
    // call.
    EXPECT_THROW(Box->SetFocus(), EInvalidOperation);
}

TEST(Controls, GraphicControlsLieBelowTheirWindowedSiblings)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    auto* Graphic = new TPaintProbe(&Form);
    Graphic->SetParent(&Form);
    // Qt stacks sibling widgets in the order of this list, with later ones on top. It is a
    // reference to the live list, so each IndexOf call sees the current order, also after
    // BringToFront.
    const QObjectList& Order = WidgetOf(Form)->children();
    const auto IndexOf = [&](const TControl* C) { return Order.indexOf(WidgetOf(*C)); };
    EXPECT_LT(IndexOf(Graphic), IndexOf(Box));
    Graphic->BringToFront();
    EXPECT_LT(IndexOf(Graphic), IndexOf(Box));
    // BringToFront makes the graphic control last in the form's own list, but its widget stays
    // below that of the windowed one. The order of Controls and the order of widgets are therefore
    // not the same thing.
    EXPECT_EQ(Form.Controls(Form.ControlCount() - 1), Graphic);
}

TEST(Controls, GetParentFormWalksUpToTheForm)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(Box);
    // Box has no parent yet, so the walk from the probe ends at Box without meeting a form and
    // gives nullptr. A form given directly is its own answer, and nullptr is accepted too.
    EXPECT_EQ(GetParentForm(Probe), nullptr);
    Box->SetParent(&Form);
    EXPECT_EQ(GetParentForm(Probe), &Form);
    EXPECT_EQ(GetParentForm(&Form), &Form);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
}

// ---- Destruction ------------------------------------------------------------------------------

TEST(ControlsDestruction, ParentFirstDestroysChildrenBeforeTheirOwnerNeedsTo)
{
    std::vector<std::string> Log;
    auto Form = std::make_unique<TTracked<TForm>>(nullptr, "Form", Log);
    auto* Panel = new TTracked<TWinControl>(Form.get(), "Panel", Log);
    Panel->SetParent(Form.get());
    auto* Clock = new TTracked<TPaintProbe>(Form.get(), "Clock", Log);
    Clock->SetParent(Panel);
    auto* Loose = new TTracked<TComponent>(Form.get(), "Timer", Log);
    (void)Loose;
    // A QPointer turns null when its widget is deleted, so the test can ask about the widgets
    // after the form is gone without touching freed memory.
    const QPointer<QWidget> ClockWidget = WidgetOf(*Clock);
    const QPointer<QWidget> FormWidget = WidgetOf(*Form);
    Form.reset();
    // The form's own destructor first, then its controls (each one's destructor before those
    // of the controls it holds), then the components it owns that are not controls.
    EXPECT_EQ(Log, (std::vector<std::string> { "~Form", "~Panel", "~Clock", "~Timer" }));
    EXPECT_TRUE(ClockWidget.isNull());
    EXPECT_TRUE(FormWidget.isNull());
}

TEST(ControlsDestruction, OwnerFirstRemovesControlsFromTheirParent)
{
    std::vector<std::string> Log;
    auto Form = std::make_unique<TTracked<TForm>>(nullptr, "Form", Log);
    auto Owner = std::make_unique<TComponent>(nullptr);
    auto* Panel = new TTracked<TWinControl>(Owner.get(), "Panel", Log);
    Panel->SetParent(Form.get());
    auto* Clock = new TTracked<TPaintProbe>(Owner.get(), "Clock", Log);
    Clock->SetParent(Panel);
    const QPointer<QWidget> PanelWidget = WidgetOf(*Panel);
    Owner.reset();
    // The owner destroys its components starting with the one created last, so Clock goes before
    // the Panel that holds it. Each control has to take itself out of its parent's list on the
    // way, or the form would keep pointers to destroyed controls.
    EXPECT_EQ(Log, (std::vector<std::string> { "~Clock", "~Panel" }));
    EXPECT_EQ(Form->ControlCount(), 0);
    EXPECT_TRUE(PanelWidget.isNull());
    Form.reset();
    EXPECT_EQ(Log.back(), "~Form");
}

TEST(ControlsDestruction, ParentFirstRemovesControlsFromTheirOwner)
{
    std::vector<std::string> Log;
    auto Owner = std::make_unique<TComponent>(nullptr);
    auto Form = std::make_unique<TTracked<TForm>>(nullptr, "Form", Log);
    auto* Panel = new TTracked<TWinControl>(Owner.get(), "Panel", Log);
    Panel->SetParent(Form.get());
    auto* Clock = new TTracked<TPaintProbe>(Owner.get(), "Clock", Log);
    Clock->SetParent(Panel);
    Form.reset();
    EXPECT_EQ(Log, (std::vector<std::string> { "~Form", "~Panel", "~Clock" }));
    // The controls died through their parent while another component owned them. They must have
    // left the owner's list as well, or the owner would destroy them a second time when it goes.
    EXPECT_EQ(Owner->ComponentCount(), 0);
}

TEST(ControlsDestruction, FormOwnedBySameOwnerInEitherCreationOrder)
{
    // With the form created first, the panel is the younger one and is destroyed on its own before
    // the form. With the panel created first, the form goes first and takes the panel with it as
    // its parent. In both cases each name appears exactly once.
    for (const bool FormFirst : { true, false }) {
        std::vector<std::string> Log;
        auto Owner = std::make_unique<TComponent>(nullptr);
        TTracked<TWinControl>* Panel = nullptr;
        TTracked<TForm>* Form = nullptr;
        if (FormFirst) Form = new TTracked<TForm>(Owner.get(), "Form", Log);
        Panel = new TTracked<TWinControl>(Owner.get(), "Panel", Log);
        if (!FormFirst) Form = new TTracked<TForm>(Owner.get(), "Form", Log);
        Panel->SetParent(Form);
        Owner.reset();
        const std::vector<std::string> Expected = FormFirst
            ? std::vector<std::string> { "~Panel", "~Form" }
            : std::vector<std::string> { "~Form", "~Panel" };
        EXPECT_EQ(Log, Expected) << FormFirst;
    }
}

TEST(ControlsDestruction, WidgetDeletedByQtFirstIsNoticed)
{
    auto Form = std::make_unique<TForm>(nullptr);
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    auto* Clock = new TPaintProbe(Form.get());
    Clock->SetParent(Box);
    ASSERT_TRUE(Box->HandleAllocated());
    // Qt deletes child widgets with their parent; the controls see theirs gone.
    delete WidgetOf(*Box);
    // The controls themselves still exist, only their widgets are gone. Clock still has Box as its
    // parent, so the two calls on it below must simply do nothing harmful, and destroying the form
    // afterwards must not delete the widgets again.
    EXPECT_FALSE(Box->HandleAllocated());
    EXPECT_EQ(WidgetOf(*Clock), nullptr);
    Clock->Invalidate();
    Clock->Canvas()->FillRect(Rect(0, 0, 2, 2));
    Form.reset();
}

TEST(ControlsDestruction, ControlDestroyedByItsOwnClickHandler)
{
    auto Form = std::make_unique<TForm>(nullptr);
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    auto* Clock = new TPaintProbe(Form.get());
    Clock->SetBounds(0, 0, 30, 30);
    Clock->SetParent(Box);
    const QPointer<QWidget> ClockWidget = WidgetOf(*Clock);
    bool UpAfterDestroy = false;
    // Deleting Box also destroys Clock, the sender whose handler is still running. The code that
    // fired the click must notice this before it touches the control again.
    Clock->OnClick = TNotifyEvent([&](TObject*) { delete Box; });
    Clock->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, std::int32_t,
                                       std::int32_t) { UpAfterDestroy = true; });
    ClickAt(ClockWidget, QPoint(1, 1), QPoint(1, 1));
    // A mouse-up would normally follow the click. It must not be fired here because the control
    // that holds the handler no longer exists.
    EXPECT_FALSE(UpAfterDestroy);
    EXPECT_EQ(Form->ControlCount(), 0);
    // The widget Qt was inside goes once the loop gets to it.
    EXPECT_FALSE(ClockWidget.isNull());
    // The widget could not be deleted while Qt was still delivering an event to it, so it outlives
    // its control for a moment and is deleted when the messages are processed.
    Application->ProcessMessages();
    EXPECT_TRUE(ClockWidget.isNull());
}

// ---- Published rows and types -----------------------------------------------------------------

TEST(ControlsRows, ControlPropRowsHaveTheirTypesAndDefaults)
{
    // A Default without a value means that the row declares none, which is something else than a
    // default of 0: ParentColor has the default 0, while ShowHint has none.
    struct TCase {
        const char* Name;
        std::string_view Type;
        std::optional<std::int64_t> Default;
    };
    const std::vector<TCase> Cases {
        { "Align", "TAlign", alNone },
        { "Caption", "String", std::nullopt },
        { "Color", "TColor", std::nullopt },
        { "DragCursor", "TCursor", crDrag },
        { "DragMode", "TDragMode", dmManual },
        { "Enabled", "Boolean", 1 },
        { "Font", "TFont", std::nullopt },
        { "ParentColor", "Boolean", 0 },
        { "ParentFont", "Boolean", 1 },
        { "ParentShowHint", "Boolean", 1 },
        { "ShowHint", "Boolean", std::nullopt },
        { "Visible", "Boolean", 1 },
        { "TabOrder", "SmallInt", -1 },
        { "TabStop", "Boolean", 0 },
        { "OnClick", "TNotifyEvent", std::nullopt },
        { "OnDblClick", "TNotifyEvent", std::nullopt },
        { "OnMouseDown", "TMouseEvent", std::nullopt },
        { "OnMouseUp", "TMouseEvent", std::nullopt },
        { "OnMouseMove", "TMouseMoveEvent", std::nullopt },
        { "OnDragDrop", "TDragDropEvent", std::nullopt },
        { "OnDragOver", "TDragOverEvent", std::nullopt },
        { "OnEndDrag", "TEndDragEvent", std::nullopt },
        { "OnStartDrag", "TStartDragEvent", std::nullopt },
    };
    for (const TCase& Case : Cases) {
        const TPropInfo Row = ControlProp(Case.Name);
        EXPECT_EQ(Row.Name, Case.Name);
        // An assertion, because the next line reads through the pointer and the test cannot go on
        // without it.
        ASSERT_NE(Row.Type, nullptr) << Case.Name;
        EXPECT_EQ(Row.Type->Name, Case.Type) << Case.Name;
        EXPECT_EQ(Row.Default, Case.Default) << Case.Name;
    }
    // Names are found regardless of case, and the row that comes back carries the declared
    // spelling. A second argument sets the default for a row that has none, and an unknown name
    // raises an error.
    EXPECT_EQ(ControlProp("visible").Name, "Visible");
    EXPECT_EQ(ControlProp("Color", clBtnFace).Default, clBtnFace);
    EXPECT_THROW(ControlProp("Colour"), EConvertError);
}

TEST(ControlsRows, ConstructorValuesEqualTheDeclaredDefaults)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    auto* Probe = new TPaintProbe(&Form);
    for (const char* Name : { "Align", "DragCursor", "DragMode", "Enabled", "ParentColor",
             "ParentFont", "ParentShowHint", "Visible", "TabStop" }) {
        const TPropInfo Row = ControlProp(Name);
        // TabStop belongs to windowed controls, so it is read from Box. The other names in the
        // list are read from the graphic probe.
        TControl* Subject = Row.Name == "TabStop" ? static_cast<TControl*>(Box) : Probe;
        EXPECT_EQ(Row.Get(*Subject).Ordinal, *Row.Default) << Name;
    }
    for (const TPropInfo* Row : TControl::StaticClass().Properties()) {
        // Rows without a default, such as Left, are skipped, since there is no value to compare
        // and reading an empty optional is not allowed.
        if (Row->Default) {
            EXPECT_EQ(Row->Get(*Probe).Ordinal, *Row->Default) << Row->Name;
        }
    }
    EXPECT_EQ(ControlProp("TabOrder").Get(*Box).Ordinal, -1);
}

TEST(ControlsRows, StoredRulesFollowTheParentFlags)
{
    TForm Form(nullptr);
    auto* Probe = new TPaintProbe(&Form);
    Probe->SetParent(&Form);
    const TPropInfo Color = ControlProp("Color");
    const TPropInfo Font = ControlProp("Font");
    const TPropInfo ShowHint = ControlProp("ShowHint");
    Probe->SetParentColor(true);
    // Each property is checked on both sides of its switch: not stored while the value comes from
    // the parent, stored once it has been set directly. For the font, a change through the TFont
    // object is enough.
    EXPECT_FALSE(Color.Stored(*Probe));
    Probe->SetColor(clRed);
    EXPECT_TRUE(Color.Stored(*Probe));
    EXPECT_FALSE(Font.Stored(*Probe));
    Probe->Font()->SetSize(12);
    EXPECT_TRUE(Font.Stored(*Probe));
    EXPECT_FALSE(ShowHint.Stored(*Probe));
    Probe->SetShowHint(false);
    EXPECT_TRUE(ShowHint.Stored(*Probe));
}

TEST(ControlsRows, TControlPublishesPositionCursorAndHint)
{
    std::vector<std::string> Names;
    for (const TPropInfo* Row : TControl::StaticClass().Properties())
        Names.push_back(Row->Name);
    // The exact list and its order are expected, so adding, removing or moving a published
    // property of TControl has to be matched here.
    EXPECT_EQ(Names,
        (std::vector<std::string> {
            "Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint" }));
    const TPropInfo* Left = TControl::StaticClass().FindProperty("Left");
    EXPECT_FALSE(Left->Default.has_value());
    EXPECT_EQ(TControl::StaticClass().FindProperty("Cursor")->Default, crDefault);
}

TEST(ControlsRows, TypeInformationOfTheControlTypes)
{
    std::int64_t Value = 0;
    ASSERT_TRUE(TypeInfoCursor.IdentToInt("crHandPoint", Value));
    EXPECT_EQ(Value, crHandPoint);
    // Cursor names are matched regardless of case. A name or a number that is not known gives
    // false instead of an exception, so the result has to be looked at before the value is used.
    ASSERT_TRUE(TypeInfoCursor.IdentToInt("crdrag", Value));
    EXPECT_EQ(Value, crDrag);
    EXPECT_FALSE(TypeInfoCursor.IdentToInt("crPointer", Value));
    std::string Ident;
    ASSERT_TRUE(TypeInfoCursor.IntToIdent(crSizeAll, Ident));
    EXPECT_EQ(Ident, "crSizeAll");
    EXPECT_FALSE(TypeInfoCursor.IntToIdent(5, Ident));
    // The limits are those of a signed 16-bit number, so a cursor value may be in range and still
    // have no name, as 5 has just shown.
    EXPECT_EQ(TypeInfoCursor.MinValue, -32768);
    EXPECT_EQ(TypeInfoCursor.MaxValue, 32767);

    EXPECT_EQ(TypeInfoAlign.Kind, TTypeKind::Enumeration);
    EXPECT_EQ(TypeInfoAlign.Names.size(), 7u);
    // The names are indexed by the enumeration's own values, so their order must follow the
    // declaration of TAlign. Seven names go with alCustom as the highest value.
    EXPECT_EQ(TypeInfoAlign.Names[alClient], "alClient");
    EXPECT_EQ(TypeInfoAlign.MaxValue, alCustom);
    EXPECT_EQ(TypeInfoDragMode.Names[dmAutomatic], "dmAutomatic");
    for (const TTypeInfo* Event :
        { &TypeInfoMouseEvent, &TypeInfoMouseMoveEvent, &TypeInfoDragDropEvent,
            &TypeInfoDragOverEvent, &TypeInfoEndDragEvent, &TypeInfoStartDragEvent })
        EXPECT_EQ(Event->Kind, TTypeKind::Method) << Event->Name;
}

// ---- Frames copied whole ----------------------------------------------------------------------

// A control that draws each frame in a bitmap and copies it whole onto its canvas (as a clock
// does) gets only the block that changed repainted, whether the bitmap's frames can be told
// apart by what was drawn or only by their pixels; the screen shows every frame.
TEST(Controls, AWholeCopyOfTheNextFrameRepaintsOnlyWhatChanged)
{
    auto Form = test::ShownForm();
    auto* Probe = new TPaintProbe(Form.get());
    Probe->SetParent(Form.get());
    Probe->SetBounds(10, 10, 120, 90);
    Application->ProcessMessages();
    // Set up after the first messages have been processed, so that the paint caused by showing the
    // control is not recorded among the areas.
    test::TPaintAreas Paints(WidgetOf(*Probe));
    TBitmap Frame;
    Frame.SetSize(120, 90);
    TBitmap Other;
    Other.SetSize(120, 90);
    Other.Canvas()->Brush()->SetColor(clWhite);
    Other.Canvas()->FillRect(Rect(0, 0, 120, 90));
    Other.Canvas()->Ellipse(70, 50, 80, 60);

    struct TStep {
        const char* What;
        int HandX; // where the hand points; -1: the frame is another bitmap's
        bool Ring; // whether the ring is drawn
        bool Small; // whether the change lies in a small block
    };
    const TStep Steps[] = {
        { "first frame", 20, true, false },
        { "the same again", 20, true, true },
        { "the hand moves", 30, true, true },
        { "the ring goes", 30, false, false },
        { "the ring comes back", 30, true, false },
        { "pixels taken from another bitmap", -1, true, false },
        { "drawn again after that", 40, true, false },
        { "the hand moves again", 45, true, true },
    };
    QImage Last;
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.What);
        if (Step.HandX < 0)
            Frame.Assign(&Other);
        else {
            // Each frame is drawn from a blank white ground, as a clock would do it. The drawing
            // commands therefore touch the whole bitmap each time, even when only the hand differs
            // from the frame before.
            TCanvas& C = *Frame.Canvas();
            C.Brush()->SetColor(clWhite);
            C.FillRect(Rect(0, 0, 120, 90));
            C.Pen()->SetColor(clBlack);
            if (Step.Ring) C.Ellipse(5, 5, 85, 85);
            C.Pen()->SetColor(clRed);
            C.MoveTo(45, 45);
            C.LineTo(Step.HandX, 15);
        }
        // Cleared just before the copy so that the areas collected belong to this step alone.
        Paints.Areas.clear();
        Probe->Canvas()->CopyRect(Rect(0, 0, 120, 90), Frame.Canvas(), Rect(0, 0, 120, 90));
        Application->ProcessMessages();

        const QImage Now = test::PixelsOf(*Frame.Canvas(), 120, 90);
        // Builds the smallest rectangle around all pixels that differ from the last frame. On the
        // first step Last is null, which is tested before any pixel is read from it, so the whole
        // frame counts as changed.
        QRect Changed;
        for (int Y = 0; Y < 90; ++Y)
            for (int X = 0; X < 120; ++X)
                if (Last.isNull() || Last.pixel(X, Y) != Now.pixel(X, Y))
                    Changed |= QRect(X, Y, 1, 1);
        QRect Painted;
        for (const QRect& R : Paints.Areas)
            Painted |= R;
        // The empty case is needed for the step that repeats a frame: nothing changed there, and
        // QRect does not count an empty rectangle as contained.
        EXPECT_TRUE(Painted.contains(Changed) || Changed.isEmpty()) << "every change is shown";
        // The limit is a quarter of the 10800 pixels, which is 2700. When the hand goes from x 20
        // to 30, both lines lie within 26 x 31 pixels, about 800. Steps with a large change have
        // no upper limit and only need to show the right picture.
        if (Step.Small) {
            EXPECT_LE(Painted.width() * Painted.height(), 120 * 90 / 4) << "and little else";
        }
        // Guards against the opposite mistake of painting too little: whatever was left out of the
        // repaint must already have been right on the screen.
        EXPECT_EQ(test::PixelsDifferingOnScreen(*Probe, Now), 0) << "the screen shows the frame";
        Last = Now;
    }
}
