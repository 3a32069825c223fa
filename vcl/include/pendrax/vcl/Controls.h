// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Controls: the visual components placed on a form. A windowed control (TWinControl) is a
/// widget that holds other controls; a graphic control (TGraphicControl) has no window of its
/// own and draws on a surface the size of the control through its Canvas.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Graphics.h"
#include "Types.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pendrax {

class TWinControl;
class TCustomForm;
struct TControlImpl;

/// Where a control places itself in its parent's client area (TWinControl::AlignControls):
/// along one edge, or filling what the others leave (alClient); alNone and alCustom leave the
/// control where its bounds put it.
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
/// The type information of TAlign, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoAlign;
/// Left and Top; Width and Height (see MaxControlCoordinate and MaxControlSize).
///@{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoCoordinate;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoControlSize;
///@}

/// A mouse pointer shape: one of the standard cursors below.
using TCursor = std::int16_t;
/// The standard cursors, by the platform's numbers; crDefault is the control's usual pointer.
///@{
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
///@}
/// The type information of TCursor, with the cursors' names, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoCursor;

/// Whether a press of the left button starts dragging a control by itself (dmAutomatic).
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
/// The type information of TDragMode, for the published properties.
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDragMode;
/// Where a dragged object is, as OnDragOver hears of it: entering, leaving or moving over.
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

/// The platform's control styles, in its order, so that a style set has its bit positions.
/// The members marked reserved are neither set nor read by this layer; do not rely on them.
enum TControlStyleItem : std::uint8_t {
    csAcceptsControls, ///< reserved
    csCaptureMouse,
    csDesignInteractive, ///< reserved
    csClickEvents,
    csFramed, ///< reserved
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth, ///< reserved
    csFixedHeight, ///< reserved
    csNoDesignVisible, ///< reserved
    csReplicatable,
    csNoStdEvents, ///< reserved
    csDisplayDragImage, ///< reserved
    csReflector, ///< reserved
    csActionClient, ///< reserved
    csMenuEvents, ///< reserved
};
/// A set of control styles (TControl::ControlStyle).
using TControlStyle = TSet<TControlStyleItem>;

/// A mouse button.
enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
/// A modifier key or mouse button held during a mouse event, or a double click.
enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
/// The keys and buttons held during a mouse event.
using TShiftState = TSet<TShiftStateItem>;

/// A mouse button pressed or released: Sender, Button, Shift, X, Y (client coordinates).
using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t>;
/// The mouse moved: Sender, Shift, X, Y.
using TMouseMoveEvent = TEvent<TObject*, TShiftState, std::int32_t, std::int32_t>;
/// A dragged object dropped on the control: Sender, Source, X, Y.
using TDragDropEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t>;
/// A dragged object over the control: Sender, Source, X, Y, State, and Accept, which the
/// handler sets to say whether a drop would be taken.
using TDragOverEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t, TDragState, bool&>;
/// A drag of the control ended: Sender, Target (nil unless a drop was taken), X, Y.
using TEndDragEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t>;
/// A drag of the control starts: Sender, and the drag object the handler may supply.
using TStartDragEvent = TEvent<TObject*, TObject*&>;
/// The type information of the mouse and drag events, for the published properties.
///@{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoMouseEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoMouseMoveEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDragDropEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDragOverEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoEndDragEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoStartDragEvent;
///@}

/// What a control is to assistive technology (a screen reader).
enum TAccessibleRole : std::uint8_t {
    arClient,
    arWindow,
    arGraphic,
    arClock,
    arStaticText,
    arGrouping,
    arPageTabList,
    arPropertyPage,
};

/// Messages the form answers.
///@{
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;
///@}

/// A visual component. It gets a backing widget when it has a parent that has one; before
/// that its bounds, caption and other properties are only stored.
class PENDRAX_VCL_EXPORT TControl : public TComponent {
    PENDRAX_CLASS(TControl)
public:
    /// Creates a control without a parent, owned by AOwner.
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    /// The windowed control that shows this one (nil for none); separate from the owner.
    ///@{
    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    ///@}
    /// The reader's view of Parent; a parent that is not a windowed control raises
    /// EInvalidOperation.
    ///@{
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    ///@}
    /// A control always has a parent in a stored form.
    bool HasParent() const override { return true; }

    /// The position in the parent's client area and the size, in pixels. Each setter goes
    /// through SetBounds.
    ///@{
    std::int32_t Left() const { return FLeft; }
    std::int32_t Top() const { return FTop; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    void SetLeft(std::int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(std::int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(std::int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(std::int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    ///@}
    /// Moves and resizes the control at once.
    virtual void SetBounds(
        std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    /// The bounds as a rectangle in the parent's client coordinates.
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    /// (0, 0, Width, Height) unless a control has a frame of its own.
    virtual TRect ClientRect() const;
    /// The size of ClientRect.
    ///@{
    std::int32_t ClientWidth() const { return ClientRect().Width(); }
    std::int32_t ClientHeight() const { return ClientRect().Height(); }
    ///@}
    /// Resizes the control so that its client area has the given size.
    virtual void SetClientSize(std::int32_t AWidth, std::int32_t AHeight);

    /// How the control places itself in its parent (alNone by default).
    ///@{
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    ///@}
    /// Whether the control is shown with its parent (true by default); Show and Hide set it.
    ///@{
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    ///@}
    /// Visible and all its parents visible, and the top one shown.
    bool Showing() const;
    /// Whether the control takes mouse and keyboard input (true by default).
    ///@{
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    ///@}
    /// The tooltip text ('' by default), shown while ShowHint is true.
    ///@{
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    ///@}
    /// Whether the tooltip is shown (false by default, or the parent's while ParentShowHint).
    ///@{
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    ///@}
    /// Whether ShowHint follows the parent's (true by default; setting ShowHint clears it).
    ///@{
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    ///@}
    /// Whether the form writer stores ShowHint: only when it does not follow the parent.
    bool IsShowHintStored() const { return !FParentShowHint; }
    /// The mouse pointer over the control (crDefault by default).
    ///@{
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    ///@}
    /// The pointer while the control is dragged over another (crDrag by default).
    ///@{
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    ///@}
    /// Whether a left-button press starts a drag by itself (dmManual by default).
    ///@{
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    ///@}
    /// Drag and drop between the controls of one form. BeginDrag starts dragging the control
    /// at once (Immediate) or once the mouse has moved DragThreshold pixels from the press;
    /// dmAutomatic calls it on a left-button press. Releasing the button drops on the control
    /// under the pointer, Escape cancels; EndDrag does either from code. Dragging is true
    /// from BeginDrag until the drag ends.
    ///@{
    static constexpr std::int32_t DragThreshold = 5;
    void BeginDrag(bool Immediate);
    void EndDrag(bool Drop);
    bool Dragging() const;
    ///@}
    /// The background colour (clWindow by default, or the parent's while ParentColor).
    ///@{
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    ///@}
    /// Whether Color follows the parent's (false by default; a new Color clears it).
    ///@{
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    ///@}
    /// Whether the form writer stores Color: only when it does not follow the parent.
    bool IsColorStored() const { return !FParentColor; }
    /// The font, owned by the control; SetFont copies Value into it.
    ///@{
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    ///@}
    /// Whether Font follows the parent's (true by default; changing Font clears it).
    ///@{
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    ///@}
    /// Whether the form writer stores Font: only when it does not follow the parent.
    bool IsFontStored() const { return !FParentFont; }
    /// The control's text: two names for one value, as controls publish one or the other.
    ///@{
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    ///@}
    /// The control's styles (see TControlStyleItem); csOpaque, for one, says the control
    /// paints all of itself, so nothing is erased behind it.
    ///@{
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value);
    ///@}

    /// Schedules a repaint; Update carries out pending paints now; Repaint does both.
    ///@{
    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    ///@}
    /// The same as Repaint.
    void Refresh() { Repaint(); }
    /// Puts the control above its siblings.
    void BringToFront();
    /// The control's palette, for a form realising palettes; 0 for none.
    virtual HPALETTE GetPalette() { return 0; }
    /// Sends a message to the control at once.
    virtual LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    /// Simulates a click as the platform delivers one (OnClick, or the control's action).
    virtual void Click();

    /// Realigns the control in its parent once the whole form has been read.
    void Loaded() override;
    /// Raises EInvalidOperation when the control draws on a surface of its own and its size is
    /// too large for such a surface: Loaded does, and a control that fits itself to its content
    /// after reading does again afterwards, so that a form that reads is a form that draws.
    void CheckSurfaceFits() const;

    /// What assistive technology is told about the control: its role, its name (the caption
    /// without mnemonic marks, else the caption of the label beside it, else the short hint,
    /// else none: the role alone; never the component's name) and its value (none unless a
    /// control has one). Controls that Qt describes itself keep Qt's role.
    ///@{
    virtual TAccessibleRole AccessibleRole() const;
    virtual std::string AccessibleName() const;
    virtual std::string AccessibleValue() const { return {}; }
    ///@}
    /// Tells assistive technology that AccessibleValue changed, when the control is shown and
    /// the value differs from the one told last, and at most once in AccessibleValueInterval
    /// milliseconds (0: every change), so that a screen reader is not made to speak on and on.
    void AccessibleValueChanged();
    /// The interval above (0 by default; less is taken as 0).
    ///@{
    std::int32_t AccessibleValueInterval() const { return FAccessibleValueInterval; }
    void SetAccessibleValueInterval(std::int32_t Milliseconds);
    // The label (TLabel, TStaticText) that names this control, if one lies beside it: see
    // AccessibleName.
    const TControl* LabelBeside() const;
    ///@}

    /// Fires on a click, and for Click.
    TNotifyEvent OnClick;
    /// Fires on a double click.
    TNotifyEvent OnDblClick;
    /// Fire when a mouse button is pressed, the mouse moves and a button is released over
    /// the control.
    ///@{
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    ///@}
    /// Fires when an object dragged from another control is dropped on this one.
    TDragDropEvent OnDragDrop;
    /// Fires while an object is dragged over the control; the handler says whether it would
    /// take a drop.
    TDragOverEvent OnDragOver;
    /// Fires on the dragged control when its drag ends, dropped or not.
    TEndDragEvent OnEndDrag;
    /// Fires on a control when a drag of it starts.
    TStartDragEvent OnStartDrag;

protected:
    /// \private The control's own backend; other code reaches a control's through ImplOf
    /// (private/ControlImpl.h).
    TControlImpl* Impl() const { return FImpl.get(); }
    /// Fires OnDblClick.
    virtual void DblClick();
    /// Creates the backing widget; called when the control gets a parent with a widget.
    virtual void CreateWidget();
    /// The font changed: the widget takes it and the control repaints.
    virtual void FontChanged();
    /// The text (Caption) changed; the base does nothing.
    virtual void TextChanged() { }
    /// Enabled changed; the base does nothing (the control repaints in any case).
    virtual void EnabledChanged() { }
    /// Visible changed: an aligned control's parent lays its children out again.
    virtual void VisibleChanged();
    /// The bounds changed; the base does nothing.
    virtual void BoundsChanged() { }
    /// The control's Color changed (directly or by following its parent).
    virtual void ColorChanged();
    /// A parent's font or colour changed: ParentFont/ParentColor controls follow.
    ///@{
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();
    ///@}

    /// \private The platform side of the control.
    std::unique_ptr<TControlImpl> FImpl;
    friend struct TControlImpl;
    friend struct TControlAccess;
    friend class TWinControl;

private:
    // A label's caption changed: the controls beside it are named again.
    void LabelsChanged();
    // ShowHint changed: the widget's tooltip and the children that follow it.
    void ShowHintChanged();
    void ParentShowHintChanged();

    TWinControl* FParent = nullptr;
    std::int32_t FLeft = 0;
    std::int32_t FTop = 0;
    std::int32_t FWidth = 0;
    std::int32_t FHeight = 0;
    TAlign FAlign = alNone;
    bool FVisible = true;
    bool FEnabled = true;
    std::string FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TCursor FCursor = crDefault;
    TCursor FDragCursor = crDrag;
    TDragMode FDragMode = dmManual;
    TColor FColor = clWindow;
    bool FParentColor = false;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    std::string FText;
    TControlStyle FControlStyle;
    std::int32_t FAccessibleValueInterval = 0;
};

/// Ready-made rows of TControl's properties, for descendants that publish them
/// ("Align", "Color", "Enabled", "Font", "ParentFont", "OnClick", ...). Default overrides the
/// declared default of the row. Raises EConvertError for an unknown name. "TabOrder" (default
/// -1) and "TabStop" (default False) are rows of TWinControl, for windowed descendants only.
PENDRAX_VCL_EXPORT TPropInfo ControlProp(
    std::string_view Name, std::optional<std::int64_t> Default = std::nullopt);

/// A control that holds other controls and has a widget of its own.
class PENDRAX_VCL_EXPORT TWinControl : public TControl {
    PENDRAX_CLASS(TWinControl)
public:
    /// Creates a windowed control without a parent, owned by AOwner.
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    /// The controls whose parent this is, bottom first; Controls raises std::out_of_range for
    /// a bad index.
    ///@{
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<std::size_t>(Index)); }
    ///@}
    /// The control's place in its parent's tab order (-1 without a parent).
    ///@{
    std::int32_t TabOrder() const;
    void SetTabOrder(std::int32_t Value);
    ///@}
    /// Whether the Tab key stops at the control (false by default).
    ///@{
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    ///@}
    /// The window handle; creates the widget (and its parents') when there is none yet.
    HWND Handle();
    /// Whether the control has its widget already.
    bool HandleAllocated() const;
    /// Whether the control has the keyboard focus.
    bool Focused() const;
    /// Whether the control and all its parents are visible and enabled.
    bool CanFocus() const;
    /// Gives the control the keyboard focus; raises EInvalidOperation "Cannot focus a disabled
    /// or invisible window" unless CanFocus.
    virtual void SetFocus();
    /// Lays out the children that have an Align other than alNone, inside ClientRect (which a
    /// control with a frame of its own, such as a panel with bevels, makes smaller). Nothing
    /// happens while the control or children it holds are being read; it is done once when the
    /// last of them is loaded.
    virtual void AlignControls();
    /// Takes the tab order the stored form gave and lays out the aligned children, once the
    /// whole form has been read.
    void Loaded() override;

protected:
    /// Lays out the aligned children in the new size.
    void BoundsChanged() override;
    /// Children with ParentFont follow the new font.
    void FontChanged() override;
    /// Children with ParentColor follow the new colour.
    void ColorChanged() override;

private:
    friend class TControl;
    friend struct TControlImpl;
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    void MoveInTabList(std::int32_t Value);
    void FixupTabOrder();
    bool ChildLoaded(TControl* AControl);
    void ChildrenLoaded();
    std::vector<TControl*> FControls;
    std::vector<TWinControl*> FTabList;
    bool FTabStop = false;
};

/// A control without a window: its Canvas draws on a retained surface the size of the control,
/// which is copied to the screen after Paint. A control with no parent has no canvas: using it
/// raises EInvalidOperation "Control '%s' has no parent window".
class PENDRAX_VCL_EXPORT TGraphicControl : public TControl {
    PENDRAX_CLASS(TGraphicControl)
public:
    /// Creates a graphic control without a parent, owned by AOwner.
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    /// The canvas that Paint draws on, owned by the control.
    TCanvas* Canvas() const { return FCanvas.get(); }

    /// Called for every paint of the control.
    virtual void Paint() { }

private:
    std::unique_ptr<TCanvas> FCanvas;
};

/// A windowed control that paints itself: like a graphic control, its Canvas draws on a
/// retained surface the size of the control, and each paint starts on the control's Color.
class PENDRAX_VCL_EXPORT TCustomControl : public TWinControl {
    PENDRAX_CLASS(TCustomControl)
public:
    /// Creates a custom control without a parent, owned by AOwner.
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    /// The canvas that Paint draws on, owned by the control.
    TCanvas* Canvas() const { return FCanvas.get(); }

    /// Called for every paint of the control.
    virtual void Paint() { }

private:
    std::unique_ptr<TCanvas> FCanvas;
};

/// The form that contains the control, or nil.
PENDRAX_VCL_EXPORT TCustomForm* GetParentForm(TControl* Control);

/// The windowed control behind a window handle, or nil when the handle is not (or no longer)
/// one of ours.
PENDRAX_VCL_EXPORT TWinControl* FindControl(HWND Handle);

} // namespace pendrax
