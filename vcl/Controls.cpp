// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Controls: bounds, parents and alignment; the font, colour and hint a control takes from its
// parent; the child and tab lists of windowed controls; the canvases of painted controls; and
// the published rows that descendants share. The widgets behind controls are in ControlImpl.cpp
// and QtBackend.cpp.

#include "private/CanvasImpl.h"
#include "private/ClassesInternal.h"
#include "private/ControlImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <QApplication>

#include <algorithm>
#include <array>
#include <utility>

namespace pendrax {

using vcl_internal::SameText;

// ---- Types ------------------------------------------------------------------------------------

const TTypeInfo TypeInfoCoordinate { "Integer", TTypeKind::Integer, -MaxControlCoordinate,
    MaxControlCoordinate };
// The lower bound is negative because a size below zero is accepted: SetBounds clamps to the same
// range, and only the widget is given at least 0, in TControlImpl::ApplyBounds.
const TTypeInfo TypeInfoControlSize { "Integer", TTypeKind::Integer, -MaxControlSize,
    MaxControlSize };
const TTypeInfo TypeInfoAlign = EnumTypeInfo<alCustom>(
    "TAlign", { "alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom" });

const TTypeInfo TypeInfoDragMode
    = EnumTypeInfo<dmAutomatic>("TDragMode", { "dmManual", "dmAutomatic" });

namespace {

struct TCursorIdent {
    TCursor Value;
    std::string_view Name;
};

// The count is part of the type, so a cursor added here needs it raised too; a count larger than
// the list would leave blank entries at the end. Both lookups below take the first match.
constexpr std::array<TCursorIdent, 22> CursorIdents { {
    { crDefault, "crDefault" },
    { crNone, "crNone" },
    { crArrow, "crArrow" },
    { crCross, "crCross" },
    { crIBeam, "crIBeam" },
    { crSizeNESW, "crSizeNESW" },
    { crSizeNS, "crSizeNS" },
    { crSizeNWSE, "crSizeNWSE" },
    { crSizeWE, "crSizeWE" },
    { crUpArrow, "crUpArrow" },
    { crHourGlass, "crHourGlass" },
    { crDrag, "crDrag" },
    { crNoDrop, "crNoDrop" },
    { crHSplit, "crHSplit" },
    { crVSplit, "crVSplit" },
    { crMultiDrag, "crMultiDrag" },
    { crSQLWait, "crSQLWait" },
    { crNo, "crNo" },
    { crAppStart, "crAppStart" },
    { crHelp, "crHelp" },
    { crHandPoint, "crHandPoint" },
    { crSizeAll, "crSizeAll" },
} };

// The name is compared through SameText. An unknown name returns false and leaves Value as it was,
// so the caller must test the result before using it.
bool IdentToCursor(std::string_view Ident, std::int64_t& Value)
{
    const auto It = std::find_if(CursorIdents.begin(), CursorIdents.end(),
        [&](const TCursorIdent& C) { return SameText(C.Name, Ident); });
    if (It == CursorIdents.end()) return false;
    Value = It->Value;
    return true;
}

// The way back from number to name. A number without a name is no error here: false is returned
// and Ident stays untouched.
bool CursorToIdent(std::int64_t Value, std::string& Ident)
{
    const auto It = std::find_if(CursorIdents.begin(), CursorIdents.end(),
        [&](const TCursorIdent& C) { return C.Value == Value; });
    if (It == CursorIdents.end()) return false;
    Ident = It->Name;
    return true;
}

} // namespace

// The range is that of a signed 16-bit number, far wider than the named cursors, so a value can be
// valid for the property and still have no name in CursorToIdent.
const TTypeInfo TypeInfoCursor { "TCursor", TTypeKind::Integer, -32768, 32767, {}, IdentToCursor,
    CursorToIdent };

const TTypeInfo TypeInfoMouseEvent { "TMouseEvent", TTypeKind::Method };
const TTypeInfo TypeInfoMouseMoveEvent { "TMouseMoveEvent", TTypeKind::Method };
const TTypeInfo TypeInfoDragDropEvent { "TDragDropEvent", TTypeKind::Method };
const TTypeInfo TypeInfoDragOverEvent { "TDragOverEvent", TTypeKind::Method };
const TTypeInfo TypeInfoEndDragEvent { "TEndDragEvent", TTypeKind::Method };
const TTypeInfo TypeInfoStartDragEvent { "TStartDragEvent", TTypeKind::Method };

// ---- Published rows ---------------------------------------------------------------------------

TPropInfo ControlProp(std::string_view Name, std::optional<std::int64_t> Default)
{
    // The rows are built on the first call and shared by all later ones. Color and ShowHint have
    // no fixed default; like Font, they name a function that tells whether the value is stored.
    // The TabOrder and TabStop rows work on TWinControl, so only windowed classes can publish
    // them.
    static const std::vector<TPropInfo> Rows {
        Prop<TControl>("Align", TypeInfoAlign, &TControl::Align, &TControl::SetAlign, alNone),
        Prop<TControl>("Caption", TypeInfoString, &TControl::Caption, &TControl::SetCaption),
        Prop<TControl>("Color", TypeInfoColor, &TControl::Color, &TControl::SetColor, std::nullopt,
            &TControl::IsColorStored),
        Prop<TControl>(
            "DragCursor", TypeInfoCursor, &TControl::DragCursor, &TControl::SetDragCursor, crDrag),
        Prop<TControl>(
            "DragMode", TypeInfoDragMode, &TControl::DragMode, &TControl::SetDragMode, dmManual),
        Prop<TControl>("Enabled", TypeInfoBoolean, &TControl::Enabled, &TControl::SetEnabled, true),
        ObjectProp<TControl>(
            "Font", TFont::StaticClass(), &TControl::Font, &TControl::IsFontStored),
        Prop<TControl>("ParentColor", TypeInfoBoolean, &TControl::ParentColor,
            &TControl::SetParentColor, false),
        Prop<TControl>(
            "ParentFont", TypeInfoBoolean, &TControl::ParentFont, &TControl::SetParentFont, true),
        Prop<TControl>("ParentShowHint", TypeInfoBoolean, &TControl::ParentShowHint,
            &TControl::SetParentShowHint, true),
        Prop<TControl>("ShowHint", TypeInfoBoolean, &TControl::ShowHint, &TControl::SetShowHint,
            std::nullopt, &TControl::IsShowHintStored),
        Prop<TControl>("Visible", TypeInfoBoolean, &TControl::Visible, &TControl::SetVisible, true),
        Prop<TWinControl>(
            "TabOrder", TypeInfoSmallInt, &TWinControl::TabOrder, &TWinControl::SetTabOrder, -1),
        Prop<TWinControl>(
            "TabStop", TypeInfoBoolean, &TWinControl::TabStop, &TWinControl::SetTabStop, false),
        EventProp("OnClick", TypeInfoNotifyEvent, &TControl::OnClick),
        EventProp("OnDblClick", TypeInfoNotifyEvent, &TControl::OnDblClick),
        EventProp("OnMouseDown", TypeInfoMouseEvent, &TControl::OnMouseDown),
        EventProp("OnMouseMove", TypeInfoMouseMoveEvent, &TControl::OnMouseMove),
        EventProp("OnMouseUp", TypeInfoMouseEvent, &TControl::OnMouseUp),
        EventProp("OnDragDrop", TypeInfoDragDropEvent, &TControl::OnDragDrop),
        EventProp("OnDragOver", TypeInfoDragOverEvent, &TControl::OnDragOver),
        EventProp("OnEndDrag", TypeInfoEndDragEvent, &TControl::OnEndDrag),
        EventProp("OnStartDrag", TypeInfoStartDragEvent, &TControl::OnStartDrag),
    };
    const auto It = std::find_if(
        Rows.begin(), Rows.end(), [&](const TPropInfo& Row) { return SameText(Row.Name, Name); });
    if (It == Rows.end())
        throw EConvertError(Format("TControl has no property %.*s to publish",
            static_cast<int>(Name.size()), Name.data()));
    // A copy, so that a caller's default stays out of the shared rows: ControlProp("TabStop", 1)
    // returns a row with default 1, while the next call without a default still gets false.
    // Leaving Default out keeps the default of the row; it does not remove it.
    TPropInfo Row = *It;
    if (Default) Row.Default = Default;
    return Row;
}

// ---- The canvas of a painted control ----------------------------------------------------------

namespace {

// Draws on the control's retained surface (see TControlImpl::DrawingSurface). Without a parent
// window the control has nothing to draw on, as on the platform.
class TControlCanvas final : public TCanvas {
public:
    explicit TControlCanvas(TControl& AControl)
        : FControl(AControl)
    {
        // A control that draws off-screen and copies the whole result here (a clock) puts
        // its bitmap on the screen with the one copy the paint makes.
        FImpl->ShareWholeCopies = true;
    }

protected:
    // Target, ratio and visibility are taken afresh on each call, since the surface may have been
    // replaced by one of another size or ratio, or by the single pixel that DrawingSurface hands
    // out to a control without a widget.
    void RequiredState() override
    {
        if (!FControl.Parent())
            throw EInvalidOperation(
                Format("Control '%s' has no parent window", FControl.Name().c_str()));
        TControlImpl& Control = *ImplOf(FControl);
        // DrawingSurface has to run before SurfaceRatio is read, because it may build a new
        // surface and set the ratio that belongs to it.
        FImpl->Target = &Control.DrawingSurface();
        FImpl->Ratio = Control.SurfaceRatio;
        FImpl->TargetShown = Control.ForHost() || (Control.Widget && Control.Widget->isVisible());
    }

    // Passes the changed block on to the widget. Without a block the whole widget is updated, an
    // empty block does nothing, and during a paint SurfaceChanged returns at once, so drawing from
    // Paint does not schedule another paint.
    void Changed() override
    {
        TCanvas::Changed();
        ImplOf(FControl)->SurfaceChanged(FImpl->ChangedPixels);
    }

private:
    TControl& FControl;
};

} // namespace

// ---- TControl ---------------------------------------------------------------------------------

TClassInfo& TControl::StaticClass()
{
    // The lambda publishes the rows before Info counts as initialised, so no caller can get the
    // class without them. Asking for the parent's StaticClass first makes sure that TComponent's
    // own entry exists by then.
    static TClassInfo Info = [] {
        TClassInfo I("TControl", &TComponent::StaticClass());
        I.Publish({
            Prop<TControl>("Left", TypeInfoCoordinate, &TControl::Left, &TControl::SetLeft),
            Prop<TControl>("Top", TypeInfoCoordinate, &TControl::Top, &TControl::SetTop),
            Prop<TControl>("Width", TypeInfoControlSize, &TControl::Width, &TControl::SetWidth),
            Prop<TControl>("Height", TypeInfoControlSize, &TControl::Height, &TControl::SetHeight),
            Prop<TControl>(
                "Cursor", TypeInfoCursor, &TControl::Cursor, &TControl::SetCursor, crDefault),
            Prop<TControl>("Hint", TypeInfoString, &TControl::Hint, &TControl::SetHint),
        });
        return I;
    }();
    return Info;
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner)
    , FImpl(std::make_unique<TControlImpl>(*this))
    , FFont(std::make_unique<TFont>())
    , FControlStyle { csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks }
{
    // Each change of the font object arrives here, whether the program changed the font or
    // ParentFontChanged copied the parent's into it; FontChanged tells the two apart by
    // FollowingParentFont.
    FFont->OnChange = TNotifyEvent([this](TObject*) { FontChanged(); });
}

// The order matters: the font's handler captures this and is cut off first, the parent then drops
// the control from its lists while FImpl still exists, and the widget goes last. If a Qt callback
// is running, DestroyWidget only hides the widget and leaves its deletion for later.
TControl::~TControl()
{
    Destroying();
    vcl_backend::DragControlGone(this);
    FFont->OnChange = nullptr;
    if (FParent) FParent->RemoveControl(this);
    FImpl->DestroyWidget();
}

TComponent* TControl::GetParentComponent() const
{
    return FParent;
}

// Null detaches the control. A component that is not a windowed control is refused before anything
// has changed.
void TControl::SetParentComponent(TComponent* Value)
{
    if (!Value) {
        SetParent(nullptr);
        return;
    }
    auto* WinControl = dynamic_cast<TWinControl*>(Value);
    if (!WinControl)
        throw EInvalidOperation(
            Format("Control '%s' cannot be placed in '%s'", Name().c_str(), Value->Name().c_str()));
    SetParent(WinControl);
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent) return;
    // Walks from the new parent up to the root, which catches the control itself as well as
    // anything it contains. This check and the limit below come before RemoveControl, so a refused
    // parent leaves the control where it was.
    for (const TControl* P = AParent; P; P = P->FParent)
        if (P == this) throw EInvalidOperation("A control cannot have itself as its parent");
    if (AParent && AParent->ControlCount() >= MaxControlsPerParent)
        throw EInvalidOperation(
            Format("A control can hold at most %d controls", int(MaxControlsPerParent)));
    if (FParent) FParent->RemoveControl(this);
    if (AParent) AParent->InsertControl(this);
    // Needs FParent already set, since it looks up the parent's widget to place this one in, or
    // hides the widget when there is no parent left.
    FImpl->ParentChanged();
    if (!FParent) return;
    // The new parent's font, colour and hint setting are taken over only where the matching Parent
    // flag is set. A control that has just lost its parent returned above and keeps what it last
    // had.
    ParentFontChanged();
    ParentColorChanged();
    ParentShowHintChanged();
    if (FAlign != alNone && FVisible) FParent->AlignControls();
}

void TControl::SetBounds(
    std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    // Clamped as a window system clamps, so that no sum of a position and a size overflows.
    ALeft = std::clamp(ALeft, -MaxControlCoordinate, MaxControlCoordinate);
    ATop = std::clamp(ATop, -MaxControlCoordinate, MaxControlCoordinate);
    AWidth = std::clamp(AWidth, -MaxControlSize, MaxControlSize);
    AHeight = std::clamp(AHeight, -MaxControlSize, MaxControlSize);
    // Besides saving work, this ends the exchange between a control and its parent: an alignment
    // that gives a control the bounds it already has goes no further.
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    const bool Resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    // The fields are stored first because ApplyBounds reads them. A mere move leaves a painted
    // control's surface valid; only a new size asks for a repaint.
    FImpl->ApplyBounds();
    if (Resized && FImpl->HasSurface) FImpl->Invalidate();
    BoundsChanged();
    // An aligned control's parent has the last word on where it goes.
    if (FParent && FAlign != alNone) FParent->AlignControls();
}

TRect TControl::ClientRect() const
{
    return Rect(0, 0, FWidth, FHeight);
}

// Keeps the difference between the outer and the client size. With a width of 320 and a client
// width of 300, asking for 400 gives 320 - 300 + 400 = 420. Where ClientRect is the whole control,
// as in TControl, the size asked for is the size set.
void TControl::SetClientSize(std::int32_t AWidth, std::int32_t AHeight)
{
    const TRect Client = ClientRect();
    SetBounds(FLeft, FTop, FWidth - Client.Width() + AWidth, FHeight - Client.Height() + AHeight);
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign) return;
    FAlign = Value;
    // Runs for alNone too: a control that stops being aligned gives its strip back to its
    // siblings.
    if (FParent && FVisible) FParent->AlignControls();
}

void TControl::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    FImpl->ApplyVisible();
    VisibleChanged();
}

// AlignControls passes over hidden controls, so the siblings move into the room of a control that
// was hidden and make way for one that is shown again.
void TControl::VisibleChanged()
{
    if (FParent && FAlign != alNone) FParent->AlignControls();
}

// Follows the Visible flags up to the root, and only there asks a real widget. A root that is not
// a top-level window, or has no widget yet, counts as not showing, and so does everything in it.
bool TControl::Showing() const
{
    if (!FVisible) return false;
    if (FParent) return FParent->Showing();
    return FImpl->TopLevel && FImpl->Widget && FImpl->Widget->isVisible();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled) return;
    FEnabled = Value;
    FImpl->ApplyEnabled();
    EnabledChanged();
    Invalidate();
}

void TControl::SetHint(const std::string& Value)
{
    if (Value == FHint) return;
    FHint = Value;
    FImpl->ApplyHint();
}

void TControl::SetShowHint(bool Value)
{
    // Cleared before the comparison: setting the value the control already has still stops it from
    // following its parent.
    FParentShowHint = false;
    if (Value == FShowHint) return;
    FShowHint = Value;
    ShowHintChanged();
}

void TControl::SetParentShowHint(bool Value)
{
    if (Value == FParentShowHint) return;
    FParentShowHint = Value;
    ParentShowHintChanged();
}

void TControl::ParentShowHintChanged()
{
    if (!FParentShowHint || !FParent || FShowHint == FParent->FShowHint) return;
    // The field is written directly because SetShowHint would clear FParentShowHint.
    // ShowHintChanged then offers the value to the children, and the walk stops at each one that
    // has a setting of its own or already agrees.
    FShowHint = FParent->FShowHint;
    ShowHintChanged();
}

void TControl::ShowHintChanged()
{
    FImpl->ApplyHint();
    if (auto* WinControl = dynamic_cast<TWinControl*>(this))
        for (TControl* Child : WinControl->FControls)
            Child->ParentShowHintChanged();
}

void TControl::SetCursor(TCursor Value)
{
    if (Value == FCursor) return;
    FCursor = Value;
    FImpl->ApplyCursor();
}

// Setting the colour the control already has changes nothing, ParentColor included. With a new
// colour the flag is cleared first, so the control no longer follows its parent by the time
// ColorChanged runs.
void TControl::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    FParentColor = false;
    ColorChanged();
}

void TControl::SetParentColor(bool Value)
{
    if (Value == FParentColor) return;
    FParentColor = Value;
    ParentColorChanged();
}

// Writes FColor directly, since SetColor would end the following. ColorChanged carries the colour
// on to the children of a windowed control.
void TControl::ParentColorChanged()
{
    if (!FParentColor || !FParent || FColor == FParent->FColor) return;
    FColor = FParent->FColor;
    ColorChanged();
}

void TControl::ColorChanged()
{
    FImpl->ApplyColor();
    Invalidate();
}

void TControl::SetParentFont(bool Value)
{
    if (Value == FParentFont) return;
    FParentFont = Value;
    ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent) return;
    // Copying the parent's font changes ours, but is not a change "of our own".
    const bool Following = std::exchange(FImpl->FollowingParentFont, true);
    // Assign reaches FontChanged through the font's OnChange, which must see the flag set, or
    // copying would turn ParentFont off. The earlier value is put back on both ways out; were the
    // flag left set after an exception, later changes to the control's own font would no longer
    // clear ParentFont.
    try {
        FFont->Assign(FParent->Font());
    } catch (...) {
        FImpl->FollowingParentFont = Following;
        throw;
    }
    FImpl->FollowingParentFont = Following;
}

void TControl::FontChanged()
{
    if (!FImpl->FollowingParentFont) FParentFont = false;
    FImpl->ApplyFont();
    Invalidate();
}

void TControl::SetText(const std::string& Value)
{
    if (Value == FText) return;
    FText = Value;
    TextChanged();
    FImpl->ApplyAccessibleText();
    LabelsChanged();
}

// Applying the style only brings the widget's opaque-paint attribute in line with csOpaque; no
// repaint is asked for here.
void TControl::SetControlStyle(TControlStyle Value)
{
    if (Value == FControlStyle) return;
    FControlStyle = Value;
    FImpl->ApplyStyle();
}

void TControl::Invalidate()
{
    FImpl->Invalidate();
}

void TControl::Update()
{
    FImpl->Update();
}

// Invalidate comes first because Update paints a control with a surface only if a paint or a flush
// is pending. Called from within a paint, Update does nothing and the request made by Invalidate
// remains.
void TControl::Repaint()
{
    Invalidate();
    Update();
}

void TControl::BringToFront()
{
    if (FParent) {
        auto& List = FParent->FControls;
        const auto It = std::find(List.begin(), List.end(), this);
        // Moves the control to the end of the list and keeps the others in order: bringing B
        // forward in A, B, C, D gives A, C, D, B. FTabList is not touched, so the tab order stays
        // the same.
        if (It != List.end()) std::rotate(It, It + 1, List.end());
    }
    FImpl->ApplyStacking();
}

LRESULT TControl::Perform(UINT, WPARAM, LPARAM)
{
    return 0;
}

void TControl::Click()
{
    // A copy, so that a handler may replace the event it runs from.
    const TNotifyEvent Handler = OnClick;
    Handler(this);
}

void TControl::DblClick()
{
    const TNotifyEvent Handler = OnDblClick;
    Handler(this);
}

void TControl::Loaded()
{
    TComponent::Loaded();
    // A control that draws on a surface of its own must be able to have one: refused where
    // it was read rather than on every paint.
    CheckSurfaceFits();
    // The labels beside the control have been read too: its name may come from one.
    FImpl->ApplyAccessibleText();
    // A control read together with its siblings leaves aligning them to the last of them.
    if (FParent && FParent->ChildLoaded(this)) return;
    // Reached only by a control that its parent did not count as loading, such as one read by
    // itself into a parent that is already complete.
    if (FParent && FAlign != alNone && FVisible) FParent->AlignControls();
}

// Tests the logical size, with a side below 1 taken as 1. EnsureSurface tests again in device
// pixels, so a control that passes here can still be refused on a screen with a high pixel ratio.
void TControl::CheckSurfaceFits() const
{
    if (FImpl->HasSurface && !vcl_backend::SurfaceFits(FWidth, FHeight))
        throw EInvalidOperation(Format("Control '%s' is too large to draw on (%d x %d pixels)",
            Name().c_str(), FWidth, FHeight));
}

void TControl::CreateWidget()
{
    FImpl->AttachWidget(std::make_unique<vcl_backend::TVclWidget>(FImpl.get()));
}

// ---- TWinControl ------------------------------------------------------------------------------

TClassInfo& TWinControl::StaticClass()
{
    static TClassInfo Info("TWinControl", &TControl::StaticClass());
    return Info;
}

TWinControl::TWinControl(TComponent* AOwner)
    : TControl(AOwner)
{
    // The handle belongs to the control, not to its widget: it is registered before there is a
    // widget and stays the same when the widget is destroyed and made again, until the destructor
    // gives it up.
    FImpl->Handle = vcl_backend::RegisterHandle(this);
}

TWinControl::~TWinControl()
{
    // Marks the control as being destroyed before the children leave; AlignControls then returns
    // at once instead of rearranging the remaining ones after each removal.
    Destroying();
    // A windowed control destroys the controls it holds, whoever owns them; each one leaves its
    // owner's list as it goes. Then TControl deletes the widget, which is empty by then.
    while (!FControls.empty()) {
        TControl* Child = FControls.back();
        // Detached before it is deleted, so the child's destructor finds no parent and does not
        // come back to this list. It also guarantees that the loop gets shorter on each pass.
        RemoveControl(Child);
        delete Child;
    }
    vcl_backend::UnregisterHandle(FImpl->Handle);
}

// Only enters the control in the lists. Refusing cycles and too many children, moving the widget
// and aligning are left to SetParent, which must have taken the control from its old parent first.
void TWinControl::InsertControl(TControl* AControl)
{
    FControls.push_back(AControl);
    AControl->FParent = this;
    if (AControl->ComponentState().Contains(csLoading)) {
        // The counter and the child's flag go together: whichever of ChildLoaded and RemoveControl
        // comes first clears the flag and counts down, so no child is counted down twice. While
        // the counter is above 0, aligning and tab chaining wait.
        ++FImpl->ChildrenLoading;
        AControl->FImpl->CountedAsLoading = true;
    }
    if (auto* WinControl = dynamic_cast<TWinControl*>(AControl)) {
        FTabList.push_back(WinControl);
        // An order set before the control had a parent takes effect now; one read from a
        // stored form waits until all siblings exist (Loaded).
        const auto& Wanted = WinControl->FImpl->WantedTabOrder;
        if (Wanted && !WinControl->ComponentState().Contains(csLoading))
            WinControl->MoveInTabList(*std::exchange(WinControl->FImpl->WantedTabOrder, {}));
    }
}

void TWinControl::RemoveControl(TControl* AControl)
{
    // From the back: controls are mostly destroyed last first.
    const auto It = std::find(FControls.rbegin(), FControls.rend(), AControl);
    if (It == FControls.rend()) return;
    // A reverse iterator's base() is the element after the one it refers to, hence the step before
    // the conversion. For the last of three controls, It.base() is end(), while
    // std::next(It).base() is the third element.
    FControls.erase(std::next(It).base());
    if (const auto Tab = std::find(FTabList.rbegin(), FTabList.rend(), AControl);
        Tab != FTabList.rend())
        FTabList.erase(std::next(Tab).base());
    AControl->FParent = nullptr;
    // The last of the children still being read may leave before it is loaded (a read that
    // fails is undone): the others then get the alignment and order they were waiting for.
    if (std::exchange(AControl->FImpl->CountedAsLoading, false) && --FImpl->ChildrenLoading == 0
        && !ComponentState().Contains(csDestroying) && !FControls.empty()) {
        ChildrenLoaded();
        return;
    }
    if (AControl->Align() != alNone && AControl->Visible()) AlignControls();
}

// True tells the caller that the parent has taken charge of aligning, either just now, if this was
// the last child, or when the last one arrives. False means the control was not being counted and
// has to see to it itself.
bool TWinControl::ChildLoaded(TControl* AControl)
{
    if (!std::exchange(AControl->FImpl->CountedAsLoading, false)) return false;
    if (--FImpl->ChildrenLoading == 0) ChildrenLoaded();
    return true;
}

void TWinControl::ChildrenLoaded()
{
    FixupTabOrder();
    // The orders have been used and must not override a later change of the tab order. A child
    // still marked csLoading keeps its own for the fixup in its Loaded.
    for (TWinControl* Child : FTabList)
        if (!Child->ComponentState().Contains(csLoading)) Child->FImpl->WantedTabOrder.reset();
    AlignControls();
}

// The position among the windowed siblings only, as graphic controls are not in FTabList. Without
// a parent the answer is -1, even if a wanted order is waiting.
std::int32_t TWinControl::TabOrder() const
{
    if (!Parent()) return -1;
    const auto& List = Parent()->FTabList;
    const auto It = std::find(List.begin(), List.end(), this);
    return It == List.end() ? -1 : static_cast<std::int32_t>(It - List.begin());
}

void TWinControl::SetTabOrder(std::int32_t Value)
{
    // While a form is read, its controls arrive one by one: an order refers to siblings that
    // may not exist yet, so it is applied again once they all do.
    if (!Parent() || ComponentState().Contains(csLoading)) FImpl->WantedTabOrder = Value;
    // A control that its parent counts as loading is not moved yet; ChildrenLoaded places it. One
    // that is loading but not counted is moved now and once more in its own Loaded.
    if (Parent() && !FImpl->CountedAsLoading) MoveInTabList(Value);
}

void TWinControl::MoveInTabList(std::int32_t Value)
{
    auto& List = Parent()->FTabList;
    const auto It = std::find(List.begin(), List.end(), this);
    if (It == List.end()) return;
    List.erase(It);
    // Clamped to the size after the removal, so the largest index means the end. In A, B, C,
    // moving A to 2 leaves B, C and gives B, C, A; 99 gives the same, and a negative value puts
    // the control first.
    const auto Index = std::clamp<std::int32_t>(Value, 0, static_cast<std::int32_t>(List.size()));
    List.insert(List.begin() + Index, this);
    Parent()->FImpl->ApplyTabChain();
}

void TWinControl::FixupTabOrder()
{
    // Controls with an order from the stored form take their places; the others keep theirs.
    std::vector<std::pair<std::int32_t, TWinControl*>> Keyed;
    Keyed.reserve(FTabList.size());
    for (std::size_t I = 0; I < FTabList.size(); ++I) {
        const auto& Wanted = FTabList[I]->FImpl->WantedTabOrder;
        Keyed.emplace_back(Wanted ? *Wanted : static_cast<std::int32_t>(I), FTabList[I]);
    }
    // The sort is stable, so controls with equal numbers keep their present order. A, B, C with
    // wanted orders 2, 0, 1 become B, C, A. If only A has one, 2, the keys are 2, 1, 2 and the
    // result is B, A, C.
    std::stable_sort(
        Keyed.begin(), Keyed.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::transform(
        Keyed.begin(), Keyed.end(), FTabList.begin(), [](const auto& K) { return K.second; });
    FImpl->ApplyTabChain();
}

void TWinControl::SetTabStop(bool Value)
{
    if (Value == FTabStop) return;
    FTabStop = Value;
    FImpl->ApplyTabStop();
}

HWND TWinControl::Handle()
{
    if (!HandleAllocated()) {
        if (Parent()) {
            // Creates the widgets from the root down, since a widget can only be made once its
            // parent has one. The forced EnsureWidget then creates this one even if the parent is
            // hidden, which would otherwise put it off.
            Parent()->Handle();
            FImpl->EnsureWidget(true);
        } else if (FImpl->TopLevel) {
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                throw EInvalidOperation("The application has not been initialized");
            CreateWidget();
        } else
            throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
    }
    return FImpl->Handle;
}

bool TWinControl::HandleAllocated() const
{
    return FImpl->HasWidget();
}

bool TWinControl::Focused() const
{
    return FImpl->Widget && FImpl->Widget->hasFocus();
}

// Looks at the flags of the control and of everything it lies in, not at widgets, so a control
// whose widget has not been created yet can pass.
bool TWinControl::CanFocus() const
{
    for (const TControl* C = this; C; C = C->Parent())
        if (!C->Visible() || !C->Enabled()) return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    // Called for its effect: it creates the widget if there is none yet, so that the next line has
    // one to give the focus to.
    Handle();
    FImpl->Widget->setFocus(Qt::OtherFocusReason);
}

void TWinControl::AlignControls()
{
    const TComponentState State = ComponentState();
    // Each case left out here is made up for later: Loaded aligns after the control itself has
    // been read, and ChildrenLoaded after its children. With AlignLevel above 0 the call comes
    // from a SetBounds made below, and the pass under way goes on.
    if (State.Contains(csLoading) || State.Contains(csDestroying) || FImpl->AlignLevel > 0
        || FImpl->ChildrenLoading > 0)
        return;
    const TScopedValue Aligning(FImpl->AlignLevel, FImpl->AlignLevel + 1);

    // R is the room still free, and each aligned control cuts its strip from it. In a client area
    // of 200 x 100, an alTop control 20 high leaves 200 x 80; an alLeft one 50 wide then gets 50 x
    // 80 at (0, 20), and alClient gets 150 x 80 at (50, 20).
    TRect R = ClientRect();
    // The platform's order: top, bottom, left, right, then the rest for alClient; each group
    // by position, so that a control keeps its place among those aligned the same way.
    constexpr std::array<TAlign, 5> Order { alTop, alBottom, alLeft, alRight, alClient };
    // Controls with alNone or alCustom belong to no group and keep their bounds.
    for (const TAlign A : Order) {
        std::vector<TControl*> Group;
        for (TControl* C : FControls)
            if (C->Align() == A && C->Visible()) Group.push_back(C);
        // The smallest key is placed first, nearest the edge. Bottom and right edges are negated
        // for that: of two alBottom controls ending at 100 and 80, the keys are -100 and -80, so
        // the lower one stays lowest. For alClient all keys are equal and the list order stands.
        const auto Key = [A](const TControl* C) {
            switch (A) {
            case alTop:
                return C->Top();
            case alBottom:
                return -(C->Top() + C->Height());
            case alLeft:
                return C->Left();
            case alRight:
                return -(C->Left() + C->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(Group.begin(), Group.end(),
            [&](const TControl* X, const TControl* Y) { return Key(X) < Key(Y); });
        for (TControl* C : Group) {
            // Strips may add up to more than the client area, which leaves R with a negative width
            // or height; the controls that follow then get size 0 in that direction.
            const std::int32_t W = std::max(0, R.Width());
            const std::int32_t H = std::max(0, R.Height());
            switch (A) {
            case alTop:
                C->SetBounds(R.Left, R.Top, W, C->Height());
                // The height is read again after SetBounds, as the control may have changed it in
                // answer to the new width. The other sides do the same with the size they cut off.
                R.Top += C->Height();
                break;
            case alBottom:
                C->SetBounds(R.Left, R.Bottom - C->Height(), W, C->Height());
                // A control may answer a new width with another height (a word-wrapped
                // label does): it is placed against the bottom again.
                if (C->Top() + C->Height() != R.Bottom)
                    C->SetBounds(R.Left, R.Bottom - C->Height(), W, C->Height());
                R.Bottom -= C->Height();
                break;
            case alLeft:
                C->SetBounds(R.Left, R.Top, C->Width(), H);
                R.Left += C->Width();
                break;
            case alRight:
                C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), H);
                if (C->Left() + C->Width() != R.Right)
                    C->SetBounds(R.Right - C->Width(), R.Top, C->Width(), H);
                R.Right -= C->Width();
                break;
            default:
                // R is not reduced here, so several alClient controls all get the same rectangle
                // and lie on top of one another.
                C->SetBounds(R.Left, R.Top, W, H);
                break;
            }
        }
    }
}

void TWinControl::Loaded()
{
    // A control read with its siblings has its order fixed with theirs, by the parent.
    const bool WithSiblings = FImpl->CountedAsLoading;
    // This call clears CountedAsLoading through ChildLoaded, which is why the flag was read
    // beforehand.
    TControl::Loaded();
    if (Parent() && !WithSiblings) {
        Parent()->FixupTabOrder();
        FImpl->WantedTabOrder.reset();
    }
    AlignControls();
}

void TWinControl::BoundsChanged()
{
    // A move alone ends quickly: the client area starts at (0, 0) whatever the position, so
    // children already in place get the bounds they have and SetBounds returns.
    AlignControls();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    // The control's own font is settled first, because the children copy from it. Each child that
    // follows passes the change on to its own children in the same way.
    for (TControl* Child : FControls)
        Child->ParentFontChanged();
}

void TWinControl::ColorChanged()
{
    TControl::ColorChanged();
    for (TControl* Child : FControls)
        Child->ParentColorChanged();
}

// ---- TGraphicControl, TCustomControl ----------------------------------------------------------

TClassInfo& TGraphicControl::StaticClass()
{
    static TClassInfo Info("TGraphicControl", &TControl::StaticClass());
    return Info;
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner)
    , FCanvas(std::make_unique<TControlCanvas>(*this))
{
    FImpl->HasSurface = true;
    // The function captures this and calls Paint of the finished object, so the destructor clears
    // it before the parts that Paint relies on are gone.
    FImpl->PaintProc = [this] { Paint(); };
}

TGraphicControl::~TGraphicControl()
{
    FImpl->PaintProc = nullptr;
}

TClassInfo& TCustomControl::StaticClass()
{
    static TClassInfo Info("TCustomControl", &TWinControl::StaticClass());
    return Info;
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner)
    , FCanvas(std::make_unique<TControlCanvas>(*this))
{
    FImpl->HasSurface = true;
    // Before each paint the surface is filled with the control's Color. A TGraphicControl leaves
    // this off and, unless it is csOpaque, starts from a transparent surface that lets what lies
    // beneath show through.
    FImpl->EraseWithColor = true;
    FImpl->PaintProc = [this] { Paint(); };
}

TCustomControl::~TCustomControl()
{
    FImpl->PaintProc = nullptr;
}

// ---- Functions --------------------------------------------------------------------------------

TCustomForm* GetParentForm(TControl* Control)
{
    // Null gives null. A control without a parent is its own root, so a form passed in is returned
    // itself; a root that is not a form gives null.
    if (!Control) return nullptr;
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm*>(Control);
}

} // namespace pendrax
