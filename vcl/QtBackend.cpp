// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The Qt side of controls: the widget behind each control, the event bridge, the paint bridge
// that calls Paint and copies the retained surface to the screen, and the window handles.

#include "private/QtBackend.h"
#include "private/GraphicsImpl.h"
#include "private/QtHost.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace pendrax {

namespace vcl_backend {

// ---- Calls into control code ------------------------------------------------------------------

namespace {
int Depth = 0;
}

int CallbackDepth()
{
    return Depth;
}
TCallbackScope::TCallbackScope()
{
    ++Depth;
}
TCallbackScope::~TCallbackScope()
{
    --Depth;
}

void ReportLater(QWidget* Context, TObject* Sender, std::exception_ptr Error)
{
    // The sender is named only while its widget still stands for it.
    const QPointer<QWidget> Guard(Context);
    QTimer::singleShot(0, QCoreApplication::instance(), [Guard, Sender, Error] {
        auto* Widget = dynamic_cast<TVclWidget*>(Guard.data());
        TObject* Still = Widget && Widget->Impl ? Sender : nullptr;
        GuardedCall(Still, [&] { std::rethrow_exception(Error); });
    });
}

// ---- Window handles ---------------------------------------------------------------------------

namespace {
std::unordered_map<HWND, TWinControl*>& Handles()
{
    static std::unordered_map<HWND, TWinControl*> Map;
    return Map;
}
std::uintptr_t LastHandle = 0;
} // namespace

HWND RegisterHandle(TWinControl* Control)
{
    // Numbers, not addresses: a handle is never handed out twice, so a message posted to a
    // control that has gone cannot reach a new one at the same address.
    const HWND Handle = reinterpret_cast<HWND>(++LastHandle);
    Handles().emplace(Handle, Control);
    return Handle;
}

void UnregisterHandle(HWND Handle)
{
    Handles().erase(Handle);
}

QWidget* WidgetOf(const TControl* Control)
{
    return Control ? ImplOf(*Control)->Widget.data() : nullptr;
}

TControl* ControlOf(QWidget* Widget)
{
    // Every control's widget carries the control's event bridge.
    for (QWidget* W = Widget; W; W = W->parentWidget())
        for (QObject* Child : W->children())
            if (auto* Bridge = dynamic_cast<TWidgetBridge*>(Child); Bridge && Bridge->Impl)
                return &Bridge->Impl->Control;
    return nullptr;
}

void ForceDevicePixelRatio(TControl* Window, double Ratio)
{
    ImplOf(*Window)->ForcedRatio = Ratio;
    QWidget* Top = WidgetOf(Window);
    if (!Top) return;
    QList<QWidget*> Widgets = Top->findChildren<QWidget*>();
    Widgets.prepend(Top);
    for (QWidget* W : Widgets) {
        QEvent Moved(QEvent::ScreenChangeInternal);
        QCoreApplication::sendEvent(W, &Moved);
    }
}

// ---- TVclWidget -------------------------------------------------------------------------------

namespace {

// Raises a control's paint depth while its Paint runs inside a paint event. The control may be
// destroyed by its own Paint; the widget's pointer to it is then nil and nothing is lowered.
class TPaintDepthGuard {
public:
    explicit TPaintDepthGuard(TControlImpl* const& AImpl)
        : Impl(AImpl)
    {
        ++Impl->PaintDepth;
    }
    ~TPaintDepthGuard()
    {
        if (Impl) --Impl->PaintDepth;
    }
    TPaintDepthGuard(const TPaintDepthGuard&) = delete;
    TPaintDepthGuard& operator=(const TPaintDepthGuard&) = delete;

private:
    TControlImpl* const& Impl;
};

} // namespace

TVclWidget::TVclWidget(TControlImpl* AImpl, Qt::WindowFlags Flags)
    : QWidget(nullptr, Flags)
    , Impl(AImpl)
{
}

void TVclWidget::paintEvent(QPaintEvent* Event)
{
    if (!Impl || !Impl->HasSurface) {
        QWidget::paintEvent(Event);
        return;
    }
    TControl* Control = &Impl->Control;
    // Failures are reported from the loop once the paint is over, not from inside the paint
    // event: an error box there would paint, fail and open again.
    try {
        // A move to a screen of another ratio shows here first: the surface is made again at
        // the new ratio and the control paints itself anew.
        Impl->EnsureSurface();
        if (Impl->PaintNeeded && Impl->PaintProc) {
            Impl->PaintNeeded = false;
            Impl->PrepareSurfaceForPaint();
            const TPaintDepthGuard Depth(Impl);
            try {
                TCallbackScope Scope;
                const auto Paint = Impl->PaintProc;
                Paint();
            } catch (...) {
                ReportLater(this, Control, std::current_exception());
            }
            if (!Impl) return;
        }
        Impl->FlushScheduled = Impl->FlushingAll = false;
        const QImage& Surface = Impl->EnsureSurface();
        QPainter Painter(this);
        const QRect Area = Event->rect();
        const double Ratio = Impl->SurfaceRatio;
        if (Ratio == 1)
            Painter.drawImage(Area.topLeft(), Surface, Area);
        else
            // The surface carries its ratio: its device pixels land on the screen's one to one.
            Painter.drawImage(QRectF(Area), Surface,
                QRectF(Area.x() * Ratio, Area.y() * Ratio, Area.width() * Ratio,
                    Area.height() * Ratio));
        // Painted over nothing, the surface came out with transparent pixels (a new ratio, a
        // paint without its whole opaque bitmap): once more, over what lies beneath.
        const bool WasOpaque = testAttribute(Qt::WA_OpaquePaintEvent);
        Impl->SyncOpaquePaint();
        if (WasOpaque && !testAttribute(Qt::WA_OpaquePaintEvent)) update();
    } catch (...) {
        ReportLater(this, Control, std::current_exception());
    }
}

void TVclWidget::closeEvent(QCloseEvent* Event)
{
    if (!Impl || !Impl->CloseRequest) {
        QWidget::closeEvent(Event);
        return;
    }
    // The form decides, and hides itself when it closes.
    Event->ignore();
    const auto Request = Impl->CloseRequest;
    GuardedCall(&Impl->Control, Request);
}

// The bridge has passed these on to the control already; taking them here keeps Qt from
// handing them to the parent widget as well.
void TVclWidget::mousePressEvent(QMouseEvent* Event)
{
    Event->accept();
}
void TVclWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    Event->accept();
}
void TVclWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    Event->accept();
}
void TVclWidget::mouseMoveEvent(QMouseEvent* Event)
{
    Event->accept();
}

bool TVclWidget::focusNextPrevChild(bool Next)
{
    if (!Impl || !Impl->TopLevel) return QWidget::focusNextPrevChild(Next);
    TControlImpl* Form = Impl;
    QWidget* Target = nullptr;
    GuardedCall(&Form->Control, [&] {
        auto* Current = dynamic_cast<TWinControl*>(ControlOf(QApplication::focusWidget()));
        if (TWinControl* Found = Form->NextTabStop(Current, Next))
            Target = ImplOf(*Found)->Widget.data();
    });
    if (!Target) return false;
    Target->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---- TWidgetBridge ----------------------------------------------------------------------------

TWidgetBridge::TWidgetBridge(TControlImpl* AImpl, QWidget* Widget)
    : QObject(Widget)
    , Impl(AImpl)
{
    Widget->installEventFilter(this);
}

bool TWidgetBridge::eventFilter(QObject* Watched, QEvent* Event)
{
    if (!Impl || Watched != Impl->Widget) return false;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        Mouse(static_cast<QMouseEvent*>(Event));
        break;
    case QEvent::Show:
        // The platform paints a control whenever it appears.
        if (Impl->HasSurface) Impl->PaintNeeded = true;
        Impl->SurfaceGivenUp = false;
        Impl->SyncOpaquePaint();
        break;
    case QEvent::Hide:
        Impl->GiveUpSurface();
        break;
    case QEvent::ScreenChangeInternal:
        // The window moved to another screen, perhaps of another device pixel ratio.
        if (Impl->HasSurface && Impl->DeviceRatio() != Impl->SurfaceRatio) Impl->Invalidate();
        // Its text is hinted for the new ratio.
        Impl->ApplyFont();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (Impl->TopLevel) {
            TControlImpl* Target = Impl;
            GuardedCall(&Target->Control, [Target] { Target->WindowGeometryChanged(); });
        }
        break;
    default:
        break;
    }
    return false;
}

namespace {

std::optional<TMouseButton> ButtonOf(Qt::MouseButton Button)
{
    switch (Button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}

TShiftState ShiftOf(const QMouseEvent& Event)
{
    TShiftState Shift;
    const Qt::KeyboardModifiers Keys = Event.modifiers();
    if (Keys & Qt::ShiftModifier) Shift.Include(ssShift);
    if (Keys & Qt::AltModifier) Shift.Include(ssAlt);
    if (Keys & Qt::ControlModifier) Shift.Include(ssCtrl);
    const Qt::MouseButtons Buttons = Event.buttons();
    if (Buttons & Qt::LeftButton) Shift.Include(ssLeft);
    if (Buttons & Qt::RightButton) Shift.Include(ssRight);
    if (Buttons & Qt::MiddleButton) Shift.Include(ssMiddle);
    return Shift;
}

} // namespace

void TWidgetBridge::Mouse(QMouseEvent* Event)
{
    // A drag under way takes the mouse, whichever widget holds the grab.
    if (DragMouse(Event)) return;
    TControl* Control = &Impl->Control;
    const QPoint At = Event->position().toPoint();
    const TShiftState Shift = ShiftOf(*Event);
    if (Event->type() == QEvent::MouseMove) {
        GuardedCall(Control, [&] {
            const TMouseMoveEvent Handler = Control->OnMouseMove;
            Handler(Control, Shift, At.x(), At.y());
        });
        return;
    }
    const std::optional<TMouseButton> Button = ButtonOf(Event->button());
    if (!Button) return;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        Press(*Button, Shift, At, Event->globalPosition().toPoint());
        break;
    case QEvent::MouseButtonDblClick:
        DoubleClick(*Button, Shift, At);
        break;
    case QEvent::MouseButtonRelease:
        Release(*Button, Shift, At);
        break;
    default:
        break;
    }
}

// Each handler may destroy the control: Impl is nil from then on, and nothing more is called.

void TWidgetBridge::Press(TMouseButton Button, TShiftState Shift, QPoint At, QPoint Global)
{
    TControl* Control = &Impl->Control;
    if (Button == mbLeft) {
        NotePress(Global);
        if (Control->ControlStyle().Contains(csClickEvents)) Impl->Clicked = true;
    }
    MouseButtonEvent(Control->OnMouseDown, Button, Shift, At);
    // An automatic drag starts once the mouse has moved past the threshold; until then the
    // press may still become a click.
    if (Button == mbLeft && Impl && Control->DragMode() == dmAutomatic && !Control->Dragging())
        Control->BeginDrag(false);
}

void TWidgetBridge::DoubleClick(TMouseButton Button, TShiftState Shift, QPoint At)
{
    TControl* Control = &Impl->Control;
    if (Button == mbLeft && Control->ControlStyle().Contains(csClickEvents)) {
        TControlImpl* Target = Impl;
        GuardedCall(Control, [Target] { Target->DblClick(); });
        if (!Impl) return;
    }
    Shift.Include(ssDouble);
    MouseButtonEvent(Control->OnMouseDown, Button, Shift, At);
}

void TWidgetBridge::Release(TMouseButton Button, TShiftState Shift, QPoint At)
{
    TControl* Control = &Impl->Control;
    const bool WasClicked = Button == mbLeft && std::exchange(Impl->Clicked, false);
    if (WasClicked && Impl->Widget->rect().contains(At)) {
        GuardedCall(Control, [Control] { Control->Click(); });
        if (!Impl) return;
    }
    MouseButtonEvent(Control->OnMouseUp, Button, Shift, At);
}

// Calls a copy of the handler, so that it may replace the event it runs from.
void TWidgetBridge::MouseButtonEvent(
    const TMouseEvent& Event, TMouseButton Button, TShiftState Shift, QPoint At)
{
    TControl* Control = &Impl->Control;
    GuardedCall(Control, [&] {
        const TMouseEvent Handler = Event;
        Handler(Control, Button, Shift, At.x(), At.y());
    });
}

// ---- TVclApplication --------------------------------------------------------------------------

TVclApplication::TVclApplication(int& Argc, char** Argv)
    : QApplication(Argc, Argv)
{
}

bool TVclApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        if (Application) Application->HandleException(nullptr);
        return false;
    }
}

} // namespace vcl_backend

TWinControl* FindControl(HWND Handle)
{
    const auto& Map = vcl_backend::Handles();
    const auto It = Map.find(Handle);
    return It == Map.end() ? nullptr : It->second;
}

} // namespace pendrax
