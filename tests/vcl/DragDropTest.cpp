// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Drag and drop between the controls of a form: automatic and manual starts, the threshold
// that tells a click from a drag, the target's answer, the drop, Escape, and handlers that
// raise.

#include "QtInput.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::SendMouse;

namespace {

// Adds nothing to TGraphicControl but its constructors. It serves both as the drag source and as
// the drop target nested in the panel.
class TBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// A value outside the three states gives "?", so an unexpected state shows up as a mismatch in the
// log.
std::string StateName(TDragState State)
{
    switch (State) {
    case dsDragEnter:
        return "enter";
    case dsDragMove:
        return "move";
    case dsDragLeave:
        return "leave";
    }
    return "?";
}

// A null pointer fails the cast just as an object that is no TComponent does, so both are logged
// as "nil". In an "end" entry this means that nobody took the drop.
std::string NameOf(TObject* Object)
{
    auto* Component = dynamic_cast<TComponent*>(Object);
    return Component ? Component->Name() : "nil";
}

// The handlers pass their own coordinates, which are local to the target. The form point (230,
// 140) is "@30,40" in Target at (200, 100), and (255, 155) is "@5,5" in Inner, which lies another
// (50, 50) further in.
std::string At(std::int32_t X, std::int32_t Y)
{
    return "@" + std::to_string(X) + "," + std::to_string(Y);
}

// A shown form with a graphic control Source at (10, 10) and a panel Target at (200, 100)
// holding a graphic control Inner at (50, 50); every drag event of the three is logged.
struct TDragForm {
    // The handlers capture this, so the fixture has to stay at one address while the form lives.
    // The tests build it as a local and neither copy nor move it.
    TDragForm()
    {
        Form->SetName("Form");
        Form->SetClientSize(400, 300);
        Source = Add(new TBox(Form.get()), Form.get(), "Source", 10, 10, 50, 40);
        Target = Add(new TPanel(Form.get()), Form.get(), "Target", 200, 100, 100, 80);
        Inner = Add(new TBox(Form.get()), Target, "Inner", 50, 50, 30, 20);
        Source->SetDragMode(dmAutomatic);
        // StartObject is null unless a test sets it, and a null DragObject leaves the source
        // itself as the dragged object, which is why most logs name Source.
        Source->OnStartDrag = TStartDragEvent([this](TObject* Sender, TObject*& DragObject) {
            Log.push_back("start " + NameOf(Sender));
            DragObject = StartObject;
        });
        Source->OnEndDrag
            = TEndDragEvent([this](TObject* Sender, TObject* To, std::int32_t X, std::int32_t Y) {
                  Log.push_back("end " + NameOf(Sender) + " " + NameOf(To) + At(X, Y));
              });
        Source->OnClick = TNotifyEvent([this](TObject*) { Log.push_back("click"); });
        for (TControl* Control : std::vector<TControl*> { Target, Inner })
            Control->OnDragDrop = TDragDropEvent(
                [this](TObject* Sender, TObject* From, std::int32_t X, std::int32_t Y) {
                    Log.push_back("drop " + NameOf(Sender) + " " + NameOf(From) + At(X, Y));
                    // Raised after the entry is logged, so the log holds the drop even when its
                    // handler fails.
                    if (DropError) throw Exception("Drop failed");
                });
        Form->Show();
        Application->ProcessMessages();
    }

    // Target (and Inner) answer with Accept; Answer false leaves them without a handler.
    void Answer(bool Handler, bool Accept)
    {
        // Both possible targets get the same answer. Accept is captured by value because the
        // handlers run long after this call has returned.
        for (TControl* Control : std::vector<TControl*> { Target, Inner })
            Control->OnDragOver = !Handler
                ? TDragOverEvent()
                : TDragOverEvent([this, Accept](TObject* Sender, TObject* From, std::int32_t X,
                                     std::int32_t Y, TDragState State, bool& Accepted) {
                      EXPECT_TRUE(Accepted) << "a handler is asked with Accept set";
                      Log.push_back("over " + NameOf(Sender) + " " + StateName(State) + " "
                          + NameOf(From) + At(X, Y));
                      Accepted = Accept;
                  });
    }

    // Returns the control with its concrete type so that the members can be set in one line. The
    // form given to the control's constructor owns it, so the fixture deletes nothing itself.
    template <class T>
    T* Add(T* Control, TWinControl* Parent, const char* Name, int X, int Y, int W, int H)
    {
        Control->SetName(Name);
        Control->SetBounds(X, Y, W, H);
        Control->SetParent(Parent);
        return Control;
    }

    // The mouse as the window system delivers it while the button is held: every event goes to
    // the widget that took the press. Points are in the form's client coordinates.
    QWidget* SourceWidget() const { return ImplOf(*Source)->Widget; }
    // Source sits at (10, 10), so a press at (15, 15) reaches its widget at (5, 5). Points beyond
    // the widget are passed on unclipped: (230, 140) becomes (220, 130), far outside the 50 x 40
    // control, as with a captured mouse.
    QPoint FromForm(QPoint P) const { return P - QPoint(Source->Left(), Source->Top()); }
    void Press(QPoint P)
    {
        SendMouse(
            SourceWidget(), QEvent::MouseButtonPress, FromForm(P), Qt::LeftButton, Qt::LeftButton);
    }
    // A move names no changed button but reports the left one as held. Without that it would be a
    // plain hover, which starts no drag.
    void Move(QPoint P)
    {
        SendMouse(SourceWidget(), QEvent::MouseMove, FromForm(P), Qt::NoButton, Qt::LeftButton);
    }
    // The left button is the one that changed and is no longer in the held set.
    void Release(QPoint P)
    {
        SendMouse(
            SourceWidget(), QEvent::MouseButtonRelease, FromForm(P), Qt::LeftButton, Qt::NoButton);
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TBox* Source = nullptr;
    // Source, Target and Inner are borrowed from Form and are valid until it goes or a test
    // deletes one of them.
    TPanel* Target = nullptr;
    TBox* Inner = nullptr;
    TObject* StartObject = nullptr;
    bool DropError = false;
    std::vector<std::string> Log;
};

} // namespace

// The release does the work of a last move before it drops: in the accepting case it logs a move
// at (34, 141 - 100 = 41), then the leave, the drop and the end. A refusing target gets the same
// questions but no drop, and the end names nil.
TEST(DragDrop, AutomaticDragReachesTheTargetAndItsAnswerDecidesTheDrop)
{
    struct TCase {
        const char* Name;
        bool Handler;
        bool Accept;
        std::vector<std::string> Expected;
    };
    const std::vector<TCase> Cases {
        { "accepting", true, true,
            { "start Source", "over Target enter Source@30,40", "over Target move Source@32,40",
                "over Target move Source@34,41", "over Target leave Source@34,41",
                "drop Target Source@34,41", "end Source Target@34,41" } },
        { "refusing", true, false,
            { "start Source", "over Target enter Source@30,40", "over Target move Source@32,40",
                "over Target move Source@34,41", "over Target leave Source@34,41",
                "end Source nil@34,41" } },
        { "without a handler", false, false, { "start Source", "end Source nil@34,41" } },
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TDragForm F;
        F.Answer(Case.Handler, Case.Accept);
        F.Press({ 15, 15 });
        // In automatic mode the press alone sets Dragging, before the pointer has moved past the
        // threshold.
        EXPECT_TRUE(F.Source->Dragging());
        // Fifteen pixels to the right is enough to start the drag. The pointer is then over the
        // bare form, which has no drag handler, so the log shows nothing but the start.
        F.Move({ 30, 15 });
        F.Move({ 230, 140 });
        F.Move({ 232, 140 });
        F.Release({ 234, 141 });
        EXPECT_EQ(F.Log, Case.Expected);
        EXPECT_FALSE(F.Source->Dragging());
        // The override cursor belongs to the whole application, so one left behind would reach
        // into the next case.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(DragDrop, TheDeepestEnabledVisibleControlIsTheTarget)
{
    TDragForm F;
    F.Answer(true, true);
    F.Press({ 15, 15 });
    F.Move({ 255, 155 }); // Inner, at (5, 5) in it
    // The target is looked up again at the next move, not when the control changes. Inner's leave
    // therefore carries its last point, (5, 5), and Target is entered at (56, 55).
    F.Inner->SetEnabled(false);
    F.Move({ 256, 155 }); // the panel under the disabled Inner
    F.Inner->SetEnabled(true);
    // The panel is already the target, so hiding Inner brings a further move and no second enter.
    F.Inner->SetVisible(false);
    F.Move({ 257, 155 });
    F.Inner->SetVisible(true);
    // Inner can be hit again by now, so the release itself switches targets: it leaves the panel
    // at its last point (57, 55), enters Inner at (258 - 250, 156 - 150) = (8, 6) and drops there.
    F.Release({ 258, 156 });
    EXPECT_EQ(F.Log,
        (std::vector<std::string> { "start Source", "over Inner enter Source@5,5",
            "over Inner leave Source@5,5", "over Target enter Source@56,55",
            "over Target move Source@57,55", "over Target leave Source@57,55",
            "over Inner enter Source@8,6", "over Inner leave Source@8,6", "drop Inner Source@8,6",
            "end Source Inner@8,6" }));
}

// Targets get the object chosen in OnStartDrag as the one dragged, while the end is still reported
// by the control that began the drag. The release asks the target once more although the pointer
// has not moved since the last event.
TEST(DragDrop, TheDraggedObjectFromStartDragIsWhatTargetsSee)
{
    TDragForm F;
    TComponent Parcel(nullptr);
    Parcel.SetName("Parcel");
    F.StartObject = &Parcel;
    F.Answer(true, true);
    F.Press({ 15, 15 });
    F.Move({ 230, 140 });
    F.Release({ 230, 140 });
    EXPECT_EQ(F.Log,
        (std::vector<std::string> { "start Source", "over Target enter Parcel@30,40",
            "over Target move Parcel@30,40", "over Target leave Parcel@30,40",
            "drop Target Parcel@30,40", "end Source Target@30,40" }));
}

// The source's drag cursor shows over an accepting target and the forbidden sign elsewhere,
// including over the form itself, which has no handler to accept anything.
TEST(DragDrop, ThePointerShowsWhetherTheTargetAccepts)
{
    TDragForm F;
    F.Answer(true, true);
    F.Source->SetDragCursor(crMultiDrag);
    F.Press({ 15, 15 });
    F.Move({ 30, 15 });
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    F.Move({ 230, 140 });
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::DragCopyCursor);
    F.Release({ 230, 140 });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(DragDrop, APressThatStaysWithinTheThresholdIsAClick)
{
    TDragForm F;
    F.Answer(true, true);
    F.Press({ 15, 15 });
    // One short of the threshold on both axes at once. A rule that added the two distances would
    // take this for a drag at any threshold of three or more, so the test holds the axes apart.
    const QPoint Within(15 + TControl::DragThreshold - 1, 15 + TControl::DragThreshold - 1);
    F.Move(Within);
    F.Release(Within);
    EXPECT_EQ(F.Log, (std::vector<std::string> { "click" }));
    EXPECT_FALSE(F.Source->Dragging());
    // A later move with the button up starts nothing.
    SendMouse(F.SourceWidget(), QEvent::MouseMove, QPoint(40, 40), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(F.Log, (std::vector<std::string> { "click" }));
}

TEST(DragDrop, ManualModeDragsOnlyWhenCodeBeginsIt)
{
    TDragForm F;
    F.Answer(true, true);
    F.Source->SetDragMode(dmManual);
    F.Press({ 15, 15 });
    // Unlike in automatic mode, the press leaves nothing pending, so the long move that follows
    // stays plain mouse input. The release lies outside Source and brings no click either.
    EXPECT_FALSE(F.Source->Dragging());
    F.Move({ 230, 140 });
    F.Release({ 230, 140 });
    EXPECT_EQ(F.Log, (std::vector<std::string> {}));

    // From a mouse-down handler, at once.
    F.Source->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, std::int32_t,
                                            std::int32_t) { F.Source->BeginDrag(true); });
    F.Press({ 15, 15 });
    EXPECT_TRUE(F.Source->Dragging());
    // There is no move between press and release, so the release has to enter the target before it
    // can drop, and the log has an enter without a move.
    F.Release({ 230, 140 });
    EXPECT_EQ(F.Log,
        (std::vector<std::string> { "start Source", "over Target enter Source@30,40",
            "over Target leave Source@30,40", "drop Target Source@30,40",
            "end Source Target@30,40" }));
}

TEST(DragDrop, EscapeAndEndDragFalseCancel)
{
    for (const bool ByKey : { true, false }) {
        SCOPED_TRACE(ByKey ? "Escape" : "EndDrag(false)");
        TDragForm F;
        F.Answer(true, true);
        F.Press({ 15, 15 });
        F.Move({ 230, 140 });
        // The key goes to the form's widget rather than to Source, so cancelling must not depend
        // on the source having the focus.
        if (ByKey)
            test::SendKey(ImplOf(*F.Form)->Widget, Qt::Key_Escape);
        else
            F.Source->EndDrag(false);
        EXPECT_FALSE(F.Source->Dragging());
        // The rest of the gesture is plain mouse input again.
        F.Release({ 230, 140 });
        // Cancelling leaves the target at its last point and ends with nil. The release that
        // follows adds no entry, neither a drop nor a click.
        EXPECT_EQ(F.Log,
            (std::vector<std::string> { "start Source", "over Target enter Source@30,40",
                "over Target leave Source@30,40", "end Source nil@30,40" }));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(DragDrop, AnExceptionInADropHandlerIsReportedAndTheDragEnds)
{
    // Declared before the form so that it is still catching while the form is destroyed.
    test::TScopedExceptionCatcher Catcher;
    TDragForm F;
    F.Answer(true, true);
    F.DropError = true;
    F.Press({ 15, 15 });
    F.Move({ 230, 140 });
    F.Release({ 230, 140 });
    EXPECT_EQ(Catcher.Messages(), (std::vector<std::string> { "Drop failed" }));
    // The target had accepted, so the end still names it although its drop handler raised.
    EXPECT_EQ(F.Log.back(), "end Source Target@30,40");
    EXPECT_FALSE(F.Source->Dragging());

    // The next drag runs as usual.
    F.DropError = false;
    F.Log.clear();
    F.Press({ 15, 15 });
    F.Move({ 230, 140 });
    F.Release({ 230, 140 });
    EXPECT_EQ(F.Log.back(), "end Source Target@30,40");
    // Still the one exception from the first drag: the second ran without an error.
    EXPECT_EQ(Catcher.Count(), 1);
}

TEST(DragDrop, AControlFreedDuringTheDragLeavesIt)
{
    TDragForm F;
    F.Answer(true, true);
    F.Press({ 15, 15 });
    F.Move({ 255, 155 });
    // Inner is the current target here. The release finds the panel below instead, at (55, 55)
    // rather than Inner's (5, 5). F.Inner dangles from now on, so nothing after this may touch it
    // or call Answer.
    delete F.Inner;
    F.Release({ 255, 155 });
    EXPECT_EQ(F.Log.back(), "end Source Target@55,55");
}
