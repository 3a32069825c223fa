// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Drag and drop between the controls of one form. The layer finds the control under the
// pointer in its own control tree (not through the window system), so a drag behaves the same
// on every Qt platform. One drag runs at a time.

#include "private/ControlImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace pendrax {

namespace {

// Escape anywhere in the application cancels the drag.
class TDragKeyFilter : public QObject {
protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

struct TDrag {
    // The control being dragged; nil when no drag runs.
    TControl* Source = nullptr;
    // Past the threshold (or started at once): the drag has the mouse.
    bool Active = false;
    // Where the drag began, in global coordinates.
    QPoint Origin;
    // What OnStartDrag gave as the dragged object; the source itself when nil.
    TObject* DragObject = nullptr;
    // The control under the pointer, the pointer in its client coordinates, and its answer.
    TControl* Target = nullptr;
    QPoint TargetAt;
    bool Accepted = false;
    std::unique_ptr<TDragKeyFilter> KeyFilter;
    bool CursorSet = false;
};

TDrag Drag;
std::optional<QPoint> LastPress;

// The source and the target of a drag that is ending, while their handlers run; nil once
// the control has gone.
struct TEnding {
    TControl* Source = nullptr;
    TControl* Target = nullptr;
};
TEnding Ending;

TObject* DraggedObject()
{
    return Drag.DragObject ? Drag.DragObject : Drag.Source;
}

// Ends the drag without telling anyone.
void Reset()
{
    if (Drag.CursorSet) QApplication::restoreOverrideCursor();
    // Escape may end the drag from inside the filter.
    if (Drag.KeyFilter) {
        QCoreApplication::instance()->removeEventFilter(Drag.KeyFilter.get());
        Drag.KeyFilter.release()->deleteLater();
    }
    Drag = TDrag {};
}

void ShowCursor()
{
    const TCursor Cursor = Drag.Accepted ? Drag.Source->DragCursor() : crNoDrop;
    const QCursor Shape(vcl_backend::CursorShapeOf(Cursor));
    if (Drag.CursorSet)
        QApplication::changeOverrideCursor(Shape);
    else
        QApplication::setOverrideCursor(Shape);
    Drag.CursorSet = true;
}

// The deepest visible, enabled control inside Parent at At (Parent's client coordinates);
// At becomes the found control's client coordinates. Windowed controls lie above graphic
// ones, and a later control above an earlier one of its kind.
TControl* ControlAt(TWinControl* Parent, QPoint& At)
{
    for (const bool Windowed : { true, false })
        for (int I = Parent->ControlCount() - 1; I >= 0; --I) {
            TControl* Child = Parent->Controls(I);
            auto* WinChild = dynamic_cast<TWinControl*>(Child);
            if ((WinChild != nullptr) != Windowed) continue;
            if (!Child->Visible() || !Child->Enabled()) continue;
            const TRect R = Child->BoundsRect();
            if (At.x() < R.Left || At.x() >= R.Right || At.y() < R.Top || At.y() >= R.Bottom)
                continue;
            At -= QPoint(Child->Left(), Child->Top());
            if (WinChild) return ControlAt(WinChild, At);
            return Child;
        }
    return Parent;
}

// The control of the source's form under the global point Global, or nil.
TControl* TargetAt(QPoint Global, QPoint& At)
{
    TControl* Root = Drag.Source;
    while (Root->Parent())
        Root = Root->Parent();
    auto* Form = dynamic_cast<TWinControl*>(Root);
    QWidget* W = Form ? ImplOf(*Form)->Widget.data() : nullptr;
    if (!W || !Form->Visible() || !Form->Enabled()) return nullptr;
    At = W->mapFromGlobal(Global);
    if (!W->rect().contains(At)) return nullptr;
    return ControlAt(Form, At);
}

void DragOver(TControl* Target, QPoint At, TDragState State, TObject* Source)
{
    bool Accept = false;
    bool Answered = false;
    GuardedCall(Target, [&] {
        const TDragOverEvent Handler = Target->OnDragOver;
        // A control without a handler refuses; one with a handler accepts unless it says no
        // (or raises).
        if (!Handler) return;
        Accept = true;
        Handler(Target, Source, At.x(), At.y(), State, Accept);
        Answered = true;
    });
    if (State != dsDragLeave && Drag.Target == Target) Drag.Accepted = Answered && Accept;
}

// The pointer is at Global: the controls it leaves and enters, or moves over, are told.
void DragTo(QPoint Global)
{
    QPoint At;
    TControl* Target = TargetAt(Global, At);
    if (Target != Drag.Target) {
        if (TControl* Old = std::exchange(Drag.Target, nullptr)) {
            DragOver(Old, Drag.TargetAt, dsDragLeave, DraggedObject());
            if (!Drag.Source) return;
        }
        Drag.Target = Target;
        Drag.TargetAt = At;
        Drag.Accepted = false;
        if (Target) DragOver(Target, At, dsDragEnter, DraggedObject());
    } else if (Target) {
        Drag.TargetAt = At;
        DragOver(Target, At, dsDragMove, DraggedObject());
    }
    // A handler may have ended the drag.
    if (Drag.Source && Drag.Active) {
        if (!Drag.Target) Drag.Accepted = false;
        ShowCursor();
    }
}

void Activate()
{
    Drag.Active = true;
    TControl* Source = Drag.Source;
    // FIXME: a control whose widget is a native button (TBitBtn, TCheckBox) still receives the
    // release from Qt, which clicks it when the drop lands on the button itself. Clearing
    // Clicked stops the layer's click, not the button's own.
    if (TControlImpl* Impl = ImplOf(*Source)) Impl->Clicked = false;
    Drag.KeyFilter = std::make_unique<TDragKeyFilter>();
    QCoreApplication::instance()->installEventFilter(Drag.KeyFilter.get());
    TObject* DragObject = nullptr;
    GuardedCall(Source, [&] {
        const TStartDragEvent Handler = Source->OnStartDrag;
        Handler(Source, DragObject);
    });
    if (Drag.Source != Source) return;
    Drag.DragObject = DragObject;
    DragTo(Drag.Origin);
}

bool TDragKeyFilter::eventFilter(QObject*, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress) return false;
    if (static_cast<QKeyEvent*>(Event)->key() != Qt::Key_Escape || !Drag.Source) return false;
    TControl* Source = Drag.Source;
    GuardedCall(Source, [Source] { Source->EndDrag(false); });
    return true;
}

} // namespace

void TControl::BeginDrag(bool Immediate)
{
    if (Drag.Source) return;
    Drag.Source = this;
    // From the press that led here; from the pointer when code starts a drag on its own.
    Drag.Origin = LastPress ? *LastPress : QCursor::pos();
    if (Immediate) Activate();
}

void TControl::EndDrag(bool Drop)
{
    if (Drag.Source != this) return;
    if (!Drag.Active) {
        Reset();
        return;
    }
    TControl* Target = Drag.Target;
    const QPoint At = Drag.TargetAt;
    const bool Dropped = Drop && Target && Drag.Accepted;
    TObject* Source = DraggedObject();
    // The drag is over before any handler runs: handlers may start another or free controls.
    Reset();
    const TEnding Outer = std::exchange(Ending, TEnding { this, Target });
    if (Ending.Target) DragOver(Ending.Target, At, dsDragLeave, Source);
    if (Dropped && Ending.Target)
        GuardedCall(Ending.Target, [&] {
            TControl* To = Ending.Target;
            const TDragDropEvent Handler = To->OnDragDrop;
            Handler(To, Source, At.x(), At.y());
        });
    // The source learns where the drop happened, in the target's coordinates.
    if (TControl* Self = Ending.Source)
        GuardedCall(Self, [&] {
            const TEndDragEvent Handler = Self->OnEndDrag;
            Handler(Self, Dropped ? Ending.Target : nullptr, At.x(), At.y());
        });
    Ending = Outer;
}

bool TControl::Dragging() const
{
    return Drag.Source == this;
}

namespace vcl_backend {

void NotePress(QPoint Global)
{
    LastPress = Global;
}

bool DragMouse(QMouseEvent* Event)
{
    if (!Drag.Source) return false;
    const QPoint Global = Event->globalPosition().toPoint();
    switch (Event->type()) {
    case QEvent::MouseMove:
        if (!Drag.Active) {
            const QPoint Moved = Global - Drag.Origin;
            if (std::abs(Moved.x()) < TControl::DragThreshold
                && std::abs(Moved.y()) < TControl::DragThreshold)
                return false;
            Activate();
            if (Drag.Source && Drag.Active) DragTo(Global);
            return true;
        }
        DragTo(Global);
        return true;
    case QEvent::MouseButtonRelease:
        if (Event->button() != Qt::LeftButton) return Drag.Active;
        if (!Drag.Active) {
            // Released before the threshold: a click, not a drag.
            Reset();
            return false;
        }
        DragTo(Global);
        if (TControl* Source = Drag.Source) Source->EndDrag(true);
        return true;
    default:
        return Drag.Active;
    }
}

void DragControlGone(TControl* Control)
{
    if (Ending.Source == Control) Ending.Source = nullptr;
    if (Ending.Target == Control) Ending.Target = nullptr;
    if (Drag.Source == Control)
        Reset();
    else if (Drag.Target == Control) {
        Drag.Target = nullptr;
        Drag.Accepted = false;
    }
}

} // namespace vcl_backend

} // namespace pendrax
