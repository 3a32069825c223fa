// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The backend of a control: its widget, its retained surface, and the protocol by which a
// control class of the layer gives itself a widget of its own.
//
// How a control gets its widget
// -----------------------------
// A control has a widget only while its parent has one (a form makes its own as soon as the
// application is initialised). When it can have one, the layer calls the control's virtual
// CreateWidget(), which creates a QWidget and hands it over with AttachWidget:
//
//   void TTrackBar::CreateWidget()
//   {
//       auto Slider = std::make_unique<QSlider>(Qt::Horizontal);
//       QSlider* S = Slider.get();
//       Impl()->AttachWidget(std::move(Slider));
//       QObject::connect(S, &QSlider::valueChanged, S,
//           [this](int) { GuardedCall(this, [this] { Changed(); }); });
//   }
//
// AttachWidget takes the widget over: the control deletes it when the control is destroyed,
// and a QPointer notices when Qt deletes it first. It puts the widget into the parent's
// widget, applies everything the control has stored so far (bounds, visibility, enabled
// state, font, colour, cursor, hint, csOpaque, tab stop) and then gives the children of a
// windowed control their widgets, in the order of the Controls list.
//
// Input. Mouse events of the widget reach OnMouseDown, OnMouseUp and OnMouseMove. A left
// click (press and release inside the control) calls Click() only when ControlStyle contains
// csClickEvents: a control whose widget reports clicks itself (a push button's clicked())
// leaves csClickEvents out and calls Click() from that signal instead, so that one click is
// never reported twice.
//
// Every call from a Qt signal or event into control code goes through GuardedCall: an
// exception never unwinds through Qt. While such a call runs, widgets of controls destroyed
// by it are deleted later (deleteLater), because Qt may still be inside one of them.

#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/SysUtils.h>

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pendrax {

struct TControlImpl {
    explicit TControlImpl(TControl& AControl)
        : Control(AControl)
    {
    }
    ~TControlImpl();
    TControlImpl(const TControlImpl&) = delete;
    TControlImpl& operator=(const TControlImpl&) = delete;

    TControl& Control;
    QPointer<QWidget> Widget;
    // The event bridge installed on Widget.
    QPointer<QObject> Bridge;
    // The window handle of a windowed control: fixed for the control's life and registered
    // while it lives, whether or not its widget exists.
    HWND Handle = nullptr;
    // A form: its widget is a top-level window, placed by Left and Top, sized by ClientRect.
    bool TopLevel = false;
    // A root control shown inside a widget of a Qt program's own (see QtHost.h): its widget is
    // a child of HostWidget, and the host's background shows through it.
    QPointer<QWidget> HostWidget;

    // ---- Widget life ---------------------------------------------------------------------------

    // Takes Widget over and brings it up to date; see above.
    void AttachWidget(std::unique_ptr<QWidget> NewWidget);
    // The parent control's widget, or nil.
    QWidget* ParentWidget() const;
    bool HasWidget() const { return !Widget.isNull(); }
    // Creates the widget when the control can have one and has none yet. A control inside a
    // hidden control (a page not shown) waits until that is shown, as the platform makes a
    // window when it is first shown: a form of many pages comes up sooner. Force does not wait.
    void EnsureWidget(bool Force = false);
    // The widgets of the children that waited for this control to be shown.
    void EnsureChildWidgets();
    // Puts the widget into the new parent's widget (or takes it out, hidden).
    void ParentChanged();
    // Deletes the widget now, or later while Qt may be inside it.
    void DestroyWidget();

    // ---- State to widget -------------------------------------------------------------------

    void ApplyBounds();
    void ApplyVisible();
    void ApplyEnabled();
    void ApplyFont();
    void ApplyColor();
    void ApplyCursor();
    void ApplyHint();
    void ApplyStyle();
    void ApplyTabStop();
    void ApplyCaption();
    // Orders Qt's focus chain as the parent's tab list.
    void ApplyTabChain();
    // Graphic controls lie below their windowed siblings, as on the platform.
    void ApplyStacking();
    // The accessible name and description of a widget that Qt describes itself.
    void ApplyAccessibleText();

    // The control that Tab (Forward) or Shift+Tab reaches from Current, among this windowed
    // control's controls at every depth, in each parent's tab order, wrapping at the ends;
    // nil when none can take the focus. Current may be nil or outside this control.
    TWinControl* NextTabStop(TWinControl* Current, bool Forward) const;

    // A bounds change that came from the window system (a form resized by the user).
    void WindowGeometryChanged();

    // ---- Painting through the surface ------------------------------------------------------

    // Graphic and custom controls draw through a canvas onto Surface, which a paint event
    // copies to the widget.
    bool HasSurface = false;
    // A custom control's paint starts on its Color; a graphic control's on transparency.
    bool EraseWithColor = false;
    std::function<void()> PaintProc;
    QImage Surface;
    // The device pixel ratio Surface is drawn at: it holds the control's size times this many
    // pixels each way, which the paint copies to the screen one to one.
    double SurfaceRatio = 1;
    // Tests: on a window, the ratio it and everything in it report instead of the screen's
    // (0: the screen's). Qt's offscreen platform reads its scale factor only at start-up.
    double ForcedRatio = 0;
    // A root drawn for a host that is not a widget (QtHost.h): its controls keep their
    // surfaces without widgets, also in a program that has widgets.
    bool DrawsForHost = false;
    // > 0 while Paint runs inside a paint event: its drawing needs no further flush.
    int PaintDepth = 0;
    // The control must be painted (Paint called) at the next paint event: it was invalidated,
    // resized or shown. A paint event without it only copies the retained surface.
    bool PaintNeeded = true;
    // A flush of drawing done outside a paint is scheduled; of the whole control, or only of
    // the blocks that changed.
    bool FlushScheduled = false;
    bool FlushingAll = false;

    // The device pixel ratio of the screen the control is on (or its window's ForcedRatio),
    // within MinDevicePixelRatio .. MaxDevicePixelRatio.
    double DeviceRatio() const;
    // Whether the control belongs to a root drawn for a host that is not a widget.
    bool ForHost() const;
    // The surface at the control's size (at least 1 x 1, at most MaxPictureSide square) times
    // DeviceRatio. Made again when either changes; a new ratio also means a new Paint.
    QImage& EnsureSurface();
    // What a canvas draws on: the surface, or, for a control not shown yet (its page never
    // was) or hidden again (its page left the screen), a single scratch pixel. Such a control
    // has no screen copy: what is drawn on it is lost, as on a hidden window, and it paints
    // itself when it appears. A clock on a page not shown keeps no pixels but its bitmap's.
    QImage& DrawingSurface();
    // A control that leaves the screen gives its surface up (see DrawingSurface); it is made
    // again, and the control painted anew, when the control is shown.
    void GiveUpSurface();
    // The control left the screen and has not been shown since.
    bool SurfaceGivenUp = false;
    // A canvas changed the surface (the device pixels Area, or all of it): outside a paint,
    // schedules a flush of what changed.
    void SurfaceChanged(const std::optional<TRect>& Area = std::nullopt);
    // Clears the surface for Paint: transparent, or the control's Color.
    void PrepareSurfaceForPaint();
    void Invalidate();
    void Update();
    // Tells Qt whether the next paint covers the whole widget with opaque pixels (csOpaque, or a
    // whole opaque bitmap shared with the surface): then nothing beneath it is painted first.
    void SyncOpaquePaint();

    // ---- Other state ---------------------------------------------------------------------------

    // A left button press on the control waits for its release (csClickEvents).
    bool Clicked = false;
    // The font is being copied from the parent: ParentFont stays as it is.
    bool FollowingParentFont = false;
    // > 0 while the control aligns its children.
    int AlignLevel = 0;
    // TabOrder read from a stored form, applied again once all siblings exist.
    std::optional<std::int32_t> WantedTabOrder;
    // The children that joined this control while they were being read and are not loaded
    // yet. While there are any, the control neither aligns its children nor fixes their tab
    // order: the last of them to be loaded does both once (TWinControl::ChildrenLoaded), so
    // that reading n controls costs n steps rather than n passes over all of them.
    int ChildrenLoading = 0;
    // This control is counted in its parent's ChildrenLoading.
    bool CountedAsLoading = false;
    // A form's reaction to the window's own close command.
    std::function<void()> CloseRequest;
    // The last value change told to assistive technology, and when (Now).
    std::string AnnouncedValue;
    std::optional<TDateTime> AnnouncedAt;

    // The control's protected dispatchers, for the event bridge.
    void DblClick() { Control.DblClick(); }
};

// A control's backend, for the layer's units and its tests: TControl keeps it to itself.
struct TControlAccess {
    static TControlImpl* Of(const TControl& Control) { return Control.FImpl.get(); }
};
inline TControlImpl* ImplOf(const TControl& Control)
{
    return TControlAccess::Of(Control);
}

} // namespace pendrax
