// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Forms: the window and its frame, showing and closing, palettes and posted messages, and a
// form read from, written to and read again from its stored description.

#include "ControlPixels.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>
#include <pendrax/vcl/Windows.h>

#include <QBuffer>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::WidgetOf;

namespace {

// ---- Test classes for stored forms ------------------------------------------------------------

// A panel-like windowed control whose client area lies inside a one-pixel frame.
class TTestPanel : public TWinControl {
    // Declares the StaticClass that is defined after the class. The other test classes with
    // published properties follow the same pattern.
    PENDRAX_CLASS(TTestPanel)
public:
    explicit TTestPanel(TComponent* AOwner)
        : TWinControl(AOwner)
    {
        // The descriptions below still store a width of 185 and a height of 41: bounds are written
        // even where they equal what the constructor sets.
        SetBounds(0, 0, 185, 41);
        SetColor(clBtnFace);
    }
    // Children are aligned within this rectangle. A panel of 129 x 121 leaves a client area of 127
    // x 119 at (1, 1), which are the bounds the description gives for Gauge2.
    TRect ClientRect() const override
    {
        const TRect R = TWinControl::ClientRect();
        return Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    }
};

// The information is built once, on first use, and keeps its address, so classes can be compared
// by pointer. The function given to it lets the reader create a panel from the class name in the
// text, owned by the form being read.
TClassInfo& TTestPanel::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TTestPanel", &TWinControl::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TTestPanel(Owner); });
        // The order of the rows is the order of the lines in a written description, so moving one
        // breaks the comparison with the stored text.
        I.Publish({ ControlProp("Align"), ControlProp("Caption"), ControlProp("Color"),
            ControlProp("Font"), ControlProp("ParentFont"), ControlProp("TabOrder") });
        return I;
    }();
    return Info;
}

enum TTestShape : std::uint8_t { tsCircle, tsSquare, tsStar };
// The names stand in the order of the enumeration, because a value is turned into its identifier
// by its ordinal.
const TTypeInfo TypeInfoTestShape { "TTestShape", TTypeKind::Enumeration, tsCircle, tsStar,
    { "tsCircle", "tsSquare", "tsStar" } };

// A graphic control with a property of each kind: integer, enumeration, colour, float, string,
// a font (with a set among its sub-properties), a pen sub-object and events.
class TTestGauge : public TGraphicControl {
    PENDRAX_CLASS(TTestGauge)
public:
    explicit TTestGauge(TComponent* AOwner)
        : TGraphicControl(AOwner)
        , FMarker(std::make_unique<TPen>())
    {
        SetBounds(0, 0, 64, 48);
    }
    std::int32_t Count() const { return FCount; }
    void SetCount(std::int32_t Value) { FCount = Value; }
    TTestShape Shape() const { return FShape; }
    void SetShape(TTestShape Value) { FShape = Value; }
    TColor FaceColor() const { return FFaceColor; }
    // Repaints because Paint uses the colour. The other setters leave the picture unchanged and so
    // do without.
    void SetFaceColor(TColor Value)
    {
        FFaceColor = Value;
        Invalidate();
    }
    double Ratio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    std::string Label() const { return FLabel; }
    void SetLabel(std::string Value) { FLabel = std::move(Value); }
    // The gauge keeps ownership and there is no setter: a description fills the pen in place
    // through lines such as Marker.Color.
    TPen* Marker() const { return FMarker.get(); }
    TNotifyEvent OnChange;
    int Paints = 0;

    // Fills the whole control with one colour, so a test can tell from a single pixel of the
    // screen whether the gauge was drawn, and Paints tells how often.
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush()->SetColor(FFaceColor);
        Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    }

private:
    // The starting values of count, shape and face colour have to match the defaults in the rows
    // below. A value equal to its default is not written, so a mismatch would change it on the
    // next read.
    std::int32_t FCount = 0;
    TTestShape FShape = tsCircle;
    TColor FFaceColor = clBtnFace;
    double FRatio = 0;
    std::string FLabel;
    std::unique_ptr<TPen> FMarker;
};

TClassInfo& TTestGauge::StaticClass()
{
    static TClassInfo Info = [] {
        using G = TTestGauge;
        TClassInfo I("TTestGauge", &TGraphicControl::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TTestGauge(Owner); });
        // The order here is again that of the stored lines. Ratio and Label name no default, and
        // the description has no line for them in Gauge2, which never sets them.
        I.Publish(
            { ControlProp("Align"), Prop<G>("Count", TypeInfoInteger, &G::Count, &G::SetCount, 0),
                Prop<G>("Shape", TypeInfoTestShape, &G::Shape, &G::SetShape, tsCircle),
                Prop<G>("FaceColor", TypeInfoColor, &G::FaceColor, &G::SetFaceColor, clBtnFace),
                Prop<G>("Ratio", TypeInfoDouble, &G::Ratio, &G::SetRatio),
                Prop<G>("Label", TypeInfoString, &G::Label, &G::SetLabel), ControlProp("Font"),
                ControlProp("ParentFont"), ObjectProp<G>("Marker", TPen::StaticClass(), &G::Marker),
                ControlProp("ShowHint"), ControlProp("ParentShowHint"), ControlProp("OnClick"),
                EventProp("OnChange", TypeInfoNotifyEvent, &G::OnChange) });
        return I;
    }();
    return Info;
}

class TTestForm : public TForm {
    PENDRAX_CLASS(TTestForm)
public:
    explicit TTestForm(TComponent* AOwner)
        : TForm(AOwner)
    {
    }

    // These pointers are null until the reader finds an object of the same name in the description
    // and fills them in. The form owns the objects as their component owner, so the pointers are
    // borrowed.
    TTestPanel* Panel1 = nullptr;
    TTestGauge* Gauge1 = nullptr;
    TTestGauge* Gauge2 = nullptr;
    TTestPanel* Box1 = nullptr;
    TTestPanel* Box2 = nullptr;
    TTimer* Timer1 = nullptr;

    void FormCreate(TObject* Sender)
    {
        // Counted before the possible exception, so a failing handler still shows that it was
        // called.
        ++Creates;
        EXPECT_EQ(Sender, this);
        if (FailCreate) throw EFOpenError("Cannot open file /nowhere/ReadMe.txt");
    }
    // Serves as both OnClick and OnChange of Gauge1. The list of senders shows which control fired
    // and how often.
    void GaugeClick(TObject* Sender) { Clicked.push_back(Sender); }
    void TimerTick(TObject*) { ++Ticks; }

    int Creates = 0;
    int Ticks = 0;
    bool FailCreate = false;
    std::vector<TObject*> Clicked;
};

TClassInfo& TTestForm::StaticClass()
{
    static TClassInfo Info = [] {
        using F = TTestForm;
        // No function to create the form is given, unlike for the controls: the tests construct it
        // themselves and then fill it from the text.
        TClassInfo I("TTestForm", &TForm::StaticClass());
        // The names must equal the object names in the description, as that is how the reader
        // finds the member to set.
        I.PublishFields({ Field<F>("Panel1", &F::Panel1), Field<F>("Gauge1", &F::Gauge1),
            Field<F>("Gauge2", &F::Gauge2), Field<F>("Box1", &F::Box1), Field<F>("Box2", &F::Box2),
            Field<F>("Timer1", &F::Timer1) });
        // An event line such as "OnClick = GaugeClick" is resolved through this list, and the
        // writer gets the name back from it.
        I.PublishMethods({ NotifyHandler<F>("FormCreate", &F::FormCreate),
            NotifyHandler<F>("GaugeClick", &F::GaugeClick),
            NotifyHandler<F>("TimerTick", &F::TimerTick) });
        return I;
    }();
    return Info;
}

// Written exactly as the form writer writes it.
const std::string Description = R"(object TestForm1: TTestForm
  Left = 288
  Top = 119
  Width = 574
  Height = 434
  Caption = 'Stored form'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TTestPanel
    Left = 28
    Top = 20
    Width = 129
    Height = 121
    Caption = 'Panel1'
    Color = clBtnFace
    TabOrder = 2
    object Gauge2: TTestGauge
      Left = 1
      Top = 1
      Width = 127
      Height = 119
      Align = alClient
      FaceColor = clBtnShadow
    end
  end
  object Gauge1: TTestGauge
    Left = 200
    Top = 8
    Width = 100
    Height = 90
    Cursor = crHandPoint
    Hint = 'Gauge|Shows the count'
    Count = -42
    Shape = tsStar
    FaceColor = 4227327
    Ratio = 0.25
    Label = 'It''s a gauge'
    Font.Charset = ANSI_CHARSET
    Font.Color = clYellow
    Font.Height = -13
    Font.Name = 'Arial Black'
    Font.Style = [fsBold, fsItalic]
    ParentFont = False
    Marker.Color = clRed
    Marker.Width = 3
    ShowHint = True
    ParentShowHint = False
    OnClick = GaugeClick
    OnChange = GaugeClick
  end
  object Box1: TTestPanel
    Left = 320
    Top = 200
    Width = 185
    Height = 41
    Color = clWindow
    TabOrder = 1
  end
  object Box2: TTestPanel
    Left = 320
    Top = 260
    Width = 185
    Height = 41
    Color = clBtnFace
    TabOrder = 0
  end
  object Timer1: TTimer
    Interval = 5
    OnTimer = TimerTick
  end
end
)";

// Run on the form as first read and again on one read from the written text, so a value lost by
// the writer shows up. A failed ASSERT leaves just this function, and the calling test goes on.
void ExpectDescribedForm(const TTestForm& Form)
{
    EXPECT_EQ(Form.Name(), "TestForm1");
    EXPECT_EQ(Form.BoundsRect(), Bounds(288, 119, 574, 434));
    // The frame takes 8 pixels of the width and 27 of the height: 574 - 8 = 566 and 434 - 27 =
    // 407.
    EXPECT_EQ(Form.ClientRect(), Rect(0, 0, 566, 407));
    EXPECT_EQ(Form.Caption(), "Stored form");
    EXPECT_EQ(Form.Font()->Color(), clBlack);
    ASSERT_NE(Form.Panel1, nullptr);
    ASSERT_NE(Form.Gauge1, nullptr);
    ASSERT_NE(Form.Gauge2, nullptr);
    ASSERT_NE(Form.Box1, nullptr);
    ASSERT_NE(Form.Box2, nullptr);
    ASSERT_NE(Form.Timer1, nullptr);

    EXPECT_EQ(Form.Panel1->Parent(), &Form);
    EXPECT_EQ(Form.Gauge2->Parent(), Form.Panel1);
    EXPECT_EQ(Form.Gauge2->BoundsRect(), Bounds(1, 1, 127, 119));
    EXPECT_EQ(Form.Gauge2->FaceColor(), clBtnShadow);
    // Tab orders as stored, although each was read before the siblings it refers to.
    EXPECT_EQ(Form.Panel1->TabOrder(), 2);
    EXPECT_EQ(Form.Box1->TabOrder(), 1);
    EXPECT_EQ(Form.Box2->TabOrder(), 0);

    const TTestGauge& G = *Form.Gauge1;
    EXPECT_EQ(G.Cursor(), crHandPoint);
    EXPECT_EQ(G.Hint(), "Gauge|Shows the count");
    EXPECT_EQ(G.Count(), -42);
    EXPECT_EQ(G.Shape(), tsStar);
    // Stored as the decimal 4227327, which is 0x4080FF. Red is the lowest byte: 0xFF = 255, then
    // 0x80 = 128 for green and 0x40 = 64 for blue.
    EXPECT_EQ(G.FaceColor(), RGB(255, 128, 64));
    EXPECT_DOUBLE_EQ(G.Ratio(), 0.25);
    // The apostrophe is doubled in the text, since a single one would end the string.
    EXPECT_EQ(G.Label(), "It's a gauge");
    EXPECT_EQ(G.Font()->Name(), "Arial Black");
    EXPECT_EQ(G.Font()->Style(), (TFontStyles { fsBold, fsItalic }));
    EXPECT_EQ(G.Font()->Charset(), ANSI_CHARSET);
    EXPECT_FALSE(G.ParentFont());
    EXPECT_EQ(G.Marker()->Color(), clRed);
    EXPECT_EQ(G.Marker()->Width(), 3);
    EXPECT_TRUE(G.ShowHint());
    EXPECT_FALSE(G.ParentShowHint());
    EXPECT_EQ(G.OnClick.Name(), "GaugeClick");
    EXPECT_EQ(G.OnChange.Name(), "GaugeClick");

    // The controls that store no font follow the form's.
    EXPECT_TRUE(Form.Panel1->ParentFont());
    // The colour passes through two levels: Gauge2 follows the panel, which follows the form.
    EXPECT_EQ(Form.Gauge2->Font()->Color(), clBlack);
    EXPECT_EQ(Form.Timer1->Interval(), 5u);
    EXPECT_EQ(Form.Timer1->OnTimer().Name(), "TimerTick");
}

// An .ico file made by Qt's icon writer: 16 x 16, one colour.
std::vector<std::uint8_t> IconFile(QColor Color)
{
    QImage Image(16, 16, QImage::Format_ARGB32);
    Image.fill(Color);
    QByteArray Bytes;
    // The buffer writes straight into Bytes, so Bytes has to outlive it.
    QBuffer Buffer(&Bytes);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "ICO");
    return std::vector<std::uint8_t>(Bytes.begin(), Bytes.end());
}

// A control that counts how often it is asked for its palette.
class TPaletteProbe : public TGraphicControl {
public:
    TPaletteProbe(TComponent* AOwner, HPALETTE APalette)
        : TGraphicControl(AOwner)
        , FPalette(APalette)
    {
    }
    // Returns the handle given at construction, where 0 stands for having no palette. Counting the
    // calls lets a test see who was asked, not just what the form answered.
    HPALETTE GetPalette() override
    {
        ++Asked;
        return FPalette;
    }
    int Asked = 0;

private:
    HPALETTE FPalette;
};

} // namespace

// ---- The window -------------------------------------------------------------------------------

TEST(Forms, ClientAreaIsTheOuterSizeLessThePlatformsFrame)
{
    TForm Form(nullptr);
    Form.SetBounds(288, 119, 574, 434);
    EXPECT_EQ(Form.ClientWidth(), 566);
    EXPECT_EQ(Form.ClientHeight(), 407);
    EXPECT_EQ(Form.ClientRect(), Rect(0, 0, 566, 407));
    QWidget* W = WidgetOf(Form);
    ASSERT_NE(W, nullptr);
    EXPECT_TRUE(W->isWindow());
    // A Qt widget's size does not include the window frame, so the widget gets the client size
    // while Width and Height of the form give the outer one.
    EXPECT_EQ(W->size(), QSize(566, 407));
    EXPECT_EQ(W->pos(), QPoint(288, 119));
    Form.SetClientSize(300, 200);
    // The same frame added the other way round: 300 + 8 and 200 + 27.
    EXPECT_EQ(Form.Width(), 308);
    EXPECT_EQ(Form.Height(), 227);
    EXPECT_EQ(W->size(), QSize(300, 200));
}

TEST(Forms, NewFormHasThePlatformsDefaults)
{
    TForm Form(nullptr);
    EXPECT_FALSE(Form.Visible());
    EXPECT_EQ(Form.Color(), clBtnFace);
    EXPECT_FALSE(Form.ParentFont());
    EXPECT_EQ(Form.Position(), poDesigned);
    EXPECT_EQ(Form.PixelsPerInch(), 96);
    EXPECT_EQ(Form.TextHeight(), 13);
    EXPECT_TRUE(Form.Icon()->Empty());
    EXPECT_FALSE(WidgetOf(Form)->isVisible());
    for (const TPropInfo* Row : TCustomForm::StaticClass().Properties()) {
        // Rows without a default are stored in any case and have nothing to compare. For the
        // others the constructor must agree with the default, or a value left out on writing would
        // come back different.
        if (Row->Default) {
            EXPECT_EQ(Row->Get(Form).Ordinal, *Row->Default) << Row->Name;
        }
    }
}

TEST(Forms, CaptionIsTheWindowTitleAndIconTheWindowIcon)
{
    TForm Form(nullptr);
    Form.SetCaption("Pendrax demonstration 1.00");
    EXPECT_EQ(WidgetOf(Form)->windowTitle(), "Pendrax demonstration 1.00");
    EXPECT_TRUE(WidgetOf(Form)->windowIcon().isNull());
    const std::vector<std::uint8_t> Ico = IconFile(Qt::blue);
    ASSERT_FALSE(Ico.empty());
    // Loading into the form's icon object is enough: the window follows without the icon being
    // assigned again.
    Form.Icon()->LoadFromData(Ico);
    const QImage Shown = WidgetOf(Form)->windowIcon().pixmap(16, 16).toImage();
    ASSERT_FALSE(Shown.isNull());
    EXPECT_EQ(QColor(Shown.pixel(8, 8)), QColor(Qt::blue));
}

TEST(Forms, ShowMakesTheFormTheActiveWindow)
{
    TForm Form(nullptr);
    Form.SetBounds(10, 10, 200, 150);
    EXPECT_FALSE(Form.Showing());
    Form.Show();
    // The window becomes active through an event, so the queue has to run before Active can be
    // checked.
    Application->ProcessMessages();
    EXPECT_TRUE(Form.Visible());
    EXPECT_TRUE(Form.Showing());
    EXPECT_TRUE(Form.Active());
    EXPECT_TRUE(WidgetOf(Form)->isVisible());
    Form.Hide();
    EXPECT_FALSE(Form.Showing());
}

// The handler is offered caHide and may replace it. A minimised form still counts as visible, and
// a freed one is hidden at once but destroyed later by the message loop.
TEST(Forms, CloseDoesWhatOnCloseDecides)
{
    struct TCase {
        TCloseAction Action;
        bool VisibleAfter;
        bool Alive;
    };
    const std::vector<TCase> Cases {
        { caHide, false, true },
        { caNone, true, true },
        { caMinimize, true, true },
        { caFree, false, false },
    };
    for (const TCase& Case : Cases) {
        // Owned by the application, so the count at the end shows whether a form was left behind.
        auto* Form = new TForm(Application);
        int Destroyed = 0;
        Form->OnDestroy = TNotifyEvent([&](TObject*) { ++Destroyed; });
        Form->OnClose = TCloseEvent([&](TObject* Sender, TCloseAction& Action) {
            EXPECT_EQ(Sender, Form);
            EXPECT_EQ(Action, caHide);
            Action = Case.Action;
        });
        // Turns null when the widget is deleted, so it can be asked about safely after caFree,
        // when Form itself must not be used.
        const QPointer<QWidget> W = WidgetOf(*Form);
        Form->Show();
        Application->ProcessMessages();
        Form->Close();
        // The widget still exists here even after caFree, since the loop has not run yet.
        EXPECT_EQ(W->isVisible(), Case.VisibleAfter) << int(Case.Action);
        if (Case.Action == caMinimize) {
            EXPECT_TRUE(W->isMinimized());
        }
        // A freed form goes once the loop has delivered what it is doing.
        EXPECT_EQ(Destroyed, 0);
        Application->ProcessMessages();
        EXPECT_EQ(Destroyed, Case.Alive ? 0 : 1) << int(Case.Action);
        EXPECT_EQ(W.isNull(), !Case.Alive);
        // With caFree the loop has already deleted the form, and a second delete would free it
        // twice.
        if (Case.Alive) delete Form;
    }
    EXPECT_EQ(Application->ComponentCount(), 0);
}

// Closing the window from the outside asks OnClose in the same way as Close() does, and the answer
// decides whether the window goes.
TEST(Forms, WindowCloseCommandGoesThroughClose)
{
    TForm Form(nullptr);
    TCloseAction Answer = caNone;
    int Asked = 0;
    Form.OnClose = TCloseEvent([&](TObject*, TCloseAction& Action) {
        ++Asked;
        Action = Answer;
    });
    Form.Show();
    Application->ProcessMessages();
    WidgetOf(Form)->close();
    EXPECT_EQ(Asked, 1);
    EXPECT_TRUE(Form.Visible());
    EXPECT_TRUE(WidgetOf(Form)->isVisible());

    // An exception in OnClose is reported and the window stays.
    {
        // The exception must not travel through Qt's event handling. It is collected here, and the
        // form treats the close as refused.
        test::TScopedExceptionCatcher Catcher;
        Form.OnClose = TCloseEvent([](TObject*, TCloseAction&) { throw EInvalidOperation("No"); });
        WidgetOf(Form)->close();
        EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { "No" });
        EXPECT_TRUE(Form.Visible());
    }

    Form.OnClose = TCloseEvent([&](TObject*, TCloseAction& Action) { Action = caHide; });
    WidgetOf(Form)->close();
    EXPECT_FALSE(Form.Visible());
    EXPECT_FALSE(WidgetOf(Form)->isVisible());
}

TEST(Forms, DestroyFiresOnDestroy)
{
    int Destroyed = 0;
    {
        TForm Form(nullptr);
        Form.OnDestroy = TNotifyEvent([&](TObject* Sender) {
            // Compares addresses and nothing more, as the form is already being destroyed.
            EXPECT_EQ(Sender, &Form);
            ++Destroyed;
        });
    }
    EXPECT_EQ(Destroyed, 1);
}

// ---- Palettes and posted messages -------------------------------------------------------------

TEST(Forms, QueryNewPaletteAsksTheVisibleControls)
{
    TForm Form(nullptr);
    auto* Box = new TWinControl(&Form);
    Box->SetParent(&Form);
    auto* Plain = new TPaletteProbe(&Form, 0);
    Plain->SetParent(&Form);
    auto* Nested = new TPaletteProbe(&Form, 0);
    Nested->SetParent(Box);
    // Has a palette, so asking it would give 1 instead of 0. Its count shows as well that a hidden
    // control is passed over.
    auto* Hidden = new TPaletteProbe(&Form, 77);
    Hidden->SetParent(Box);
    Hidden->Hide();

    EXPECT_EQ(Form.Perform(WM_QUERYNEWPALETTE, 0, 0), 0);
    EXPECT_EQ(Plain->Asked, 1);
    EXPECT_EQ(Nested->Asked, 1);
    EXPECT_EQ(Hidden->Asked, 0);

    auto* Pictured = new TPaletteProbe(&Form, 42);
    Pictured->SetParent(Box);
    // Pictured lies inside Box, so the search goes down into windowed controls. A single control
    // with a palette is enough for the answer 1.
    EXPECT_EQ(Form.Perform(WM_QUERYNEWPALETTE, 0, 0), 1);
    EXPECT_EQ(Pictured->Asked, 1);
    // Other messages are not for the form to answer.
    EXPECT_EQ(Form.Perform(WM_PALETTECHANGED, 0, 0), 0);
    EXPECT_EQ(Pictured->Asked, 1);
}

TEST(Forms, PostedMessageIsDeliveredByTheLoop)
{
    TForm Form(nullptr);
    auto* Probe = new TPaletteProbe(&Form, 5);
    Probe->SetParent(&Form);
    ASSERT_TRUE(PostMessage(Form.Handle(), WM_QUERYNEWPALETTE, 0, 0));
    // Posting just queues the message: the control is asked when the loop runs, and a second run
    // does not deliver it again.
    EXPECT_EQ(Probe->Asked, 0);
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Asked, 1);
    Application->ProcessMessages();
    EXPECT_EQ(Probe->Asked, 1);
}

TEST(Forms, PostedMessageToAWindowThatIsGoneIsDropped)
{
    auto Form = std::make_unique<TForm>(nullptr);
    // Kept as a plain value after the form is gone. It has to be taken first, as there is no form
    // to ask later.
    const HWND Handle = Form->Handle();
    ASSERT_TRUE(PostMessage(Handle, WM_QUERYNEWPALETTE, 0, 0));
    Form.reset();
    // The message is still queued for a window that no longer exists, so the loop has to drop it
    // without reaching the destroyed form.
    Application->ProcessMessages();
    EXPECT_FALSE(PostMessage(Handle, WM_QUERYNEWPALETTE, 0, 0));
    EXPECT_FALSE(PostMessage(nullptr, WM_QUERYNEWPALETTE, 0, 0));
}

TEST(Forms, ExceptionFromAPostedMessageIsReported)
{
    struct TFailingForm : TForm {
        using TForm::TForm;
        LRESULT Perform(UINT Msg, WPARAM, LPARAM) override
        {
            // The number appears in decimal, so the 0x400 posted below is reported as 1024.
            throw EInvalidOperation("Message " + std::to_string(Msg) + " failed");
        }
    };
    test::TScopedExceptionCatcher Catcher;
    TFailingForm Form(nullptr);
    ASSERT_TRUE(PostMessage(Form.Handle(), 0x400, 1, 2));
    Application->ProcessMessages();
    EXPECT_EQ(Catcher.Messages(), std::vector<std::string> { "Message 1024 failed" });
    // The form that received the message is named as the sender, so a handler can tell where the
    // exception came from.
    EXPECT_EQ(Catcher.Senders(), std::vector<TObject*> { &Form });
}

// ---- Stored forms -----------------------------------------------------------------------------

TEST(StoredForms, FormsPublishWhatTheirDescriptionsStore)
{
    EXPECT_EQ(FindClass("TForm"), &TForm::StaticClass());
    std::vector<std::string> Names;
    for (const TPropInfo* Row : TForm::StaticClass().Properties())
        Names.push_back(Row->Name);
    // Looks for the names in any order and allows others besides them.
    for (const char* Name :
        { "Left", "Top", "Width", "Height", "Caption", "Color", "Font", "Icon", "PixelsPerInch",
            "TextHeight", "Position", "OnCreate", "OnDestroy", "OnClose", "OnClick" })
        EXPECT_NE(std::find(Names.begin(), Names.end(), Name), Names.end()) << Name;
    EXPECT_EQ(TForm::StaticClass().FindProperty("Position")->Default, poDesigned);
    EXPECT_EQ(TypeInfoPosition.Names[poScreenCenter], "poScreenCenter");
    EXPECT_EQ(TypeInfoCloseEvent.Kind, TTypeKind::Method);
}

TEST(StoredForms, ReadShowWriteAndReadAgain)
{
    auto Form = std::make_unique<TTestForm>(nullptr);
    // Reads the text into the existing form, creates the controls in it and then calls OnCreate,
    // once.
    Form->InitFromDescription(Description);
    EXPECT_EQ(Form->Creates, 1);
    ExpectDescribedForm(*Form);

    // Every control has its widget, and the form shows on the offscreen screen.
    EXPECT_TRUE(Form->Panel1->HandleAllocated());
    ASSERT_NE(WidgetOf(*Form->Gauge2), nullptr);
    EXPECT_EQ(WidgetOf(*Form->Gauge2)->geometry(), QRect(1, 1, 127, 119));
    // The part of the hint before the bar is the tool tip. The longer part after it stays in Hint.
    EXPECT_EQ(WidgetOf(*Form->Gauge1)->toolTip(), "Gauge");
    Form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(Form->Active());
    EXPECT_GE(Form->Gauge1->Paints, 1);
    QWidget* W = WidgetOf(*Form);
    const QImage Screen = W->screen()->grabWindow(W->winId()).toImage();
    // The point (250, 50) lies in Gauge1, which covers 200 to 299 across and 8 to 97 down. The
    // next one, (90, 80), lies in Gauge2, which fills the panel. The colours are read from the
    // screen, so they also prove that nested controls are drawn.
    EXPECT_EQ(vcl_graphics::QRgbToColor(Screen.pixel(250, 50)), RGB(255, 128, 64));
    EXPECT_EQ(vcl_graphics::QRgbToColor(Screen.pixel(90, 80)), ColorToRGB(clBtnShadow));

    // Handlers are bound to the form's methods.
    Form->Gauge1->Click();
    // One entry: the click fired OnClick, and OnChange, bound to the same method, stayed quiet.
    EXPECT_EQ(Form->Clicked, std::vector<TObject*> { Form->Gauge1 });
    EXPECT_TRUE(Form->Timer1->Running());

    const std::string Written = WriteComponentRes(*Form);
    // Equal character for character, so the order of the lines, the indentation and the properties
    // left out are all part of what is tested.
    EXPECT_EQ(Written, Description);

    auto Again = std::make_unique<TTestForm>(nullptr);
    Again->InitFromDescription(Written);
    ExpectDescribedForm(*Again);
    EXPECT_EQ(WriteComponentRes(*Again), Description);
}

TEST(StoredForms, ChangesShowInTheWrittenDescription)
{
    auto Form = std::make_unique<TTestForm>(nullptr);
    Form->InitFromDescription(Description);
    // Going back to the parent's font drops the gauge's own, so its Font lines vanish from the
    // text. After the second read it has the form's new height of -16.
    Form->Gauge1->SetParentFont(true);
    Form->Gauge1->SetParentShowHint(true);
    // Moving the panel to the front pushes the others back by one: Box2 goes from 0 to 1 and Box1
    // from 1 to 2.
    Form->Panel1->SetTabOrder(0);
    Form->Font()->SetHeight(-16);
    const std::string Written = WriteComponentRes(*Form);
    EXPECT_EQ(Written.find("Font.Name = 'Arial Black'"), std::string::npos);
    // True is the default again, so the line is left out altogether rather than written as True.
    EXPECT_EQ(Written.find("ParentShowHint"), std::string::npos);
    EXPECT_NE(Written.find("  Font.Height = -16\n"), std::string::npos);
    EXPECT_NE(Written.find("    Caption = 'Panel1'\n    Color = clBtnFace\n    TabOrder = 0\n"),
        std::string::npos);
    auto Again = std::make_unique<TTestForm>(nullptr);
    Again->InitFromDescription(Written);
    EXPECT_EQ(Again->Gauge1->Font()->Height(), -16);
    EXPECT_EQ(Again->Panel1->TabOrder(), 0);
    EXPECT_EQ(Again->Box2->TabOrder(), 1);
    EXPECT_EQ(WriteComponentRes(*Again), Written);
}

TEST(StoredForms, ExceptionInOnCreateIsReportedAndTheFormStays)
{
    // Stands in for the message box, so the error is recorded and the test does not wait for a
    // user.
    test::TScopedMessageBoxes Boxes;
    auto Form = std::make_unique<TTestForm>(nullptr);
    Form->FailCreate = true;
    Form->InitFromDescription(Description);
    EXPECT_EQ(Form->Creates, 1);
    ASSERT_EQ(Boxes.Calls().size(), 1u);
    // The exception's message has no full stop at its end, and the box adds one.
    EXPECT_EQ(Boxes.Calls()[0].Text, "Cannot open file /nowhere/ReadMe.txt.");
    EXPECT_EQ(Boxes.Calls()[0].Caption, Application->Title());
    EXPECT_EQ(Boxes.Calls()[0].Flags, MB_OK | MB_ICONERROR);
    // The handler runs after the whole text has been read, so its failure costs none of the
    // controls or values.
    ExpectDescribedForm(*Form);
    Form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(Form->Showing());
}

// The panel already exists when the unknown alignment is met, so the reader has to free it again.
// OnCreate is not called for a form that could not be read.
TEST(StoredForms, BadDescriptionRaisesAndLeavesNothingBehind)
{
    auto Form = std::make_unique<TTestForm>(nullptr);
    const std::string Bad = "object TestForm1: TTestForm\n  object Panel1: TTestPanel\n"
                            "    Align = alSideways\n  end\nend\n";
    EXPECT_THROW(Form->InitFromDescription(Bad), EReadError);
    EXPECT_EQ(Form->Creates, 0);
    EXPECT_EQ(Form->ControlCount(), 0);
    EXPECT_EQ(Form->ComponentCount(), 0);
}

TEST(StoredForms, PlainFormIsCreatedFromTheRegistry)
{
    TComponent Owner(nullptr);
    // The class is found by its name in the registry, and the new form belongs to the owner passed
    // in, which also frees it.
    TComponent* Read
        = ReadComponent("object Plain1: TForm\n  Width = 300\n  Caption = 'Plain'\nend\n", &Owner);
    auto* Form = dynamic_cast<TForm*>(Read);
    ASSERT_NE(Form, nullptr);
    EXPECT_EQ(Form->Owner(), &Owner);
    EXPECT_EQ(Form->Caption(), "Plain");
    EXPECT_EQ(Form->Width(), 300);
    EXPECT_EQ(Form->ClientWidth(), 292);
    EXPECT_THROW(
        ReadComponent("object Plain2: TForm\n  ClientWide = 1\nend\n", &Owner), EReadError);
    // The first form alone: the second was created before its unknown property was met and had to
    // be freed again.
    EXPECT_EQ(Owner.ComponentCount(), 1);
}

// A form designed at another resolution comes out scaled to the screen's 96 pixels per inch:
// its client area, its font, and its controls' bounds and fonts (a control with its parent's
// font follows the parent).
TEST(StoredForms, FormDesignedAtAnotherResolutionIsScaledToTheScreen)
{
    struct TCase {
        int DesignPixelsPerInch;
        int ClientWidth, ClientHeight, FormFont, PanelLeft, PanelTop, PanelWidth, PanelHeight,
            PanelFont, LabelLeft;
    };
    // Sizes are multiplied by 96 and divided by the design resolution. The client area is 488 - 8
    // = 480 by 387 - 27 = 360, and at 120 it becomes 384 by 288. At 192 the font height of -7.5 is
    // rounded away from zero to -8.
    const TCase Cases[] = {
        { 96, 480, 360, -15, 120, 60, 240, 120, -20, 10 },
        { 120, 384, 288, -12, 96, 48, 192, 96, -16, 8 },
        { 192, 240, 180, -8, 60, 30, 120, 60, -10, 5 },
        { 48, 960, 720, -30, 240, 120, 480, 240, -40, 20 },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.DesignPixelsPerInch);
        TComponent Owner(nullptr);
        const std::string Text = "object Scaled: TForm\n"
                                 "  Width = 488\n  Height = 387\n  Font.Height = -15\n"
                                 "  PixelsPerInch = "
            + std::to_string(C.DesignPixelsPerInch)
            + "\n"
              "  object Panel1: TPanel\n"
              "    Left = 120\n    Top = 60\n    Width = 240\n    Height = 120\n"
              "    Font.Height = -20\n    ParentFont = False\n"
              "    object Label1: TLabel\n      Left = 10\n      Top = 10\n    end\n"
              "  end\n"
              "end\n";
        auto* Form = dynamic_cast<TForm*>(ReadComponent(Text, &Owner));
        ASSERT_NE(Form, nullptr);
        auto* Panel = dynamic_cast<TPanel*>(Form->FindComponent("Panel1"));
        auto* Label = dynamic_cast<TLabel*>(Form->FindComponent("Label1"));
        ASSERT_TRUE(Panel && Label);
        EXPECT_EQ(Form->ClientWidth(), C.ClientWidth);
        EXPECT_EQ(Form->ClientHeight(), C.ClientHeight);
        EXPECT_EQ(Form->Font()->Height(), C.FormFont);
        EXPECT_EQ(Panel->BoundsRect(),
            Rect(C.PanelLeft, C.PanelTop, C.PanelLeft + C.PanelWidth, C.PanelTop + C.PanelHeight));
        EXPECT_EQ(Panel->Font()->Height(), C.PanelFont);
        EXPECT_EQ(Label->Left(), C.LabelLeft);
        // The label has no font of its own and so takes the panel's scaled one. Scaling it
        // separately would shrink or enlarge it twice.
        EXPECT_EQ(Label->Font()->Height(), C.PanelFont);
        EXPECT_EQ(Form->PixelsPerInch(), 96); // as the form is now, and as it is written back
    }
}

TEST(StoredForms, ResolutionOutsideTheLimitsIsRefusedWhereItIsWritten)
{
    // 23 and 385 lie just outside the limits of 24 and 384, and the zero would otherwise end up as
    // a divisor when the form is scaled.
    for (const char* Value : { "0", "-96", "23", "385", "100000" }) {
        TComponent Owner(nullptr);
        const std::string Text
            = std::string("object Scaled: TForm\n  PixelsPerInch = ") + Value + "\nend\n";
        try {
            ReadComponent(Text, &Owner);
            ADD_FAILURE() << Value << " was accepted";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(),
                std::string("Line 2, column 19: Scaled: Value ") + Value
                    + " out of range for property PixelsPerInch (24..384)");
        }
        // The form was created before the bad line was read and must not stay with the owner.
        EXPECT_EQ(Owner.ComponentCount(), 0);
    }
}

// ---- What real designers store --------------------------------------------------------------

namespace {

// Two digits for each byte, with a leading zero where needed, so that 10 becomes "0A". A single
// digit would shift the bytes after it when the text is read back.
std::string HexOf(const std::vector<std::uint8_t>& Bytes)
{
    std::string Out;
    for (const std::uint8_t B : Bytes)
        Out += Format("%02X", B);
    return Out;
}

} // namespace

TEST(StoredForms, CommonIdentifiersDesignPositionsAndTheFreeDesignersIcon)
{
    // The free designer stores Icon.Data with the icon's size before it, in four bytes.
    std::vector<std::uint8_t> Icon = IconFile(Qt::red);
    // Taken before the insertion, so the four bytes of the size do not count themselves. They go
    // in with the lowest byte first: a size of 0x0102 would be stored as 02 01 00 00.
    const auto Size = static_cast<std::uint32_t>(Icon.size());
    Icon.insert(Icon.begin(),
        { std::uint8_t(Size), std::uint8_t(Size >> 8), std::uint8_t(Size >> 16),
            std::uint8_t(Size >> 24) });
    const std::string Text = "object Form1: TForm\n"
                             "  Color = clMoneyGreen\n"
                             "  Icon.Data = {"
        + HexOf(Icon)
        + "}\n"
          "  Position = poOwnerFormCenter\n"
          "  object Panel1: TPanel\n"
          "    Color = clSkyBlue\n"
          "    Font.Color = clMedGray\n"
          "  end\n"
          "  object Panel2: TPanel\n"
          "    Color = clCream\n"
          "  end\n"
          "  object Timer1: TTimer\n"
          "    Left = 300\n"
          "    Top = 8\n"
          "  end\n"
          "  object ColorDialog1: TColorDialog\n"
          "    Left = 332\n"
          "    Top = 8\n"
          "  end\n"
          "  object FontDialog1: TFontDialog\n"
          "    Top = -40\n"
          "  end\n"
          "end\n";
    TForm Form(nullptr);
    ReadComponentRes(Text, Form);
    EXPECT_EQ(Form.Color(), 0xC0DCC0);
    EXPECT_EQ(Form.Position(), poOwnerFormCenter);
    // The right width shows that the size in front was recognised and skipped.
    EXPECT_EQ(Form.Icon()->Width(), 16);
    const auto* Panel1 = static_cast<TPanel*>(Form.FindComponent("Panel1"));
    EXPECT_EQ(Panel1->Color(), 0xF0CAA6);
    EXPECT_EQ(Panel1->Font()->Color(), 0xA4A0A0);
    EXPECT_EQ(static_cast<TPanel*>(Form.FindComponent("Panel2"))->Color(), 0xF0FBFF);
    // A timer or dialog has no place on the form, so its stored Left and Top are kept apart as
    // design positions for the sake of writing them back.
    EXPECT_EQ(Form.FindComponent("Timer1")->DesignInfo().Left, 300);
    EXPECT_EQ(Form.FindComponent("ColorDialog1")->DesignInfo().Top, 8);
    // FontDialog1 stores no Left. That differs from a Left of 0, because a value nobody stored
    // must not appear in the written text.
    EXPECT_EQ(Form.FindComponent("FontDialog1")->DesignInfo().Left, std::nullopt);
    EXPECT_EQ(Form.FindComponent("FontDialog1")->DesignInfo().Top, -40);

    const std::string Written = WriteComponentRes(Form);
    // Several entries span more than one line on purpose: they fix the order and show that the
    // position comes last in its object, directly before the end.
    for (const char* Line : { "  Color = clMoneyGreen\n", "  Position = poOwnerFormCenter\n",
             "    Color = clSkyBlue\n", "    Font.Color = clMedGray\n", "    Color = clCream\n",
             "  object Timer1: TTimer\n    Left = 300\n    Top = 8\n  end\n",
             // After the dialogs' own properties.
             "    Left = 332\n    Top = 8\n  end\n  object FontDialog1: TFontDialog\n",
             "    Top = -40\n  end\nend\n" })
        EXPECT_NE(Written.find(Line), std::string::npos) << Line << Written;
    TForm Again(nullptr);
    ReadComponentRes(Written, Again);
    // Compared with the first written text and not with the original, whose icon data had the size
    // in front.
    EXPECT_EQ(WriteComponentRes(Again), Written);
    EXPECT_EQ(Again.Icon()->Width(), 16) << "written without the size, read back the same";
}

TEST(StoredForms, CentringPositionsCentreOverTheirForm)
{
    TForm Main(nullptr);
    Main.SetBounds(100, 50, 400, 300);
    Main.Show();
    // Owned by Main although it is a local variable. It is destroyed first and leaves its owner
    // then; declared the other way round, Main would try to delete an object that lives on the
    // stack.
    TForm Owned(&Main);
    Owned.SetBounds(0, 0, 200, 100);
    Owned.SetPosition(poOwnerFormCenter);
    Owned.Show();
    // The position is worked out when the form is shown: 100 + (400 - 200) / 2 = 200 across and 50
    // + (300 - 100) / 2 = 150 down.
    EXPECT_EQ(Owned.Left(), 200);
    EXPECT_EQ(Owned.Top(), 150);
    // Without an owning form, the main form; without one, the screen as poScreenCenter.
    TForm Alone(nullptr);
    Alone.SetBounds(0, 0, 200, 100);
    Alone.SetPosition(poDesktopCenter);
    TForm Screen(nullptr);
    Screen.SetBounds(0, 0, 200, 100);
    Screen.SetPosition(poScreenCenter);
    Alone.Show();
    Screen.Show();
    // Compared with a form of the same size centred on the screen, so the test does not depend on
    // how large the screen is.
    EXPECT_EQ(Alone.Left(), Screen.Left());
    EXPECT_EQ(Alone.Top(), Screen.Top());
}
