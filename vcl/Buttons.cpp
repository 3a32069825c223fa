// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Push buttons, plain and with pictures. A TBitBtn is a QPushButton that draws the classic bevel
// through the style and lays out its glyph and caption itself, as the platform does: the two
// centred together, 4 pixels apart, the glyph's bottom-left colour transparent, the pressed content
// shifted by a pixel, a disabled caption etched.

#include "private/ClassicStyle.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/Forms.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <array>
#include <string_view>

namespace pendrax {

const TTypeInfo TypeInfoBitBtnKind = EnumTypeInfo<bkAll>("TBitBtnKind",
    { "bkCustom", "bkOK", "bkCancel", "bkHelp", "bkYes", "bkNo", "bkClose", "bkAbort", "bkRetry",
        "bkIgnore", "bkAll" });

const TTypeInfo TypeInfoButtonLayout = EnumTypeInfo<blGlyphBottom>(
    "TButtonLayout", { "blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom" });

namespace {

const TTypeInfo TypeInfoNumGlyphs {
    .Name = "TNumGlyphs", .Kind = TTypeKind::Integer, .MinValue = 1, .MaxValue = 4
};

// The captions a button of each kind shows while it has none of its own.
constexpr std::array<std::string_view, 11> KindCaptions { "", "OK", "Cancel", "Help", "Yes", "No",
    "Close", "Abort", "Retry", "Ignore", "All" };

// Space between glyph and caption.
constexpr int GlyphSpacing = 4;

// The standard close picture: a door standing open towards the viewer in front of a dark
// doorway, drawn without antialiasing on a transparent ground.
QImage MakeClosePicture()
{
    QImage Image(16, 16, QImage::Format_ARGB32);
    Image.fill(Qt::transparent);
    QPainter P(&Image);
    const QColor Shadow(0x80, 0x80, 0x80);
    const QColor Light(0xFF, 0xFF, 0xFF);
    // The doorway in its frame, lit from the top left.
    P.fillRect(QRect(7, 2, 7, 12), QColor(0x00, 0x00, 0x00));
    P.setPen(Shadow);
    P.drawLine(6, 1, 14, 1);
    P.drawLine(6, 1, 6, 14);
    P.setPen(Light);
    P.drawLine(15, 1, 15, 15);
    P.drawLine(7, 15, 15, 15);
    P.drawLine(14, 2, 14, 14);
    P.drawLine(7, 14, 14, 14);
    // The door on its hinges at the left jamb; its near edge looks taller.
    P.setPen(QColor(0x80, 0x80, 0x00));
    P.setBrush(QColor(0xFF, 0xFF, 0x00));
    const QPoint Door[] { { 6, 3 }, { 1, 0 }, { 1, 15 }, { 6, 12 } };
    P.drawPolygon(Door, 4);
    // The handle.
    P.fillRect(QRect(2, 7, 1, 2), QColor(0x00, 0x00, 0x00));
    return Image;
}

// The picture the platform shows for a disabled button without an image of its own: the
// glyph's dark parts embossed in the button's shadow colour over a highlight one pixel down
// and to the right; its light parts vanish into the face.
QImage MakeDisabledImage(const QImage& Glyph, const QPalette& Palette)
{
    QImage Out(Glyph.size() + QSize(1, 1), QImage::Format_ARGB32);
    Out.fill(Qt::transparent);
    const QRgb Highlight = Palette.color(QPalette::Light).rgb();
    const QRgb Shadow = Palette.color(QPalette::Dark).rgb();
    const auto Dark = [&](int X, int Y) {
        const QRgb P = Glyph.pixel(X, Y);
        return qAlpha(P) != 0 && qGray(P) < 0xC0;
    };
    for (int Y = 0; Y < Glyph.height(); ++Y)
        for (int X = 0; X < Glyph.width(); ++X)
            if (Dark(X, Y)) Out.setPixel(X + 1, Y + 1, Highlight);
    for (int Y = 0; Y < Glyph.height(); ++Y)
        for (int X = 0; X < Glyph.width(); ++X)
            if (Dark(X, Y)) Out.setPixel(X, Y, Shadow);
    return Out.copy(0, 0, Glyph.width(), Glyph.height());
}

// The push button behind a TBitBtn or a TButton. It keeps what it shows (caption, pictures,
// layout) and knows its control only to report clicks; the control clears Owner when it goes.
// A TButton's has no pictures: its caption is centred as a TBitBtn's without a glyph is.
class TBitBtnWidget final : public QPushButton {
public:
    explicit TBitBtnWidget(TWinControl* AOwner)
        : Owner(AOwner)
    {
        setStyle(vcl_backend::ClassicStyle());
    }

    TWinControl* Owner;
    QPixmap Up;
    QPixmap Disabled;
    QPixmap Down;
    TButtonLayout Layout = blGlyphLeft;

protected:
    // Enter presses the focused button, as Space does: a form is no dialog to Qt, so its
    // buttons would leave Enter alone.
    void keyPressEvent(QKeyEvent* Event) override
    {
        const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
        if (Enter && (Event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier
            && !Event->isAutoRepeat()) {
            Event->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        QStyleOptionButton Option;
        initStyleOption(&Option);
        style()->drawControl(QStyle::CE_PushButtonBevel, &Option, &Painter, this);

        QRect Content = rect().adjusted(2, 2, -2, -2);
        const bool Pressed = isDown() || isChecked();
        if (Pressed) Content.translate(1, 1);
        const QPixmap& Glyph = !isEnabled() ? Disabled : (Pressed && !Down.isNull() ? Down : Up);
        const QString Caption = text();
        const QSize TextSize
            = Caption.isEmpty() ? QSize(0, 0) : fontMetrics().size(Qt::TextShowMnemonic, Caption);
        const TFaceLayout Face
            = LayOut(Content, Glyph.isNull() ? QSize(0, 0) : Glyph.size(), TextSize);

        if (!Glyph.isNull()) Painter.drawPixmap(Face.GlyphAt, Glyph);
        if (!Caption.isEmpty()) DrawCaption(Painter, QRect(Face.TextAt, TextSize), Caption);
        if (hasFocus()) DrawFocus(Painter);
    }

private:
    struct TFaceLayout {
        QPoint GlyphAt;
        QPoint TextAt;
    };

    // Glyph and caption as one block, centred in Content, the glyph on the Layout side.
    TFaceLayout LayOut(const QRect& Content, QSize GlyphSize, QSize TextSize) const
    {
        const int Gap = GlyphSize.isEmpty() || TextSize.isEmpty() ? 0 : GlyphSpacing;
        const bool Across = Layout == blGlyphLeft || Layout == blGlyphRight;
        const QSize Block = Across ? QSize(GlyphSize.width() + Gap + TextSize.width(),
                                std::max(GlyphSize.height(), TextSize.height()))
                                   : QSize(std::max(GlyphSize.width(), TextSize.width()),
                                       GlyphSize.height() + Gap + TextSize.height());
        const QPoint Origin(Content.left() + (Content.width() - Block.width()) / 2,
            Content.top() + (Content.height() - Block.height()) / 2);
        // Where each part starts along the block, and how far it is centred across it.
        const auto AcrossCentre = [&](QSize Part) {
            return Across ? QPoint(0, (Block.height() - Part.height()) / 2)
                          : QPoint((Block.width() - Part.width()) / 2, 0);
        };
        const auto Along = [&](QSize Before) {
            return Across ? QPoint(Before.width() + Gap, 0) : QPoint(0, Before.height() + Gap);
        };
        const bool GlyphFirst = Layout == blGlyphLeft || Layout == blGlyphTop;
        TFaceLayout Face;
        Face.GlyphAt = Origin + AcrossCentre(GlyphSize) + (GlyphFirst ? QPoint() : Along(TextSize));
        Face.TextAt = Origin + AcrossCentre(TextSize) + (GlyphFirst ? Along(GlyphSize) : QPoint());
        return Face;
    }

    void DrawCaption(QPainter& Painter, const QRect& TextRect, const QString& Caption) const
    {
        constexpr int Flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        Painter.setFont(font());
        if (isEnabled()) {
            Painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
            Painter.drawText(TextRect, Flags, Caption);
        } else {
            // Etched: the highlight one pixel down and right, the shadow on top.
            Painter.setPen(palette().color(QPalette::Light));
            Painter.drawText(TextRect.translated(1, 1), Flags, Caption);
            Painter.setPen(palette().color(QPalette::Dark));
            Painter.drawText(TextRect, Flags, Caption);
        }
    }

    void DrawFocus(QPainter& Painter)
    {
        QStyleOptionFocusRect Focus;
        Focus.initFrom(this);
        Focus.rect = rect().adjusted(4, 4, -4, -4);
        Focus.backgroundColor = palette().color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, &Painter, this);
    }
};

// The rows both push buttons publish, in the order the platform's stored forms have them.
std::vector<TPropInfo> PushButtonRows()
{
    return { ControlProp("Caption"), ControlProp("Enabled"), ControlProp("Font"),
        ControlProp("ParentFont"), ControlProp("ParentShowHint"), ControlProp("ShowHint"),
        ControlProp("TabOrder"), ControlProp("TabStop", 1), ControlProp("Visible"),
        ControlProp("OnClick") };
}

TBitBtnWidget* WidgetOf(const TWinControl& Button)
{
    return dynamic_cast<TBitBtnWidget*>(ImplOf(Button)->Widget.data());
}

void ConnectClicks(TBitBtnWidget* W)
{
    QObject::connect(W, &QPushButton::clicked, W, [W] {
        if (TWinControl* Button = W->Owner) GuardedCall(Button, [Button] { Button->Click(); });
    });
}

} // namespace

TClassInfo& TBitBtn::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TBitBtn", &TWinControl::StaticClass(), CreateComponent<TBitBtn>);
        // The glyph and the button's own rows come after the events, as the platform's
        // stored forms have them.
        std::vector<TPropInfo> Rows = PushButtonRows();
        Rows.insert(Rows.end(),
            {
                ObjectProp<TBitBtn>(
                    "Glyph", TBitmap::StaticClass(), &TBitBtn::Glyph, &TBitBtn::IsGlyphStored),
                Prop<TBitBtn>(
                    "Kind", TypeInfoBitBtnKind, &TBitBtn::Kind, &TBitBtn::SetKind, bkCustom),
                Prop<TBitBtn>("Layout", TypeInfoButtonLayout, &TBitBtn::Layout, &TBitBtn::SetLayout,
                    blGlyphLeft),
                Prop<TBitBtn>("ModalResult", TypeInfoInteger, &TBitBtn::ModalResult,
                    &TBitBtn::SetModalResult, 0),
                Prop<TBitBtn>(
                    "NumGlyphs", TypeInfoNumGlyphs, &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs, 1),
            });
        I.Publish(std::move(Rows));
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TBitBtn> Registered;
}

TBitBtn::TBitBtn(TComponent* AOwner)
    : TWinControl(AOwner)
    , FGlyph(std::make_unique<TBitmap>())
{
    // The push button reports its own clicks (keyboard ones too).
    SetControlStyle(ControlStyle().Exclude(csClickEvents));
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
    FGlyph->OnChange = TNotifyEvent([this](TObject*) { GlyphChanged(); });
}

TBitBtn::~TBitBtn()
{
    FGlyph->OnChange = nullptr;
    if (TBitBtnWidget* W = WidgetOf(*this)) W->Owner = nullptr;
}

void TBitBtn::CreateWidget()
{
    auto Widget = std::make_unique<TBitBtnWidget>(this);
    TBitBtnWidget* W = Widget.get();
    Impl()->AttachWidget(std::move(Widget));
    ConnectClicks(W);
    UpdateWidget();
}

void TBitBtn::SetGlyph(TBitmap* Value)
{
    FGlyph->Assign(Value);
}

void TBitBtn::SetNumGlyphs(std::int32_t Value)
{
    Value = std::clamp<std::int32_t>(Value, 1, 4);
    if (Value == FNumGlyphs) return;
    FNumGlyphs = Value;
    UpdateWidget();
}

void TBitBtn::SetKind(TBitBtnKind Value)
{
    if (Value == FKind) return;
    FKind = Value;
    UpdateWidget();
}

void TBitBtn::SetLayout(TButtonLayout Value)
{
    if (Value == FLayout) return;
    FLayout = Value;
    UpdateWidget();
}

bool TBitBtn::IsGlyphStored() const
{
    // The kinds' pictures are never kept in Glyph, so whatever it holds is the button's own.
    return !FGlyph->Empty();
}

void TBitBtn::Click()
{
    // Found first: OnClick may free the button.
    TCustomForm* const Form = FKind == bkClose ? GetParentForm(this) : nullptr;
    TWinControl::Click();
    if (Form) Form->Close();
}

void TBitBtn::EnabledChanged()
{
    // The widget shows the disabled picture by itself; repaint it in its new state.
    Invalidate();
}

void TBitBtn::TextChanged()
{
    UpdateWidget();
}

void TBitBtn::GlyphChanged()
{
    UpdateWidget();
}

void TBitBtn::Loaded()
{
    TWinControl::Loaded();
    UpdateWidget();
}

void TBitBtn::UpdateWidget()
{
    TBitBtnWidget* W = WidgetOf(*this);
    if (!W) return;
    // A stored button's caption, glyph, number of glyphs, kind and layout come one by one, and
    // each would convert the glyph again; Loaded hands them over once.
    if (ComponentState().Contains(csLoading)) return;

    const std::string Shown = Caption().empty() && FKind < KindCaptions.size()
        ? std::string(KindCaptions[FKind])
        : Caption();
    W->setText(QString::fromStdString(Shown));
    W->Layout = FLayout;

    QImage Picture;
    int Count = 1;
    if (!FGlyph->Empty()) {
        // The bottom-left pixel of the whole picture names the transparent colour.
        Picture = vcl_graphics::BitmapImage(*FGlyph).convertToFormat(QImage::Format_ARGB32);
        const QRgb Transparent = Picture.pixel(0, Picture.height() - 1) & 0xFFFFFFu;
        for (int Y = 0; Y < Picture.height(); ++Y) {
            auto* Line = reinterpret_cast<QRgb*>(Picture.scanLine(Y));
            std::for_each(Line, Line + Picture.width(), [Transparent](QRgb& P) {
                if ((P & 0xFFFFFFu) == Transparent) P = 0;
            });
        }
        // NumGlyphs pictures side by side, when the width allows it.
        Count = Picture.width() >= FNumGlyphs ? FNumGlyphs : 1;
    } else if (FKind == bkClose)
        Picture = MakeClosePicture();

    if (Picture.isNull()) {
        W->Up = W->Disabled = W->Down = QPixmap();
    } else {
        const int Width = Picture.width() / Count;
        const auto Part
            = [&](int Index) { return Picture.copy(Index * Width, 0, Width, Picture.height()); };
        const QImage Up = Part(0);
        W->Up = QPixmap::fromImage(Up);
        W->Disabled
            = QPixmap::fromImage(Count >= 2 ? Part(1) : MakeDisabledImage(Up, W->palette()));
        W->Down = Count >= 3 ? QPixmap::fromImage(Part(2)) : QPixmap();
    }
    // The icon states carry the pictures for whoever asks the button what it shows.
    QIcon Icon;
    if (!W->Up.isNull()) {
        Icon.addPixmap(W->Up, QIcon::Normal);
        Icon.addPixmap(W->Disabled, QIcon::Disabled);
    }
    W->setIcon(Icon);
    W->setIconSize(W->Up.isNull() ? QSize() : W->Up.size());
    W->update();
}

// ---- TButton ----------------------------------------------------------------------------------

TClassInfo& TButton::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TButton", &TWinControl::StaticClass(), CreateComponent<TButton>);
        std::vector<TPropInfo> Rows = PushButtonRows();
        Rows.push_back(Prop<TButton>(
            "ModalResult", TypeInfoInteger, &TButton::ModalResult, &TButton::SetModalResult, 0));
        I.Publish(std::move(Rows));
        return I;
    }();
    return Info;
}

namespace {
const TRegisteredClasses<TButton> RegisteredButton;
}

TButton::TButton(TComponent* AOwner)
    : TWinControl(AOwner)
{
    SetControlStyle(ControlStyle().Exclude(csClickEvents));
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

TButton::~TButton()
{
    if (TBitBtnWidget* W = WidgetOf(*this)) W->Owner = nullptr;
}

void TButton::CreateWidget()
{
    auto Widget = std::make_unique<TBitBtnWidget>(this);
    TBitBtnWidget* W = Widget.get();
    Impl()->AttachWidget(std::move(Widget));
    ConnectClicks(W);
    W->setText(QString::fromStdString(Caption()));
}

void TButton::EnabledChanged()
{
    Invalidate();
}

void TButton::TextChanged()
{
    if (TBitBtnWidget* W = WidgetOf(*this)) W->setText(QString::fromStdString(Caption()));
}

} // namespace pendrax
