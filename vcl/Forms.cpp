// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Forms: top-level windows read from stored descriptions, closing, palettes.

#include "private/ControlImpl.h"
#include "private/QtBackend.h"
#include <pendrax/vcl/Forms.h>

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <functional>

namespace pendrax {

namespace {

// The platform's window frame: borders of 4 on each side and a caption bar of 19 above the
// client area. Width and Height of a form are the outer size, so the client area is smaller
// by this much whatever the desktop draws around the window.
constexpr std::int32_t FrameWidth = 8;
constexpr std::int32_t FrameHeight = 27;

bool HasWidgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ApplyIcon(const TCustomForm& Form)
{
    QWidget* W = ImplOf(Form)->Widget;
    if (!W) return;
    // The icon's stream data is a whole .ico file, which Qt's icon reader decodes.
    const std::vector<std::uint8_t> Data = Form.Icon()->SaveToData();
    QPixmap Picture;
    if (!Data.empty()) Picture.loadFromData(Data.data(), static_cast<uint>(Data.size()));
    W->setWindowIcon(Picture.isNull() ? QIcon() : QIcon(Picture));
}

} // namespace

const TTypeInfo TypeInfoPosition = EnumTypeInfo<poOwnerFormCenter>("TPosition",
    { "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
        "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter" });

const TTypeInfo TypeInfoCloseEvent { "TCloseEvent", TTypeKind::Method };

namespace {
const TTypeInfo TypeInfoDesignPixelsPerInch { "Integer", TTypeKind::Integer, MinDesignPixelsPerInch,
    MaxDesignPixelsPerInch };
} // namespace

// ---- TCustomForm ------------------------------------------------------------------------------

namespace {

// The client area's size, as designers store a form's size. Reading it sizes the window
// around it; Width and Height carry the same and are what is written.
TPropInfo ClientSizeProp(std::string Name, bool Width)
{
    TPropInfo P;
    P.Name = std::move(Name);
    P.Type = &TypeInfoControlSize;
    P.Get = [Width](const TPersistent& O) {
        const auto& Form = static_cast<const TCustomForm&>(O);
        TPropValue V;
        V.Ordinal = Width ? Form.ClientWidth() : Form.ClientHeight();
        return V;
    };
    P.Set = [Width](TPersistent& O, const TPropValue& V) {
        auto& Form = static_cast<TCustomForm&>(O);
        const auto Value = static_cast<std::int32_t>(std::max<std::int64_t>(V.Ordinal, 0));
        if (Width)
            Form.SetClientSize(Value, Form.ClientHeight());
        else
            Form.SetClientSize(Form.ClientWidth(), Value);
    };
    P.Stored = [](const TPersistent&) { return false; };
    return P;
}

} // namespace

TClassInfo& TCustomForm::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TCustomForm", &TWinControl::StaticClass());
        I.Publish({
            ControlProp("Caption"),
            ClientSizeProp("ClientHeight", false),
            ClientSizeProp("ClientWidth", true),
            ControlProp("Color"),
            ControlProp("Font"),
            ObjectProp<TCustomForm>("Icon", TIcon::StaticClass(), &TCustomForm::Icon),
            Prop<TCustomForm>("Position", TypeInfoPosition, &TCustomForm::Position,
                &TCustomForm::SetPosition, poDesigned),
            ControlProp("ShowHint"),
            ControlProp("OnClick"),
            EventProp("OnClose", TypeInfoCloseEvent, &TCustomForm::OnClose),
            EventProp("OnCreate", TypeInfoNotifyEvent, &TCustomForm::OnCreate),
            ControlProp("OnDblClick"),
            EventProp("OnDestroy", TypeInfoNotifyEvent, &TCustomForm::OnDestroy),
            ControlProp("OnMouseDown"),
            ControlProp("OnMouseMove"),
            ControlProp("OnMouseUp"),
            Prop<TCustomForm>("PixelsPerInch", TypeInfoDesignPixelsPerInch,
                &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch),
            Prop<TCustomForm>("TextHeight", TypeInfoInteger, &TCustomForm::TextHeight,
                &TCustomForm::SetTextHeight),
        });
        return I;
    }();
    return Info;
}

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner)
    , FIcon(std::make_unique<TIcon>())
{
    FImpl->TopLevel = true;
    FImpl->CloseRequest = [this] { Close(); };
    SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    FIcon->OnChange = TNotifyEvent([this](TObject*) { ApplyIcon(*this); });
    if (HasWidgetApplication()) CreateWidget();
}

TCustomForm::~TCustomForm()
{
    // Runs after a derived form's destructor: a handler may still use the form's components,
    // which are destroyed later, but nothing that the derived form kept by value.
    if (OnDestroy)
        GuardedCall(this, [this] {
            const TNotifyEvent Handler = OnDestroy;
            Handler(this);
        });
    FIcon->OnChange = nullptr;
}

namespace {

// A length designed at Design pixels per inch, on the screen.
std::int32_t ToScreen(std::int32_t Value, std::int32_t Design)
{
    return static_cast<std::int32_t>(
        std::llround(double(Value) * TCustomForm::ScreenPixelsPerInch / Design));
}

// Scales a control and what it holds: its bounds, and its font unless it takes its parent's
// (which then follows).
void ScaleControl(TControl& Control, std::int32_t Design)
{
    Control.SetBounds(ToScreen(Control.Left(), Design), ToScreen(Control.Top(), Design),
        ToScreen(Control.Width(), Design), ToScreen(Control.Height(), Design));
    if (!Control.ParentFont())
        Control.Font()->SetHeight(ToScreen(Control.Font()->Height(), Design));
    if (auto* Parent = dynamic_cast<TWinControl*>(&Control))
        for (int I = 0; I < Parent->ControlCount(); ++I)
            ScaleControl(*Parent->Controls(I), Design);
}

} // namespace

void TCustomForm::Loaded()
{
    TWinControl::Loaded();
    if (FDesignPixelsPerInch == ScreenPixelsPerInch) return;
    // The window keeps its place and frame; its client area, font and controls are scaled.
    const std::int32_t Design = FDesignPixelsPerInch;
    const std::int32_t NewClientWidth = ToScreen(ClientWidth(), Design);
    const std::int32_t NewClientHeight = ToScreen(ClientHeight(), Design);
    Font()->SetHeight(ToScreen(Font()->Height(), Design));
    for (int I = 0; I < ControlCount(); ++I)
        ScaleControl(*Controls(I), Design);
    SetClientSize(NewClientWidth, NewClientHeight);
    FDesignPixelsPerInch = ScreenPixelsPerInch;
}

void TCustomForm::InitFromDescription(std::string_view Text)
{
    ReadComponentRes(Text, *this);
    DoCreate();
}

void TCustomForm::DoCreate()
{
    GuardedCall(this, [this] {
        const TNotifyEvent Handler = OnCreate;
        Handler(this);
    });
}

TRect TCustomForm::ClientRect() const
{
    return Rect(0, 0, std::max(0, Width() - FrameWidth), std::max(0, Height() - FrameHeight));
}

void TCustomForm::SetClientSize(std::int32_t AWidth, std::int32_t AHeight)
{
    SetBounds(Left(), Top(), AWidth + FrameWidth, AHeight + FrameHeight);
}

bool TCustomForm::Active() const
{
    return FImpl->Widget && FImpl->Widget->isActiveWindow();
}

void TCustomForm::CreateWidget()
{
    FImpl->AttachWidget(std::make_unique<vcl_backend::TVclWidget>(FImpl.get(), Qt::Window));
    ApplyIcon(*this);
}

void TCustomForm::TextChanged()
{
    FImpl->ApplyCaption();
}

std::optional<TRect> TCustomForm::CentreArea() const
{
    // Over the main form, or over the form that owns this one; without it, on the screen.
    const TCustomForm* Over = nullptr;
    if (FPosition == poOwnerFormCenter) Over = dynamic_cast<const TCustomForm*>(Owner());
    if ((FPosition == poMainFormCenter || FPosition == poOwnerFormCenter) && !Over && Application)
        Over = Application->MainForm();
    if (Over && Over != this && Over->Visible())
        return Rect(
            Over->Left(), Over->Top(), Over->Left() + Over->Width(), Over->Top() + Over->Height());
    const QScreen* Screen = QGuiApplication::primaryScreen();
    if (!Screen) return std::nullopt;
    const QRect Area = FPosition == poDesktopCenter ? Screen->availableVirtualGeometry()
                                                    : Screen->availableGeometry();
    return Rect(Area.x(), Area.y(), Area.x() + Area.width(), Area.y() + Area.height());
}

void TCustomForm::Show()
{
    if (!HandleAllocated()) Handle();
    if (FPosition >= poScreenCenter && !Visible())
        if (const std::optional<TRect> Area = CentreArea())
            SetBounds(Area->Left + (Area->Width() - Width()) / 2,
                Area->Top + (Area->Height() - Height()) / 2, Width(), Height());
    SetVisible(true);
    QWidget* W = FImpl->Widget;
    // The offscreen platform keeps no stacking order (and says so on every raise).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) W->raise();
    W->activateWindow();
}

void TCustomForm::Close()
{
    TCloseAction Action = caHide;
    const TCloseEvent Handler = OnClose;
    Handler(this, Action);
    if (Action == caNone) return;
    if (Application && Application->MainForm() == this) {
        // Closing the main form ends the program's message loop.
        Application->Terminate();
        Hide();
        return;
    }
    switch (Action) {
    case caMinimize:
        if (FImpl->Widget) FImpl->Widget->showMinimized();
        break;
    case caFree:
        Hide();
        Release();
        break;
    default:
        Hide();
        break;
    }
}

void TCustomForm::Release()
{
    // By handle, so that a form destroyed in the meantime is not freed twice.
    const HWND Self = FImpl->Handle;
    QTimer::singleShot(0, QCoreApplication::instance(), [Self] {
        if (auto* Form = dynamic_cast<TCustomForm*>(FindControl(Self))) delete Form;
    });
}

LRESULT TCustomForm::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    if (Msg == WM_QUERYNEWPALETTE) return QueryNewPalette() ? 1 : 0;
    return TWinControl::Perform(Msg, WParam, LParam);
}

bool TCustomForm::QueryNewPalette()
{
    // Every visible control is asked for its palette. The screen shows true colour, so a
    // palette changes no colours on it and no control needs painting again.
    bool Any = false;
    const std::function<void(TWinControl&)> Ask = [&](TWinControl& Parent) {
        for (int I = 0; I < Parent.ControlCount(); ++I) {
            TControl* C = Parent.Controls(I);
            if (!C->Visible()) continue;
            if (C->GetPalette() != 0) Any = true;
            if (auto* WinControl = dynamic_cast<TWinControl*>(C)) Ask(*WinControl);
        }
    };
    Ask(*this);
    return Any;
}

// ---- TForm ------------------------------------------------------------------------------------

TClassInfo& TForm::StaticClass()
{
    static TClassInfo Info("TForm", &TCustomForm::StaticClass(), CreateComponent<TForm>);
    return Info;
}

TForm::TForm(TComponent* AOwner)
    : TCustomForm(AOwner)
{
}

namespace {
const TRegisteredClasses<TForm> Registered;
} // namespace

} // namespace pendrax
