// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The colour and font dialogs: a confirmed dialog stores the value chosen in it, a cancelled
// one keeps the old value, each opens with the value last confirmed, timers keep running while
// one is open, and stored dialogs read and write back unchanged. The dialogs are real modal
// dialogs, answered from the loop they run.

#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Dialogs.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>

using namespace pendrax;

namespace {

// What a dialog showed when it opened, and the font it held when it was answered.
struct TOpened {
    QString Title;
    QColor Color;
    QFont Font;
    QFont Answered;
};

// Answers the next colour dialog: notes what it shows, picks Choose (when valid), then
// confirms or cancels.
void AnswerColorDialog(bool Confirm, TOpened& Opened, QColor Choose = {})
{
    test::AnswerModalDialog(Confirm, [&Opened, Choose](QWidget* W) {
        auto* Dialog = qobject_cast<QColorDialog*>(W);
        ASSERT_NE(Dialog, nullptr) << "a colour dialog is open";
        Opened.Title = Dialog->windowTitle();
        Opened.Color = Dialog->currentColor();
        if (Choose.isValid()) Dialog->setCurrentColor(Choose);
    });
}

void AnswerFontDialog(bool Confirm, TOpened& Opened, const QFont* Choose = nullptr)
{
    test::AnswerModalDialog(Confirm, [&Opened, Choose](QWidget* W) {
        auto* Dialog = qobject_cast<QFontDialog*>(W);
        ASSERT_NE(Dialog, nullptr) << "a font dialog is open";
        Opened.Title = Dialog->windowTitle();
        Opened.Font = Dialog->currentFont();
        if (Choose) Dialog->setCurrentFont(*Choose);
        Opened.Answered = Dialog->currentFont();
    });
}

// An installed family other than the one that draws "MS Sans Serif", a plain one if there is.
QString OtherFamily()
{
    const QString Current = vcl_graphics::SubstituteFont("MS Sans Serif").Family;
    const QStringList Installed = QFontDatabase::families();
    for (const char* Plain : { "DejaVu Serif", "Liberation Serif", "DejaVu Sans Mono" })
        if (Installed.contains(QLatin1String(Plain)) && Current != QLatin1String(Plain))
            return QLatin1String(Plain);
    for (const QString& Family : Installed)
        if (Family != Current && !QFontDatabase::isPrivateFamily(Family)) return Family;
    return Current;
}

// The styles of a font as the dialog gives it.
TFontStyles StylesOf(const QFont& Font)
{
    TFontStyles Style;
    if (Font.bold()) Style.Include(fsBold);
    if (Font.italic()) Style.Include(fsItalic);
    if (Font.underline()) Style.Include(fsUnderline);
    if (Font.strikeOut()) Style.Include(fsStrikeOut);
    return Style;
}

} // namespace

TEST(ColorDialog, OpensWithTheLastConfirmedColourAndKeepsItWhenCancelled)
{
    TColorDialog Dialog(nullptr);
    EXPECT_EQ(Dialog.Color(), clBlack);
    TOpened Opened;

    AnswerColorDialog(true, Opened, QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Opened.Title, QStringLiteral("Color"));
    EXPECT_EQ(Opened.Color, QColor(Qt::black));
    EXPECT_EQ(Dialog.Color(), 0x563412) << "red + 256 * green + 65536 * blue";

    AnswerColorDialog(false, Opened, QColor(Qt::red));
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Opened.Color, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Dialog.Color(), 0x563412);

    // Not the colour picked in the cancelled dialog.
    AnswerColorDialog(true, Opened);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Opened.Color, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Dialog.Color(), 0x563412);
}

TEST(ColorDialog, ASystemColourOpensAsWhatItLooksLike)
{
    TColorDialog Dialog(nullptr);
    Dialog.SetColor(clBtnFace);
    TOpened Opened;
    AnswerColorDialog(true, Opened);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Opened.Color.rgb(), vcl_graphics::ColorToQRgb(clBtnFace));
    EXPECT_EQ(Dialog.Color(), ColorToRGB(clBtnFace)) << "confirmed as the plain colour";
}

TEST(ColorDialog, TimersKeepRunningWhileItIsOpen)
{
    TColorDialog Dialog(nullptr);
    TTimer Timer(nullptr);
    Timer.SetInterval(1);
    int Ticks = 0;
    // The timer itself closes the dialog once it has ticked a few times inside its loop.
    Timer.SetOnTimer(TNotifyEvent([&Ticks](TObject*) {
        if (++Ticks == 3)
            if (auto* Open = qobject_cast<QColorDialog*>(QApplication::activeModalWidget()))
                Open->accept();
    }));
    // Should the loop stop the timer, this closes the dialog instead and the test fails.
    QTimer Guard;
    Guard.setSingleShot(true);
    QObject::connect(&Guard, &QTimer::timeout, [] {
        if (auto* Open = qobject_cast<QDialog*>(QApplication::activeModalWidget())) Open->reject();
    });
    Guard.start(10000);
    EXPECT_TRUE(Dialog.Execute());
    Guard.stop();
    Timer.SetEnabled(false);
    EXPECT_GE(Ticks, 3);
}

TEST(FontDialog, OpensWithTheFontAndStoresTheChosenOne)
{
    TFontDialog Dialog(nullptr);
    Dialog.Font()->SetColor(clNavy);
    TOpened Opened;

    // Confirmed unchanged: the stored form's font stays as it was.
    AnswerFontDialog(true, Opened);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Opened.Title, QStringLiteral("Font"));
    EXPECT_EQ(Opened.Font.family(), vcl_graphics::SubstituteFont("MS Sans Serif").Family);
    EXPECT_EQ(Opened.Font.pointSize(), 8) << "11 pixels";
    EXPECT_EQ(Dialog.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(Dialog.Font()->Height(), -11);
    EXPECT_TRUE(Dialog.Font()->Style().Empty());

    // A family, a size and a style of the user's choice.
    QFont Choice(OtherFamily());
    Choice.setPointSize(12);
    Choice.setBold(true);
    Choice.setItalic(true);
    AnswerFontDialog(true, Opened, &Choice);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Dialog.Font()->Height(), -16) << "12 points are 16 pixels";
    EXPECT_EQ(Dialog.Font()->Name(), Opened.Answered.family().toStdString());
    EXPECT_EQ(Dialog.Font()->Style(), StylesOf(Opened.Answered));
    EXPECT_TRUE(Dialog.Font()->Style().Contains(fsBold));
    EXPECT_TRUE(Dialog.Font()->Style().Contains(fsItalic));
    EXPECT_EQ(Dialog.Font()->Color(), clNavy) << "the dialog has no colour to change";
    const std::string Chosen = Dialog.Font()->Name();

    // Cancelled: nothing changes; the next one opens with the font last confirmed.
    QFont Other(vcl_graphics::SubstituteFont("MS Sans Serif").Family);
    Other.setPointSize(20);
    AnswerFontDialog(false, Opened, &Other);
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Opened.Font.family().toStdString(), Chosen);
    EXPECT_EQ(Opened.Font.pointSize(), 12);
    EXPECT_EQ(Dialog.Font()->Height(), -16);
    EXPECT_EQ(Dialog.Font()->Name(), Chosen);

    AnswerFontDialog(true, Opened);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Opened.Font.pointSize(), 12);
    EXPECT_EQ(Dialog.Font()->Height(), -16);
}

TEST(FontDialog, AConfirmedFontChangesTheFontOnce)
{
    TFontDialog Dialog(nullptr);
    int Changes = 0;
    Dialog.Font()->OnChange = TNotifyEvent([&Changes](TObject*) { ++Changes; });
    QFont Choice(OtherFamily());
    Choice.setPointSize(15);
    Choice.setUnderline(true);
    Choice.setStrikeOut(true);
    TOpened Opened;
    AnswerFontDialog(true, Opened, &Choice);
    EXPECT_TRUE(Dialog.Execute());
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Dialog.Font()->Height(), -20);
    EXPECT_EQ(Dialog.Font()->Style(), StylesOf(Opened.Answered));
    EXPECT_TRUE(Dialog.Font()->Style().Contains(fsUnderline));
    EXPECT_TRUE(Dialog.Font()->Style().Contains(fsStrikeOut));
}

TEST(Dialogs, BelongToTheirOwnersWindowAndOpenCentredOnIt)
{
    // The owner's form, shown somewhere else than the middle of the screen.
    TForm Form(nullptr);
    Form.SetBounds(60, 40, 520, 440);
    Form.Show();
    Application->ProcessMessages();
    QWidget* Window = ImplOf(Form)->Widget.data();
    auto* Colors = new TColorDialog(&Form);
    auto* Fonts = new TFontDialog(&Form);

    struct TSeen {
        QWidget* Parent = nullptr;
        QPoint Centre;
    };
    const auto Answer = [](TSeen& Seen) {
        test::AnswerModalDialog(false, [&Seen](QWidget* Dialog) {
            Seen.Parent = Dialog->parentWidget();
            Seen.Centre = Dialog->frameGeometry().center();
        });
    };
    const std::function<bool()> Opens[] { [&] { return Colors->Execute(); },
        [&] { return Fonts->Execute(); }, [&] { return Colors->Execute(); },
        [&] { return Fonts->Execute(); } };
    for (std::size_t I = 0; I < std::size(Opens); ++I) {
        SCOPED_TRACE(I);
        // As after a dialog closes with no window made active again.
        QApplication::setActiveWindow(nullptr);
        TSeen Seen;
        Answer(Seen);
        Opens[I]();
        EXPECT_EQ(Seen.Parent, Window);
        EXPECT_EQ(Seen.Centre, Window->frameGeometry().center());
    }
}

TEST(Dialogs, AMessageBoxOpensCentredOnTheActiveWindow)
{
    test::TScopedRealMessageBoxes RealBoxes;
    TForm Form(nullptr);
    Form.SetBounds(100, 60, 500, 400);
    Form.Show();
    Application->ProcessMessages();
    QWidget* Window = ImplOf(Form)->Widget.data();
    ASSERT_EQ(QApplication::activeWindow(), Window);
    QWidget* Parent = nullptr;
    QPoint Centre;
    test::AnswerModalDialog(true, [&](QWidget* Box) {
        Parent = Box->parentWidget();
        Centre = Box->frameGeometry().center();
    });
    Application->MessageBox("Alarm!", "Pendrax", MB_OK);
    EXPECT_EQ(Parent, Window);
    EXPECT_EQ(Centre, Window->frameGeometry().center());
}

TEST(Dialogs, ReadTheStoredFormAndWriteItBackUnchanged)
{
    // ColorDialog1 and FontDialog1 of the demonstration, and dialogs with values of their own.
    const std::string Text
        = test::StoredForm({ .Name = "DialogsForm" }, R"(  object ColorDialog1: TColorDialog
    Ctl3D = True
  end
  object FontDialog1: TFontDialog
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = []
    MinFontSize = 0
    MaxFontSize = 0
  end
  object ColorDialog2: TColorDialog
    Color = clTeal
    Ctl3D = False
  end
  object FontDialog2: TFontDialog
    Font.Charset = ANSI_CHARSET
    Font.Color = clMaroon
    Font.Height = -13
    Font.Name = 'Arial Black'
    Font.Style = [fsBold, fsUnderline]
    MinFontSize = 6
    MaxFontSize = 30
  end
)");
    test::TRecordingForm Form(nullptr);
    ReadComponentRes(Text, Form);
    EXPECT_EQ(WriteComponentRes(Form), Text);

    auto* Colors = dynamic_cast<TColorDialog*>(Form.FindComponent("ColorDialog2"));
    auto* Fonts = dynamic_cast<TFontDialog*>(Form.FindComponent("FontDialog2"));
    ASSERT_NE(Colors, nullptr);
    ASSERT_NE(Fonts, nullptr);
    EXPECT_EQ(Colors->Color(), clTeal);
    EXPECT_FALSE(Colors->Ctl3D());
    EXPECT_EQ(Fonts->Font()->Name(), "Arial Black");
    EXPECT_EQ(Fonts->Font()->Height(), -13);
    EXPECT_EQ(Fonts->MinFontSize(), 6);
    EXPECT_EQ(Fonts->MaxFontSize(), 30);

    // The stored colour is the one the dialog opens with.
    TOpened Opened;
    AnswerColorDialog(false, Opened);
    EXPECT_FALSE(Colors->Execute());
    EXPECT_EQ(Opened.Color, QColor(0x00, 0x80, 0x80));
}
