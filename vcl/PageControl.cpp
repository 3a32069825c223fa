// Page controls and their tab sheets. The tab strip is laid out here, in rows as the classic
// platform lays out a multi-line tab control, and drawn with the style's tab primitives; the
// pages are the TTabSheet children, of which only the active one is shown.

#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Forms.h>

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

void TPageControlBridge::Paint(const TPageControl& Control, QWidget& Widget)
{
    QPainter Painter(&Widget);
    QStyle* Style = vcl_backend::ClassicStyle();
    const TRect Display = Control.DisplayRect();
    const std::int32_t FrameTop = Display.Top - FrameWidth;
    const QRect Frame(0, FrameTop, Control.Width(), Control.Height() - FrameTop);
    qDrawWinPanel(&Painter, Frame, Widget.palette(), false);

    const int Count = Control.PageCount();
    if (Count == 0) return;
    const int Active = Control.TabIndex();
    // Farther rows first, so that nearer rows cover their lower edge; in each row the selected
    // tab last, over its neighbours.
    std::vector<int> Order(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Order[static_cast<std::size_t>(I)] = I;
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
        const int RowA = RowOf(Control, A);
        const int RowB = RowOf(Control, B);
        if (RowA != RowB) return RowA < RowB;
        return (A == Active ? 1 : 0) < (B == Active ? 1 : 0);
    });

    const auto SameRow = [&](int A, int B) {
        return B >= 0 && B < Count && RowOf(Control, A) == RowOf(Control, B);
    };
    for (const int I : Order) {
        const TRect R = Control.FTabRects[static_cast<std::size_t>(I)];
        const bool Selected = I == Active;
        QStyleOptionTab Option;
        Option.initFrom(&Widget);
        Option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (Selected) Option.state |= QStyle::State_Selected;
        Option.shape = QTabBar::RoundedNorth;
        Option.text = QStringOf(Control.Pages(I)->Caption());
        // The style draws an unselected tab 2 pixels below the top of its rectangle, and the
        // lowest 2 pixels of every tab rectangle overlap the page's frame.
        Option.rect = Selected ? QRect(R.Left - SelectedGrowth, R.Top - SelectedGrowth,
                          R.Width() + 2 * SelectedGrowth, R.Height() + 2 + SelectedGrowth)
                               : QRect(R.Left, R.Top - 2, R.Width(), R.Height() + 4);
        const bool First = !SameRow(I, I - 1);
        const bool Last = !SameRow(I, I + 1);
        Option.position = First && Last ? QStyleOptionTab::OnlyOneTab
            : First                     ? QStyleOptionTab::Beginning
            : Last                      ? QStyleOptionTab::End
                                        : QStyleOptionTab::Middle;
        if (SameRow(I, Active) && Active == I - 1)
            Option.selectedPosition = QStyleOptionTab::PreviousIsSelected;
        else if (SameRow(I, Active) && Active == I + 1)
            Option.selectedPosition = QStyleOptionTab::NextIsSelected;
        else
            Option.selectedPosition = QStyleOptionTab::NotAdjacent;
        Style->drawControl(QStyle::CE_TabBarTabShape, &Option, &Painter, &Widget);
        // The caption is centred where the style centres it, but given the whole width of the
        // tab: the style keeps wider margins than the tab's own padding and would cut the
        // ends of a caption off.
        const QRect TextArea = Style->subElementRect(QStyle::SE_TabBarTabText, &Option, &Widget);
        const int Grow = std::max(0, (Option.rect.width() - TextArea.width()) / 2);
        Style->drawItemText(&Painter, TextArea.adjusted(-Grow, 0, Grow, 0),
            Qt::AlignCenter | Qt::TextShowMnemonic, Option.palette,
            Option.state.testFlag(QStyle::State_Enabled), Option.text, QPalette::WindowText);
        // The focus rectangle surrounds the caption only, not the whole tab.
        if (Selected && Widget.hasFocus()) {
            QRect Focus(QPoint(0, 0),
                Option.fontMetrics.size(Qt::TextShowMnemonic, Option.text) + QSize(6, 2));
            Focus.moveCenter(TextArea.center());
            QStyleOptionFocusRect FocusOption;
            FocusOption.QStyleOption::operator=(Option);
            FocusOption.rect = Focus;
            Style->drawPrimitive(QStyle::PE_FrameFocusRect, &FocusOption, &Painter, &Widget);
        }
    }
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

void TPageControl::TabsChanged()
{
    // Each page, caption, size and font read from a stored form would lay the tabs out again,
    // measuring every caption each time; the layout is made once, when the reading is over.
    if (ComponentState().Contains(csLoading)) {
        FTabsWaiting = true;
        return;
    }
    FTabsWaiting = false;
    // Text sizes come from the font as Qt draws it; without a GUI application (a program
    // that only reads and writes forms) an estimate does.
    std::int32_t TextHeight = 13;
    std::vector<std::int32_t> Widths(FPages.size());
    if (HaveGuiApplication()) {
        const QFontMetrics Metrics(vcl_graphics::QFontOf(*Font()));
        TextHeight = Metrics.height();
        for (std::size_t I = 0; I < FPages.size(); ++I)
            Widths[I] = Metrics.size(Qt::TextShowMnemonic, QStringOf(FPages[I]->Caption())).width();
    } else
        for (std::size_t I = 0; I < FPages.size(); ++I)
            Widths[I] = static_cast<std::int32_t>(FPages[I]->Caption().size()) * 6;
    for (std::int32_t& W : Widths)
        W += 2 * TabPadding;
    FRowHeight = std::max(MinRowHeight, TextHeight + RowExtra);

    // Rows: as many tabs as fit, each row at least one; a single line when not MultiLine.
    const std::int32_t Room = Width() - 2 * StripMargin;
    std::vector<std::vector<std::size_t>> Rows;
    std::int32_t Used = 0;
    for (std::size_t I = 0; I < Widths.size(); ++I) {
        if (Rows.empty() || (FMultiLine && Used + Widths[I] > Room && !Rows.back().empty())) {
            Rows.emplace_back();
            Used = 0;
        }
        Rows.back().push_back(I);
        Used += Widths[I];
    }
    // Several rows are stretched to the whole width, as the classic tab control does.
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
    FRowCount = std::max(1, static_cast<int>(Rows.size()));

    // The row of the selected tab lies next to the page, the others above it in turn.
    const int Active = TabIndex();
    std::size_t SelectedRow = 0;
    for (std::size_t R = 0; R < Rows.size(); ++R)
        if (std::find(Rows[R].begin(), Rows[R].end(), static_cast<std::size_t>(Active))
            != Rows[R].end())
            SelectedRow = R;
    const std::int32_t FrameTop = StripMargin + FRowCount * FRowHeight;
    FTabRects.assign(FPages.size(), TRect {});
    for (std::size_t R = 0; R < Rows.size(); ++R) {
        const auto Place = static_cast<std::int32_t>((R + Rows.size() - SelectedRow) % Rows.size());
        const std::int32_t Top = FrameTop - (Place + 1) * FRowHeight;
        std::int32_t X = StripMargin;
        for (const std::size_t I : Rows[R]) {
            FTabRects[I] = Rect(X, Top, X + Widths[I], Top + FRowHeight);
            X += Widths[I];
        }
    }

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

namespace {
const TRegisteredClasses<TPageControl, TTabSheet> Registered;
} // namespace

} // namespace pendrax
