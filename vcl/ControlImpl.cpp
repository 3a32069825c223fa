// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// TControlImpl (private/ControlImpl.h): a control's widget and what the control has stored
// applied to it, its retained surface, and its place in the tab order and the stacking.

#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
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

using vcl_backend::TVclWidget;
using vcl_backend::TWidgetBridge;

// ---- TControlImpl -----------------------------------------------------------------------------

Qt::CursorShape vcl_backend::CursorShapeOf(TCursor Cursor)
{
    switch (Cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

namespace {

// The part of a hint before '|' is the short hint that the tooltip shows.
QString ShortHint(const std::string& Hint)
{
    return QString::fromStdString(Hint.substr(0, Hint.find('|')));
}

QColor QColorOf(TColor Color)
{
    return QColor::fromRgb(vcl_graphics::ColorToQRgb(Color));
}

} // namespace

TControlImpl::~TControlImpl()
{
    DestroyWidget();
}

void TControlImpl::AttachWidget(std::unique_ptr<QWidget> NewWidget)
{
    DestroyWidget();
    vcl_backend::InstallAccessibility();
    // From here on the control owns the widget: DestroyWidget deletes it.
    QWidget* W = NewWidget.release();
    Widget = W;
    if (!TopLevel) W->setParent(ParentWidget());
    Bridge = new TWidgetBridge(this, W);
    W->setMouseTracking(true);
    ApplyStyle();
    ApplyBounds();
    ApplyEnabled();
    ApplyFont();
    ApplyColor();
    ApplyCursor();
    ApplyHint();
    ApplyTabStop();
    ApplyCaption();
    ApplyStacking();
    PaintNeeded = true;
    ApplyVisible();
    if (Control.FParent) Control.FParent->FImpl->ApplyTabChain();
}

QWidget* TControlImpl::ParentWidget() const
{
    return Control.FParent ? Control.FParent->FImpl->Widget.data() : HostWidget.data();
}

void TControlImpl::EnsureWidget(bool Force)
{
    if (Widget || !ParentWidget()) return;
    const TControl* Parent = Control.FParent;
    if (!Force && Parent && !Parent->FVisible && !Parent->FImpl->TopLevel) return;
    Control.CreateWidget();
}

void TControlImpl::EnsureChildWidgets()
{
    auto* WinControl = dynamic_cast<TWinControl*>(&Control);
    if (!WinControl || !Widget) return;
    for (TControl* Child : WinControl->FControls)
        Child->FImpl->EnsureWidget();
    ApplyTabChain();
}

void vcl_backend::ShowInHostWidget(TWinControl& Root, QWidget* Host)
{
    TControlImpl& Impl = *ImplOf(Root);
    Impl.HostWidget = Host;
    if (Impl.HasWidget())
        Impl.ParentChanged();
    else
        Impl.EnsureWidget();
}

void TControlImpl::ParentChanged()
{
    if (!Widget) {
        EnsureWidget();
        return;
    }
    if (TopLevel) return;
    if (QWidget* P = ParentWidget()) {
        Widget->setParent(P);
        ApplyBounds();
        ApplyStacking();
        ApplyVisible();
        Control.FParent->FImpl->ApplyTabChain();
    } else {
        // Kept, hidden, for the next parent; the control still owns it.
        Widget->hide();
        Widget->setParent(nullptr);
    }
}

void TControlImpl::DestroyWidget()
{
    if (Bridge) static_cast<TWidgetBridge*>(Bridge.data())->Impl = nullptr;
    Bridge = nullptr;
    if (!Widget) return;
    QWidget* W = Widget.data();
    Widget = nullptr;
    if (auto* Ours = dynamic_cast<TVclWidget*>(W)) Ours->Impl = nullptr;
    if (vcl_backend::CallbackDepth() > 0) {
        // Qt may be inside this widget or one of its parents right now.
        W->hide();
        W->deleteLater();
    } else
        delete W;
}

void TControlImpl::ApplyBounds()
{
    if (!Widget) return;
    if (TopLevel) {
        const TRect Client = Control.ClientRect();
        Widget->move(Control.FLeft, Control.FTop);
        Widget->resize(std::max(0, Client.Width()), std::max(0, Client.Height()));
    } else
        Widget->setGeometry(
            Control.FLeft, Control.FTop, std::max(0, Control.FWidth), std::max(0, Control.FHeight));
}

void TControlImpl::WindowGeometryChanged()
{
    if (!Widget) return;
    const TRect Client = Control.ClientRect();
    const std::int64_t FrameX = std::int64_t(Control.FWidth) - Client.Width();
    const std::int64_t FrameY = std::int64_t(Control.FHeight) - Client.Height();
    // What the window system reports is taken within the bounds a control may have.
    const auto Coordinate = [](std::int64_t V) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(V, -MaxControlCoordinate, MaxControlCoordinate));
    };
    const auto Extent = [](std::int64_t V) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(V, -MaxControlSize, MaxControlSize));
    };
    const QPoint At(Coordinate(Widget->pos().x()), Coordinate(Widget->pos().y()));
    const QSize Size = Widget->size();
    const std::int32_t W = Extent(Size.width() + FrameX);
    const std::int32_t H = Extent(Size.height() + FrameY);
    if (At.x() == Control.FLeft && At.y() == Control.FTop && W == Control.FWidth
        && H == Control.FHeight)
        return;
    // The window system moved or sized the window: take its word for it without sending the
    // geometry back.
    Control.FLeft = At.x();
    Control.FTop = At.y();
    Control.FWidth = W;
    Control.FHeight = H;
    Control.BoundsChanged();
}

void TControlImpl::ApplyVisible()
{
    if (!Widget) return;
    if (Control.FVisible) EnsureChildWidgets();
    Widget->setVisible(Control.FVisible);
}

void TControlImpl::ApplyEnabled()
{
    if (Widget) Widget->setEnabled(Control.FEnabled);
}

void TControlImpl::ApplyFont()
{
    if (!Widget) return;
    Widget->setFont(vcl_graphics::QFontOf(*Control.FFont, DeviceRatio()));
    QPalette Palette = Widget->palette();
    const QColor Ink = QColorOf(Control.FFont->Color());
    for (const auto Role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        Palette.setColor(Role, Ink);
    Widget->setPalette(Palette);
}

void TControlImpl::ApplyColor()
{
    if (!Widget) return;
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Window, QColorOf(Control.FColor));
    Widget->setPalette(Palette);
    // A windowed control of ours fills its background with its Color, as the platform erases
    // a window with its brush; a painted control's surface does that itself.
    if (auto* Ours = dynamic_cast<TVclWidget*>(Widget.data()))
        Ours->setAutoFillBackground(
            !HasSurface && !HostWidget && dynamic_cast<TWinControl*>(&Control));
}

void TControlImpl::ApplyCursor()
{
    if (!Widget) return;
    if (Control.FCursor == crDefault)
        Widget->unsetCursor();
    else
        Widget->setCursor(QCursor(vcl_backend::CursorShapeOf(Control.FCursor)));
}

namespace {

// Hints show at once, on a ground of their own: a faded tooltip is drawn over a grab of the
// screen beneath it, and where that grab comes back black the tip is a black box. A tooltip
// palette whose text cannot be told from its ground (a desktop that supplies none) gets the
// classic hint colours.
void PrepareHints()
{
    static QPointer<QCoreApplication> PreparedFor;
    if (PreparedFor == QCoreApplication::instance()) return;
    PreparedFor = QCoreApplication::instance();
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
    QPalette Tip = QToolTip::palette();
    const QColor Ground = Tip.color(QPalette::Inactive, QPalette::ToolTipBase);
    const QColor Ink = Tip.color(QPalette::Inactive, QPalette::ToolTipText);
    if (Ground.alpha() == 255 && Ground.rgb() != Ink.rgb()) return;
    for (const auto Group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        Tip.setColor(Group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
        Tip.setColor(Group, QPalette::ToolTipText, Qt::black);
    }
    QToolTip::setPalette(Tip);
}

} // namespace

void TControlImpl::ApplyHint()
{
    if (!Widget) return;
    if (Control.FShowHint && !Control.FHint.empty()) PrepareHints();
    Widget->setToolTip(Control.FShowHint ? ShortHint(Control.FHint) : QString());
    ApplyAccessibleText();
}

void TControlImpl::ApplyAccessibleText()
{
    if (!Widget) return;
    Widget->setAccessibleName(QString::fromStdString(Control.AccessibleName()));
    // The hint says what the control does, whether or not it shows as a tooltip.
    Widget->setAccessibleDescription(ShortHint(Control.FHint));
}

void TControlImpl::ApplyStyle()
{
    SyncOpaquePaint();
}

void TControlImpl::SyncOpaquePaint()
{
    if (!Widget) return;
    // An opaque surface that is not repainted first shows as it stands.
    const bool Opaque = Control.FControlStyle.Contains(csOpaque)
        || (HasSurface && !PaintNeeded && Surface.format() == QImage::Format_RGB32);
    if (Widget->testAttribute(Qt::WA_OpaquePaintEvent) != Opaque)
        Widget->setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
}

void TControlImpl::ApplyTabStop()
{
    auto* WinControl = dynamic_cast<TWinControl*>(&Control);
    if (!Widget || !WinControl) return;
    const Qt::FocusPolicy Policy = Widget->focusPolicy();
    if (WinControl->FTabStop)
        Widget->setFocusPolicy(Qt::FocusPolicy(Policy | Qt::StrongFocus));
    else
        Widget->setFocusPolicy(Qt::FocusPolicy(Policy & ~Qt::TabFocus));
    if (Control.FParent) Control.FParent->FImpl->ApplyTabChain();
}

void TControlImpl::ApplyCaption()
{
    if (Widget && TopLevel) Widget->setWindowTitle(QString::fromStdString(Control.FText));
}

void TControlImpl::ApplyTabChain()
{
    auto* WinControl = dynamic_cast<TWinControl*>(&Control);
    // Children still being read are chained once, when the last of them is loaded.
    if (!Widget || !WinControl || ChildrenLoading > 0) return;
    // Qt chains only widgets that take focus; the others have no place in the tab order.
    QWidget* Previous = nullptr;
    for (TWinControl* Child : WinControl->FTabList) {
        QWidget* W = Child->FImpl->Widget.data();
        if (!W || W->parentWidget() != Widget || W->focusPolicy() == Qt::NoFocus) continue;
        if (Previous) QWidget::setTabOrder(Previous, W);
        Previous = W;
    }
}

TWinControl* TControlImpl::NextTabStop(TWinControl* Current, bool Forward) const
{
    auto* Root = dynamic_cast<TWinControl*>(&Control);
    if (!Root) return nullptr;
    // The platform's order: each control, then its own controls, in each parent's tab order.
    std::vector<TWinControl*> Order;
    const auto Collect = [&Order](const TWinControl* Parent, const auto& Self) -> void {
        for (TWinControl* Child : Parent->FTabList) {
            Order.push_back(Child);
            Self(Child, Self);
        }
    };
    Collect(Root, Collect);
    const auto N = static_cast<std::ptrdiff_t>(Order.size());
    if (N == 0) return nullptr;
    const auto Found = std::find(Order.begin(), Order.end(), Current);
    // From outside the list, Tab starts at the first control and Shift+Tab at the last.
    std::ptrdiff_t At = Found == Order.end() ? (Forward ? -1 : N) : Found - Order.begin();
    for (std::ptrdiff_t Step = 0; Step < N; ++Step) {
        At = ((Forward ? At + 1 : At - 1) % N + N) % N;
        TWinControl* Candidate = Order[static_cast<std::size_t>(At)];
        const QWidget* W = Candidate->FImpl->Widget.data();
        if (Candidate->FTabStop && Candidate->CanFocus() && W && W->isEnabled()
            && (W->focusPolicy() & Qt::TabFocus))
            return Candidate;
    }
    return nullptr;
}

void TControlImpl::ApplyStacking()
{
    if (!Widget || TopLevel || !Control.FParent) return;
    if (dynamic_cast<TWinControl*>(&Control)) {
        // A widget just given its parent is the topmost already; Qt would look for it among
        // all its siblings to find that out.
        const QWidget* Parent = Widget->parentWidget();
        if (!Parent || Parent->children().isEmpty() || Parent->children().constLast() != Widget)
            Widget->raise();
        return;
    }
    // Below the first windowed sibling, above the graphic controls placed before. Without
    // windowed siblings there is nothing to look for among the others.
    if (Control.FParent->FTabList.empty()) {
        Widget->raise();
        return;
    }
    for (TControl* Sibling : Control.FParent->FControls)
        if (Sibling != &Control && dynamic_cast<TWinControl*>(Sibling) && Sibling->FImpl->Widget) {
            Widget->stackUnder(Sibling->FImpl->Widget);
            return;
        }
    Widget->raise();
}

bool TControlImpl::ForHost() const
{
    const TControl* Top = &Control;
    while (Top->FParent)
        Top = Top->FParent;
    return Top->FImpl->DrawsForHost;
}

double TControlImpl::DeviceRatio() const
{
    const TControl* Top = &Control;
    while (Top->FParent)
        Top = Top->FParent;
    double Ratio = Top->FImpl->ForcedRatio;
    if (Ratio <= 0) Ratio = Widget ? Widget->devicePixelRatioF() : 1;
    if (!(Ratio >= MinDevicePixelRatio)) return MinDevicePixelRatio; // NaN included
    return std::min(Ratio, MaxDevicePixelRatio);
}

bool vcl_backend::SurfaceFits(std::int32_t W, std::int32_t H)
{
    const auto Side = [](std::int32_t V) { return static_cast<std::uint64_t>(std::max(V, 1)); };
    return Side(W) <= MaxPictureSide && Side(H) <= MaxPictureSide
        && Side(W) * Side(H) * 4 <= MaxPictureBytes;
}

QImage& TControlImpl::EnsureSurface()
{
    const int LogicalW = std::max<int>(Control.FWidth, 1);
    const int LogicalH = std::max<int>(Control.FHeight, 1);
    if (!vcl_backend::SurfaceFits(LogicalW, LogicalH))
        throw EOutOfResources(Format("Control '%s' is too large to draw on (%d x %d pixels)",
            Control.Name().c_str(), LogicalW, LogicalH));
    const double Ratio = DeviceRatio();
    const int W = std::clamp<int>(vcl_graphics::ToDevice(LogicalW, Ratio), 1, MaxPictureSide);
    const int H = std::clamp<int>(vcl_graphics::ToDevice(LogicalH, Ratio), 1, MaxPictureSide);
    if (Surface.width() != W || Surface.height() != H || Ratio != SurfaceRatio) {
        if (!vcl_backend::SurfaceFits(W, H))
            throw EOutOfResources(Format("Control '%s' is too large to draw on (%d x %d pixels)",
                Control.Name().c_str(), W, H));
        const bool NewRatio = !Surface.isNull() && Ratio != SurfaceRatio;
        Surface = QImage(W, H, QImage::Format_ARGB32_Premultiplied);
        if (Surface.isNull())
            throw EOutOfResources(Format("Not enough memory for a %d x %d control surface", W, H));
        Surface.setDevicePixelRatio(Ratio);
        SurfaceRatio = Ratio;
        Surface.fill(EraseWithColor || Control.FControlStyle.Contains(csOpaque)
                ? QColorOf(Control.FColor)
                : QColor(Qt::transparent));
        // What was drawn at the old ratio is gone: the control draws itself again.
        if (NewRatio) PaintNeeded = true;
    }
    return Surface;
}

QImage& TControlImpl::DrawingSurface()
{
    if ((Widget && !SurfaceGivenUp) || !qobject_cast<QApplication*>(QCoreApplication::instance())
        || ForHost())
        return EnsureSurface();
    if (Surface.width() != 1 || Surface.height() != 1) {
        Surface = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        Surface.fill(Qt::transparent);
        SurfaceRatio = 1;
    }
    PaintNeeded = true;
    return Surface;
}

void TControlImpl::GiveUpSurface()
{
    if (!HasSurface || ForHost()) return;
    SurfaceGivenUp = true;
    Surface = QImage();
    SurfaceRatio = 1;
    PaintNeeded = true;
}

void TControlImpl::PrepareSurfaceForPaint()
{
    EnsureSurface();
    if (EraseWithColor)
        Surface.fill(QColorOf(Control.FColor));
    else if (!Control.FControlStyle.Contains(csOpaque)) {
        // The surface may be sharing an opaque bitmap's pixels (a whole copy onto it).
        if (Surface.format() != QImage::Format_ARGB32_Premultiplied) {
            QImage Clear(Surface.size(), QImage::Format_ARGB32_Premultiplied);
            if (Clear.isNull())
                throw EOutOfResources(Format("Not enough memory for a %d x %d control surface",
                    Surface.width(), Surface.height()));
            Clear.setDevicePixelRatio(SurfaceRatio);
            Surface = std::move(Clear);
        }
        Surface.fill(Qt::transparent);
    }
}

void TControlImpl::SurfaceChanged(const std::optional<TRect>& Area)
{
    if (PaintDepth > 0 || !Widget) return;
    if (Area && Area->IsEmpty()) return;
    SyncOpaquePaint();
    if (!Area) {
        if (FlushScheduled && FlushingAll) return;
        FlushScheduled = FlushingAll = true;
        Widget->update();
        return;
    }
    // Only the block that changed goes to the screen; Qt joins the blocks of several changes
    // before the next paint.
    FlushScheduled = true;
    if (FlushingAll) return;
    const QRect Device(Area->Left, Area->Top, Area->Width(), Area->Height());
    const double Ratio = SurfaceRatio;
    if (Ratio == 1)
        Widget->update(Device);
    else
        Widget->update(QRectF(
            Device.x() / Ratio, Device.y() / Ratio, Device.width() / Ratio, Device.height() / Ratio)
                           .toAlignedRect());
}

void TControlImpl::Invalidate()
{
    if (HasSurface) PaintNeeded = true;
    if (!Widget) return;
    SyncOpaquePaint();
    Widget->update();
}

void TControlImpl::Update()
{
    if (!Widget || PaintDepth > 0) return;
    if (!HasSurface || PaintNeeded || FlushScheduled) Widget->repaint();
}

} // namespace pendrax
