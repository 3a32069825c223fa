// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Buttons with pictures: clicks, the close kind, the glyph's transparent colour and its
// disabled image, the layout of glyph and caption, and a stored button reading and writing
// back unchanged. Also: the published defaults of the demonstration's controls and dialogs
// are the values their constructors give.

#include "QtInput.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Buttons.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;
using test::ClickAt;
using test::SendKey;
using test::SendMouse;

namespace {

// Gives null when the control has no widget or its widget is not a QPushButton, so callers check
// the result before using it.
QPushButton* ButtonOf(const TWinControl& Button)
{
    return qobject_cast<QPushButton*>(ImplOf(Button)->Widget.data());
}

// A glyph of Count images of 8 x 8 side by side on an olive ground (its bottom-left
// colour): a red square in the first, a blue one in the second.
std::unique_ptr<TBitmap> SquaresGlyph(int Count)
{
    auto Glyph = std::make_unique<TBitmap>();
    Glyph->SetSize(8 * Count, 8);
    TCanvas* C = Glyph->Canvas();
    C->Brush()->SetColor(clOlive);
    // The ground is painted first over the full width and the squares on top; the other way round
    // it would cover them.
    C->FillRect(Rect(0, 0, 8 * Count, 8));
    C->Brush()->SetColor(clRed);
    // Right and bottom are exclusive, so the square covers pixels 2 to 5 both ways: 4 x 4, with
    // (3, 3) inside and a ground border of 2 pixels.
    C->FillRect(Rect(2, 2, 6, 6));
    if (Count > 1) {
        C->Brush()->SetColor(clBlue);
        // The second image starts at x = 8, so the same square shifted by 8 runs from 10 to 14.
        C->FillRect(Rect(10, 2, 14, 6));
    }
    return Glyph;
}

QImage Grab(QWidget* W)
{
    // One fixed pixel format, so that the colour checks do not depend on what the platform's
    // pixmaps use.
    return W->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box of the pixels of Image inside Area that Match.
QRect Find(const QImage& Image, const QRect& Area, const std::function<bool(QRgb)>& Match)
{
    // Starts null and stays null when nothing matches, which callers test with isNull. Uniting a
    // null rectangle with a pixel gives just that pixel, and matches at (2, 2) and (5, 5) give a
    // box of 4 x 4.
    QRect Box;
    // QRect's bottom and right are the last row and column inside it, hence "<=". Area must lie
    // within Image.
    for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
        for (int X = Area.left(); X <= Area.right(); ++X)
            if (Match(Image.pixel(X, Y))) Box |= QRect(X, Y, 1, 1);
    return Box;
}

bool IsRed(QRgb P)
{
    // The mask drops the alpha byte, so only the colour is compared.
    return (P & 0xFFFFFF) == 0xFF0000;
}
bool IsBlue(QRgb P)
{
    return (P & 0xFFFFFF) == 0x0000FF;
}
bool IsOlive(QRgb P)
{
    return (P & 0xFFFFFF) == 0x808000;
}

// A shown form with one button, recording its clicks.
class BitBtnTest : public ::testing::Test {
protected:
    // Both handlers write into the same Log, which lets the tests check not only that a click and
    // a close happened but in which order.
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetClientSize(300, 200);
        Form->OnClose = TCloseEvent([this](TObject*, TCloseAction&) { Log.push_back("close"); });
        Button = new TBitBtn(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(10, 10, 75, 25);
        Button->OnClick = TNotifyEvent([this](TObject* Sender) {
            EXPECT_EQ(Sender, Button);
            Log.push_back("click");
        });
        Form->Show();
        // Delivers the events that showing the form has queued, so that the tests start with the
        // form on the screen.
        Application->ProcessMessages();
        Widget = ButtonOf(*Button);
        ASSERT_NE(Widget, nullptr);
        // The form may have given the button the focus. Tests start without it, and the one that
        // needs it sets it itself.
        Widget->clearFocus();
    }

    std::unique_ptr<TForm> Form;
    // Owned by Form, which it was constructed with, so the fixture does not free it.
    TBitBtn* Button = nullptr;
    // The Qt widget behind Button, valid only as long as Button keeps it.
    QPushButton* Widget = nullptr;
    std::vector<std::string> Log;
};

} // namespace

TEST_F(BitBtnTest, AClickByMouseOrKeyboardFiresOnClickOnce)
{
    ClickAt(Widget, Widget->rect().center());
    EXPECT_EQ(Log, std::vector<std::string> { "click" });
    SendKey(Widget, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(Log, (std::vector<std::string> { "click", "click" }));
    Button->Click();
    // Click from code counts like one by the user and makes the third entry.
    EXPECT_EQ(Log.size(), 3u);
    // Released outside the button: no click.
    SendMouse(Widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    // The button is 75 wide, so x = 200 is well outside it, while the press at (5, 5) was inside.
    SendMouse(Widget, QEvent::MouseButtonRelease, QPoint(200, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Log.size(), 3u);
    EXPECT_TRUE(Form->Visible()) << "a custom button closes nothing";
}

TEST_F(BitBtnTest, EnterPressesTheFocusedButton)
{
    Widget->setFocus();
    // The keys below are sent to whatever has the focus, so the test is meaningless unless that is
    // the button.
    ASSERT_EQ(QApplication::focusWidget(), Widget);
    struct TCase {
        const char* Name;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Clicks;
    };
    const TCase Cases[] {
        { "Enter", Qt::Key_Return, Qt::NoModifier, true },
        { "Enter on the keypad", Qt::Key_Enter, Qt::KeypadModifier, true },
        { "Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, false },
        { "another key", Qt::Key_X, Qt::NoModifier, false },
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Log.clear();
        // Press and release are both sent, and the log must hold one click at most, so a key that
        // fired on both would be noticed.
        QKeyEvent Press(QEvent::KeyPress, C.Key, C.Modifiers);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &Press);
        QKeyEvent Release(QEvent::KeyRelease, C.Key, C.Modifiers);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &Release);
        EXPECT_EQ(
            Log, C.Clicks ? std::vector<std::string> { "click" } : std::vector<std::string> {});
    }
    // A close button closes its form from the keyboard too.
    Button->SetKind(bkClose);
    Log.clear();
    SendKey(Widget, Qt::Key_Return);
    // OnClick comes first and the form closes after it, the same order as with the mouse.
    EXPECT_EQ(Log, (std::vector<std::string> { "click", "close" }));
}

TEST_F(BitBtnTest, ADisabledButtonIgnoresClicks)
{
    Button->SetEnabled(false);
    // The state must reach the Qt widget, not only the control.
    EXPECT_FALSE(Widget->isEnabled());
    ClickAt(Widget, Widget->rect().center());
    EXPECT_TRUE(Log.empty());
}

TEST_F(BitBtnTest, ACloseButtonClosesItsFormAfterOnClick)
{
    Button->SetKind(bkClose);
    ASSERT_TRUE(Form->Visible());
    ClickAt(Widget, Widget->rect().center());
    EXPECT_EQ(Log, (std::vector<std::string> { "click", "close" }));
    EXPECT_FALSE(Form->Visible());
}

// The button's direct parent is a plain control here, so closing has to look further up for the
// form instead of taking the parent.
TEST_F(BitBtnTest, ACloseButtonOnAPanelClosesTheFormItIsOn)
{
    auto* Box = new TWinControl(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(100, 50, 120, 60);
    Button->SetParent(Box);
    Button->SetKind(bkClose);
    Button->Click();
    EXPECT_EQ(Log, (std::vector<std::string> { "click", "close" }));
    EXPECT_FALSE(Form->Visible());
}

TEST_F(BitBtnTest, ACloseButtonShowsTheStandardPictureAndCaption)
{
    Button->SetKind(bkClose);
    EXPECT_EQ(Widget->text(), QStringLiteral("Close"));
    EXPECT_EQ(Button->Caption(), "") << "the kind's caption is shown, not stored";
    // The picture follows from the kind, so it does not count as a glyph to be written with the
    // form.
    EXPECT_FALSE(Button->IsGlyphStored());
    const QImage Picture = Widget->icon().pixmap(Widget->iconSize()).toImage();
    ASSERT_FALSE(Picture.isNull());
    EXPECT_EQ(Picture.size(), QSize(16, 16));
    // Drawn on a transparent ground.
    EXPECT_EQ(qAlpha(Picture.pixel(0, 0)), 0);
    // A point within the drawing, to show that the picture is not transparent throughout.
    EXPECT_EQ(qAlpha(Picture.pixel(10, 8)), 255);

    Button->SetCaption("Quit");
    // A caption of the button's own wins over the kind's.
    EXPECT_EQ(Widget->text(), QStringLiteral("Quit"));
    // A glyph of its own replaces the kind's picture.
    Button->SetGlyph(SquaresGlyph(1).get());
    EXPECT_EQ(Widget->iconSize(), QSize(8, 8));
    EXPECT_TRUE(Button->IsGlyphStored());
    Button->SetKind(bkCustom);
    Button->SetCaption("");
    // A custom button has no standard caption to fall back on, so an empty caption stays empty.
    EXPECT_EQ(Widget->text(), QString());
}

TEST_F(BitBtnTest, TheGlyphsBottomLeftColourIsTransparent)
{
    // The bitmap is freed at the end of this statement, so what the button shows afterwards cannot
    // rely on it.
    Button->SetGlyph(SquaresGlyph(1).get());
    const QImage Icon = Widget->icon().pixmap(QSize(8, 8)).toImage();
    ASSERT_EQ(Icon.size(), QSize(8, 8));
    // This corner names the transparent colour. The next two points lie elsewhere on the same
    // olive ground and must vanish too, while the red at (3, 3) stays opaque.
    EXPECT_EQ(qAlpha(Icon.pixel(0, 7)), 0);
    EXPECT_EQ(qAlpha(Icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(Icon.pixel(7, 3)), 0);
    EXPECT_EQ(Icon.pixel(3, 3), qRgb(0xFF, 0, 0));

    // On the screen the button's face shows through around the red square.
    const QImage Shown = Grab(Widget);
    // Finding the red square gives the glyph's place on the button without assuming anything about
    // margins.
    const QRect Red = Find(Shown, Shown.rect(), IsRed);
    ASSERT_EQ(Red.size(), QSize(4, 4));
    EXPECT_TRUE(Find(Shown, Shown.rect(), IsOlive).isNull());
    // The square starts at (2, 2) in the glyph, so two pixels up and left is the glyph's corner
    // (0, 0), where olive would show if it were painted.
    const QRgb Face = Shown.pixel(Red.left() - 2, Red.top() - 2);
    // Six pixels above the square is four above the glyph's top edge, so this is the bare face.
    EXPECT_EQ(Face, Shown.pixel(Red.left() - 2, Red.top() - 6)) << "the face above the glyph";
    // The square ends at (5, 5), so this is the glyph's opposite corner, (7, 7).
    EXPECT_EQ(Face, Shown.pixel(Red.right() + 2, Red.bottom() + 2));
}

TEST_F(BitBtnTest, WithTwoGlyphsTheSecondIsShownWhileDisabled)
{
    // With a count of 2 the 16 x 8 bitmap is cut into two images of 8 x 8.
    Button->SetNumGlyphs(2);
    Button->SetGlyph(SquaresGlyph(2).get());
    EXPECT_EQ(
        Widget->icon().pixmap(QSize(8, 8), QIcon::Normal).toImage().pixel(3, 3), qRgb(0xFF, 0, 0));
    // Point (3, 3) of the second image is (11, 3) in the whole bitmap, inside the blue square that
    // runs from 10 to 13.
    EXPECT_EQ(Widget->icon().pixmap(QSize(8, 8), QIcon::Disabled).toImage().pixel(3, 3),
        qRgb(0, 0, 0xFF));

    // The icon's modes alone do not prove what is painted, so the button itself is looked at as
    // well.
    QImage Shown = Grab(Widget);
    EXPECT_EQ(Find(Shown, Shown.rect(), IsRed).size(), QSize(4, 4));
    EXPECT_TRUE(Find(Shown, Shown.rect(), IsBlue).isNull());
    Button->SetEnabled(false);
    Shown = Grab(Widget);
    EXPECT_TRUE(Find(Shown, Shown.rect(), IsRed).isNull());
    EXPECT_EQ(Find(Shown, Shown.rect(), IsBlue).size(), QSize(4, 4));
    // Switched back on to show that the change of picture is not one-way.
    Button->SetEnabled(true);
    Shown = Grab(Widget);
    EXPECT_EQ(Find(Shown, Shown.rect(), IsRed).size(), QSize(4, 4));
}

TEST_F(BitBtnTest, WithOneGlyphTheDisabledImageIsMadeFromIt)
{
    // NumGlyphs is left as it is, so this bitmap is not split although it holds two squares.
    Button->SetGlyph(SquaresGlyph(2).get());
    // One glyph: the whole 16 x 8 picture, red and blue.
    QImage Shown = Grab(Widget);
    EXPECT_EQ(Find(Shown, Shown.rect(), IsBlue).size(), QSize(4, 4));
    Button->SetEnabled(false);
    Shown = Grab(Widget);
    // Embossed in the face's shades: neither colour is left.
    EXPECT_TRUE(Find(Shown, Shown.rect(), IsRed).isNull());
    EXPECT_TRUE(Find(Shown, Shown.rect(), IsBlue).isNull());
    const QImage Disabled = Widget->icon().pixmap(QSize(16, 8), QIcon::Disabled).toImage();
    // The ground stays transparent in the derived image, while the place of the red square is
    // still drawn.
    EXPECT_EQ(qAlpha(Disabled.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(Disabled.pixel(3, 3)), 255);
}

TEST_F(BitBtnTest, LayoutPlacesTheGlyphBesideTheCaption)
{
    struct TCase {
        TButtonLayout Layout;
        // Where the glyph lies relative to the caption.
        std::function<bool(const QRect& Glyph, const QRect& Text)> Holds;
    };
    const TCase Cases[] {
        { blGlyphLeft, [](const QRect& G, const QRect& T) { return G.right() < T.left(); } },
        { blGlyphRight, [](const QRect& G, const QRect& T) { return G.left() > T.right(); } },
        { blGlyphTop, [](const QRect& G, const QRect& T) { return G.bottom() < T.top(); } },
        { blGlyphBottom, [](const QRect& G, const QRect& T) { return G.top() > T.bottom(); } },
    };
    // Larger than the standard button, to leave room for glyph and caption above each other as
    // well as side by side.
    Button->SetBounds(10, 10, 120, 70);
    Button->SetCaption("Caption");
    Button->SetGlyph(SquaresGlyph(1).get());
    for (const TCase& C : Cases) {
        SCOPED_TRACE(static_cast<int>(C.Layout));
        Button->SetLayout(C.Layout);
        const QImage Shown = Grab(Widget);
        // Inside the bevel (and the focus frame): the red square and the dark text.
        const QRect Inside = Shown.rect().adjusted(6, 6, -6, -6);
        const QRect Glyph = Find(Shown, Inside, IsRed);
        // The limit keeps the red square out of the text: qGray weighs red by 11 of 32, so pure
        // red gives 255 * 11 / 32 = 87, above 0x40 = 64.
        const QRect Text = Find(Shown, Inside, [](QRgb P) { return qGray(P) < 0x40; });
        ASSERT_FALSE(Glyph.isNull());
        ASSERT_FALSE(Text.isNull());
        EXPECT_TRUE(C.Holds(Glyph, Text))
            << "glyph " << Glyph.x() << "," << Glyph.y() << " text " << Text.x() << "," << Text.y();
        // Glyph and caption together are centred.
        const QRect Both = Glyph.adjusted(-2, -2, 2, 2) | Text;
        // On a width of 120 the centre may lie from 57 to 63. The slack is needed because the text
        // box is made of dark pixels, not of the font's own metrics.
        EXPECT_NEAR(Both.center().x(), Shown.width() / 2, 3);
        EXPECT_NEAR(Both.center().y(), Shown.height() / 2, 3);
    }
}

TEST_F(BitBtnTest, OnClickMayFreeTheButton)
{
    // The closing kind comes last because it hides the form.
    for (const TBitBtnKind Kind : { bkCustom, bkClose }) {
        SCOPED_TRACE(static_cast<int>(Kind));
        const int Before = Form->ComponentCount();
        auto* Doomed = new TBitBtn(Form.get());
        Doomed->SetParent(Form.get());
        Doomed->SetBounds(100, 10, 75, 25);
        Doomed->SetKind(Kind);
        Doomed->OnClick = TNotifyEvent([&](TObject* Sender) {
            // The handler goes on after freeing the button whose event it was set on, so the
            // function must stay alive until it returns.
            delete Sender;
            Log.push_back("freed");
        });
        // A QPointer turns null when its widget is destroyed, so it can be asked later, where a
        // plain pointer would dangle.
        QPointer<QPushButton> W = ButtonOf(*Doomed);
        ASSERT_FALSE(W.isNull());
        ClickAt(W, W->rect().center());
        // The component leaves the form at once; only the Qt widget, which is still handling the
        // mouse event, goes later.
        EXPECT_EQ(Form->ComponentCount(), Before);
        // Runs the deferred deletion of the widget.
        Application->ProcessMessages();
        EXPECT_TRUE(W.isNull()) << "the widget goes once Qt is out of it";
    }
    // The closing button still closes its form after it has been freed, so that step cannot depend
    // on the button being alive.
    EXPECT_EQ(Log, (std::vector<std::string> { "freed", "freed", "close" }));
}

TEST_F(BitBtnTest, AnExceptionFromOnClickReachesTheApplication)
{
    test::TScopedExceptionCatcher Catcher;
    Button->OnClick = TNotifyEvent([](TObject*) { throw Exception("Click failed"); });
    // The call returns normally: the exception is passed to the Application and does not travel
    // through Qt into the test.
    ClickAt(Widget, Widget->rect().center());
    ASSERT_EQ(Catcher.Count(), 1);
    EXPECT_EQ(Catcher.Messages()[0], "Click failed");
    EXPECT_EQ(Catcher.Senders()[0], Button);
}

TEST(BitBtn, ReadsTheStoredFormAndWritesItBackUnchanged)
{
    // Clock6FaceFont and BitBtn1 of the demonstration, and one with values of its own.
    const std::string Text
        = test::StoredForm({ .Name = "ButtonsForm" }, R"(  object Clock6FaceFont: TBitBtn
    Left = 376
    Top = 240
    Width = 93
    Height = 25
    Hint = 'Choose numerals for clock face'
    Caption = 'Numeral Font'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 0
    OnClick = Clock6FaceFontClick
    Glyph.Data = {
      76010000424D7601000000000000760000002800000020000000100000000100
      04000000000000010000130B0000130B00001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00333333333333
      33333333333333333333333333333333333333FFFF33333FFFFF300003333300
      0003388883333388888333003333333000333388F33333388833333033333330
      03333338FF3333388F33333003333300033333388FFFFF888333333300000000
      3333333388888888F3333333003333003333333388F33388F333333330333000
      3333333338FF3888333333333003300333333333388F388F3333333333030003
      33333333338F8883333333333300003333333333338888333333333333300333
      3333333333388F33333333333330033333333333333883333333333333333333
      3333333333333333333333333333333333333333333333333333}
    NumGlyphs = 2
  end
  object BitBtn1: TBitBtn
    Left = 20
    Top = 360
    Width = 75
    Height = 25
    Caption = 'Close'
    TabOrder = 1
    Kind = bkClose
  end
  object Other: TBitBtn
    Left = 8
    Top = 8
    Width = 75
    Height = 25
    Enabled = False
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clRed
    Font.Height = -13
    Font.Name = 'Arial Black'
    Font.Style = [fsItalic]
    ParentFont = False
    TabOrder = 2
    TabStop = False
    Kind = bkOK
    Layout = blGlyphTop
    ModalResult = 1
  end
)");
    // This form takes the handler names found in the text and records their calls, so
    // Clock6FaceFontClick needs no method here.
    test::TRecordingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    // The whole text is compared, so the order of properties, the line breaks of the glyph data
    // and the absence of default values all have to match.
    EXPECT_EQ(WriteComponentRes(Form), Text);

    auto* FaceFont = dynamic_cast<TBitBtn*>(Form.FindComponent("Clock6FaceFont"));
    auto* Close = dynamic_cast<TBitBtn*>(Form.FindComponent("BitBtn1"));
    ASSERT_NE(FaceFont, nullptr);
    ASSERT_NE(Close, nullptr);
    EXPECT_EQ(FaceFont->Glyph()->Width(), 32);
    EXPECT_EQ(FaceFont->NumGlyphs(), 2);
    // The bitmap is 32 wide and holds 2 images, so each is 32 / 2 = 16 wide.
    EXPECT_EQ(ButtonOf(*FaceFont)->iconSize(), QSize(16, 16));
    EXPECT_EQ(ButtonOf(*FaceFont)->text(), QStringLiteral("Numeral Font"));
    EXPECT_EQ(Close->Kind(), bkClose);
    // The kind's picture is shown by the widget but never placed in Glyph, or it would be written
    // out with the form.
    EXPECT_TRUE(Close->Glyph()->Empty());
    EXPECT_EQ(ButtonOf(*Close)->iconSize(), QSize(16, 16)) << "the kind's picture";
    auto* Other = dynamic_cast<TBitBtn*>(Form.FindComponent("Other"));
    ASSERT_NE(Other, nullptr);
    // The stored text gives this button no Caption.
    EXPECT_EQ(ButtonOf(*Other)->text(), QStringLiteral("OK")) << "the kind's caption";

    // The handler bound by name hears the user.
    Form.Show();
    ClickAt(ButtonOf(*FaceFont), QPoint(10, 10));
    // Exactly one call, with the button itself as sender.
    EXPECT_EQ(Form.Calls, (test::THandlerCalls { { "Clock6FaceFontClick", FaceFont } }));
}

TEST(PublishedDefaults, AreTheValuesTheConstructorsGive)
{
    TForm Form(nullptr);
    const std::vector<const TClassInfo*> Classes { &TBitBtn::StaticClass(),
        &TCheckBox::StaticClass(), &TTrackBar::StaticClass(), &TDateTimePicker::StaticClass(),
        &TColorDialog::StaticClass(), &TFontDialog::StaticClass() };
    for (const TClassInfo* Class : Classes) {
        SCOPED_TRACE(std::string(Class->Name()));
        // The reader finds classes by name, so the lookup must return this same class object.
        ASSERT_EQ(FindClass(Class->Name()), Class) << "registered for the reader";
        // Created with Form as its owner, which frees it at the end of the test.
        TComponent* Made = Class->Factory()(&Form);
        ASSERT_NE(Made, nullptr);
        for (const TPropInfo* P : Class->Properties()) {
            // A property that declares no default, or that cannot be read, has nothing to compare.
            if (!P->Default || !P->Get) continue;
            // A stored form leaves out values equal to the default, as BitBtn1 above has no
            // NumGlyphs or Layout. If the constructor gave something else, reading such a form
            // would silently change the property.
            EXPECT_EQ(P->Get(*Made).Ordinal, *P->Default) << P->Name;
        }
    }
}

TEST(ButtonTest, APlainButtonIsReadFromAFormShowsItsCaptionAndClicks)
{
    TForm Form(nullptr);
    // Width and Height are left out on purpose: the 75 x 25 checked below has to come from the
    // constructor.
    ReadComponentRes("object Form1: TForm\n  object Button1: TButton\n    Left = 10\n    Top = 10\n"
                     "    Caption = 'Go'\n    ModalResult = 1\n  end\nend\n",
        Form);
    auto* Button = dynamic_cast<TButton*>(Form.FindComponent("Button1"));
    ASSERT_NE(Button, nullptr);
    EXPECT_EQ(Button->Width(), 75);
    EXPECT_EQ(Button->Height(), 25);
    EXPECT_EQ(Button->ModalResult(), 1);
    int Clicks = 0;
    Button->OnClick = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, Button);
        ++Clicks;
    });
    Form.Show();
    Application->ProcessMessages();
    QPushButton* Widget = ButtonOf(*Button);
    ASSERT_NE(Widget, nullptr);
    EXPECT_EQ(Widget->text(), "Go");
    Button->SetCaption("Stop");
    // A caption changed while the form is showing must reach the widget too.
    EXPECT_EQ(Widget->text(), "Stop");
    ClickAt(Widget, Widget->rect().center());
    SendKey(Widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    // One click by the mouse and one by the Return key.
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(WriteComponentRes(Form).find("Glyph"), std::string::npos) << "a plain button";
}
