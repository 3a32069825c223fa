// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Malformed stored forms read into a real form with a running timer, windowed controls and
// pictures: every fault names its line, its column and what is wrong, and the failed read takes
// back every component, widget and timer it made. StreamingTest.cpp covers the reader's rules
// on plain components; these cases add truncations, real controls, pictures and their limits,
// and the counting of lines and columns.

#include "private/ClassesInternal.h"
#include "private/FormParser.h"
#include <pendrax/vcl/Classes.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/ExtCtrls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/StdCtrls.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// ---- Test classes -----------------------------------------------------------------------------

// A windowed control with a list of lines and a picture: it gets a real widget on a form.
class THardBox : public TWinControl {
    PENDRAX_CLASS(THardBox)
public:
    // The factory in StaticClass calls this constructor for each THardBox a description names. The
    // new box is given to an owner, so no test deletes a box itself.
    explicit THardBox(TComponent* AOwner)
        : TWinControl(AOwner)
    {
    }
    // Both getters hand out plain pointers to objects the box keeps. StaticClass publishes them as
    // object properties, which is how names such as Lines.Strings and Picture.Data reach the list
    // and the picture. The pointers are valid as long as the box is.
    TStrings* Lines() const { return FLines.get(); }
    TPicture* Picture() const { return FPicture.get(); }

private:
    // The list and the picture exist before the constructor's body runs and go with the box, so a
    // box taken back after a failed read releases them without further steps.
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

TClassInfo& THardBox::StaticClass()
{
    // The record is built once, on the first call, and the same object is returned afterwards.
    // Naming TWinControl::StaticClass() as the parent makes the parent's record exist first.
    static TClassInfo Info = [] {
        TClassInfo I("THardBox", &TWinControl::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new THardBox(Owner); });
        // These entries add to what the parent class publishes. Width, Height, Left, Top and
        // Cursor are written to boxes by the cases but are not listed here, so they come from the
        // parent's record.
        I.Publish({ ControlProp("Align"), ControlProp("Caption"), ControlProp("Color"),
            ControlProp("Enabled"), ControlProp("Font"), ControlProp("Visible"),
            ControlProp("TabOrder"), ControlProp("OnClick"), ControlProp("OnMouseDown"),
            ObjectProp("Lines", TStrings::StaticClass(), &THardBox::Lines),
            ObjectProp("Picture", TPicture::StaticClass(), &THardBox::Picture) });
        return I;
    }();
    return Info;
}

// A registered class that cannot be created by name.
class THardAbstract : public TComponent {
    PENDRAX_CLASS(THardAbstract)
};

TClassInfo& THardAbstract::StaticClass()
{
    // No factory is passed, unlike in the other two class records. The class can therefore be
    // found by name but not created, which is the state the case "class without a factory" needs.
    static TClassInfo Info("THardAbstract", &TComponent::StaticClass());
    return Info;
}

// The form: fields for a timer and two boxes, handlers of two event types.
class THardForm : public TForm {
    PENDRAX_CLASS(THardForm)
public:
    explicit THardForm(TComponent* AOwner)
        : TForm(AOwner)
    {
    }
    // Reads the description while the form is still being constructed. If the read throws, C++
    // destroys the base part and the fields already built, but ~THardForm does not run, so the
    // clean-up can't depend on it. The members below have their null defaults before this body
    // starts.
    THardForm(TComponent* AOwner, std::string_view Description)
        : TForm(AOwner)
    {
        InitFromDescription(Description);
    }

    // The reader sets these fields when it makes components of the same names, as PublishFields
    // ties name to member. A failed read must set them back to null, or they would point at freed
    // components. Inner1 and Timer2 have no field here, so they are reached through the component
    // lists.
    TTimer* Timer1 = nullptr;
    THardBox* Box1 = nullptr;
    THardBox* Box2 = nullptr;
    // Counts runs of TimerFired. It must stay 0 after a failed read and rise above 0 after a sound
    // one, so it shows whether a timer is really alive.
    int Fired = 0;

    void TimerFired(TObject*) { ++Fired; }
    // BoxClick and FormClose do nothing when called. They exist for their signatures: one is a
    // plain notification, the other takes a TCloseAction, and the handler cases bind each to an
    // event of a different type to provoke the signature message.
    void BoxClick(TObject*) { }
    void FormClose(TObject*, TCloseAction&) { }
};

TClassInfo& THardForm::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("THardForm", &TForm::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new THardForm(Owner); });
        using F = THardForm;
        // The names must match the component names used in Prefix exactly as the tests expect to
        // find them: Timer1, Box1 and Box2 are checked through these members after both failed and
        // successful reads.
        I.PublishFields(
            { Field("Timer1", &F::Timer1), Field("Box1", &F::Box1), Field("Box2", &F::Box2) });
        // The first two entries go through NotifyHandler. FormClose is written out by hand because
        // its type differs, and the type name given with it is what the mismatch message prints,
        // as in "TNotifyEvent expected, TCloseEvent found".
        I.PublishMethods(
            { NotifyHandler("TimerFired", &F::TimerFired), NotifyHandler("BoxClick", &F::BoxClick),
                TMethodEntry { "FormClose",
                    [](TComponent& Form) -> std::any {
                        // The entry belongs to THardForm's own record, so the component passed in
                        // has to be a THardForm; static_cast does not check this at run time.
                        auto* Self = static_cast<F*>(&Form);
                        // std::any remembers the exact type put into it, so the lambda is first
                        // turned into TCloseEvent::Function; stored bare, it would have a closure
                        // type that no other code can name. The lambda holds the form by plain
                        // pointer, so the handler must not be called after the form is gone.
                        return TCloseEvent::Function(
                            [Self](TObject* S, TCloseAction& A) { Self->FormClose(S, A); });
                    },
                    "TCloseEvent" } });
        return I;
    }();
    return Info;
}

// ---- What a read leaves behind ----------------------------------------------------------------

int SettledWidgetCount()
{
    // Widgets released through deleteLater stay in Qt's list until their DeferredDelete event is
    // handled. Sending those events first keeps widgets that are merely waiting to be deleted out
    // of the count, which would otherwise look like leaks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::allWidgets().size());
}

int TopLevelWidgetCount()
{
    // Counted apart from all widgets because a child that loses its parent becomes a top-level
    // widget: the total stays the same while this number goes up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return static_cast<int>(QApplication::topLevelWidgets().size());
}

// The default initialisers do the counting, so declaring a TCounts takes the snapshot at that very
// line. Where the declaration stands therefore matters: moved past the creation of a form, it
// would include the form in the starting state.
struct TCounts {
    int Components = vcl_internal::LiveComponentCount();
    int Widgets = SettledWidgetCount();
    int TopLevel = TopLevelWidgetCount();
    // Forms created with Application as their owner show up here, so a form that failed in its
    // constructor but stayed in the owner's list would be noticed.
    int Owned = Application->ComponentCount();
};

void ExpectSameCounts(const TCounts& Before, const char* When)
{
    // The second snapshot is taken at the call. The checks are EXPECT rather than ASSERT, so one
    // run reports all four numbers and tells a leaked timer, which changes the component count,
    // from a leaked widget.
    const TCounts Now;
    EXPECT_EQ(Now.Components, Before.Components) << "live components " << When;
    EXPECT_EQ(Now.Widgets, Before.Widgets) << "widgets " << When;
    EXPECT_EQ(Now.TopLevel, Before.TopLevel) << "top-level widgets " << When;
    EXPECT_EQ(Now.Owned, Before.Owned) << "components of the application " << When;
}

// ---- The base description ---------------------------------------------------------------------

// Lines 1 to 14 of every case: a form with a running one-millisecond timer, a box with a box
// inside it, and the start of Box2, whose body (line 15 on) holds the fault.
const std::string Prefix = "object HardForm1: THardForm\n" // 1
                           "  Caption = 'Hardening'\n" // 2
                           "  object Timer1: TTimer\n" // 3
                           "    Interval = 1\n" // 4
                           "    OnTimer = TimerFired\n" // 5
                           "  end\n" // 6
                           "  object Box1: THardBox\n" // 7
                           "    Width = 100\n" // 8
                           "    object Inner1: THardBox\n" // 9
                           "      Lines.Strings = (\n" // 10
                           "        'one')\n" // 11
                           "    end\n" // 12
                           "  end\n" // 13
                           "  object Box2: THardBox\n"; // 14
// Has to be one more than the number of line ends in Prefix. Adding a line to Prefix means raising
// this number, and TheBaseDescriptionIsSoundAndItsTimerRuns stops with an ASSERT if the two
// disagree.
constexpr int FaultLine = 15;

// Box2's body is Line (at column 5 of line 15), and the description is complete.
std::string Faulty(const std::string& Line)
{
    // The four blanks put the first character of Line at column 5, so a value's column is 5 plus
    // the length of what stands before it. "Width = " has 8 characters, which puts its value at
    // column 13. The two ends close Box2 and the form.
    return Prefix + "    " + Line + "\n  end\nend\n";
}

// The description stops after Tail.
std::string Truncated(const std::string& Tail)
{
    // Nothing is added, neither indentation nor a line end, so Tail brings its own blanks and the
    // text ends right behind it. "    Font." is 9 characters long, and the end of the file is
    // reported at column 10.
    return Prefix + Tail;
}

// A second timer inside Box2 whose body is Line (at column 7 of line 16).
std::string InTimer(const std::string& Line)
{
    return Prefix + "    object Timer2: TTimer\n      " + Line + "\n    end\n  end\nend\n";
}

// A form-level property (line 2, column 3) before the rest of the form.
std::string AtRoot(const std::string& Line)
{
    return "object HardForm1: THardForm\n  " + Line + "\n" + Prefix.substr(Prefix.find('\n') + 1)
        + "  end\nend\n";
}

std::string Replace(std::string Text, const std::string& From, const std::string& To)
{
    // The search goes on behind the inserted text. When "\n" becomes "\r\n", the new text contains
    // the searched one: a line end at 10 moves to 11, and the search resumes at 12. Starting again
    // at 10 would find it once more and the loop would not end.
    for (std::size_t At = Text.find(From); At != std::string::npos;
         At = Text.find(From, At + To.size()))
        Text.replace(At, From.size(), To);
    return Text;
}

// ---- Picture data -----------------------------------------------------------------------------

void PutU16(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    // Low byte first, as BMP files store numbers; the conversion drops the bits above the lowest
    // eight. 0x1234 goes out as 34 12.
    Out.push_back(std::uint8_t(V));
    Out.push_back(std::uint8_t(V >> 8));
}
void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t V)
{
    PutU16(Out, V & 0xFFFF);
    PutU16(Out, V >> 16);
}

// The 54-byte header of a 24-bit BMP of W x H pixels (its pixels not included).
std::vector<std::uint8_t> BmpHeader(std::uint32_t W, std::uint32_t H)
{
    // The order of the writes below is the layout of the file, so none can be moved. They add up
    // to 30 bytes, and the six zero fields at the end bring the header to 54.
    std::vector<std::uint8_t> B { 'B', 'M' };
    // The announced file size. A row of 3 bytes a pixel is rounded up to a multiple of 4: W = 1
    // gives 6 & ~3 = 4 and a file of 58 bytes, W = 2 with H = 2 gives rows of 8 and a file of 70
    // bytes.
    PutU32(B, 54 + ((W * 3 + 3) & ~3u) * H);
    PutU32(B, 0);
    PutU32(B, 54);
    PutU32(B, 40);
    PutU32(B, W);
    PutU32(B, H);
    PutU16(B, 1);
    PutU16(B, 24);
    for (int I = 0; I < 6; ++I)
        PutU32(B, 0);
    return B;
}

// A picture's stored data: the graphic's class name, then its own data.
std::vector<std::uint8_t> Stored(
    const std::string& ClassName, const std::vector<std::uint8_t>& Data)
{
    // One length byte, the name, then the data. TBitmap has 7 letters, so its data starts with 07
    // and the name, as in the hand-written digits 07544269746D6170. The length has one byte, so a
    // name must not exceed 255 characters.
    std::vector<std::uint8_t> Out(1 + ClassName.size() + Data.size());
    Out[0] = std::uint8_t(ClassName.size());
    std::copy(ClassName.begin(), ClassName.end(), Out.begin() + 1);
    // std::ssize gives a signed length, which suits iterator arithmetic; the data starts right
    // behind the length byte and the name.
    std::copy(Data.begin(), Data.end(), Out.begin() + 1 + std::ssize(ClassName));
    return Out;
}

// A bitmap's stored data: the size of the BMP, then the BMP.
std::vector<std::uint8_t> BitmapData(const std::vector<std::uint8_t>& Bmp, std::uint32_t Announced)
{
    std::vector<std::uint8_t> Out;
    // Announced is taken as given and not worked out from Bmp, so a case can make the two
    // disagree: 1000 announced with the 54 bytes of a header present has to be reported as
    // truncated.
    PutU32(Out, Announced);
    Out.insert(Out.end(), Bmp.begin(), Bmp.end());
    return Out;
}

std::vector<std::uint8_t> Bytes(std::string_view S)
{
    // The braces call the constructor that takes two iterators: an iterator of a string_view does
    // not convert to a byte, so this can't be read as a list of two elements.
    return { S.begin(), S.end() };
}

std::string Hex(const std::vector<std::uint8_t>& Bytes)
{
    // Two digits for each byte, so the result has an even length and valid digits throughout. The
    // cases about odd or wrong hex digits write their text by hand instead.
    std::string Out;
    for (const std::uint8_t B : Bytes)
        Out += Format("%02X", B);
    return Out;
}

// Picture.Data = {...} in Box2; the value starts at column 20 of line 15.
std::string WithPicture(const std::vector<std::uint8_t>& Data)
{
    return Faulty("Picture.Data = {" + Hex(Data) + "}");
}

// ---- The cases --------------------------------------------------------------------------------

struct TMalformed {
    const char* Name;
    // A complete description, not a fragment, so a case can be read by itself. The bytes are kept
    // as they are, including those that are not valid UTF-8.
    std::string Text;
    int Line;
    // Counted from 1 in characters, not bytes, with a tab as one column. In the case with
    // characters beyond ASCII, two letters of two bytes each stand before the number 5, which is
    // reported at column 25 and not at 27.
    int Column;
    // Looked for anywhere in the message, so it can leave out the rest of the wording. The place
    // is checked separately and must stand at the very start.
    std::string Fault; // a phrase the message must contain
};

std::string Repeated(const std::string& Piece, std::size_t Count)
{
    std::string Out;
    // The limit tests repeat a piece hundreds of thousands of times; reserving the full length
    // first saves the repeated copying of a growing string.
    Out.reserve(Piece.size() * Count);
    for (std::size_t I = 0; I < Count; ++I)
        Out += Piece;
    return Out;
}

std::vector<TMalformed> MalformedCases()
{
    const int L = FaultLine;
    const std::string Svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" "
                            "height=\"10\"><rect width=\"5\" height=\"5\"/></svg>";
    return {
        // Truncated descriptions.
        { "inside a string", Truncated("    Caption = 'Hard"), L, 15, "Unterminated string" },
        { "after a dot", Truncated("    Font."), L, 10,
            "Unexpected end of file: Property name expected" },
        { "after object", Truncated("    object"), L, 11,
            "Unexpected end of file: component name expected" },
        { "after the colon", Truncated("    object Inner2:"), L, 19,
            "Unexpected end of file: class name expected" },
        { "inside a set", Truncated("    Font.Style = [fsBold,"), L, 26,
            "Unexpected end of file: Set element (an identifier) expected" },
        { "inside a list", Truncated("    Lines.Strings = (\n      'one'\n"), L + 2, 1,
            "Unexpected end of file: Value expected" },
        { "inside binary data", Truncated("    Picture.Data = {\n      07544269746D6170\n"), L + 2,
            1, "Unexpected end of file in binary data" },
        { "after #", Truncated("    Caption = 'a'#"), L, 18,
            "Invalid character code: digits expected after #" },
        { "after +", Truncated("    Caption = 'a' +"), L, 20,
            "Unexpected end of file: String after '+' expected" },
        { "inside end", Truncated("  en"), L, 5, "Unexpected end of file: '=' expected" },
        // Unbalanced 'end'.
        { "an end too many", Prefix.substr(0, Prefix.rfind("  object Box2")) + "  end\n  end\n", L,
            3, "Text after the final 'end': identifier end found" },
        { "end alone", "end\n", 1, 1, "'object' expected but identifier end found" },
        { "an end too few", Prefix + "    Width = 5\n  object Box3: THardBox\n  end\nend\n", L + 4,
            1, "Unexpected end of file: 'end' expected" },
        // Strings.
        { "#$ without digits", Faulty("Caption = 'a'#$"), L, 18, "digits expected after #" },
        { "lone high surrogate", Faulty("Caption = #$D800"), L, 15, "unpaired surrogate" },
        { "number after +", Faulty("Caption = 'a' + 'b' + 5"), L, 27,
            "String after '+' expected but number 5 found" },
        { "double quotes", Faulty("Caption = \"Hard\""), L, 15, "Unexpected character '\"'" },
        // Numbers.
        { "$ alone", Faulty("Width = $"), L, 13, "Invalid number $" },
        { "-$ alone", Faulty("Width = -$"), L, 13, "Invalid number -$" },
        { "0x prefix", Faulty("Width = 0x10"), L, 13, "Invalid number 0x10" },
        { "no digits after the point", Faulty("Width = 1."), L, 13, "Invalid number 1." },
        { "two minus signs", Faulty("Width = --1"), L, 13, "Value expected but '-' found" },
        { "float for an integer", Faulty("Width = 1e5"), L, 13,
            "integer expected but number 1e5 found" },
        { "two values", Faulty("Width = 5 6"), L, 15,
            "Property name, 'object' or 'end' expected but number 6 found" },
        // Binary data.
        { "letter in hex", Faulty("Picture.Data = {0754ZZ}"), L, 25,
            "Invalid binary data: 'Z' is not a hex digit" },
        { "brace in hex", Faulty("Picture.Data = {07{54}"), L, 23,
            "Invalid binary data: '{' is not a hex digit" },
        { "odd hex over lines", Prefix + "    Picture.Data = {\n      075\n    }\n  end\nend\n", L,
            20, "odd number of hex digits" },
        // Sets.
        { "comma before ]", Faulty("Font.Style = [fsBold,]"), L, 26,
            "Set element (an identifier) expected but ']' found" },
        { "semicolon in a set", Faulty("Font.Style = [fsBold; fsItalic]"), L, 25,
            "Unexpected character ';'" },
        { "unclosed set", Prefix + "    Font.Style = [fsBold, fsItalic\n  end\nend\n", L + 1, 3,
            "',' or ']' in set expected but identifier end found" },
        { "element of another type", Faulty("Font.Style = [clRed]"), L, 19,
            "Invalid set element clRed for property Font.Style (TFontStyles)" },
        // Lists.
        { "comma in a list", Faulty("Lines.Strings = ('a', 'b')"), L, 25,
            "Value expected but ',' found" },
        { "list in a list", Faulty("Lines.Strings = ('a' ('b'))"), L, 26,
            "Wrong value type in list of property Lines.Strings: string expected but list found" },
        { "set in a list", Faulty("Lines.Strings = ('a' [b])"), L, 26,
            "Wrong value type in list of property Lines.Strings: string expected but set found" },
        { "string for a list", Faulty("Lines.Strings = 'a'"), L, 21,
            "list of strings expected but string found" },
        { "list for a string", Faulty("Caption = ('a')"), L, 15, "string expected but list found" },
        // Classes.
        { "unknown class in a box", Prefix + "    object Inner2: THardBoxx\n    end\n  end\nend\n",
            L, 20, "Class THardBoxx not found" },
        { "class without a factory",
            Prefix + "    object Inner2: THardAbstract\n    end\n  end\nend\n", L, 20,
            "Class THardAbstract cannot be created" },
        // Unknown properties and sub-properties.
        { "unknown timer property", InTimer("Intervall = 5"), L + 1, 7,
            "HardForm1.Timer2: TTimer has no property Intervall" },
        { "unknown font property", Faulty("Font.Colour = clRed"), L, 10,
            "HardForm1.Box2.Font: TFont has no property Colour" },
        { "sub-property of a set", Faulty("Font.Style.Bold = True"), L, 16,
            "Font.Style has no sub-properties" },
        { "sub-property of data", Faulty("Picture.Data.Size = 1"), L, 18,
            "Picture.Data has no sub-properties" },
        // Values of the wrong type.
        { "string for an interval", InTimer("Interval = '5'"), L + 1, 18,
            "Wrong value type for property Interval: integer expected but string found" },
        { "string for a Boolean", Faulty("Visible = 'True'"), L, 15,
            "Boolean identifier expected but string found" },
        { "float for a Boolean", Faulty("Enabled = 1.0"), L, 15,
            "Boolean identifier expected but number 1.0 found" },
        { "handler name quoted", InTimer("OnTimer = 'TimerFired'"), L + 1, 17,
            "event handler name expected but string found" },
        // Identifiers that are not of the type.
        { "unknown alignment", Faulty("Align = alNowhere"), L, 13,
            "alNowhere is not a member of TAlign" },
        { "member of another enumeration", Faulty("Align = poDesigned"), L, 13,
            "poDesigned is not a member of TAlign" },
        { "unknown colour", Faulty("Color = clNotAColour"), L, 13,
            "clNotAColour is not a TColor identifier" },
        { "unknown cursor", Faulty("Cursor = crNoSuchCursor"), L, 14,
            "crNoSuchCursor is not a TCursor identifier" },
        { "unknown charset", Faulty("Font.Charset = NO_CHARSET"), L, 20,
            "NO_CHARSET is not a TFontCharset identifier" },
        // Handlers.
        { "misspelt handler", Faulty("OnClick = BoxClik"), L, 15,
            "Event handler BoxClik not found in THardForm" },
        { "close handler for a click", Faulty("OnClick = FormClose"), L, 15,
            "wrong signature for OnClick (TNotifyEvent expected, TCloseEvent found)" },
        { "click handler for a mouse event", Faulty("OnMouseDown = BoxClick"), L, 19,
            "wrong signature for OnMouseDown (TMouseEvent expected, TNotifyEvent found)" },
        { "notify handler for OnClose", AtRoot("OnClose = TimerFired"), 2, 13,
            "wrong signature for OnClose (TCloseEvent expected, TNotifyEvent found)" },
        // Names.
        { "name of a component at another level",
            Prefix + "    object Timer1: TTimer\n    end\n  end\nend\n", L, 12,
            "A component named Timer1 already exists" },
        { "name of an inner box in other case",
            Prefix + "    object INNER1: THardBox\n    end\n  end\nend\n", L, 12,
            "A component named INNER1 already exists" },
        // Values out of range.
        { "negative interval", InTimer("Interval = -1"), L + 1, 18,
            "Value -1 out of range for property Interval (0..4294967295)" },
        { "interval beyond 32 bits", InTimer("Interval = 4294967296"), L + 1, 18,
            "Value 4294967296 out of range for property Interval (0..4294967295)" },
        { "cursor beyond 16 bits", Faulty("Cursor = 32768"), L, 14,
            "Value 32768 out of range for property Cursor (-32768..32767)" },
        { "nine hex digits", Faulty("Font.Height = $100000000"), L, 19,
            "out of range for property Font.Height" },
        { "charset beyond a byte", Faulty("Font.Charset = 256"), L, 20,
            "Value 256 out of range for property Font.Charset (0..255)" },
        { "Boolean 2", Faulty("Visible = 2"), L, 15,
            "Value 2 out of range for property Visible (0..1)" },
        // Pictures.
        { "picture wider than allowed",
            WithPicture(Stored("TBitmap", BitmapData(BmpHeader(16385, 1), 54))), L, 20,
            "Bitmap image is too large (16385 x 1 pixels; at most 16384 a side)" },
        { "picture larger than allowed",
            WithPicture(Stored("TBitmap", BitmapData(BmpHeader(16384, 1025), 54))), L, 20,
            "Bitmap image is too large (16384 x 1025 pixels; at most 64 MB decoded)" },
        { "metafile larger than allowed", WithPicture(Stored("TMetafile", Bytes(Svg))), L, 20,
            "Metafile is too large (20000 x 10 pixels" },
        { "bitmap without its rows",
            WithPicture(Stored("TBitmap", BitmapData(BmpHeader(100, 100), 54))), L, 20,
            "Bitmap image is not valid" },
        { "bitmap data cut short",
            WithPicture(Stored("TBitmap", BitmapData(BmpHeader(2, 2), 1000))), L, 20,
            "Bitmap data is truncated (1000 bytes announced, 54 present)" },
        { "unknown graphic class", WithPicture(Stored("TFooBar", Bytes("abc"))), L, 20,
            "Unknown picture format TFooBar" },
        { "class name longer than the data", WithPicture({ 32, 'T', 'B', 'i', 't' }), L, 20,
            "Picture data is truncated" },
        { "icon without images", WithPicture(Stored("TIcon", { 0, 0, 1, 0, 0, 0 })), L, 20,
            "Icon image is not valid" },
        // Lines and columns: line ends of every kind, tabs and characters beyond ASCII.
        { "CR LF line ends", Replace(Faulty("Width = 'x'"), "\n", "\r\n"), L, 13,
            "integer expected but string found" },
        { "CR line ends", Replace(Faulty("Width = 'x'"), "\n", "\r"), L, 13,
            "integer expected but string found" },
        { "tab indentation", Prefix + "\t\tWidth = 'x'\n  end\nend\n", L, 11,
            "integer expected but string found" },
        { "characters beyond ASCII",
            Faulty("Caption = 'Gr\xC3\xBC\xC3\x9F"
                   "e' + 5"),
            L, 25, "String after '+' expected but number 5 found" },
        { "bytes that are no UTF-8", Faulty("Caption = '\x80\xF9' + 5"), L, 22,
            "String after '+' expected but number 5 found" },
        // Bytes that cannot be printed are named by their codes, never copied into the message.
        { "control character", Faulty("Caption = \x01"), L, 15, "Unexpected character #$01" },
        { "byte that starts no UTF-8", Faulty("Caption = \xFF"), L, 15,
            "Unexpected character #$FF" },
        { "UTF-16 byte order mark", "\xFF\xFE" + Faulty("Width = 5"), 1, 1,
            "Unexpected character #$FF" },
        // Names and sets beyond their limits; long texts are cut in messages.
        { "identifier longer than allowed", Faulty(std::string(300, 'W') + " = 5"), L, 5,
            "Identifier too long: " + std::string(MaxQuotedLength, 'W') + "... (300 characters, "
                + "at most 255)" },
        { "component name longer than allowed",
            Prefix + "    object " + std::string(256, 'B') + ": THardBox\n    end\n  end\nend\n", L,
            12, "Identifier too long: " + std::string(MaxQuotedLength, 'B') + "... (256" },
        { "number of a thousand digits", Faulty("Width = " + std::string(1000, '7') + "x"), L, 13,
            "Invalid number " + std::string(MaxQuotedLength, '7') + "..." },
        { "set of more elements than allowed",
            Faulty("Font.Style = [" + Repeated("fsBold, ", MaxSetElements) + "fsBold]"), L,
            19 + 8 * static_cast<int>(MaxSetElements), "More than 256 elements in a set" },
        // Positions and sizes beyond what a control can have.
        { "left beyond the largest coordinate", Faulty("Left = 16777216"), L, 12,
            "Value 16777216 out of range for property Left (-16777215..16777215)" },
        { "top at the 32-bit limit", Faulty("Top = -2147483648"), L, 11,
            "Value -2147483648 out of range for property Top (-16777215..16777215)" },
        { "width of 100000", Faulty("Width = 100000"), L, 13,
            "Value 100000 out of range for property Width (-16384..16384)" },
        { "height at the 32-bit limit", Faulty("Height = 2147483647"), L, 14,
            "Value 2147483647 out of range for property Height (-16384..16384)" },
        { "label too large to draw on",
            Prefix
                + "    object Label9: TLabel\n      AutoSize = False\n      Width = 16384\n"
                  "      Height = 16384\n    end\n  end\nend\n",
            L, 5, "Control 'Label9' is too large to draw on (16384 x 16384 pixels)" },
        // Dates beyond the calendar.
        { "date of 1e19",
            Prefix
                + "    object Picker9: TDateTimePicker\n      Date = 1e19\n"
                  "    end\n  end\nend\n",
            L + 1, 14, "Date and time value 1e+19 out of range" },
        { "time of -1e300",
            Prefix
                + "    object Picker9: TDateTimePicker\n      Time = -1e300\n"
                  "    end\n  end\nend\n",
            L + 1, 14, "Date and time value -1e+300 out of range" },
    };
}

class MalformedForms : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must be registered even though it can't be created. Without this the reader would answer
        // "not found", and the case that expects "cannot be created" would fail.
        RegisterClass(THardAbstract::StaticClass());
        // Lets ReadComponent make the root form from the class name in the description, which the
        // second half of the failed constructor test relies on.
        RegisterClass(THardForm::StaticClass());
        // Classes that register themselves when first asked for.
        TLabel::StaticClass();
        TDateTimePicker::StaticClass();
    }
};

TEST_F(MalformedForms, EachFaultNamesItsPlaceAndLeavesNothingBehind)
{
    for (const TMalformed& Case : MalformedCases()) {
        SCOPED_TRACE(Case.Name);
        const TCounts Before;
        // Held by a pointer so that the form can be destroyed in the middle of the loop body,
        // between the two comparisons.
        auto Form = std::make_unique<THardForm>(Application);
        // A second snapshot that includes the empty form and its widgets. A failed read has to
        // return to this state, while destroying the form has to return to Before.
        const TCounts WithForm;
        try {
            // Reads into a form that already exists, so a failure must take back what the read
            // added and leave the form itself standing.
            ReadComponentRes(Case.Text, *Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            const std::string Where = Format("Line %d, column %d: ", Case.Line, Case.Column);
            // rfind with position 0 can match at the start of the message and nowhere else, so it
            // acts as a test for a prefix. The colon and blank in Where keep column 1 from
            // matching column 15.
            EXPECT_EQ(E.Message().rfind(Where, 0), 0u) << E.Message();
            EXPECT_NE(E.Message().find(Case.Fault), std::string::npos) << E.Message();
        }
        // Where the fault is found while components are being made, Timer1, Box1, Inner1 and Box2
        // may already exist by then, so an empty list means that finished siblings are taken back
        // too, not just the component with the fault.
        EXPECT_EQ(Form->ComponentCount(), 0);
        EXPECT_EQ(Form->ControlCount(), 0);
        EXPECT_EQ(Form->Timer1, nullptr);
        EXPECT_EQ(Form->Box1, nullptr);
        EXPECT_EQ(Form->Box2, nullptr);
        // The loading state has to end on the failure path as well; a form left in it would still
        // count as being read.
        EXPECT_FALSE(Form->ComponentState().Contains(csLoading));
        ExpectSameCounts(WithForm, "after the failed read");
        // A timer that outlived the read would fire within a few milliseconds.
        Application->RunFor(3);
        // Prefix gives Timer1 an interval of 1 and binds it to TimerFired, so a timer left running
        // would raise this count during RunFor.
        EXPECT_EQ(Form->Fired, 0);
        Form.reset();
        ExpectSameCounts(Before, "after the form went");
    }
}

TEST_F(MalformedForms, QuotedTextThatIsNoUtf8IsDecodedWholeInOneCodePage)
{
    // Such bytes come from descriptions saved in a code page: windows-1252 unless the reader
    // is told another. A string that is valid UTF-8 stays as it is, whatever the code page.
    // The writer writes what is not ASCII as #code, which reads back as the same text.
    struct {
        const char* CodePage;
        const char* Quoted;
        const char* Read;
        const char* Written;
    } const Cases[] = {
        { "windows-1252", "'b\xF9 x'", "b\xC3\xB9 x", "'b'#249' x'" },
        { "windows-1252", "'\x80'", "\xE2\x82\xAC", "#8364" },
        { "windows-1252", "#147'Preis'#148' 5 '#128", "\xC2\x93Preis\xC2\x94 5 \xC2\x80",
            "#147'Preis'#148' 5 '#128" },
        { "windows-1252", "'\x93Preis\x94 5 \x80'", "\xE2\x80\x9CPreis\xE2\x80\x9D 5 \xE2\x82\xAC",
            "#8220'Preis'#8221' 5 '#8364" },
        // A cut or overlong UTF-8 sequence, or a surrogate: the whole string is of the code
        // page, not partly UTF-8.
        { "windows-1252", "'\xE2\x82'", "\xC3\xA2\xE2\x80\x9A", "#226#8218" },
        { "windows-1252", "'\xC0\xAF'", "\xC3\x80\xC2\xAF", "#192#175" },
        { "windows-1252", "'\xED\xA0\x80'", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", "#237#160#8364" },
        { "windows-1252", "'\xC3\xA9t\xE9'", "\xC3\x83\xC2\xA9t\xC3\xA9", "#195#169't'#233" },
        { "windows-1252", "'\xE2\x82\xAC'", "\xE2\x82\xAC", "#8364" },
        // Pieces joined by #codes are one string, decoded together; a '+' continues the value
        // with a string of its own.
        { "windows-1252", "'\xC3\xA9'#13'\xE9' + 'b\xC3\xA9'",
            "\xC3\x83\xC2\xA9\r\xC3\xA9"
            "b\xC3\xA9",
            "#195#169#13#233'b'#233" },
        { "GBK", "'\xD6\xD0\xCE\xC4'", "\xE4\xB8\xAD\xE6\x96\x87", "#20013#25991" },
        { "GBK", "'\xE4\xB8\xAD'", "\xE4\xB8\xAD", "#20013" },
        { "windows-1251", "'\xCC\xE8\xF0'", "\xD0\x9C\xD0\xB8\xD1\x80", "#1052#1080#1088" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(std::string(C.CodePage) + " " + C.Written);
        TReadOptions Options;
        Options.CodePage = C.CodePage;
        THardForm Form(nullptr);
        ReadComponentRes(Faulty(std::string("Caption = ") + C.Quoted), Form, Options);
        EXPECT_EQ(Form.Box2->Caption(), C.Read);
        const std::string Written = WriteComponentRes(Form);
        EXPECT_NE(Written.find(std::string("Caption = ") + C.Written + "\n"), std::string::npos)
            << Written;
        THardForm Again(nullptr);
        ReadComponentRes(Written, Again);
        EXPECT_EQ(Again.Box2->Caption(), C.Read);
        EXPECT_EQ(WriteComponentRes(Again), Written);
    }
}

TEST_F(MalformedForms, TheDefaultCodePageDecodesEveryByteAsTheSystemConverterDoes)
{
    // The default code page has a table of its own; every byte, alone and in one run with all
    // the others, must read as the system's converter reads it, whatever the name's case.
    QStringDecoder System("windows-1252");
    ASSERT_TRUE(System.isValid());
    const auto ByConverter = [&System](std::string_view Bytes) {
        System.resetState();
        return QString(System.decode(QByteArrayView(Bytes.data(), qsizetype(Bytes.size()))))
            .toStdString();
    };
    std::string All;
    for (int Byte = 0; Byte < 256; ++Byte)
        All += static_cast<char>(Byte);
    for (const char* Name : { "windows-1252", "Windows-1252", "WINDOWS-1252" }) {
        SCOPED_TRACE(Name);
        const vcl_internal::TCodePage Table(Name);
        for (int Byte = 0; Byte < 256; ++Byte)
            EXPECT_EQ(Table.Decode(All.substr(Byte, 1)), ByConverter(All.substr(Byte, 1)))
                << "byte " << Byte;
        EXPECT_EQ(Table.Decode(All), ByConverter(All));
    }
}

TEST_F(MalformedForms, AFileOfMixedStringsDecodesEachOnItsOwn)
{
    // A description edited in two editors: one caption in UTF-8, one in the code page, and
    // the lines of a list each on their own.
    const std::string Text = Prefix
        + "    Caption = 'Caf\xC3\xA9'\n"
          "    Lines.Strings = (\n"
          "      'Caf\xE9'\n"
          "      '\xE2\x82\xAC 5'\n"
          "      '\x80 5')\n"
          "  end\nend\n";
    THardForm Form(nullptr);
    ReadComponentRes(Text, Form);
    EXPECT_EQ(Form.Box2->Caption(), "Caf\xC3\xA9");
    ASSERT_EQ(Form.Box2->Lines()->Count(), 3);
    EXPECT_EQ(Form.Box2->Lines()->Get(0), "Caf\xC3\xA9");
    EXPECT_EQ(Form.Box2->Lines()->Get(1), "\xE2\x82\xAC 5");
    EXPECT_EQ(Form.Box2->Lines()->Get(2), "\xE2\x82\xAC 5");
}

TEST_F(MalformedForms, AnUnknownCodePageIsRefusedBeforeReading)
{
    EXPECT_FALSE(CodePageExists("no-such-code-page"));
    EXPECT_TRUE(CodePageExists("GBK"));
    TReadOptions Options;
    Options.CodePage = "no-such-code-page";
    THardForm Form(nullptr);
    try {
        ReadComponentRes(Faulty("Width = 5"), Form, Options);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), "Unknown code page no-such-code-page");
        EXPECT_EQ(E.Line(), 0);
    }
    EXPECT_EQ(Form.ComponentCount(), 0);
}

TEST_F(MalformedForms, TheBaseDescriptionIsSoundAndItsTimerRuns)
{
    // The cases above fail only through their faults: with Box2 completed the description
    // reads, and the timer it starts fires through the message loop.
    ASSERT_EQ(std::count(Prefix.begin(), Prefix.end(), '\n'), FaultLine - 1);
    const TCounts Before;
    {
        THardForm Form(Application);
        ReadComponentRes(Faulty("Width = 5"), Form);
        ASSERT_NE(Form.Timer1, nullptr);
        ASSERT_NE(Form.Box2, nullptr);
        // Timer1, Box1, Inner1 and Box2. Inner1 counts although it lies inside Box1: the form owns
        // all the components read into it, while Box1 is merely the parent, as the next check
        // shows.
        EXPECT_EQ(Form.ComponentCount(), 4);
        EXPECT_EQ(Form.Box1->ControlCount(), 1);
        // The form, Box1, Inner1 and Box2 make at least four new widgets. The comparison is
        // "greater than" because the form may bring widgets of its own; the timer has none.
        EXPECT_GT(SettledWidgetCount(), Before.Widgets + 3) << "the form and its boxes";
        // Ends at the first event and gives up after 200 turns of 5, so a slow machine has far
        // longer than the one-millisecond interval while a normal run stays short.
        for (int I = 0; I < 200 && Form.Fired == 0; ++I)
            Application->RunFor(5);
        EXPECT_GT(Form.Fired, 0);
    }
    ExpectSameCounts(Before, "after the form went");
}

TEST_F(MalformedForms, AFailedReadLeavesTheFormReadableAgain)
{
    THardForm Form(Application);
    // The fault is in Box2, after the other names in the description have come into use.
    EXPECT_THROW(ReadComponentRes(Faulty("Align = alNowhere"), Form), EReadError);
    // Uses the same component names on the same form. Anything left over from the failed read
    // would now stop it with "already exists".
    ReadComponentRes(Faulty("Align = alClient"), Form);
    ASSERT_NE(Form.Box2, nullptr);
    EXPECT_EQ(Form.Box2->Align(), alClient);
    EXPECT_EQ(Form.Box2->Parent(), &Form);
    EXPECT_EQ(Form.Name(), "HardForm1");
}

TEST_F(MalformedForms, AFormWhoseConstructorReadsABadDescriptionLeavesTheApplicationAsItWas)
{
    const TCounts Before;
    try {
        // The exception leaves the constructor, so there is no finished form whose destructor
        // could clean up. The value follows "Cursor = ", 9 characters from column 5, hence column
        // 14.
        THardForm Form(Application, Faulty("Cursor = crNoSuchCursor"));
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message().rfind("Line 15, column 14: ", 0), 0u) << E.Message();
    }
    ExpectSameCounts(Before, "after the failed constructor");

    // The same through the class registry: the root made by class name goes too.
    try {
        // Here the reader itself makes the root and gives it to Application. The caller gets no
        // pointer when the read fails, so the reader has to remove the root too.
        ReadComponent(Faulty("Visible = 2"), Application);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message().rfind("Line 15, column 15: ", 0), 0u) << E.Message();
    }
    ExpectSameCounts(Before, "after the failed ReadComponent");
}

TEST_F(MalformedForms, AFaultAtAnyStepOfTheReadLeavesNothingBehind)
{
    // The reader's fault injector fails the N-th component creation or property write, for
    // every N, as a failure of that step would.
    struct TInjected : Exception {
        using Exception::Exception;
    };
    // The picture has to be valid, as the first pass must succeed. A 1 x 1 bitmap has a row of 3
    // bytes padded to 4, so the 54-byte header and the four zero bytes at the end make the
    // announced 58.
    const std::string Text = Faulty(
        "Picture.Data = {" + Hex(Stored("TBitmap", BitmapData(BmpHeader(1, 1), 58))) + "00000000}");
    std::vector<std::string> Steps;
    // The first pass throws nothing and records the name of each step. The lambda holds Steps by
    // reference, so the injector has to be cleared while Steps still exists.
    vcl_internal::SetReadFaultInjector([&](std::string_view What) { Steps.emplace_back(What); });
    {
        THardForm Form(Application);
        ReadComponentRes(Text, Form);
    }
    vcl_internal::SetReadFaultInjector({});
    // Every component and every property line of the description is a step.
    const std::vector<std::string> Expected { "write Caption", "create Timer1: TTimer",
        "write Interval", "write OnTimer", "create Box1: THardBox", "write Width",
        "create Inner1: THardBox", "write Lines.Strings", "create Box2: THardBox",
        "write Picture.Data" };
    // An ASSERT, since the loop below takes its range from this list; an injector that was not
    // called would otherwise leave nothing to try.
    ASSERT_EQ(Steps, Expected);

    for (std::size_t N = 0; N < Steps.size(); ++N) {
        SCOPED_TRACE(Steps[N]);
        const TCounts Before;
        std::size_t Call = 0;
        vcl_internal::SetReadFaultInjector([&](std::string_view) {
            // Counts the calls and throws at number N alone, counting from 0. With N = 4 the
            // caption, the timer and its two properties go through and "create Box1: THardBox"
            // fails.
            if (Call++ == N) throw TInjected("Injected fault");
        });
        try {
            // Reads inside the constructor, so the form has to disappear as well and the counts
            // can be compared with Before directly.
            THardForm Form(Application, Text);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message().rfind("Line ", 0), 0u) << E.Message();
            EXPECT_NE(E.Message().find(": Injected fault"), std::string::npos) << E.Message();
        }
        // The injector stays set until replaced, and this one refers to Call and N, which end with
        // this turn of the loop. Clearing it also keeps it out of later reads.
        vcl_internal::SetReadFaultInjector({});
        ExpectSameCounts(Before, "after the injected fault");
    }
}

TEST_F(MalformedForms, WindowedControlsNestedToTheLimitLoadAndGo)
{
    const TCounts Before;
    std::string Text = "object HardForm1: THardForm\n";
    // The form is the first level, so one box fewer than the limit reaches it exactly. Were the
    // limit 4, this would write B1 to B3, each inside the one before.
    for (int Level = 1; Level < MaxObjectNesting; ++Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "object B"
            + std::to_string(Level) + ": THardBox\n";
    // Counts down to 0 and not to 1, because the form needs an "end" too: with a limit of 4 there
    // are three boxes and four ends.
    for (int Level = MaxObjectNesting - 1; Level >= 0; --Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "end\n";
    {
        THardForm Form(Application);
        // Taken after the form is made and before the read, so the later difference comes from the
        // boxes alone.
        const int FormWidgets = SettledWidgetCount();
        ReadComponentRes(Text, Form);
        ASSERT_EQ(Form.ComponentCount(), MaxObjectNesting - 1);
        // Components are listed in the order they were made, so the last index, one less than the
        // count, is the innermost box. The cast holds because the description contains nothing but
        // boxes.
        const auto* Deepest = static_cast<TControl*>(Form.Components(MaxObjectNesting - 2));
        int Depth = 0;
        // Goes up from the innermost box to the form, which has no parent, and counts both ends.
        // The result is the number of boxes plus one.
        for (const TControl* C = Deepest; C; C = C->Parent())
            ++Depth;
        EXPECT_EQ(Depth, MaxObjectNesting);
        EXPECT_EQ(SettledWidgetCount(), FormWidgets + MaxObjectNesting - 1) << "one for each box";
        // What the form writes nests as deep and reads back into the same text.
        const std::string Written = WriteComponentRes(Form);
        THardForm Again(nullptr); // without an owner it takes the name as written
        ReadComponentRes(Written, Again);
        EXPECT_EQ(Again.ComponentCount(), MaxObjectNesting - 1);
        EXPECT_EQ(WriteComponentRes(Again), Written);
    }
    ExpectSameCounts(Before, "after the form went");
}

TEST_F(MalformedForms, ADescriptionOfExactlyTheLargestSizeIsRead)
{
    // Blanks after the final 'end' fill the text up to the limit; one byte more is refused
    // before anything is made.
    std::string Text = Faulty("Width = 5");
    // The description is much shorter than the limit, so resize lengthens it with blanks and cuts
    // nothing off.
    Text.resize(MaxFormDescriptionSize, ' ');
    {
        THardForm Form(Application);
        ReadComponentRes(Text, Form);
        EXPECT_EQ(Form.ComponentCount(), 4);
    }
    Text += ' ';
    // Taken before the second form is made, which is why the last check allows one component more.
    const TCounts Before;
    THardForm Form(Application);
    try {
        ReadComponentRes(Text, Form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        // The whole message is compared here, unlike in the table. The size is checked before the
        // text is looked at, so the place given is the very first one.
        EXPECT_EQ(E.Message(),
            Format("Line 1, column 1: Form description too large: %zu bytes, at most %zu",
                MaxFormDescriptionSize + 1, MaxFormDescriptionSize));
    }
    EXPECT_EQ(Form.ComponentCount(), 0);
    EXPECT_EQ(vcl_internal::LiveComponentCount(), Before.Components + 1) << "the form alone";
}

TEST_F(MalformedForms, AUtf8ByteOrderMarkIsTakenAsNone)
{
    // The platform's own editors may save a description with one; positions count from after it.
    const std::string Mark = "\xEF\xBB\xBF";
    {
        THardForm Form(nullptr);
        ReadComponentRes(Mark + Faulty("Width = 5"), Form);
        // An ASSERT, because the next line follows the pointer.
        ASSERT_NE(Form.Box2, nullptr);
        EXPECT_EQ(Form.Box2->Width(), 5);
    }
    THardForm Form(nullptr);
    try {
        ReadComponentRes(Mark + Faulty("Width = 'x'"), Form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message().rfind(Format("Line %d, column 13: ", FaultLine), 0), 0u)
            << E.Message();
    }
    // Only at the very start: anywhere else it is a character that does not belong there.
    EXPECT_THROW(ReadComponentRes(Faulty(Mark + "Width = 5"), Form), EReadError);
    EXPECT_EQ(Form.ComponentCount(), 0);
}

// The syntax tree is bounded before any component is made: a description of many small
// objects or values fails where the limit is passed, with nothing made.
TEST_F(MalformedForms, ObjectsAndValuesBeyondTheirLimitsAreRefusedBeforeAnythingIsMade)
{
    struct {
        const char* Name;
        std::string Text;
        int Line;
        std::string Fault;
    } const Cases[] = {
        { "objects",
            "object HardForm1: THardForm\n" + Repeated("  object TTimer\n  end\n", MaxFormObjects)
                + "end\n",
            2 * static_cast<int>(MaxFormObjects),
            "More than 65536 objects in one form description" },
        { "items of a list", Faulty("Lines.Strings = (" + Repeated("'' ", MaxFormValues) + ")"),
            FaultLine, "More than 262144 values in one form description" },
        { "properties",
            "object HardForm1: THardForm\n" + Repeated("  Tag = 1\n", MaxFormValues + 1) + "end\n",
            static_cast<int>(MaxFormValues) + 2,
            "More than 262144 values in one form description" },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TCounts Before;
        THardForm Form(Application);
        const TCounts WithForm;
        try {
            ReadComponentRes(Case.Text, Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            // The searched text stops after the word "column", so any column is accepted while the
            // line has to be right.
            EXPECT_EQ(E.Message().rfind(Format("Line %d, column ", Case.Line), 0), 0u)
                << E.Message();
            EXPECT_NE(E.Message().find(Case.Fault), std::string::npos) << E.Message();
        }
        ExpectSameCounts(WithForm, "after the failed read");
    }
}

// Reading and freeing many components costs each of them a few steps, not a look at every
// sibling: forty thousand timers read and go, and a read that fails after twenty thousand
// takes them all back.
TEST_F(MalformedForms, ManyComponentsAreReadFreedAndTakenBack)
{
    const TCounts Before;
    // The timers have no names, so the reader must accept many components with an empty name
    // without calling them duplicates.
    const std::string Timers = Repeated("  object TTimer\n    Interval = 5\n  end\n", 40000);
    {
        THardForm Form(Application);
        ReadComponentRes("object HardForm1: THardForm\n" + Timers + "end\n", Form);
        EXPECT_EQ(Form.ComponentCount(), 40000);
        // The form has a published field Timer1, but none of these components bears the name. The
        // search therefore finds nothing, even among forty thousand.
        EXPECT_EQ(Form.FindComponent("Timer1"), nullptr);
    }
    ExpectSameCounts(Before, "after the form of many timers went");
    THardForm Form(Application);
    const TCounts WithForm;
    // The named timer comes after the unnamed ones and before the unknown class, so 20001
    // components precede the fault and the field Timer1 has a component to be tied to.
    const std::string Named = Repeated("  object TTimer\n  end\n", 20000)
        + "  object Timer1: TTimer\n  end\n" + "  object Late: TNoSuchClass\n  end\n";
    try {
        ReadComponentRes("object HardForm1: THardForm\n" + Named + "end\n", Form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message().find("Class TNoSuchClass not found"), std::string::npos)
            << E.Message();
    }
    // The field must be cleared together with the component it pointed to, even when that
    // component is one of many being taken back.
    EXPECT_EQ(Form.Timer1, nullptr);
    ExpectSameCounts(WithForm, "after the failed read of many timers");
}

} // namespace
