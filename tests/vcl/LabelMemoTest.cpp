// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Labels, static texts and memos: sizes that follow the text, word wrapping, drawing on the
// parent's colour, a memo's lines as its widget's text both ways, and their stored forms.

#include "ControlPixels.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace pendrax;
using test::Picture;
using test::PixelOf;
using test::ShownForm;
using test::WidgetOf;

namespace {

// Gives null both when the memo has no widget yet and when its widget is of another class, since
// qobject_cast passes null through. Tests use this result to tell whether the widget has been
// made, so a test that goes on to use the editor checks the pointer first.
QPlainTextEdit* EditorOf(const TMemo& Memo)
{
    return qobject_cast<QPlainTextEdit*>(WidgetOf(Memo));
}

// Text measured as a canvas draws it with Font.
struct TMeasure {
    // The cast is there because SetFont takes a non-const pointer while the tests hand over a
    // const font. Tests that alter a label's font build a new TMeasure afterwards, so the expected
    // size comes from the font as it stands at the check.
    explicit TMeasure(const TFont& Font) { Canvas.SetFont(const_cast<TFont*>(&Font)); }
    std::int32_t Width(const std::string& S) { return Canvas.TextWidth(S); }
    // The height of one line of text. Tests multiply it by the number of lines they expect, so a
    // three-line caption must be exactly 3 * Height() tall, with no extra space between lines.
    std::int32_t Height() { return Canvas.TextHeight("Wg"); }
    TCanvas Canvas;
};

// The caller owns the returned root. Pointers got from its FindComponent point into that tree, so
// tests keep the root in a local variable for as long as they use them.
std::unique_ptr<TComponent> Read(const std::string& Text)
{
    return std::unique_ptr<TComponent>(ReadComponent(Text, nullptr));
}

// Turns a list into a plain vector, so that a test can compare all its lines at once and a failure
// prints both lists.
std::vector<std::string> LinesOf(const TStrings& Strings)
{
    return Strings.ToVector();
}

// The user types Text into the editor at its cursor, a key at a time.
void Type(QWidget* W, const QString& Text)
{
    for (const QChar C : Text) {
        // Qt's key codes for letters are the codes of the capitals, so 'n' is sent as key 0x4E
        // while its text stays a small "n". A line break is sent as the Return key, whose text is
        // "\r" and not "\n".
        const int Key = C == QLatin1Char('\n') ? int(Qt::Key_Return) : int(C.toUpper().unicode());
        const QString KeyText = C == QLatin1Char('\n') ? QStringLiteral("\r") : QString(C);
        QKeyEvent Press(QEvent::KeyPress, Key, Qt::NoModifier, KeyText);
        // sendEvent delivers the event before it returns. The event can therefore live on the
        // stack, and the memo's lines can be checked as soon as Type is done.
        QCoreApplication::sendEvent(W, &Press);
        QKeyEvent Release(QEvent::KeyRelease, Key, Qt::NoModifier, KeyText);
        QCoreApplication::sendEvent(W, &Release);
    }
}

// The outer object of a stored 400 x 300 form.
const test::TStoredFormHeader TextsForm { .Name = "TextsForm",
    .ClassName = "TForm",
    .Width = 400,
    .Height = 300,
    .FontColor = "clWindowText" };

} // namespace

// ---- TLabel -----------------------------------------------------------------------------------

TEST(Label, AutoSizeTakesTheSizeOfTheText)
{
    TForm Form(nullptr);
    auto* Label = new TLabel(&Form);
    Label->SetParent(&Form);
    // The size given here does not last: setting the caption fits the label to its text. The
    // position does last, which is why the check below expects 100, 20 with a measured size.
    Label->SetBounds(100, 20, 65, 17);
    Label->SetCaption("Hello, world");
    TMeasure M(*Label->Font());
    EXPECT_EQ(Label->BoundsRect(), Bounds(100, 20, M.Width("Hello, world"), M.Height()));

    // Each line of a caption with line breaks; the widest decides.
    Label->SetCaption("One\r\nthe longest line\nx");
    EXPECT_EQ(Label->Width(), M.Width("the longest line"));
    // "\r\n" counts as one break and a lone "\n" as another, so the caption has three lines.
    // Counting "\r" and "\n" apart would give four.
    EXPECT_EQ(Label->Height(), 3 * M.Height());

    // An empty caption still takes a line.
    Label->SetCaption("");
    EXPECT_EQ(Label->Height(), M.Height());
    // The width for an empty caption is left open by the test: it must be above zero, but no exact
    // value is required.
    EXPECT_GT(Label->Width(), 0);

    // A larger font makes a larger label.
    Label->SetCaption("Hello");
    const std::int32_t Small = Label->Width();
    // The font is changed through the pointer the label gives out, and no caption is set
    // afterwards. The label has to notice the change in its own font and fit itself again.
    Label->Font()->SetHeight(-24);
    EXPECT_GT(Label->Width(), Small);
    EXPECT_EQ(Label->Height(), TMeasure(*Label->Font()).Height());

    // Without AutoSize the size stays.
    Label->SetAutoSize(false);
    // With AutoSize off, 10 x 10 is kept even though the caption set next needs far more room. The
    // same caption then gives the expected width once AutoSize is back on.
    Label->SetBounds(100, 20, 10, 10);
    Label->SetCaption("Something much longer");
    EXPECT_EQ(Label->BoundsRect(), Bounds(100, 20, 10, 10));
    // Switching it on fits the label at once.
    Label->SetAutoSize(true);
    EXPECT_EQ(Label->Width(), TMeasure(*Label->Font()).Width("Something much longer"));
}

TEST(Label, RightAlignedAutoSizeKeepsTheRightEdge)
{
    TForm Form(nullptr);
    auto* Label = new TLabel(&Form);
    Label->SetParent(&Form);
    Label->SetAlignment(taRightJustify);
    Label->SetCaption("Wide text here");
    // The edge is taken after the first fit, because that fit settles where the label lies. If the
    // first caption were 80 wide and the second 30, Left would have to grow by 50 to keep the edge
    // in place.
    const std::int32_t Right = Label->Left() + Label->Width();
    Label->SetCaption("Short");
    EXPECT_EQ(Label->Left() + Label->Width(), Right);
    EXPECT_EQ(Label->Width(), TMeasure(*Label->Font()).Width("Short"));
}

TEST(Label, WordWrapBreaksAtSpacesWithinTheWidth)
{
    TForm Form(nullptr);
    auto* Label = new TLabel(&Form);
    Label->SetParent(&Form);
    TMeasure M(*Label->Font());
    struct TCase {
        std::string Caption;
        std::int32_t Width;
        int Lines;
    };
    // Widths are measured rather than written as numbers, so the cases hold for whatever font is
    // installed. The first two mark the limit: a line exactly as wide as the label fits, and one
    // pixel less moves "bbb" to a line of its own. The last two show that a break in the caption
    // splits lines before any wrapping does.
    const std::vector<TCase> Cases {
        { "aaa bbb ccc", M.Width("aaa bbb"), 2 },
        { "aaa bbb ccc", M.Width("aaa bbb") - 1, 3 },
        { "aaa bbb ccc", M.Width("aaa bbb ccc"), 1 },
        // A word wider than the label stays whole on its own line.
        { "extraordinarily a", M.Width("extra"), 2 },
        { "one\ntwo three", M.Width("two three"), 2 },
        { "one\ntwo three", M.Width("two"), 3 },
    };
    for (const TCase& Case : Cases) {
        // The round before left AutoSize on. Were it still on, the bounds and the caption set
        // below would each be fitted in turn, and the width under test might not be the one the
        // case names.
        Label->SetAutoSize(false);
        Label->SetWordWrap(true);
        // The height of 5 is just a starting value that the fit has to replace. The width is the
        // one that must survive it.
        Label->SetBounds(10, 10, Case.Width, 5);
        Label->SetCaption(Case.Caption);
        // The width stays; the height fits the lines.
        Label->SetAutoSize(true);
        EXPECT_EQ(Label->Width(), Case.Width) << Case.Caption << " in " << Case.Width;
        EXPECT_EQ(Label->Height(), Case.Lines * M.Height()) << Case.Caption << " in " << Case.Width;
    }
    // Without WordWrap the label takes the width of its longest line again.
    Label->SetWordWrap(false);
    // The caption is still that of the last case, "one\ntwo three". Its second line is the widest,
    // and its own break leaves two lines.
    EXPECT_EQ(Label->Width(), M.Width("two three"));
    EXPECT_EQ(Label->Height(), 2 * M.Height());
}

TEST(Label, ManyWordsWrapAsWhenEachLineIsMeasuredWhole)
{
    // The label measures words one by one; its lines must still be those that measuring each
    // candidate line whole gives.
    TForm Form(nullptr);
    auto* Label = new TLabel(&Form);
    Label->SetParent(&Form);
    Label->Font()->SetName("Arial");
    TMeasure M(*Label->Font());
    std::string Caption;
    // Pairs such as "AV", "Wa" and "To" are often kerned, so the width of a text need not be the
    // sum of its letters' widths. The index formula picks words in a fixed order, starting "a LT
    // ily AVAVA", so a failure can be repeated.
    const char* Words[] = { "a", "Wa", "AVAVA", "ff", "ily", "To", "we're", "LT", "m", "iii" };
    // Few enough for a line each at the narrowest width within the largest height.
    for (int I = 0; I < 1000; ++I)
        Caption += std::string(I ? " " : "") + Words[(I * 7 + I / 3) % 10];
    // The widths run from one where each word gets its own line, which makes 1000 lines, to one
    // that takes many words to a line. For each width the loop first works out the expected number
    // of lines and then lets the label fit itself.
    for (const std::int32_t Width : { 1, 37, 120, 333, 5000, 16384 }) {
        int Lines = 0;
        std::string Line;
        std::size_t Start = 0;
        // After the last word End is the caption's size, so Start becomes one more than that and
        // the loop stops. No empty word is added at the end.
        while (Start <= Caption.size()) {
            std::size_t End = Caption.find(' ', Start);
            if (End == std::string::npos) End = Caption.size();
            const std::string Word = Caption.substr(Start, End - Start);
            // A word joins the line if the whole candidate, space included, still fits. The test
            // for an empty line lets a word wider than Width begin a line, so no empty line is
            // counted ahead of it.
            if (!Line.empty() && M.Width(Line + ' ' + Word) > Width) {
                ++Lines;
                Line = Word;
            } else
                Line = Line.empty() ? Word : Line + ' ' + Word;
            Start = End + 1;
        }
        // The loop counts a line when the next one begins, so the line still being filled is added
        // here. At width 1 that is 999 in the loop and one more here.
        ++Lines;
        Label->SetAutoSize(false);
        Label->SetWordWrap(true);
        Label->SetBounds(0, 0, Width, 5);
        Label->SetCaption(Caption);
        Label->SetAutoSize(true);
        EXPECT_EQ(Label->Height(), Lines * M.Height()) << "in " << Width;
    }
}

TEST(Label, PaintsItsTextOnItsColourWhichFollowsTheParent)
{
    auto Form = ShownForm("TextsForm");
    auto* Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 200, 100);
    Panel->SetBevelOuter(bvNone);
    Panel->SetColor(clYellow);
    auto* Label = new TLabel(Form.get());
    Label->SetParent(Panel);
    Label->SetAutoSize(false);
    Label->SetBounds(10, 10, 120, 30);
    Label->Font()->SetColor(clBlue);
    Label->SetCaption("MMM");
    EXPECT_TRUE(Label->ParentColor());
    EXPECT_EQ(Label->Color(), clYellow);

    // Counts the pixels that have exactly the given colour; a blend of two colours counts for
    // neither. QRect's bottom() and right() are the last row and column inside the area, so the
    // loops include them.
    const auto Count = [](const QImage& Image, const QRect& Area, TColor Color) {
        int N = 0;
        for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
            for (int X = Area.left(); X <= Area.right(); ++X)
                N += PixelOf(Image, X, Y) == Color ? 1 : 0;
        return N;
    };
    // The picture is of the panel, so the area is in the panel's coordinates and equals the
    // label's bounds. It covers columns 10 to 129 and rows 10 to 39, which is 3600 pixels.
    const QRect Area(10, 10, 120, 30);
    QImage Shot = Picture(*Panel);
    // The number of text pixels is taken once and used in all the later checks. That holds because
    // the caption and the font stay the same, and changes of background or alignment must not
    // alter how the letters are drawn.
    const int Ink = Count(Shot, Area, clBlue);
    EXPECT_GT(Ink, 10);
    // The text starts at the left and the top.
    EXPECT_GT(Count(Shot, QRect(10, 10, 15, TMeasure(*Label->Font()).Height()), clBlue), 0);
    // Columns 70 to 129 are the right half of the label. They must be free of ink here, and the
    // left half must be free once the text is aligned to the right.
    EXPECT_EQ(Count(Shot, QRect(70, 10, 60, 30), clBlue), 0);
    // Text and background together must fill the area completely. A letter edge smoothed into a
    // mixed colour would belong to neither count and the sum would fall short of 3600.
    EXPECT_EQ(Count(Shot, Area, clYellow) + Ink, 120 * 30);

    // The parent's new colour reaches the label.
    Panel->SetColor(clLime);
    Shot = Picture(*Panel);
    EXPECT_EQ(Label->Color(), clLime);
    EXPECT_EQ(Count(Shot, Area, clLime) + Ink, 120 * 30);

    // A colour of its own is drawn, unless the label is transparent.
    Label->SetColor(clRed);
    EXPECT_FALSE(Label->ParentColor());
    Shot = Picture(*Panel);
    EXPECT_EQ(Count(Shot, Area, clRed) + Ink, 120 * 30);
    // The label still has red as its own colour, but the panel's lime must show through.
    // Transparency therefore wins over Color without changing ParentColor back.
    Label->SetTransparent(true);
    Shot = Picture(*Panel);
    EXPECT_EQ(Count(Shot, Area, clRed), 0);
    EXPECT_EQ(Count(Shot, Area, clLime) + Ink, 120 * 30);

    // Centred and right-aligned text moves over.
    Label->SetAlignment(taRightJustify);
    Shot = Picture(*Panel);
    EXPECT_EQ(Count(Shot, QRect(10, 10, 60, 30), clBlue), 0);
    // The same amount of ink as before shows that the text was moved whole, with nothing cut off
    // at the right edge.
    EXPECT_EQ(Count(Shot, Area, clBlue), Ink);
}

TEST(Label, ReadsAndWritesItsStoredForm)
{
    // The text is compared character by character after a round trip, so the order of the
    // properties and their indentation matter. Properties left out are those at their defaults:
    // Label1 names no alignment or colour, and the writer must not add them.
    const std::string Description = test::StoredForm(TextsForm,
        "  object Label1: TLabel\n"
        "    Left = 12\n"
        "    Top = 244\n"
        "    Width = 245\n"
        "    Height = 29\n"
        "    AutoSize = False\n"
        "    Caption = 'Welcome to this demonstration of the capabilities of the clock.'\n"
        "    WordWrap = True\n"
        "  end\n"
        "  object Label2: TLabel\n"
        "    Left = 264\n"
        "    Top = 12\n"
        "    Width = 80\n"
        "    Height = 20\n"
        "    Alignment = taCenter\n"
        "    AutoSize = False\n"
        "    Caption = 'Label2'\n"
        "    Color = clAqua\n"
        "    Font.Charset = ANSI_CHARSET\n"
        "    Font.Color = clMaroon\n"
        "    Font.Height = -13\n"
        "    Font.Name = 'Arial Black'\n"
        "    Font.Style = [fsItalic]\n"
        "    ParentColor = False\n"
        "    ParentFont = False\n"
        "    Transparent = True\n"
        "  end\n");
    const auto Root = Read(Description);
    auto* Label1 = dynamic_cast<TLabel*>(Root->FindComponent("Label1"));
    auto* Label2 = dynamic_cast<TLabel*>(Root->FindComponent("Label2"));
    // FindComponent's result goes through dynamic_cast, so a missing name and a wrong class both
    // end as null here. The assertion stops the test before either pointer is used.
    ASSERT_TRUE(Label1 && Label2);
    EXPECT_TRUE(Label1->WordWrap());
    EXPECT_FALSE(Label1->AutoSize());
    EXPECT_EQ(Label1->BoundsRect(), Bounds(12, 244, 245, 29));
    EXPECT_EQ(Label2->Alignment(), taCenter);
    EXPECT_EQ(Label2->Color(), clAqua);
    EXPECT_FALSE(Label2->ParentColor());
    EXPECT_TRUE(Label2->Transparent());
    EXPECT_EQ(Label2->Font()->Name(), "Arial Black");
    EXPECT_EQ(WriteComponentRes(*Root), Description);
}

TEST(Label, AStoredSizeIsFittedOnceTheLabelIsRead)
{
    // The stored size came from other fonts; AutoSize fits the label to its text when the form
    // has been read, and the fitted form reads back unchanged.
    const std::string Description = test::StoredForm(TextsForm,
        "  object Label2: TLabel\n"
        "    Left = 264\n"
        "    Top = 12\n"
        "    Width = 3\n"
        "    Height = 3\n"
        "    Caption = 'Label2'\n"
        "  end\n");
    const auto Root = Read(Description);
    auto* Label = dynamic_cast<TLabel*>(Root->FindComponent("Label2"));
    ASSERT_NE(Label, nullptr);
    TMeasure M(*Label->Font());
    // The stored 3 x 3 must give way to the measured size, while Left and Top stay as they were
    // read.
    EXPECT_EQ(Label->BoundsRect(), Bounds(264, 12, M.Width("Label2"), M.Height()));
    const std::string Written = WriteComponentRes(*Root);
    // The fitted size depends on the fonts of the machine, so the written form cannot be compared
    // with a fixed text. Instead it is read and written once more: a second fit must change
    // nothing.
    EXPECT_EQ(WriteComponentRes(*Read(Written)), Written);
}

// ---- TStaticText ------------------------------------------------------------------------------

TEST(StaticText, AutoSizeFitsOneLineOfTextAndAMargin)
{
    TForm Form(nullptr);
    auto* Text = new TStaticText(&Form);
    Text->SetParent(&Form);
    Text->SetBounds(16, 284, 10, 10);
    Text->SetParentFont(false);
    Text->Font()->SetName("Arial Black");
    Text->Font()->SetHeight(-13);
    Text->SetCaption("Try altering some of the clock properties.");
    // The static text is shown by a QLabel, so its size is checked with Qt's own metrics for the
    // same font and not with a canvas.
    const QFontMetrics Metrics(vcl_graphics::QFontOf(*Text->Font()));
    const int TextWidth
        = Metrics.horizontalAdvance(QStringLiteral("Try altering some of the clock properties."));
    // Both directions get 4 pixels more than the text: an advance of 300 would give a width of
    // 304. The position set above is kept.
    EXPECT_EQ(Text->BoundsRect(), Bounds(16, 284, TextWidth + 4, Metrics.height() + 4));

    // The heavier face of the substituted family is wider than the regular one.
    const std::int32_t Heavy = Text->Width();
    // Changing the font's name alone must fit the control again; its height stays -13, so the
    // difference in width comes from the face.
    Text->Font()->SetName("MS Sans Serif");
    EXPECT_LT(Text->Width(), Heavy);

    // A fixed size stays, and long text wraps inside it.
    Text->SetAutoSize(false);
    Text->SetBounds(16, 100, 120, 60);
    Text->SetCaption("The clocks on this page were all designed by setting properties.");
    EXPECT_EQ(Text->BoundsRect(), Bounds(16, 100, 120, 60));
    auto* Label = qobject_cast<QLabel*>(WidgetOf(*Text));
    ASSERT_NE(Label, nullptr);
    EXPECT_TRUE(Label->wordWrap());
    // The widget does the wrapping while it draws. Its text must remain the caption as given, with
    // no line breaks put into it.
    EXPECT_EQ(Label->text(),
        QStringLiteral("The clocks on this page were all designed by setting properties."));
}

TEST(StaticText, WidgetShowsCaptionFontAlignmentAndBorder)
{
    TForm Form(nullptr);
    auto* Text = new TStaticText(&Form);
    Text->SetParent(&Form);
    Text->SetCaption("Clock");
    Text->SetParentFont(false);
    Text->Font()->SetColor(clYellow);
    Text->Font()->SetStyle({ fsBold });
    // This pointer is used until the end of the test, after several changes of alignment and
    // border. Those setters must therefore alter the existing widget and not replace it with a new
    // one.
    auto* Label = qobject_cast<QLabel*>(WidgetOf(*Text));
    ASSERT_NE(Label, nullptr);
    EXPECT_EQ(Label->text(), QStringLiteral("Clock"));
    // A QLabel left to itself guesses whether its text is rich text, and a caption that looks like
    // markup would then lose its tags. Plain text shows every character as it is.
    EXPECT_EQ(Label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(Label->font().bold());
    EXPECT_EQ(
        vcl_graphics::QRgbToColor(Label->palette().color(QPalette::WindowText).rgb()), clYellow);
    // It lies on its parent's colour.
    EXPECT_TRUE(Text->ParentColor());
    EXPECT_EQ(Text->Color(), Form.Color());

    struct TAlignCase {
        TAlignment Alignment;
        Qt::Alignment Expected;
    };
    // Left alignment comes last, after two others, so that case shows a real change back and not
    // merely the state a QLabel starts in.
    for (const TAlignCase& Case : std::vector<TAlignCase> { { taRightJustify, Qt::AlignRight },
             { taCenter, Qt::AlignHCenter }, { taLeftJustify, Qt::AlignLeft } }) {
        Text->SetAlignment(Case.Alignment);
        // QLabel keeps horizontal and vertical alignment in one value. The mask drops the vertical
        // part, which these cases do not deal with.
        EXPECT_EQ(Label->alignment() & Qt::AlignHorizontal_Mask, Case.Expected);
    }
    struct TBorderCase {
        TStaticBorderStyle Style;
        int Shape;
        int FrameWidth;
    };
    for (const TBorderCase& Case : std::vector<TBorderCase> { { sbsSingle, QFrame::Box, 1 },
             { sbsSunken, QFrame::Panel, 1 }, { sbsNone, QFrame::NoFrame, 0 } }) {
        Text->SetBorderStyle(Case.Style);
        EXPECT_EQ(Label->frameShape(), Case.Shape) << Case.Style;
        EXPECT_EQ(Label->frameWidth(), Case.FrameWidth) << Case.Style;
    }
}

TEST(StaticText, ReadsAndWritesItsStoredForm)
{
    const std::string Description = test::StoredForm(TextsForm,
        "  object StaticText2: TStaticText\n"
        "    Left = 16\n"
        "    Top = 252\n"
        "    Width = 257\n"
        "    Height = 53\n"
        "    AutoSize = False\n"
        "    Caption = 'The clocks on this page were all designed by setting properties.'\n"
        "    Font.Charset = ANSI_CHARSET\n"
        "    Font.Color = clNavy\n"
        "    Font.Height = -13\n"
        "    Font.Name = 'Arial Black'\n"
        "    Font.Style = []\n"
        "    ParentFont = False\n"
        "    TabOrder = 0\n"
        "  end\n"
        "  object StaticText9: TStaticText\n"
        "    Left = 276\n"
        "    Top = 120\n"
        "    Width = 60\n"
        "    Height = 17\n"
        "    Alignment = taCenter\n"
        "    AutoSize = False\n"
        "    BorderStyle = sbsSunken\n"
        "    Caption = 'Hours'\n"
        "    TabOrder = 1\n"
        "  end\n");
    const auto Root = Read(Description);
    auto* Text2 = dynamic_cast<TStaticText*>(Root->FindComponent("StaticText2"));
    auto* Text9 = dynamic_cast<TStaticText*>(Root->FindComponent("StaticText9"));
    ASSERT_TRUE(Text2 && Text9);
    EXPECT_EQ(Text2->BoundsRect(), Bounds(16, 252, 257, 53));
    EXPECT_EQ(Text2->Font()->Color(), clNavy);
    EXPECT_EQ(Text9->BorderStyle(), sbsSunken);
    EXPECT_EQ(Text9->Alignment(), taCenter);
    EXPECT_EQ(Text9->TabOrder(), 1);
    EXPECT_EQ(WriteComponentRes(*Root), Description);

    // An autosized text is fitted once read, and then reads back the same.
    std::string Fitted = Description;
    // The 21 characters are the whole row: four spaces, sixteen characters and the line break. The
    // search finds the first such row, so StaticText2 loses its setting and is read with AutoSize
    // on, while StaticText9 keeps its fixed size.
    Fitted.erase(Fitted.find("    AutoSize = False\n"), 21);
    const auto Again = Read(Fitted);
    auto* Fit = dynamic_cast<TStaticText*>(Again->FindComponent("StaticText2"));
    EXPECT_TRUE(Fit->AutoSize());
    // The stored width of 257 belonged to a text wrapped over several lines. Fitted to one line,
    // the control must have another width.
    EXPECT_NE(Fit->Width(), 257);
    const std::string Written = WriteComponentRes(*Again);
    EXPECT_EQ(WriteComponentRes(*Read(Written)), Written);
}

// ---- TMemo ------------------------------------------------------------------------------------

TEST(Memo, LinesAreTheWidgetsText)
{
    TForm Form(nullptr);
    auto* Memo = new TMemo(&Form);
    Memo->SetParent(&Form);
    // The list and the editor are fetched once and kept through all the steps, so each edit must
    // reach this same widget.
    TStrings& Lines = *Memo->Lines();
    QPlainTextEdit* Editor = EditorOf(*Memo);
    ASSERT_NE(Editor, nullptr);
    EXPECT_EQ(Lines.Count(), 0);
    EXPECT_TRUE(Editor->toPlainText().isEmpty());

    struct TStep {
        const char* What;
        std::function<void()> Do;
        std::vector<std::string> Expected;
    };
    // The steps build on one another: each starts from the lines the one before left, so they
    // cannot be reordered or removed singly. After "delete first" the list is just "TWO", and
    // adding "a\r\nb\rc" gives four lines because "\r\n", "\r" and "\n" each end a line once. In
    // "text" the final break ends "second" and starts no third line.
    const std::vector<TStep> Steps {
        { "add", [&] { Lines.Add("one"); }, { "one" } },
        { "add", [&] { Lines.Add("three"); }, { "one", "three" } },
        { "insert", [&] { Lines.Insert(1, "two"); }, { "one", "two", "three" } },
        { "insert first", [&] { Lines.Insert(0, "zero"); }, { "zero", "one", "two", "three" } },
        { "put", [&] { Lines.Put(2, "TWO"); }, { "zero", "one", "TWO", "three" } },
        { "put empty", [&] { Lines.Put(0, ""); }, { "", "one", "TWO", "three" } },
        { "delete middle", [&] { Lines.Delete(1); }, { "", "TWO", "three" } },
        { "delete last", [&] { Lines.Delete(2); }, { "", "TWO" } },
        { "delete first", [&] { Lines.Delete(0); }, { "TWO" } },
        { "line breaks", [&] { Lines.Add("a\r\nb\rc"); }, { "TWO", "a", "b", "c" } },
        { "delete only",
            [&] {
                Lines.Clear();
                Lines.Add("x");
                Lines.Delete(0);
            },
            {} },
        { "text", [&] { Lines.SetText("first\nsecond\n"); }, { "first", "second" } },
        { "clear", [&] { Lines.Clear(); }, {} },
    };
    for (const TStep& Step : Steps) {
        Step.Do();
        EXPECT_EQ(LinesOf(Lines), Step.Expected) << Step.What;
        QStringList Joined;
        for (const std::string& Line : Step.Expected)
            Joined.push_back(QString::fromStdString(Line));
        // The editor's text has breaks between lines but none after the last. With the first line
        // emptied it is "\none\nTWO\nthree". An empty list and a list holding one empty line would
        // look alike here, so the check of the list itself is needed too.
        EXPECT_EQ(Editor->toPlainText(), Joined.join(QLatin1Char('\n'))) << Step.What;
    }
    // The last step left the list empty, so index 0 is already out of range for Get, and 2 lies
    // beyond the place where a line could be added.
    EXPECT_THROW(Lines.Get(0), EListError);
    EXPECT_THROW(Lines.Insert(2, "far"), EListError);
    EXPECT_THROW(Lines.Delete(-1), EListError);
}

TEST(Memo, LoadFromFileReplacesTheTextAndUserEditsShowInLines)
{
    // The process number in the name keeps test programs running at the same time from writing to
    // each other's file.
    const std::filesystem::path File
        = std::filesystem::temp_directory_path() / ("memo-" + std::to_string(::getpid()) + ".txt");
    {
        // Binary mode writes "\r\n" as it stands on every platform. The block around the stream
        // closes it, and so flushes the text to disk, before the memo loads the file.
        std::ofstream Out(File, std::ios::binary);
        Out << "Read me\r\n\r\nThe clock shows the time.\r\nLast line";
    }
    auto Form = ShownForm("TextsForm");
    auto* Memo = new TMemo(Form.get());
    Memo->SetParent(Form.get());
    Memo->Lines()->Add("Memo1");
    int Changes = 0;
    // Set after "Memo1" has been added, so that edit is not counted.
    Memo->OnChange = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, Memo);
        ++Changes;
    });
    Memo->Lines()->LoadFromFile(File.string());
    // The file is removed as soon as it is loaded. The lines must be in memory by now, and the
    // second load below fails because the file is gone.
    std::filesystem::remove(File);
    const std::vector<std::string> Expected { "Read me", "", "The clock shows the time.",
        "Last line" };
    EXPECT_EQ(LinesOf(*Memo->Lines()), Expected);
    // Text() ends every line with "\n", the last one too, though the file used "\r\n" and had no
    // break at its end. The editor's text differs from it by that last break.
    EXPECT_EQ(Memo->Lines()->Text(), "Read me\n\nThe clock shows the time.\nLast line\n");
    QPlainTextEdit* Editor = EditorOf(*Memo);
    EXPECT_EQ(
        Editor->toPlainText(), QStringLiteral("Read me\n\nThe clock shows the time.\nLast line"));
    EXPECT_GT(Changes, 0);
    EXPECT_THROW(Memo->Lines()->LoadFromFile(File.string()), EFOpenError);

    // The user adds a line at the end and changes the second.
    Changes = 0;
    Editor->moveCursor(QTextCursor::End);
    Type(Editor, QStringLiteral("\nnew"));
    EXPECT_EQ(LinesOf(*Memo->Lines()),
        (std::vector<std::string> {
            "Read me", "", "The clock shows the time.", "Last line", "new" }));
    // Four keys were typed, the line break and three letters, and each must report one change.
    // Loading has no such fixed number, which is why it is checked merely for being above zero.
    EXPECT_EQ(Changes, 4);
    QTextCursor Cursor = Editor->textCursor();
    // Blocks are numbered from 0, so block 1 is the empty second line and the position is its
    // start. The cursor is a copy, and moving it does nothing to the editor until setTextCursor
    // hands it back.
    Cursor.setPosition(Editor->document()->findBlockByNumber(1).position());
    Editor->setTextCursor(Cursor);
    Type(Editor, QStringLiteral("ok"));
    EXPECT_EQ(Memo->Lines()->Get(1), "ok");
    // A line break typed at the end ends the last line; it makes no line of its own.
    Editor->moveCursor(QTextCursor::End);
    Type(Editor, QStringLiteral("\n"));
    EXPECT_EQ(Memo->Lines()->Count(), 5);
    Type(Editor, QStringLiteral("z"));
    EXPECT_EQ(Memo->Lines()->Count(), 6);
    EXPECT_EQ(Memo->Lines()->Get(5), "z");
    // And the program's edits go on from the user's text.
    Memo->Lines()->Delete(0);
    EXPECT_EQ(
        Editor->toPlainText(), QStringLiteral("ok\nThe clock shows the time.\nLast line\nnew\nz"));

    // A read-only memo takes no typing.
    Memo->SetReadOnly(true);
    EXPECT_TRUE(Editor->isReadOnly());
    Type(Editor, QStringLiteral("q"));
    EXPECT_EQ(Memo->Lines()->Count(), 5);
}

TEST(Memo, LinesOutliveTheWidgetAndArriveInIt)
{
    TForm Form(nullptr);
    auto* Memo = new TMemo(&Form);
    Memo->Lines()->Add("before");
    Memo->Lines()->Add("the widget");
    // A memo without a parent has no widget, so the two lines are kept on the memo's side.
    // SetParent makes the widget, which must show them from the start.
    EXPECT_EQ(EditorOf(*Memo), nullptr);
    Memo->SetParent(&Form);
    ASSERT_NE(EditorOf(*Memo), nullptr);
    EXPECT_EQ(EditorOf(*Memo)->toPlainText(), QStringLiteral("before\nthe widget"));
    // Setting the text from the program can not be undone by the user.
    EXPECT_FALSE(EditorOf(*Memo)->document()->isUndoAvailable());

    // Lines assigned from another list replace them.
    TStringList Other;
    Other.Add("other");
    Memo->SetLines(&Other);
    EXPECT_EQ(EditorOf(*Memo)->toPlainText(), QStringLiteral("other"));
    // The class name shows that the memo still has its own list and took over the contents of the
    // other. Had it kept a pointer to Other instead, the name would be that of a plain string
    // list.
    EXPECT_EQ(Memo->Lines()->ClassName(), "TMemoStrings");
}

TEST(Memo, ScrollBarsWordWrapAndReadOnlyReachTheWidget)
{
    TForm Form(nullptr);
    auto* Memo = new TMemo(&Form);
    Memo->SetParent(&Form);
    QPlainTextEdit* Editor = EditorOf(*Memo);
    struct TCase {
        TScrollStyle ScrollBars;
        bool WordWrap;
        Qt::ScrollBarPolicy Horizontal;
        Qt::ScrollBarPolicy Vertical;
        QPlainTextEdit::LineWrapMode Wrap;
    };
    // Lines wrap if WordWrap is on and there is no horizontal scroll bar. With ssHorizontal or
    // ssBoth the editor must not wrap even though WordWrap is true, since text that always fits
    // the width would leave nothing to scroll.
    const std::vector<TCase> Cases {
        { ssNone, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOff,
            QPlainTextEdit::WidgetWidth },
        { ssVertical, true, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn,
            QPlainTextEdit::WidgetWidth },
        { ssHorizontal, true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOff,
            QPlainTextEdit::NoWrap },
        { ssBoth, true, Qt::ScrollBarAlwaysOn, Qt::ScrollBarAlwaysOn, QPlainTextEdit::NoWrap },
        { ssVertical, false, Qt::ScrollBarAlwaysOff, Qt::ScrollBarAlwaysOn,
            QPlainTextEdit::NoWrap },
    };
    for (const TCase& Case : Cases) {
        // Scroll style and wrapping are set separately but decide the wrap mode together, so both
        // setters have to work it out again. The mode is read after the second one.
        Memo->SetScrollBars(Case.ScrollBars);
        Memo->SetWordWrap(Case.WordWrap);
        EXPECT_EQ(Editor->horizontalScrollBarPolicy(), Case.Horizontal) << Case.ScrollBars;
        EXPECT_EQ(Editor->verticalScrollBarPolicy(), Case.Vertical) << Case.ScrollBars;
        EXPECT_EQ(Editor->lineWrapMode(), Case.Wrap) << Case.ScrollBars << Case.WordWrap;
    }
    EXPECT_FALSE(Editor->isReadOnly());
    // The text area takes the memo's colour.
    Memo->SetColor(clAqua);
    // Base is the palette role Qt uses for the background of text entry widgets; the Window role
    // would colour the surroundings instead.
    EXPECT_EQ(vcl_graphics::QRgbToColor(Editor->palette().color(QPalette::Base).rgb()), clAqua);
}

// Lines break between words unless the words longer than MemoLongWord would cost more than
// MaxMemoLongWordCost to break so (the square of each length): then the text is broken
// anywhere, and it goes back to breaking between words when those words are gone. A word is
// what lies between two places where a line may break, so that a run of ideographs, breakable
// after each, is many words.
TEST(Memo, ATextWithOverlongWordsIsBrokenAnywhere)
{
    TForm Form(nullptr);
    auto* Memo = new TMemo(&Form);
    Memo->SetParent(&Form);
    Memo->SetBounds(0, 0, 30, 100);
    QPlainTextEdit* Editor = EditorOf(*Memo);
    const auto Repeated = [](const std::string& Word, int Count) {
        std::string Text;
        for (int I = 0; I < Count; ++I)
            Text += Word + " ";
        return Text;
    };
    const std::string Ideograph = "\u6F22";
    constexpr auto Word = QTextOption::WrapAtWordBoundaryOrAnywhere;
    constexpr auto Anywhere = QTextOption::WrapAnywhere;
    struct TCase {
        const char* What;
        std::vector<std::string> Lines;
        QTextOption::WrapMode Mode;
    };
    // The limit is 4096 * 4096 = 16777216. One word of 4097 letters costs 16785409 and is over it.
    // Two words of 3000 cost 9000000 each, which is allowed singly, but their sum of 18000000 is
    // not, so the cost is added up over all lines. The 300 addresses have 150 characters each and
    // come to at most 6750000. As a single word the 6000 ideographs would cost 36000000; being
    // breakable after each, they cost nothing of the kind.
    const std::vector<TCase> Cases {
        { "short words", { "A few short words", "and more" }, Word },
        { "words of MemoLongWord letters", { Repeated(std::string(MemoLongWord, 'w'), 10000) },
            Word },
        { "300 web addresses", { Repeated("https://example.org/" + std::string(130, 'a'), 300) },
            Word },
        { "a word whose square is the cost allowed", { "a " + std::string(4096, 'w') + " b" },
            Word },
        { "one letter more", { "a " + std::string(4097, 'w') + " b" }, Anywhere },
        { "the cost over several lines", { std::string(3000, 'w'), "b", std::string(3000, 'w') },
            Anywhere },
        { "one word of 200 KB", { std::string(200000, 'w') }, Anywhere },
        { "ideographs",
            { Repeated(Ideograph, 1) +
                [&] {
                    std::string Run;
                    for (int I = 0; I < 6000; ++I)
                        Run += Ideograph;
                    return Run;
                }() },
            Word },
        { "nothing", { "" }, Word },
    };
    // The same memo is used for all cases, so the cases after an "anywhere" one also show the mode
    // going back. Lines are added one at a time, and the mode is checked once the last is in.
    for (const TCase& Case : Cases) {
        Memo->Lines()->Clear();
        for (const std::string& Line : Case.Lines)
            Memo->Lines()->Add(Line);
        EXPECT_EQ(Editor->wordWrapMode(), Case.Mode) << Case.What;
    }
    // Reading a stored form sets the text at once.
    const auto Root = Read(test::StoredForm(TextsForm,
        "  object Memo1: TMemo\n"
        "    Width = 30\n"
        "    Lines.Strings = (\n"
        "      '"
            + std::string(5000, 'w')
            + "')\n"
              "  end\n"));
    auto* Read1 = dynamic_cast<TMemo*>(Root->FindComponent("Memo1"));
    ASSERT_NE(Read1, nullptr);
    // Asking a VCL control for its handle makes its window if there is none yet, and the editor is
    // needed for the checks below. The single word of 5000 letters costs 25000000, so the mode
    // must already be right when the widget first gets its text.
    Read1->Handle();
    ASSERT_NE(EditorOf(*Read1), nullptr);
    EXPECT_EQ(EditorOf(*Read1)->wordWrapMode(), QTextOption::WrapAnywhere);
}

TEST(Memo, ReadsAndWritesItsStoredForm)
{
    // Memo1 reaches past the edge of its form, as 264 + 273 is 537 on a width of 400, and its
    // bounds must still come back unaltered. In the lines, '' is an empty line and a doubled quote
    // inside a string stands for one quote.
    const std::string Description = test::StoredForm(TextsForm,
        "  object Memo1: TMemo\n"
        "    Left = 264\n"
        "    Top = 36\n"
        "    Width = 273\n"
        "    Height = 273\n"
        "    Lines.Strings = (\n"
        "      'Memo1'\n"
        "      ''\n"
        "      'It''s a memo')\n"
        "    ReadOnly = True\n"
        "    ScrollBars = ssVertical\n"
        "    TabOrder = 0\n"
        "    WordWrap = False\n"
        "  end\n"
        "  object Memo2: TMemo\n"
        "    Left = 0\n"
        "    Top = 0\n"
        "    Width = 100\n"
        "    Height = 50\n"
        "    Color = clYellow\n"
        "    TabOrder = 1\n"
        "  end\n");
    const auto Root = Read(Description);
    auto* Memo1 = dynamic_cast<TMemo*>(Root->FindComponent("Memo1"));
    auto* Memo2 = dynamic_cast<TMemo*>(Root->FindComponent("Memo2"));
    ASSERT_TRUE(Memo1 && Memo2);
    EXPECT_EQ(LinesOf(*Memo1->Lines()), (std::vector<std::string> { "Memo1", "", "It's a memo" }));
    EXPECT_EQ(EditorOf(*Memo1)->toPlainText(), QStringLiteral("Memo1\n\nIt's a memo"));
    EXPECT_EQ(Memo1->ScrollBars(), ssVertical);
    EXPECT_TRUE(Memo1->ReadOnly());
    EXPECT_FALSE(Memo1->WordWrap());
    // A memo stored without Lines.Strings is read as an empty list, and the comparison with
    // Description below shows that an empty list is not written either.
    EXPECT_EQ(Memo2->Lines()->Count(), 0);
    EXPECT_EQ(Memo2->Color(), clYellow);
    EXPECT_EQ(WriteComponentRes(*Root), Description);

    // The user's text is what is written.
    Memo2->Lines()->Add("typed");
    const std::string Written = WriteComponentRes(*Root);
    // Memo1's strings begin with 'Memo1', so this block can only be the one written for Memo2. It
    // appears now that the list is no longer empty.
    EXPECT_NE(Written.find("    Lines.Strings = (\n      'typed')\n"), std::string::npos);
}

// ---- Published defaults -----------------------------------------------------------------------

TEST(PublishedDefaults, OfPagesPanelsImagesAndTextsAreTheConstructorsValues)
{
    TForm Form(nullptr);
    const std::vector<const TClassInfo*> Classes { &TPageControl::StaticClass(),
        &TTabSheet::StaticClass(), &TPanel::StaticClass(), &TImage::StaticClass(),
        &TLabel::StaticClass(), &TStaticText::StaticClass(), &TMemo::StaticClass() };
    for (const TClassInfo* Class : Classes) {
        SCOPED_TRACE(std::string(Class->Name()));
        // The class found by name must be the very same object, not one that merely looks alike.
        // Without the registration a stored form naming this class could not be read.
        ASSERT_EQ(FindClass(Class->Name()), Class) << "registered for the reader";
        TComponent* Made = Class->Factory()(&Form);
        ASSERT_NE(Made, nullptr);
        for (const TPropInfo* P : Class->Properties()) {
            // Properties with no declared default, or with no getter, have nothing to compare and
            // are passed over.
            if (!P->Default || !P->Get) continue;
            // A property at its default is left out of the stored form, so the reader relies on
            // the constructor to supply it. If the constructor set 1 while the default said 0, a
            // fresh object would have its 1 written, and an object set to 0 would be left out and
            // come back as 1.
            EXPECT_EQ(P->Get(*Made).Ordinal, *P->Default) << P->Name;
        }
        // A fresh one writes nothing beyond its bounds and its tab order.
        const std::string Written = WriteComponentRes(*Made);
        // These are searched for as parts of words, so "Font" also catches ParentFont and
        // Font.Name, and "Align" also catches Alignment. Left, Top, Width, Height and TabOrder
        // contain none of them and may appear.
        for (const char* Row : { "Align", "Color", "Font", "Parent", "Visible", "Enabled" })
            EXPECT_EQ(Written.find(Row), std::string::npos) << Row << " in\n" << Written;
    }
}
