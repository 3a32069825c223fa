// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Page controls and their tab sheets. The tab strip is laid out here, in rows as the classic
// platform lays out a multi-line tab control, and drawn with the style's tab primitives; the
// pages are the TTabSheet children, of which only the active one is shown.

#include "private/Accessible.h"
#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <qdrawutil.h>

#include <algorithm>
#include <exception>
#include <functional>

namespace pendrax {

namespace {

// The classic tab geometry: a tab's text has this much room on either side, rows start 2
// pixels in from the left (the selected tab grows 2 pixels to each side and 2 upwards), and
// the page's frame is 2 pixels wide.
constexpr std::int32_t TabPadding = 6;
constexpr std::int32_t StripMargin = 2;
constexpr std::int32_t SelectedGrowth = 2;
constexpr std::int32_t FrameWidth = 2;
// A tab row is the text's height and this much.
constexpr std::int32_t RowExtra = 5;
constexpr std::int32_t MinRowHeight = 18;

const TTypeInfo TypeInfoTabSheet { "TTabSheet", TTypeKind::Component };

bool HaveGuiApplication()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString QStringOf(const std::string& S)
{
    return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size()));
}

// The widget of a page control: the frame and the tab strip are painted here; the pages'
// widgets lie over the display rectangle.
class TPageControlWidget final : public vcl_backend::TVclWidget {
public:
    TPageControlWidget(TControlImpl* AImpl, TPageControl* AOwner)
        : TVclWidget(AImpl)
        , Owner(AOwner)
    {
    }
    // Nil once the page control is being destroyed.
    TPageControl* Owner;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void UpdateTabStrip();
};

// Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and Ctrl+PageUp the one
// before, wrapping round, while the focus is on a page control or on a control inside it.
// The keys are taken before the focused control sees them (a slider would page with
// Ctrl+PageDown); one filter on the application serves every page control.
class TPageKeys final : public QObject {
public:
    using QObject::QObject;
    static void Install();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

} // namespace

// Access to the page control's private state for its widget.
struct TPageControlBridge {
    static void Paint(const TPageControl& Control, QWidget& Widget);
    static void TabClicked(TPageControl& Control, int Index) { Control.TabClicked(Index); }
    static int RowOf(const TPageControl& Control, int Index);
    static void SelectNextPage(TPageControl& Control, QWidget& Widget, bool Forward);
    // The steps of laying the tabs out.
    static std::vector<std::int32_t> TabWidths(TPageControl& Control);
    static std::vector<std::vector<std::size_t>> TabRows(
        const TPageControl& Control, std::vector<std::int32_t>& Widths);
    static void PlaceTabs(TPageControl& Control, const std::vector<std::vector<std::size_t>>& Rows,
        const std::vector<std::int32_t>& Widths);
    // The steps of painting the strip.
    static std::vector<int> PaintOrder(const TPageControl& Control);
    static void PaintTab(
        const TPageControl& Control, QWidget& Widget, QPainter& Painter, int Index);
};

namespace {

void TPageKeys::Install()
{
    static QPointer<TPageKeys> Keys;
    if (Keys || !QCoreApplication::instance()) return;
    Keys = new TPageKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Keys);
}

bool TPageKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType()) return false;
    const auto* Key = static_cast<QKeyEvent*>(Event);
    const Qt::KeyboardModifiers Modifiers = Key->modifiers() & ~Qt::KeypadModifier;
    const bool Ctrl = Modifiers == Qt::ControlModifier;
    const bool CtrlShift = Modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const int K = Key->key();
    bool Forward = true;
    if (Ctrl && (K == Qt::Key_Tab || K == Qt::Key_PageDown))
        Forward = true;
    else if ((CtrlShift && (K == Qt::Key_Tab || K == Qt::Key_Backtab))
        || (Ctrl && K == Qt::Key_PageUp))
        Forward = false;
    else
        return false;
    for (QWidget* W = static_cast<QWidget*>(Watched); W && !W->isWindow(); W = W->parentWidget())
        if (auto* Strip = dynamic_cast<TPageControlWidget*>(W)) {
            TPageControl* Control = Strip->Owner;
            if (!Control) return false;
            GuardedCall(Control, [Control, Strip, Forward] {
                TPageControlBridge::SelectNextPage(*Control, *Strip, Forward);
            });
            return true;
        }
    return false;
}

} // namespace

void TPageControlBridge::SelectNextPage(TPageControl& Control, QWidget& Widget, bool Forward)
{
    const int Count = Control.PageCount();
    if (Count == 0) return;
    const int Index = Control.TabIndex();
    const int Next = Index < 0 ? (Forward ? 0 : Count - 1)
                               : ((Index + (Forward ? 1 : -1)) % Count + Count) % Count;
    // A focused control on the page that goes out of sight hands the focus to the page
    // control first, so that it does not wander off to another part of the window.
    const QWidget* Focus = QApplication::focusWidget();
    if (Focus && Focus != &Widget && Widget.isAncestorOf(Focus))
        Widget.setFocus(Qt::TabFocusReason);
    Control.TabClicked(Next);
}

namespace {

void TPageControlWidget::paintEvent(QPaintEvent*)
{
    if (!Owner || !Impl) return;
    // A failure is reported from the loop once the paint is over, as for every control.
    try {
        TPageControlBridge::Paint(*Owner, *this);
    } catch (...) {
        vcl_backend::ReportLater(this, Owner, std::current_exception());
    }
}

void TPageControlWidget::mousePressEvent(QMouseEvent* Event)
{
    Event->accept();
    if (!Owner || Event->button() != Qt::LeftButton) return;
    // The event bridge has already passed the press to OnMouseDown, which may have destroyed
    // the control.
    TPageControl* Control = Owner;
    const QPoint At = Event->position().toPoint();
    GuardedCall(Control, [Control, At] {
        const int Index = Control->IndexOfTabAt(At.x(), At.y());
        if (Index >= 0) TPageControlBridge::TabClicked(*Control, Index);
    });
}

void TPageControlWidget::keyPressEvent(QKeyEvent* Event)
{
    if (!Owner || (Event->key() != Qt::Key_Left && Event->key() != Qt::Key_Right)) {
        TVclWidget::keyPressEvent(Event);
        return;
    }
    Event->accept();
    TPageControl* Control = Owner;
    const int Step = Event->key() == Qt::Key_Left ? -1 : 1;
    GuardedCall(Control, [Control, Step] {
        const int Index = Control->TabIndex() + Step;
        if (Index >= 0 && Index < Control->PageCount())
            TPageControlBridge::TabClicked(*Control, Index);
    });
}

// The focus shows only as the rectangle around the selected tab's caption: taking or losing it
// paints the tab strip again, not the page and every control on it (as the default, a repaint
// of the whole widget, would).
void TPageControlWidget::focusInEvent(QFocusEvent*)
{
    UpdateTabStrip();
    // The focus is on the selected tab, which is what a screen reader names.
    if (Owner && QAccessible::isActive())
        if (QAccessibleInterface* Tab = vcl_backend::ActiveTabAccessible(this)) {
            QAccessibleEvent Event(Tab, QAccessible::Focus);
            QAccessible::updateAccessibility(&Event);
        }
}

void TPageControlWidget::focusOutEvent(QFocusEvent*)
{
    UpdateTabStrip();
}

void TPageControlWidget::UpdateTabStrip()
{
    if (Owner)
        update(0, 0, width(), Owner->DisplayRect().Top);
    else
        update();
}

} // namespace

int TPageControlBridge::RowOf(const TPageControl& Control, int Index)
{
    // Tabs of one row share their top.
    return Control.FTabRects[static_cast<std::size_t>(Index)].Top;
}

// Farther rows first, so that nearer rows cover their lower edge; in each row the selected tab
// last, over its neighbours.
std::vector<int> TPageControlBridge::PaintOrder(const TPageControl& Control)
{
    const int Count = Control.PageCount();
    const int Active = Control.TabIndex();
    std::vector<int> Order(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Order[static_cast<std::size_t>(I)] = I;
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        const int RowA = RowOf(Control, A);
        const int RowB = RowOf(Control, B);
        if (RowA != RowB) return RowA < RowB;
        return (A == Active ? 1 : 0) < (B == Active ? 1 : 0);
    });
    return Order;
}

namespace {

// The style's description of tab Index: its rectangle, its place in its row and beside the
// selected tab.
QStyleOptionTab TabOption(const TPageControl& Control, QWidget& Widget, int Index,
    const std::vector<TRect>& TabRects, const std::function<int(int)>& RowOf)
{
    const int Count = Control.PageCount();
    const int Active = Control.TabIndex();
    const auto SameRow = [&](int A, int B) { return B >= 0 && B < Count && RowOf(A) == RowOf(B); };
    const TRect R = TabRects[static_cast<std::size_t>(Index)];
    const bool Selected = Index == Active;
    QStyleOptionTab Option;
    Option.initFrom(&Widget);
    Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (Selected) Option.state |= QStyle::State_Selected;
    Option.shape = QTabBar::RoundedNorth;
    Option.text = QStringOf(Control.Pages(Index)->Caption());
    // The style draws an unselected tab 2 pixels below the top of its rectangle, and the
    // lowest 2 pixels of every tab rectangle overlap the page's frame.
    Option.rect = Selected ? QRect(R.Left - SelectedGrowth, R.Top - SelectedGrowth,
                      R.Width() + 2 * SelectedGrowth, R.Height() + 2 + SelectedGrowth)
                           : QRect(R.Left, R.Top - 2, R.Width(), R.Height() + 4);
    const bool First = !SameRow(Index, Index - 1);
    const bool Last = !SameRow(Index, Index + 1);
    Option.position = First && Last ? QStyleOptionTab::OnlyOneTab
        : First                     ? QStyleOptionTab::Beginning
        : Last                      ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
    if (SameRow(Index, Active) && Active == Index - 1)
        Option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
    else if (SameRow(Index, Active) && Active == Index + 1)
        Option.selectedPosition = QStyleOptionTab::NextIsSelected;
    else
        Option.selectedPosition = QStyleOptionTab::NotAdjacent;
    return Option;
}

} // namespace

void TPageControlBridge::PaintTab(
    const TPageControl& Control, QWidget& Widget, QPainter& Painter, int Index)
{
    QStyle* Style = vcl_backend::ClassicStyle();
    const QStyleOptionTab Option = TabOption(
        Control, Widget, Index, Control.FTabRects, [&](int I) { return RowOf(Control, I); });
    Style->drawControl(QStyle::CE_TabBarTabShape, &Option, &Painter, &Widget);
    // The caption is centred where the style centres it, but given the whole width of the
    // tab: the style keeps wider margins than the tab's own padding and would cut the ends
    // of a caption off.
    const QRect TextArea = Style->subElementRect(QStyle::SE_TabBarTabText, &Option, &Widget);
    const int Grow = std::max(0, (Option.rect.width() - TextArea.width()) / 2);
    Style->drawItemText(&Painter, TextArea.adjusted(-Grow, 0, Grow, 0),
        Qt::AlignCenter | Qt::TextShowMnemonic, Option.palette,
        Option.state.testFlag(QStyle::State_Enabled), Option.text, QPalette::WindowText);
    // The focus rectangle surrounds the caption only, not the whole tab.
    if (Index == Control.TabIndex() && Widget.hasFocus()) {
        QRect Focus(
            QPoint(0, 0), Option.fontMetrics.size(Qt::TextShowMnemonic, Option.text) + QSize(6, 2));
        Focus.moveCenter(TextArea.center());
        QStyleOptionFocusRect FocusOption;
        FocusOption.QStyleOption::operator=(Option);
        FocusOption.rect = Focus;
        Style->drawPrimitive(QStyle::PE_FrameFocusRect, &FocusOption, &Painter, &Widget);
    }
}

void TPageControlBridge::Paint(const TPageControl& Control, QWidget& Widget)
{
    QPainter Painter(&Widget);
    const TRect Display = Control.DisplayRect();
    const std::int32_t FrameTop = Display.Top - FrameWidth;
    const QRect Frame(0, FrameTop, Control.Width(), Control.Height() - FrameTop);
    qDrawWinPanel(&Painter, Frame, Widget.palette(), false);
    for (const int I : PaintOrder(Control))
        PaintTab(Control, Widget, Painter, I);
}

// ---- TPageControl -----------------------------------------------------------------------------

TClassInfo& TPageControl::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPageControl", &TWinControl::StaticClass(), CreateComponent<TPageControl>);
        I.Publish({
            ComponentProp<TPageControl, TTabSheet>("ActivePage", TypeInfoTabSheet,
                &TPageControl::ActivePage, &TPageControl::SetActivePage),
            ControlProp("Align"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            Prop<TPageControl>("MultiLine", TypeInfoBoolean, &TPageControl::MultiLine,
                &TPageControl::SetMultiLine, false),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            ControlProp("TabOrder"),
            ControlProp("TabStop", 1),
            ControlProp("Visible"),
            EventProp("OnChange", TypeInfoNotifyEvent, &TPageControl::OnChange),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TPageControl::TPageControl(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetColor(clBtnFace);
    SetTabStop(true);
    SetBounds(Left(), Top(), 289, 193);
    TabsChanged();
}

TPageControl::~TPageControl()
{
    Destroying();
    // The pages go with the windowed control's children; they must not call back into a page
    // control that is no longer there, nor its widget paint one.
    for (TTabSheet* Page : FPages)
        Page->FPageControl = nullptr;
    FPages.clear();
    FActivePage = nullptr;
    if (auto* W = dynamic_cast<TPageControlWidget*>(FImpl->Widget.data())) W->Owner = nullptr;
}

void TPageControl::CreateWidget()
{
    TPageKeys::Install();
    FImpl->AttachWidget(std::make_unique<TPageControlWidget>(FImpl.get(), this));
}

int TPageControl::PageCount() const
{
    return static_cast<int>(FPages.size());
}

TTabSheet* TPageControl::Pages(int Index) const
{
    if (Index < 0 || Index >= PageCount())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return FPages[static_cast<std::size_t>(Index)];
}

void TPageControl::SetActivePage(TTabSheet* Value)
{
    if (Value && Value->FPageControl != this) {
        // A program's call with another control's page changes nothing, as on the platform;
        // a stored form that names one is refused, where it names it.
        if (ComponentState().Contains(csLoading))
            throw EInvalidOperation(Format(
                "Tab sheet '%s' is not a page of '%s'", Value->Name().c_str(), Name().c_str()));
        return;
    }
    if (Value == FActivePage) return;
    TTabSheet* Old = FActivePage;
    FActivePage = Value;
    if (Value) Value->SetVisible(true);
    if (Old) Old->SetVisible(false);
    // The row of the selected tab moves next to the page.
    TabsChanged();
}

int TPageControl::TabIndex() const
{
    const auto It = std::find(FPages.begin(), FPages.end(), FActivePage);
    return It == FPages.end() ? -1 : static_cast<int>(It - FPages.begin());
}

void TPageControl::SetTabIndex(int Value)
{
    SetActivePage(
        Value >= 0 && Value < PageCount() ? FPages[static_cast<std::size_t>(Value)] : nullptr);
}

void TPageControl::SetMultiLine(bool Value)
{
    if (Value == FMultiLine) return;
    FMultiLine = Value;
    TabsChanged();
}

int TPageControl::RowCount() const
{
    return FRowCount;
}

TRect TPageControl::DisplayRect() const
{
    const std::int32_t FrameTop = StripMargin + FRowCount * FRowHeight;
    const std::int32_t Top = FrameTop + FrameWidth;
    return Rect(FrameWidth, Top, std::max(FrameWidth, Width() - FrameWidth),
        std::max(Top, Height() - FrameWidth));
}

TRect TPageControl::ClientRect() const
{
    return DisplayRect();
}

TRect TPageControl::TabRect(int Index) const
{
    if (Index < 0 || Index >= static_cast<int>(FTabRects.size())) return TRect {};
    const TRect R = FTabRects[static_cast<std::size_t>(Index)];
    if (FPages[static_cast<std::size_t>(Index)] != FActivePage) return R;
    return Rect(
        R.Left - SelectedGrowth, R.Top - SelectedGrowth, R.Right + SelectedGrowth, R.Bottom);
}

int TPageControl::IndexOfTabAt(std::int32_t X, std::int32_t Y) const
{
    const auto Inside = [X, Y](const TRect& R) {
        return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
    };
    // The selected tab lies over its neighbours.
    const int Active = TabIndex();
    if (Active >= 0 && Inside(TabRect(Active))) return Active;
    for (int I = 0; I < static_cast<int>(FTabRects.size()); ++I)
        if (I != Active && Inside(FTabRects[static_cast<std::size_t>(I)])) return I;
    return -1;
}

std::string TPageControl::AccessibleValue() const
{
    return FActivePage ? FActivePage->Caption() : std::string();
}

void TPageControl::BoundsChanged()
{
    TabsChanged();
    TWinControl::BoundsChanged();
}

void TPageControl::FontChanged()
{
    TWinControl::FontChanged();
    TabsChanged();
}

void TPageControl::Loaded()
{
    // Aligning the page control may already have laid the tabs out.
    TWinControl::Loaded();
    if (FTabsWaiting) TabsChanged();
}

void TPageControl::InsertPage(TTabSheet* Page)
{
    FPages.push_back(Page);
    Page->FPageControl = this;
    // A page added by the program to a page control that shows none becomes the one shown;
    // while a form is read, its ActivePage says which.
    const bool Reading
        = ComponentState().Contains(csLoading) || Page->ComponentState().Contains(csLoading);
    if (!FActivePage && !Reading) {
        FActivePage = Page;
        Page->SetVisible(true);
    } else if (Page != FActivePage)
        Page->SetVisible(false);
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* Page)
{
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    const auto Index = static_cast<std::size_t>(It - FPages.begin());
    FPages.erase(It);
    Page->FPageControl = nullptr;
    if (Page == FActivePage) {
        FActivePage = nullptr;
        // The page that takes the removed one's place is shown, as the platform does.
        if (!ComponentState().Contains(csDestroying) && !FPages.empty())
            SetActivePage(FPages[std::min(Index, FPages.size() - 1)]);
    }
    TabsChanged();
}

void TPageControl::MovePage(TTabSheet* Page, int NewIndex)
{
    const auto It = std::find(FPages.begin(), FPages.end(), Page);
    if (It == FPages.end()) return;
    FPages.erase(It);
    const auto At = static_cast<std::size_t>(std::clamp(NewIndex, 0, PageCount()));
    FPages.insert(FPages.begin() + static_cast<std::ptrdiff_t>(At), Page);
    TabsChanged();
}

void TPageControl::TabClicked(int Index)
{
    if (Index < 0 || Index >= PageCount()) return;
    TTabSheet* Page = FPages[static_cast<std::size_t>(Index)];
    if (Page == FActivePage) return;
    SetActivePage(Page);
    AccessibleValueChanged();
    const TNotifyEvent Handler = OnChange;
    Handler(this);
}

// The width of each tab: its caption's and the padding. Text sizes come from the font as Qt
// draws it; without a GUI application (a program that only reads and writes forms) an
// estimate does. Sets the row height from the text's.
std::vector<std::int32_t> TPageControlBridge::TabWidths(TPageControl& Control)
{
    std::int32_t TextHeight = 13;
    const std::vector<TTabSheet*>& Pages = Control.FPages;
    std::vector<std::int32_t> Widths(Pages.size());
    if (HaveGuiApplication()) {
        const QFontMetrics Metrics(vcl_graphics::QFontOf(*Control.Font()));
        TextHeight = Metrics.height();
        for (std::size_t I = 0; I < Pages.size(); ++I)
            Widths[I] = Metrics.size(Qt::TextShowMnemonic, QStringOf(Pages[I]->Caption())).width();
    } else
        for (std::size_t I = 0; I < Pages.size(); ++I)
            Widths[I] = static_cast<std::int32_t>(Pages[I]->Caption().size()) * 6;
    for (std::int32_t& W : Widths)
        W += 2 * TabPadding;
    Control.FRowHeight = std::max(MinRowHeight, TextHeight + RowExtra);
    return Widths;
}

// Rows: as many tabs as fit, each row at least one; a single line when not MultiLine. Several
// rows are stretched to the whole width, as the classic tab control does.
std::vector<std::vector<std::size_t>> TPageControlBridge::TabRows(
    const TPageControl& Control, std::vector<std::int32_t>& Widths)
{
    const std::int32_t Room = Control.Width() - 2 * StripMargin;
    std::vector<std::vector<std::size_t>> Rows;
    std::int32_t Used = 0;
    for (std::size_t I = 0; I < Widths.size(); ++I) {
        if (Rows.empty()
            || (Control.FMultiLine && Used + Widths[I] > Room && !Rows.back().empty())) {
            Rows.emplace_back();
            Used = 0;
        }
        Rows.back().push_back(I);
        Used += Widths[I];
    }
    if (Rows.size() > 1)
        for (const auto& Row : Rows) {
            std::int32_t Sum = 0;
            for (const std::size_t I : Row)
                Sum += Widths[I];
            const std::int32_t Extra = std::max(0, Room - Sum);
            const auto N = static_cast<std::int32_t>(Row.size());
            for (std::int32_t K = 0; K < N; ++K)
                Widths[Row[static_cast<std::size_t>(K)]] += Extra / N + (K < Extra % N ? 1 : 0);
        }
    return Rows;
}

// The row of the selected tab lies next to the page, the others above it in turn.
void TPageControlBridge::PlaceTabs(TPageControl& Control,
    const std::vector<std::vector<std::size_t>>& Rows, const std::vector<std::int32_t>& Widths)
{
    Control.FRowCount = std::max(1, static_cast<int>(Rows.size()));
    const int Active = Control.TabIndex();
    std::size_t SelectedRow = 0;
    for (std::size_t R = 0; R < Rows.size(); ++R)
        if (std::find(Rows[R].begin(), Rows[R].end(), static_cast<std::size_t>(Active))
            != Rows[R].end())
            SelectedRow = R;
    const std::int32_t RowHeight = Control.FRowHeight;
    const std::int32_t FrameTop = StripMargin + Control.FRowCount * RowHeight;
    Control.FTabRects.assign(Control.FPages.size(), TRect {});
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        const auto Place = static_cast<std::int32_t>((R + Rows.size() - SelectedRow) % Rows.size());
        const std::int32_t Top = FrameTop - (Place + 1) * RowHeight;
        std::int32_t X = StripMargin;
        for (const std::size_t I : Rows[R]) {
            Control.FTabRects[I] = Rect(X, Top, X + Widths[I], Top + RowHeight);
            X += Widths[I];
        }
    }
}

void TPageControl::TabsChanged()
{
    // Each page, caption, size and font read from a stored form would lay the tabs out again,
    // measuring every caption each time; the layout is made once, when the reading is over.
    // So is that of a page control the reader has just made (its owner is being read, it has
    // no parent yet): measuring its font now would be the reading's first use of the fonts,
    // before they could load meanwhile (see ReadComponentRes).
    const bool MadeForReading
        = !Parent() && Owner() && Owner()->ComponentState().Contains(csLoading);
    if (ComponentState().Contains(csLoading) || MadeForReading) {
        FTabsWaiting = true;
        return;
    }
    FTabsWaiting = false;
    std::vector<std::int32_t> Widths = TPageControlBridge::TabWidths(*this);
    const auto Rows = TPageControlBridge::TabRows(*this, Widths);
    TPageControlBridge::PlaceTabs(*this, Rows, Widths);
    for (TTabSheet* Page : FPages)
        Page->SetBounds(0, 0, 0, 0);
    Invalidate();
}

// ---- TTabSheet --------------------------------------------------------------------------------

TClassInfo& TTabSheet::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TTabSheet", &TWinControl::StaticClass(), CreateComponent<TTabSheet>);
        // A page's bounds follow its page control, so they are not stored.
        auto Unstored = [](TPropInfo Row) {
            Row.Stored = [](const TPersistent&) { return false; };
            return Row;
        };
        I.Publish({
            Unstored(
                Prop<TControl>("Left", TypeInfoCoordinate, &TControl::Left, &TControl::SetLeft)),
            Unstored(Prop<TControl>("Top", TypeInfoCoordinate, &TControl::Top, &TControl::SetTop)),
            Unstored(Prop<TControl>(
                "Width", TypeInfoControlSize, &TControl::Width, &TControl::SetWidth)),
            Unstored(Prop<TControl>(
                "Height", TypeInfoControlSize, &TControl::Height, &TControl::SetHeight)),
            ControlProp("Caption"),
            ControlProp("Enabled"),
            ControlProp("Font"),
            ControlProp("ParentFont"),
            ControlProp("ParentShowHint"),
            ControlProp("ShowHint"),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
        });
        return I;
    }();
    return Info;
}

TTabSheet::TTabSheet(TComponent* AOwner)
    : TWinControl(AOwner)
{
    // A page is the page control's colour.
    SetParentColor(true);
}

TTabSheet::~TTabSheet()
{
    Destroying();
    if (FPageControl) FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* Value)
{
    SetParent(Value);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl) return -1;
    const auto& Pages = FPageControl->FPages;
    const auto It = std::find(Pages.begin(), Pages.end(), this);
    return It == Pages.end() ? -1 : static_cast<int>(It - Pages.begin());
}

void TTabSheet::SetPageIndex(int Value)
{
    if (FPageControl) FPageControl->MovePage(this, Value);
}

void TTabSheet::SetParent(TWinControl* AParent)
{
    if (AParent == Parent()) return;
    auto* NewPageControl = dynamic_cast<TPageControl*>(AParent);
    if (AParent && !NewPageControl)
        throw EInvalidOperation(
            Format("Tab sheet '%s' can only be placed on a page control", Name().c_str()));
    if (FPageControl) FPageControl->RemovePage(this);
    TWinControl::SetParent(AParent);
    if (NewPageControl) NewPageControl->InsertPage(this);
}

void TTabSheet::SetBounds(
    std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight)
{
    if (FPageControl) {
        const TRect R = FPageControl->DisplayRect();
        TWinControl::SetBounds(R.Left, R.Top, R.Width(), R.Height());
    } else
        TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TTabSheet::TextChanged()
{
    TWinControl::TextChanged();
    if (FPageControl) FPageControl->TabsChanged();
}

// ---- The tab list to assistive technology -----------------------------------------------------

namespace {

TPageControl* OwnerOf(const QWidget* Strip)
{
    const auto* W = dynamic_cast<const TPageControlWidget*>(Strip);
    return W ? W->Owner : nullptr;
}

// One tab of a page control: a page tab that is selected when its page is shown, focused when
// the page control has the focus as well, and pressed to show its page. Its child is its page
// while the page is shown; a page not shown is no object at all.
class TTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TTabAccessible(QWidget* Strip, const TTabSheet* Page)
        : FStrip(Strip)
        , FPage(Page)
    {
    }

    const TTabSheet* Page() const { return FPage; }

    int Index() const
    {
        TPageControl* C = OwnerOf(FStrip.data());
        if (!C) return -1;
        for (int I = 0; I < C->PageCount(); ++I)
            if (C->Pages(I) == FPage) return I;
        return -1;
    }

    bool isValid() const override { return Index() >= 0; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FStrip ? FStrip->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return FStrip ? QAccessible::queryAccessibleInterface(FStrip.data()) : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return ShownPage() ? 1 : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        QWidget* W = ShownPage();
        return Index == 0 && W ? QAccessible::queryAccessibleInterface(W) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return Child && ShownPage() && Child->object() == ShownPage() ? 0 : -1;
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind != QAccessible::Name || Index() < 0) return {};
        return QString::fromStdString(vcl_backend::Unmarked(FPage->Caption()));
    }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QAccessible::State state() const override
    {
        QAccessible::State State;
        TPageControl* C = OwnerOf(FStrip.data());
        const int I = Index();
        if (!C || I < 0) {
            State.invalid = true;
            return State;
        }
        State.selectable = true;
        State.focusable = true;
        State.selected = C->TabIndex() == I;
        State.focused = State.selected && FStrip->hasFocus();
        State.disabled = !C->Enabled() || !FPage->Enabled();
        State.invisible = !FStrip->isVisible();
        return State;
    }

    QRect rect() const override
    {
        TPageControl* C = OwnerOf(FStrip.data());
        const int I = Index();
        if (!C || I < 0) return {};
        const TRect R = C->TabRect(I);
        return QRect(FStrip->mapToGlobal(QPoint(R.Left, R.Top)), QSize(R.Width(), R.Height()));
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return { pressAction() }; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& Name) override
    {
        TPageControl* C = OwnerOf(FStrip.data());
        const int I = Index();
        if (Name != pressAction() || !C || I < 0) return;
        GuardedCall(C, [C, I] { TPageControlBridge::TabClicked(*C, I); });
    }

private:
    QWidget* ShownPage() const
    {
        if (Index() < 0 || !FPage->Visible()) return nullptr;
        QWidget* W = ImplOf(*FPage)->Widget.data();
        return W && W->parentWidget() == FStrip.data() ? W : nullptr;
    }

    QPointer<QWidget> FStrip;
    // Compared, never followed, once the page has left the page control.
    const TTabSheet* FPage;
};

// The page control: a tab list whose children are its tabs.
class TPageControlAccessible final : public vcl_backend::TControlAccessible {
public:
    using TControlAccessible::TControlAccessible;

    ~TPageControlAccessible() override
    {
        for (const auto& [Page, Id] : FTabs)
            QAccessible::deleteAccessibleInterface(Id);
    }

    int childCount() const override
    {
        TPageControl* C = OwnerOf(widget());
        return C ? C->PageCount() : 0;
    }

    QAccessibleInterface* child(int Index) const override
    {
        TPageControl* C = OwnerOf(widget());
        if (!C || Index < 0 || Index >= C->PageCount()) return nullptr;
        return TabOf(C->Pages(Index));
    }

    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* Tab = dynamic_cast<const TTabAccessible*>(Child);
        return Tab && Tab->parent() == this ? Tab->Index() : -1;
    }

    QAccessibleInterface* focusChild() const override
    {
        TPageControl* C = OwnerOf(widget());
        return C && widget()->hasFocus() && C->ActivePage() ? TabOf(C->ActivePage()) : nullptr;
    }

    // The page shown changed: the tab that lost it and the one that has it now tell their
    // selected state, and the new one takes the focus when the page control has it.
    void Announce(const std::string& Value) override
    {
        TPageControl* C = OwnerOf(widget());
        if (C) {
            for (const auto& [Page, Id] : FTabs)
                if (Page == FAnnounced || Page == C->ActivePage()) {
                    QAccessibleEvent Event(
                        QAccessible::accessibleInterface(Id), QAccessible::Selection);
                    QAccessible::updateAccessibility(&Event);
                }
            if (C->ActivePage() && widget()->hasFocus()) {
                QAccessibleEvent Event(TabOf(C->ActivePage()), QAccessible::Focus);
                QAccessible::updateAccessibility(&Event);
            }
            FAnnounced = C->ActivePage();
        }
        TControlAccessible::Announce(Value);
    }

    TTabAccessible* TabOf(const TTabSheet* Page) const
    {
        // Tabs of pages that have left go first.
        TPageControl* C = OwnerOf(widget());
        for (auto It = FTabs.begin(); It != FTabs.end();) {
            bool Gone = true;
            for (int I = 0; C && Gone && I < C->PageCount(); ++I)
                Gone = C->Pages(I) != It->first;
            if (Gone) {
                QAccessible::deleteAccessibleInterface(It->second);
                It = FTabs.erase(It);
            } else
                ++It;
        }
        for (const auto& [P, Id] : FTabs)
            if (P == Page)
                return static_cast<TTabAccessible*>(QAccessible::accessibleInterface(Id));
        auto* Tab = new TTabAccessible(widget(), Page);
        FTabs.emplace_back(Page, QAccessible::registerAccessibleInterface(Tab));
        return Tab;
    }

private:
    mutable std::vector<std::pair<const TTabSheet*, QAccessible::Id>> FTabs;
    const TTabSheet* FAnnounced = nullptr;
};

} // namespace

QAccessibleInterface* vcl_backend::NewPageControlAccessible(QWidget* Widget)
{
    return new TPageControlAccessible(Widget);
}

QAccessibleInterface* vcl_backend::ActiveTabAccessible(QWidget* Strip)
{
    TPageControl* C = OwnerOf(Strip);
    auto* I = dynamic_cast<TPageControlAccessible*>(QAccessible::queryAccessibleInterface(Strip));
    return C && I && C->ActivePage() ? I->TabOf(C->ActivePage()) : nullptr;
}

QAccessibleInterface* vcl_backend::TabAccessibleOf(const TTabSheet& Page)
{
    TPageControl* C = Page.PageControl();
    QWidget* Strip = C ? ImplOf(*C)->Widget.data() : nullptr;
    auto* I = Strip
        ? dynamic_cast<TPageControlAccessible*>(QAccessible::queryAccessibleInterface(Strip))
        : nullptr;
    return I ? I->TabOf(&Page) : nullptr;
}

namespace {
const TRegisteredClasses<TPageControl, TTabSheet> Registered;
} // namespace

} // namespace pendrax
