#pragma once
// Controls: the visual components placed on a form. A windowed control (TWinControl) is a
// widget that holds other controls; a graphic control (TGraphicControl) has no window of its
// own and draws on a surface the size of the control through its Canvas.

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

enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
extern const TTypeInfo TypeInfoAlign;
// Left and Top; Width and Height (see MaxControlCoordinate and MaxControlSize).
extern const TTypeInfo TypeInfoCoordinate;
extern const TTypeInfo TypeInfoControlSize;

using TCursor = std::int16_t;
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
extern const TTypeInfo TypeInfoCursor;

enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
extern const TTypeInfo TypeInfoDragMode;
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

enum TControlStyleItem : std::uint8_t {
    csAcceptsControls,
    csCaptureMouse,
    csDesignInteractive,
    csClickEvents,
    csFramed,
    csSetCaption,
    csOpaque,
    csDoubleClicks,
    csFixedWidth,
    csFixedHeight,
    csNoDesignVisible,
    csReplicatable,
    csNoStdEvents,
    csDisplayDragImage,
    csReflector,
    csActionClient,
    csMenuEvents,
};
using TControlStyle = TSet<TControlStyleItem>;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent = TEvent<TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t>;
using TMouseMoveEvent = TEvent<TObject*, TShiftState, std::int32_t, std::int32_t>;
using TDragDropEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t>;
using TDragOverEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t, TDragState, bool&>;
using TEndDragEvent = TEvent<TObject*, TObject*, std::int32_t, std::int32_t>;
using TStartDragEvent = TEvent<TObject*, TObject*&>;
extern const TTypeInfo TypeInfoMouseEvent;
extern const TTypeInfo TypeInfoMouseMoveEvent;
extern const TTypeInfo TypeInfoDragDropEvent;
extern const TTypeInfo TypeInfoDragOverEvent;
extern const TTypeInfo TypeInfoEndDragEvent;
extern const TTypeInfo TypeInfoStartDragEvent;

// What a control is to assistive technology (a screen reader).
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

// Messages the form answers.
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_PALETTECHANGED = 0x0311;

// A visual component. It gets a backing widget when it has a parent that has one; before
// that its bounds, caption and other properties are only stored.
class TControl : public TComponent {
    PENDRAX_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;
    bool HasParent() const override { return true; }

    std::int32_t Left() const { return FLeft; }
    std::int32_t Top() const { return FTop; }
    std::int32_t Width() const { return FWidth; }
    std::int32_t Height() const { return FHeight; }
    void SetLeft(std::int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(std::int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(std::int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(std::int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(
        std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight);
    TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    // (0, 0, Width, Height) unless a control has a frame of its own.
    virtual TRect ClientRect() const;
    std::int32_t ClientWidth() const { return ClientRect().Width(); }
    std::int32_t ClientHeight() const { return ClientRect().Height(); }
    virtual void SetClientSize(std::int32_t AWidth, std::int32_t AHeight);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and all its parents visible, and the top one shown.
    bool Showing() const;
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    bool IsShowHintStored() const { return !FParentShowHint; }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    TCursor DragCursor() const { return FDragCursor; }
    void SetDragCursor(TCursor Value) { FDragCursor = Value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    // Drag and drop between the controls of one form. BeginDrag starts dragging the control
    // at once (Immediate) or once the mouse has moved DragThreshold pixels from the press;
    // dmAutomatic calls it on a left-button press. Releasing the button drops on the control
    // under the pointer, Escape cancels; EndDrag does either from code. Dragging is true
    // from BeginDrag until the drag ends.
    static constexpr std::int32_t DragThreshold = 5;
    void BeginDrag(bool Immediate);
    void EndDrag(bool Drop);
    bool Dragging() const;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool ParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    bool IsColorStored() const { return !FParentColor; }
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool ParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    bool IsFontStored() const { return !FParentFont; }
    const std::string& Caption() const { return FText; }
    void SetCaption(const std::string& Value) { SetText(Value); }
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value);

    // Schedules a repaint; Update carries out pending paints now; Repaint does both.
    virtual void Invalidate();
    virtual void Update();
    void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    // The control's palette, for a form realising palettes; 0 for none.
    virtual HPALETTE GetPalette() { return 0; }
    // Sends a message to the control at once.
    virtual LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

    // Simulates a click as the platform delivers one (OnClick, or the control's action).
    virtual void Click();

    // Realigns the control in its parent once the whole form has been read.
    void Loaded() override;

    // What assistive technology is told about the control: its role, its name (the caption
    // without mnemonic marks, else the short hint, else the component's name) and its value
    // (none unless a control has one). Controls that Qt describes itself keep Qt's role.
    virtual TAccessibleRole AccessibleRole() const;
    virtual std::string AccessibleName() const;
    virtual std::string AccessibleValue() const { return {}; }
    // Tells assistive technology that AccessibleValue changed, when the control is shown and
    // the value differs from the one told last, and at most once in AccessibleValueInterval
    // milliseconds (0: every change), so that a screen reader is not made to speak on and on.
    void AccessibleValueChanged();
    std::int32_t AccessibleValueInterval() const { return FAccessibleValueInterval; }
    void SetAccessibleValueInterval(std::int32_t Milliseconds);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TDragDropEvent OnDragDrop;
    TDragOverEvent OnDragOver;
    TEndDragEvent OnEndDrag;
    TStartDragEvent OnStartDrag;

    // Backend access for the layer's own units.
    TControlImpl* Impl() const { return FImpl.get(); }

protected:
    virtual void DblClick();
    // Creates the backing widget; called when the control gets a parent with a widget.
    virtual void CreateWidget();
    virtual void FontChanged();
    virtual void TextChanged() { }
    virtual void EnabledChanged() { }
    virtual void VisibleChanged();
    virtual void BoundsChanged() { }
    // The control's Color changed (directly or by following its parent).
    virtual void ColorChanged();
    // A parent's font or colour changed: ParentFont/ParentColor controls follow.
    virtual void ParentFontChanged();
    virtual void ParentColorChanged();

    std::unique_ptr<TControlImpl> FImpl;
    friend struct TControlImpl;
    friend class TWinControl;

private:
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

// Ready-made rows of TControl's properties, for descendants that publish them
// ("Align", "Color", "Enabled", "Font", "ParentFont", "OnClick", ...). Default overrides the
// declared default of the row. Raises EConvertError for an unknown name. "TabOrder" (default
// -1) and "TabStop" (default False) are rows of TWinControl, for windowed descendants only.
TPropInfo ControlProp(std::string_view Name, std::optional<std::int64_t> Default = std::nullopt);

// A control that holds other controls and has a widget of its own.
class TWinControl : public TControl {
    PENDRAX_CLASS(TWinControl)
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<std::size_t>(Index)); }
    std::int32_t TabOrder() const;
    void SetTabOrder(std::int32_t Value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    HWND Handle();
    bool HandleAllocated() const;
    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    // Lays out the children that have an Align other than alNone, inside ClientRect (which a
    // control with a frame of its own, such as a panel with bevels, makes smaller). Nothing
    // happens while the control or children it holds are being read; it is done once when the
    // last of them is loaded.
    virtual void AlignControls();
    void Loaded() override;

protected:
    void CreateWidget() override;
    void BoundsChanged() override;
    void FontChanged() override;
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

// A control without a window: its Canvas draws on a retained surface the size of the control,
// which is copied to the screen after Paint. A control with no parent has no canvas: using it
// raises EInvalidOperation "Control '%s' has no parent window".
class TGraphicControl : public TControl {
    PENDRAX_CLASS(TGraphicControl)
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

    // Called for every paint of the control.
    virtual void Paint() { }

protected:
    void CreateWidget() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// A windowed control that paints itself: like a graphic control, its Canvas draws on a
// retained surface the size of the control, and each paint starts on the control's Color.
class TCustomControl : public TWinControl {
    PENDRAX_CLASS(TCustomControl)
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() const { return FCanvas.get(); }

    // Called for every paint of the control.
    virtual void Paint() { }

protected:
    void CreateWidget() override;

private:
    std::unique_ptr<TCanvas> FCanvas;
};

// The form that contains the control, or nil.
TCustomForm* GetParentForm(TControl* Control);

// The windowed control behind a window handle, or nil when the handle is not (or no longer)
// one of ours.
TWinControl* FindControl(HWND Handle);

} // namespace pendrax
