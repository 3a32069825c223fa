// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Stored form descriptions: reading into components, binding fields and handlers, writing
// back the canonical text, and the errors that bad input raises.

#include <pendrax/vcl/Classes.h>

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// ---- Test types -------------------------------------------------------------------------------

enum TTestMode : std::uint8_t { tmOff, tmSlow, tmFast };
// Names is indexed by ordinal, so its order must follow the enum: entry 2 is "tmFast" because
// tmFast is 2. The tests pin what happens past the names: "Mode = 7" survives a round trip as the
// number 7, while 256, which the byte-sized enum cannot hold, is refused as out of range.
const TTypeInfo TypeInfoTestMode { .Name = "TTestMode",
    .Kind = TTypeKind::Enumeration,
    .MinValue = 0,
    .MaxValue = 2,
    .Names = { "tmOff", "tmSlow", "tmFast" } };

// The enumerators count up from 0 and must stay in the order of the Names list in
// TypeInfoTestStyles, since a set element is read and written by that position.
enum TTestStyle : std::uint8_t { tsBold, tsItalic, tsUnderline };
using TTestStyles = TSet<TTestStyle>;
// Unlike the enumeration above, no range is given here. Sets written as "[tsBold, tsUnderline]"
// accept just these names as elements: "tsNope" is refused as an invalid element, and so is a bare
// number such as 1.
const TTypeInfo TypeInfoTestStyles {
    .Name = "TTestStyles", .Kind = TTypeKind::Set, .Names = { "tsBold", "tsItalic", "tsUnderline" }
};

// A colour-like integer with symbolic names for some values.
using TTestColor = std::int32_t;
// Equal to decimal 255, which is why the range test reads "Color = 255" and expects "Color =
// clTestRed" back.
constexpr TTestColor clTestRed = 0x0000FF;
// The literal does not fit a signed 32-bit integer, hence the explicit cast; the stored value is
// -16777201. It is also the declared default of the widget's Color, so a widget holding it writes
// no Color line, whether it was read as $FF00000F or as -16777201.
constexpr TTestColor clTestFace = static_cast<TTestColor>(0xFF00000F);
struct TTestColorName {
    std::string_view Name;
    TTestColor Value;
};
// Both conversions below scan this table from the front and stop at the first match, so names must
// differ in more than case and values must be distinct for a colour to survive reading and
// writing.
constexpr TTestColorName TestColorNames[]
    = { { "clTestRed", clTestRed }, { "clTestFace", clTestFace } };

// Compares names without regard to ASCII case. The sizes are compared first because this form of
// std::equal takes no end for B: with a shorter B it would read past the end of it.
bool SameTextAscii(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
        // The casts matter because std::tolower has undefined behaviour for negative arguments
        // other than EOF, and a plain char holding a UTF-8 byte may be negative.
        return std::tolower(static_cast<unsigned char>(X))
            == std::tolower(static_cast<unsigned char>(Y));
    });
}

// Turns a colour name from the text into its number, in any case, so "CLTESTRED" gives 255. On
// failure Value is left untouched and the result is false; the reader then reports that the
// identifier is not one of TTestColor, as the "clNoSuch" case expects.
bool IdentToTestColor(std::string_view Ident, std::int64_t& Value)
{
    for (const auto& C : TestColorNames)
        if (SameTextAscii(C.Name, Ident)) {
            Value = C.Value;
            return true;
        }
    return false;
}

// The reverse lookup, used when writing. It gives the table's own spelling, so "CLTESTRED" comes
// back as "clTestRed". For a value without a name it returns false and leaves Ident alone, and the
// number itself is written, as with 65280 in the canonical text.
bool TestColorToIdent(std::int64_t Value, std::string& Ident)
{
    for (const auto& C : TestColorNames)
        if (C.Value == Value) {
            Ident = C.Name;
            return true;
        }
    return false;
}

// The range spans all of int32, so a number without a symbolic name is still a valid colour. The
// two function pointers are what sets this type apart from a plain integer: they let the text hold
// a name where there is one.
const TTypeInfo TypeInfoTestColor { .Name = "TTestColor",
    .Kind = TTypeKind::Integer,
    .MinValue = INT32_MIN,
    .MaxValue = INT32_MAX,
    .IdentToInt = IdentToTestColor,
    .IntToIdent = TestColorToIdent };

using TTestTickEvent = TEvent<TObject*, int>;
// The two reference types share the kind Component and differ in name. Buddy uses this one and may
// point at any component, even the root form; Peer uses the next one and refuses a TStreamTimer.
const TTypeInfo TypeInfoComponentRef { .Name = "TComponent", .Kind = TTypeKind::Component };
const TTypeInfo TypeInfoStreamWidgetRef { .Name = "TStreamWidget", .Kind = TTypeKind::Component };
// The name must equal the signature string in the form's TickHandler entry. A handler of another
// signature is refused by these names, as in "TNotifyEvent expected, TTestTickEvent found".
const TTypeInfo TypeInfoTestTickEvent { .Name = "TTestTickEvent", .Kind = TTypeKind::Method };

// One list shared by the Loaded overrides of widget, timer and form, each of which appends its
// name. It lives for the whole process, so the fixture clears it before each test; otherwise names
// from earlier tests would stand in front of the expected ones.
std::vector<std::string>& LoadedLog()
{
    static std::vector<std::string> Log;
    return Log;
}

// ---- Test classes -----------------------------------------------------------------------------

// A sub-object with properties of its own, stored as "Box.Width".
class TStreamBox : public TPersistent {
    PENDRAX_CLASS(TStreamBox)
public:
    std::int32_t Width() const { return FWidth; }
    void SetWidth(std::int32_t Value) { FWidth = Value; }
    std::string Label() const { return FLabel; }
    void SetLabel(std::string Value) { FLabel = std::move(Value); }

private:
    // Must stay equal to the default of 10 declared in StaticClass. Were they to differ, an
    // untouched box would be written out, or a box left out of the text would come back with
    // another width.
    std::int32_t FWidth = 10;
    std::string FLabel;
};

// Builds the class description once, on first use, inside a function-local static, so the parent's
// description exists before this one refers to it. No factory is passed: a box is made by its
// widget and is never created from an "object" line.
TClassInfo& TStreamBox::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStreamBox", &TPersistent::StaticClass());
        // Width declares a default and is omitted when it equals 10. Label declares none, yet the
        // expected texts leave it out while it is empty; sets differ here, being written even when
        // empty.
        I.Publish({ Prop<TStreamBox>(
                        "Width", TypeInfoInteger, &TStreamBox::Width, &TStreamBox::SetWidth, 10),
            Prop<TStreamBox>("Label", TypeInfoString, &TStreamBox::Label, &TStreamBox::SetLabel) });
        return I;
    }();
    return Info;
}

// A component with a property of every kind, parented to the object that encloses it.
class TStreamWidget : public TComponent {
    PENDRAX_CLASS(TStreamWidget)
public:
    explicit TStreamWidget(TComponent* AOwner)
        : TComponent(AOwner)
    {
        // Live counts the widgets in existence. Tests take its value before a read that must fail
        // and compare afterwards, which shows that half-read widgets are destroyed and not merely
        // dropped from the form.
        ++Live;
    }
    // Runs for the failing subclass too: when its constructor throws, this base part is already
    // complete and is destroyed, so the count returns to where it was.
    ~TStreamWidget() override { --Live; }
    static inline int Live = 0;

    std::int32_t Count() const { return FCount; }
    // The value 13 stands for a failure in a component's own code. It throws before anything is
    // stored, so FCount keeps its old value, and the reader is expected to turn the exception into
    // an EReadError placed at the value.
    void SetCount(std::int32_t Value)
    {
        if (Value == 13) throw EInvalidOperation("Thirteen is not a count");
        FCount = Value;
        // Remembers whether csLoading was set at the latest accepted assignment, so a test can
        // look after the read at a state that has passed by then.
        CountSetWhileLoading = ComponentState().Contains(csLoading);
    }
    TTestMode Mode() const { return FMode; }
    void SetMode(TTestMode Value) { FMode = Value; }
    TTestColor Color() const { return FColor; }
    void SetColor(TTestColor Value) { FColor = Value; }
    TTestStyles Styles() const { return FStyles; }
    void SetStyles(TTestStyles Value) { FStyles = Value; }
    std::uint8_t Small() const { return FSmall; }
    void SetSmall(std::uint8_t Value) { FSmall = Value; }
    double Ratio() const { return FRatio; }
    void SetRatio(double Value) { FRatio = Value; }
    std::string Caption() const { return FCaption; }
    void SetCaption(std::string Value) { FCaption = std::move(Value); }
    // Published without a setter, so "Serial = 5" is refused as read-only at the property's name,
    // column 5, not at its value. It does not appear in the written text either.
    std::int32_t Serial() const { return 7; }
    TStreamBox* Box() const { return FBox.get(); }
    TStrings* Lines() const { return FLines.get(); }
    // Gives a published object property that holds no object. "Extra.Width = 1" must therefore
    // fail with a message mentioning nil, and the writer must get past it without output.
    TStreamBox* Extra() const { return nullptr; }
    const std::vector<std::uint8_t>& Data() const { return FData; }
    void SetData(std::vector<std::uint8_t> Value) { FData = std::move(Value); }
    // References to other components of the form: any component, or a widget only.
    TComponent* Buddy() const { return FBuddy; }
    // Buddy and Peer are plain pointers that own nothing; the components they point at belong to
    // their own owners. Null is a valid value and is what "Buddy = nil" reads as.
    void SetBuddy(TComponent* Value) { FBuddy = Value; }
    TStreamWidget* Peer() const { return FPeer; }
    void SetPeer(TStreamWidget* Value) { FPeer = Value; }

    TNotifyEvent OnPing;
    TTestTickEvent OnTick;

    // The parent decides where a widget is nested in the text and is separate from the owner:
    // Inner1 is owned by the form but has Widget1 as its parent, so it is written inside Widget1.
    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* Value) override { FParent = Value; }
    bool HasParent() const override { return true; }

    void Loaded() override
    {
        TComponent::Loaded();
        LoadedLog().push_back(Name());
        if (FCaption == "fail when loaded") throw EInvalidOperation("Widget cannot finish loading");
    }

    bool CountSetWhileLoading = false;

private:
    std::int32_t FCount = 0;
    // These initial values have to match the defaults published below, tmSlow here and clTestFace
    // for the colour, because a property left out of the text keeps whatever the constructor gave
    // it.
    TTestMode FMode = tmSlow;
    TTestColor FColor = clTestFace;
    TTestStyles FStyles;
    std::uint8_t FSmall = 0;
    double FRatio = 0;
    std::string FCaption;
    std::vector<std::uint8_t> FData;
    // Box and Lines exist as long as the widget does, so sub-properties such as "Box.Width" have
    // an object to be set on. The getters hand out raw pointers and the widget remains the owner.
    std::unique_ptr<TStreamBox> FBox = std::make_unique<TStreamBox>();
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    TComponent* FParent = nullptr;
    TComponent* FBuddy = nullptr;
    TStreamWidget* FPeer = nullptr;
};

// Describes the widget for the reader and the writer: a factory that makes one for a given owner,
// and the published properties. The description is built once by the lambda and shared by all
// widgets, so nothing in it may depend on a particular instance.
TClassInfo& TStreamWidget::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStreamWidget", &TComponent::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TStreamWidget(Owner); });
        // Data gets its entry by hand, with accessors that carry the bytes in TPropValue::Bytes.
        // The static casts rely on the entry being published by this class alone, so the object
        // passed in is a TStreamWidget or derived from it.
        TPropInfo Data;
        Data.Name = "Data";
        Data.Type = &TypeInfoBinary;
        Data.Get = [](const TPersistent& O) {
            TPropValue V;
            V.Bytes = static_cast<const TStreamWidget&>(O).Data();
            return V;
        };
        Data.Set = [](TPersistent& O, const TPropValue& V) {
            static_cast<TStreamWidget&>(O).SetData(V.Bytes);
        };
        using W = TStreamWidget;
        // The order of this list is the order of the written lines, which the canonical text
        // fixes: OnPing before Buddy, OnTick before Peer. Tag, which comes from the base class,
        // precedes them. Serial needs the cast on its null setter because a bare nullptr carries
        // no member function type.
        I.Publish({ Prop<W>("Count", TypeInfoInteger, &W::Count, &W::SetCount, 0),
            Prop<W>("Mode", TypeInfoTestMode, &W::Mode, &W::SetMode, tmSlow),
            Prop<W>("Color", TypeInfoTestColor, &W::Color, &W::SetColor, clTestFace),
            Prop<W>("Styles", TypeInfoTestStyles, &W::Styles, &W::SetStyles, TTestStyles {}),
            Prop<W>("Small", TypeInfoByte, &W::Small, &W::SetSmall, 0),
            Prop<W>("Ratio", TypeInfoDouble, &W::Ratio, &W::SetRatio),
            Prop<W>("Caption", TypeInfoString, &W::Caption, &W::SetCaption),
            Prop<W>("Serial", TypeInfoInteger, &W::Serial,
                static_cast<void (W::*)(std::int32_t)>(nullptr)),
            ObjectProp<W>("Box", TStreamBox::StaticClass(), &W::Box),
            ObjectProp<W>("Lines", TStrings::StaticClass(), &W::Lines),
            ObjectProp<W>("Extra", TStreamBox::StaticClass(), &W::Extra), std::move(Data),
            EventProp<W>("OnPing", TypeInfoNotifyEvent, &W::OnPing),
            EventProp<W>("OnTick", TypeInfoTestTickEvent, &W::OnTick),
            ComponentProp<W>("Buddy", TypeInfoComponentRef, &W::Buddy, &W::SetBuddy),
            ComponentProp<W>("Peer", TypeInfoStreamWidgetRef, &W::Peer, &W::SetPeer) });
        return I;
    }();
    return Info;
}

// A component without a parent: written at the root's level wherever it was read.
class TStreamTimer : public TComponent {
    PENDRAX_CLASS(TStreamTimer)
public:
    explicit TStreamTimer(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }
    std::int32_t Interval() const { return FInterval; }
    void SetInterval(std::int32_t Value) { FInterval = Value; }
    // Logs the timer as the widget does, so the loading-order test can see components of different
    // classes in one sequence.
    void Loaded() override
    {
        TComponent::Loaded();
        LoadedLog().push_back(Name());
    }

private:
    // The same value as the published default below; a timer left at 1000 is written without an
    // Interval line, while 250 and -1 are written.
    std::int32_t FInterval = 1000;
};

// The timer is made through the registry and not through a form field, so its factory is found by
// class name. This class does not override the parent methods, which is why a timer read inside
// Widget1 is written beside it at the root's level.
TClassInfo& TStreamTimer::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStreamTimer", &TComponent::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TStreamTimer(Owner); });
        I.Publish({ Prop<TStreamTimer>("Interval", TypeInfoInteger, &TStreamTimer::Interval,
            &TStreamTimer::SetInterval, 1000) });
        return I;
    }();
    return Info;
}

// A widget whose construction always fails. It lets the tests check that an exception from a
// factory becomes an EReadError at the class name, and that components finished earlier in the
// same read are destroyed as well.
class TStreamFailingWidget : public TStreamWidget {
    PENDRAX_CLASS(TStreamFailingWidget)
public:
    explicit TStreamFailingWidget(TComponent* AOwner)
        : TStreamWidget(AOwner)
    {
        throw EInvalidOperation("Widget refuses to be made");
    }
};

// Publishes nothing of its own, so the description is constructed directly without a lambda. The
// factory's new expression frees the memory itself when the constructor throws, and no component
// is returned.
TClassInfo& TStreamFailingWidget::StaticClass()
{
    static TClassInfo Info("TStreamFailingWidget", &TStreamWidget::StaticClass(),
        [](TComponent* Owner) -> TComponent* { return new TStreamFailingWidget(Owner); });
    return Info;
}

// The root: fields for some of its components and a table of handlers.
class TStreamForm : public TComponent {
    PENDRAX_CLASS(TStreamForm)
public:
    explicit TStreamForm(TComponent* AOwner)
        : TComponent(AOwner)
    {
    }

    std::string Caption() const { return FCaption; }
    void SetCaption(std::string Value) { FCaption = std::move(Value); }
    TTestStyles Options() const { return FOptions; }
    void SetOptions(TTestStyles Value) { FOptions = Value; }
    TNotifyEvent OnActivate;

    // Keeps both the number of calls and the sender, so a test can tell that the event reached
    // this form and passed its argument on unchanged.
    void PingClick(TObject* Sender)
    {
        ++Pings;
        LastSender = Sender;
    }
    void FormActivate(TObject*) { ++Activations; }
    void Tick(TObject*, int Step) { Ticks += Step; }

    void Loaded() override
    {
        TComponent::Loaded();
        LoadedLog().push_back("form " + Name());
    }

    // Bound by the reader to the components of the same name, at any depth: Inner1 sits inside
    // Widget1 and still fills the form's field. They start null and are expected to be null again
    // after a failed read. A component of another class, such as "Widget1: TStreamTimer", is
    // refused because it cannot be bound.
    TStreamWidget* Widget1 = nullptr;
    TStreamWidget* Widget2 = nullptr;
    TStreamWidget* Inner1 = nullptr;
    int Pings = 0;
    int Activations = 0;
    int Ticks = 0;
    TObject* LastSender = nullptr;

private:
    std::string FCaption;
    TTestStyles FOptions;
};

// Describes the form in three tables: properties, fields to fill with components, and handlers
// that events may name. The widget class is not registered, so the field table is also how the
// reader learns of TStreamWidget.
TClassInfo& TStreamForm::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStreamForm", &TComponent::StaticClass(),
            [](TComponent* Owner) -> TComponent* { return new TStreamForm(Owner); });
        using F = TStreamForm;
        // Options declares no default, so "Options = []" turns up in the expected texts even when
        // nothing was set.
        I.Publish({ Prop<F>("Caption", TypeInfoString, &F::Caption, &F::SetCaption),
            Prop<F>("Options", TypeInfoTestStyles, &F::Options, &F::SetOptions),
            EventProp<F>("OnActivate", TypeInfoNotifyEvent, &F::OnActivate) });
        I.PublishFields({ Field<F>("Widget1", &F::Widget1), Field<F>("Widget2", &F::Widget2),
            Field<F>("Inner1", &F::Inner1) });
        // Handlers are looked up by these strings without regard to case, and the writer uses the
        // spelling given here: "onactivate = formactivate" comes back as "OnActivate =
        // FormActivate".
        I.PublishMethods({ NotifyHandler<F>("PingClick", &F::PingClick),
            NotifyHandler<F>("FormActivate", &F::FormActivate),
            TMethodEntry { "TickHandler",
                [](TComponent& Form) -> std::any {
                    // The cast holds because this table belongs to TStreamForm. The handler keeps
                    // the form's address, so it may be called only while the form exists.
                    // Converting to TTestTickEvent::Function before returning matters: otherwise
                    // the std::any would hold the lambda's own type and not the event's function
                    // type.
                    F* Self = static_cast<F*>(&Form);
                    return TTestTickEvent::Function(
                        [Self](TObject* Sender, int Step) { Self->Tick(Sender, Step); });
                },
                "TTestTickEvent" } });
        return I;
    }();
    return Info;
}

// TStreamWidget is known to the reader only through the form's fields; the others through the
// registry.
void RegisterTestClasses()
{
    // The fixture calls this before each test, so the same classes are registered again and again
    // within one process; registration has to tolerate that.
    RegisterClass(TStreamTimer::StaticClass());
    RegisterClass(TStreamFailingWidget::StaticClass());
    RegisterClass(TStreamForm::StaticClass());
}

// Brings the shared state to a known start for each test: the classes are registered and the log
// of loaded components is empty. The forms themselves are made by the tests.
class Streaming : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        LoadedLog().clear();
    }
};

// ---- The canonical description ----------------------------------------------------------------

const std::string Canonical = R"(object TestForm1: TStreamForm
  Caption = 'Main form'
  Options = [tsItalic]
  OnActivate = FormActivate
  object Widget1: TStreamWidget
    Tag = 3
    Count = 42
    Mode = tmFast
    Color = clTestRed
    Styles = [tsBold, tsUnderline]
    Small = 200
    Ratio = 0.25
    Caption = 'It''s'#13#10'caf'#233
    Box.Width = 7
    Box.Label = 'boxed'
    Lines.Strings = (
      'first'
      ''
      'third')
    Data = {
      000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
      2021FF}
    OnPing = PingClick
    Buddy = Widget2
    object Inner1: TStreamWidget
      Count = -5
      Color = 65280
      Ratio = 1e+20
      Buddy = TestForm1
    end
  end
  object Widget2: TStreamWidget
    Mode = tmOff
    OnTick = TickHandler
    Peer = Inner1
  end
  object Timer1: TStreamTimer
    Interval = 250
  end
end
)";

// The bytes of the canonical Data property: 0x00 to 0x21, which is 34 bytes, then 0xFF, 35 in all.
// That is just over one written line of 32 bytes, so the canonical text also covers the break
// between lines.
std::vector<std::uint8_t> CanonicalData()
{
    std::vector<std::uint8_t> Bytes;
    for (int I = 0; I <= 0x21; ++I)
        Bytes.push_back(static_cast<std::uint8_t>(I));
    Bytes.push_back(0xFF);
    return Bytes;
}

// Checks a form read from Canonical, whether into an existing root, created by class name or read
// back from written text. The ASSERT checks guard the pointers used further down; when one fails
// it leaves this helper only, and the calling test goes on.
void ExpectCanonicalValues(const TStreamForm& Form)
{
    EXPECT_EQ(Form.Name(), "TestForm1");
    EXPECT_EQ(Form.Caption(), "Main form");
    EXPECT_EQ(Form.Options(), TTestStyles { tsItalic });
    // Four and not three, because Inner1 is owned by the form although it is nested in Widget1.
    // The indices below follow the order in which the text opens the objects, so Inner1 comes
    // before Widget2.
    ASSERT_EQ(Form.ComponentCount(), 4);
    ASSERT_NE(Form.Widget1, nullptr);
    ASSERT_NE(Form.Widget2, nullptr);
    ASSERT_NE(Form.Inner1, nullptr);
    EXPECT_EQ(Form.Components(0), Form.Widget1);
    EXPECT_EQ(Form.Components(1), Form.Inner1);
    EXPECT_EQ(Form.Components(2), Form.Widget2);
    EXPECT_EQ(Form.Components(3)->Name(), "Timer1");
    EXPECT_EQ(Form.Components(3)->ClassName(), "TStreamTimer");

    const TStreamWidget& W = *Form.Widget1;
    EXPECT_EQ(W.Name(), "Widget1");
    EXPECT_EQ(W.Owner(), &Form);
    EXPECT_EQ(W.GetParentComponent(), &Form);
    EXPECT_EQ(W.Tag(), 3);
    EXPECT_EQ(W.Count(), 42);
    EXPECT_EQ(W.Mode(), tmFast);
    EXPECT_EQ(W.Color(), clTestRed);
    EXPECT_EQ(W.Styles(), (TTestStyles { tsBold, tsUnderline }));
    EXPECT_EQ(W.Small(), 200);
    EXPECT_EQ(W.Ratio(), 0.25);
    // The text holds 'It''s'#13#10'caf'#233: the doubled quote becomes one, and the codes 13 and
    // 10 a line break. Code 233 is a character number, not a byte, so it is stored as the two
    // UTF-8 bytes C3 A9.
    EXPECT_EQ(W.Caption(), "It's\r\ncaf\xC3\xA9");
    EXPECT_EQ(W.Box()->Width(), 7);
    EXPECT_EQ(W.Box()->Label(), "boxed");
    EXPECT_EQ(W.Lines()->ToVector(), (std::vector<std::string> { "first", "", "third" }));
    EXPECT_EQ(W.Data(), CanonicalData());
    EXPECT_EQ(W.OnPing.Name(), "PingClick");
    EXPECT_FALSE(W.OnTick.Assigned());
    EXPECT_EQ(W.Buddy(), Form.Widget2) << "a reference to a component read later";
    EXPECT_EQ(W.Peer(), nullptr);

    const TStreamWidget& Inner = *Form.Inner1;
    EXPECT_EQ(Inner.Owner(), &Form);
    EXPECT_EQ(Inner.GetParentComponent(), Form.Widget1);
    EXPECT_EQ(Inner.Count(), -5);
    EXPECT_EQ(Inner.Color(), 65280);
    EXPECT_EQ(Inner.Ratio(), 1e20);
    // Inner1 has no Mode line, so it shows the constructor's value; the tmFast of the enclosing
    // widget must not leak into it.
    EXPECT_EQ(Inner.Mode(), tmSlow);
    EXPECT_EQ(Inner.Buddy(), &Form) << "a reference to the root";

    EXPECT_EQ(Form.Widget2->Mode(), tmOff);
    EXPECT_EQ(Form.Widget2->OnTick.Name(), "TickHandler");
    EXPECT_EQ(Form.Widget2->Peer(), Form.Inner1);
    EXPECT_EQ(Form.OnActivate.Name(), "FormActivate");
}

// Goes beyond comparing handler names: it fires the events and checks the counters, which proves
// that the names in the text were bound to functions acting on this very form.
TEST_F(Streaming, ReadsValuesFieldsParentsAndHandlers)
{
    TStreamForm Form(nullptr);
    ReadComponentRes(Canonical, Form);
    ExpectCanonicalValues(Form);

    Form.Widget1->OnPing(Form.Widget1);
    EXPECT_EQ(Form.Pings, 1);
    EXPECT_EQ(Form.LastSender, Form.Widget1);
    Form.Widget2->OnTick(Form.Widget2, 5);
    EXPECT_EQ(Form.Ticks, 5);
    Form.OnActivate(&Form);
    EXPECT_EQ(Form.Activations, 1);
}

// Loading has to last across the whole read, since setters may behave differently then. The flag
// seen by SetCount shows it was on during the read, the loop at the end that it is off afterwards
// for the root and its components.
TEST_F(Streaming, EverythingIsLoadingWhileReadAndLoadedInReadingOrder)
{
    TStreamForm Form(nullptr);
    ReadComponentRes(Canonical, Form);
    EXPECT_TRUE(Form.Widget1->CountSetWhileLoading);
    EXPECT_TRUE(Form.Inner1->CountSetWhileLoading);
    // The order is that of the opening lines: the root first, then each object before the ones
    // nested in it. Inner1 is therefore completed before Widget2.
    EXPECT_EQ(LoadedLog(),
        (std::vector<std::string> { "form TestForm1", "Widget1", "Inner1", "Widget2", "Timer1" }));
    for (int I = 0; I < Form.ComponentCount(); ++I)
        EXPECT_FALSE(Form.Components(I)->ComponentState().Contains(csLoading)) << I;
    EXPECT_FALSE(Form.ComponentState().Contains(csLoading));
    EXPECT_FALSE(Form.ComponentState().Contains(csReading));
}

// Compares the entire text, so order, indentation and number formats are all pinned. The second
// read shows that the written text carries all the values and not just the same characters.
TEST_F(Streaming, WritesTheCanonicalTextAndReadsItBackUnchanged)
{
    TStreamForm Form(nullptr);
    ReadComponentRes(Canonical, Form);
    const std::string Written = WriteComponentRes(Form);
    EXPECT_EQ(Written, Canonical);

    TStreamForm Again(nullptr);
    ReadComponentRes(Written, Again);
    ExpectCanonicalValues(Again);
    EXPECT_EQ(WriteComponentRes(Again), Canonical);
}

TEST_F(Streaming, WritesFormsBuiltInCode)
{
    TStreamForm Form(nullptr);
    Form.SetName("Form2");
    // The form passed as owner destroys both widgets. Ownership alone does not place them in the
    // text: SetParentComponent does, which is why the second widget appears inside W. Having no
    // name, it is written as "object TStreamWidget" without a colon.
    auto* W = new TStreamWidget(&Form);
    W->SetName("W");
    W->SetParentComponent(&Form);
    auto* Unnamed = new TStreamWidget(&Form);
    Unnamed->SetParentComponent(W);
    Unnamed->SetCount(1);
    // Values equal to their declared defaults are left out; a set without a declared default
    // is always written, even empty.
    EXPECT_EQ(WriteComponentRes(Form),
        "object Form2: TStreamForm\n"
        "  Options = []\n"
        "  object W: TStreamWidget\n"
        "    object TStreamWidget\n"
        "      Count = 1\n"
        "    end\n"
        "  end\n"
        "end\n");
}

// Sets properties explicitly to the values a new widget already has, then expects all those lines
// to vanish. What is written depends on the current value and not on whether the property appeared
// in the text.
TEST_F(Streaming, ValuesEqualToTheirDefaultsAreNotWritten)
{
    TStreamForm Form(nullptr);
    ReadComponentRes("object TestForm1: TStreamForm\n"
                     "  Options = []\n"
                     "  object Widget1: TStreamWidget\n"
                     "    Tag = 0\n"
                     "    Count = 0\n"
                     "    Mode = tmSlow\n"
                     "    Color = $FF00000F\n"
                     "    Styles = []\n"
                     "    Small = 0\n"
                     "    Ratio = 0.0\n"
                     "    Caption = ''\n"
                     "    Box.Width = 10\n"
                     "    Lines.Strings = ()\n"
                     "    Data = {}\n"
                     "    OnPing = nil\n"
                     "    Buddy = nil\n"
                     "  end\n"
                     "end\n",
        Form);
    EXPECT_EQ(Form.Widget1->Color(), clTestFace) << "eight hex digits are a 32-bit pattern";
    EXPECT_EQ(WriteComponentRes(Form),
        "object TestForm1: TStreamForm\n"
        "  Options = []\n"
        "  object Widget1: TStreamWidget\n"
        "  end\n"
        "end\n");
}

// Reads one text full of permitted variations and expects a single canonical form of it. The text
// has CR LF breaks and no final line break, while the output has LF breaks and ends with one.
TEST_F(Streaming, ReadsTheLiberalSyntaxAndWritesItCanonically)
{
    // Keywords, names and identifiers in any case, CR LF line breaks, strings joined with +,
    // character codes in decimal and hex, UTF-16 surrogate pairs, an integer for a float,
    // binary data spread over lines, a component without a parent written inside another.
    const std::string Text = "OBJECT TestForm1: tstreamform\r\n"
                             "  caption = 'Main' +\r\n"
                             "    ' form'\r\n"
                             "  OPTIONS = [TSITALIC]\r\n"
                             "  onactivate = formactivate\r\n"
                             "  Object Widget1: TStreamWidget\r\n"
                             "    count = $2A\r\n"
                             "    MODE = TMFAST\r\n"
                             "    Color = CLTESTRED\r\n"
                             "    Ratio = 2\r\n"
                             "    Caption = #$41#66'c'#55357#56832\r\n"
                             "    Data = {00 0A\r\n"
                             "            FF}\r\n"
                             "    object Timer1: TStreamTimer\r\n"
                             "      Interval = -1\r\n"
                             "    End\r\n"
                             "  END\r\n"
                             "end";
    TStreamForm Form(nullptr);
    ReadComponentRes(Text, Form);
    const TStreamWidget& W = *Form.Widget1;
    EXPECT_EQ(Form.Caption(), "Main form");
    EXPECT_EQ(W.Count(), 42);
    EXPECT_EQ(W.Mode(), tmFast);
    EXPECT_EQ(W.Color(), clTestRed);
    EXPECT_EQ(W.Ratio(), 2.0);
    // $41 is 'A' and 66 is 'B'. The codes 55357 and 56832 are a surrogate pair: 65536 + 61 * 1024
    // + 512 = 128512, stored as four UTF-8 bytes. The writer puts it out as the single code
    // #128512.
    EXPECT_EQ(W.Caption(), "ABc\xF0\x9F\x98\x80");
    EXPECT_EQ(W.Data(), (std::vector<std::uint8_t> { 0x00, 0x0A, 0xFF }));
    EXPECT_EQ(Form.OnActivate.Name(), "FormActivate") << "the handler table's spelling";
    // Timer1 was read inside Widget1 but has no parent, so it moves out to the root's level.
    // Ratio, given as the integer 2, returns as "2.0", which keeps it recognisable as a float.
    EXPECT_EQ(WriteComponentRes(Form),
        "object TestForm1: TStreamForm\n"
        "  Caption = 'Main form'\n"
        "  Options = [tsItalic]\n"
        "  OnActivate = FormActivate\n"
        "  object Widget1: TStreamWidget\n"
        "    Count = 42\n"
        "    Mode = tmFast\n"
        "    Color = clTestRed\n"
        "    Ratio = 2.0\n"
        "    Caption = 'ABc'#128512\n"
        "    Data = {\n"
        "      000AFF}\n"
        "  end\n"
        "  object Timer1: TStreamTimer\n"
        "    Interval = -1\n"
        "  end\n"
        "end\n");
}

// Reads a form whose Widget1 has the one property line given and returns the widget's value
// as the writer puts it.
std::string RoundTripProperty(const std::string& Line, TStreamForm& Form)
{
    // The caller supplies the form so that it can still be inspected afterwards. An exception from
    // a bad line passes straight through to the test.
    ReadComponentRes("object TestForm1: TStreamForm\n  object Widget1: TStreamWidget\n    " + Line
            + "\n  end\nend\n",
        Form);
    const std::string Text = WriteComponentRes(Form);
    const std::string Header = "object Widget1: TStreamWidget\n";
    // Cuts out what lies between the widget's header and its "end" line. If the property equals
    // its default the two positions coincide and the result is an empty string, which is what the
    // "Color = -16777201" case expects.
    const auto Start = Text.find(Header) + Header.size();
    const auto End = Text.find("  end\n", Start);
    return Text.substr(Start, End - Start);
}

// Each value is written from a form built in code, compared with the expected text, then read into
// a fresh form. Exact equality of the doubles is intended: "0.6666666666666666" is short but must
// still give back the same value as 2.0 / 3.0.
TEST_F(Streaming, FloatsAreWrittenInTheShortestFormThatReadsBackExactly)
{
    struct {
        double Value;
        const char* Text;
    } const Cases[] = {
        { 0.1, "0.1" },
        { 1.0, "1.0" },
        { -3.5, "-3.5" },
        { 100.0, "100.0" },
        { 1e20, "1e+20" },
        { 1.5e-7, "1.5e-07" },
        { 123456789.125, "123456789.125" },
        { 2.0 / 3.0, "0.6666666666666666" },
        { 1e300, "1e+300" },
        { -2.5e-300, "-2.5e-300" },
    };
    for (const auto& C : Cases) {
        TStreamForm Form(nullptr);
        Form.SetName("TestForm1");
        auto* W = new TStreamWidget(&Form);
        W->SetName("Widget1");
        W->SetRatio(C.Value);
        const std::string Text = WriteComponentRes(Form);
        // The indentation in front and the line break behind make this a match of the whole line;
        // without them an expected "0.1" would also be found in a longer number.
        EXPECT_NE(Text.find(std::string("    Ratio = ") + C.Text + "\n"), std::string::npos)
            << Text;
        TStreamForm Back(nullptr);
        ReadComponentRes(Text, Back);
        EXPECT_EQ(Back.Widget1->Ratio(), C.Value) << C.Text;
    }
}

// Infinity must stop the writing with EWriteError instead of producing a line. The exception comes
// out of WriteComponentRes itself, so no partial text is returned to the caller.
TEST_F(Streaming, NonFiniteFloatsCannotBeWritten)
{
    TStreamForm Form(nullptr);
    auto* W = new TStreamWidget(&Form);
    W->SetRatio(std::numeric_limits<double>::infinity());
    EXPECT_THROW(WriteComponentRes(Form), EWriteError);
}

// Covers the switch between quoted stretches and character codes. Two quote characters become six:
// each is doubled and the whole is quoted. In "#233't'#233" a string starts and ends with codes,
// so no empty quotes appear around them.
TEST_F(Streaming, StringsAreQuotedWithCodesForControlAndNonAsciiCharacters)
{
    struct {
        const char* Value;
        const char* Text;
    } const Cases[] = {
        { "plain", "'plain'" },
        { "It's", "'It''s'" },
        { "''", "''''''" },
        { "\t", "#9" },
        { "a\r\nb", "'a'#13#10'b'" },
        { "\xC3\xA9t\xC3\xA9", "#233't'#233" },
        { "\xF0\x9F\x98\x80!", "#128512'!'" },
        { "\x7F", "#127" },
        { " ", "' '" },
    };
    for (const auto& C : Cases) {
        TStreamForm Form(nullptr);
        Form.SetName("TestForm1");
        auto* W = new TStreamWidget(&Form);
        W->SetName("Widget1");
        W->SetCaption(C.Value);
        const std::string Text = WriteComponentRes(Form);
        EXPECT_NE(Text.find(std::string("    Caption = ") + C.Text + "\n"), std::string::npos)
            << Text;
        TStreamForm Back(nullptr);
        ReadComponentRes(Text, Back);
        EXPECT_EQ(Back.Widget1->Caption(), C.Value) << C.Text;
    }
}

// Hex and decimal differ at the top of the range: $FFFFFFFF is taken as a 32-bit pattern and gives
// -1, while decimal 2147483648 is refused in the malformed cases. An empty expectation means the
// value equals its default and is not written.
TEST_F(Streaming, IntegersAndColoursAtTheEdgesOfTheirRanges)
{
    struct {
        const char* Line;
        const char* Written;
    } const Cases[] = {
        { "Count = 2147483647", "    Count = 2147483647\n" },
        { "Count = -2147483648", "    Count = -2147483648\n" },
        { "Count = $7FFFFFFF", "    Count = 2147483647\n" },
        { "Count = $FFFFFFFF", "    Count = -1\n" }, { "Small = 255", "    Small = 255\n" },
        { "Color = 255", "    Color = clTestRed\n" }, { "Color = -16777201", "" },
        { "Mode = 7", "    Mode = 7\n" }, // an ordinal beyond the named members survives
    };
    for (const auto& C : Cases) {
        TStreamForm Form(nullptr);
        EXPECT_EQ(RoundTripProperty(C.Line, Form), C.Written) << C.Line;
    }
}

TEST_F(Streaming, BinaryDataIsWrittenInLinesOf64HexDigits)
{
    TStreamForm Form(nullptr);
    Form.SetName("TestForm1");
    auto* W = new TStreamWidget(&Form);
    W->SetName("Widget1");
    // Seventy bytes make two full lines of 32 and a last one of 6, so both the full and the short
    // line are covered. The values wrap at 256: index 36 gives 253 and index 37 gives 4.
    std::vector<std::uint8_t> Bytes(70);
    for (std::size_t I = 0; I < Bytes.size(); ++I)
        Bytes[I] = static_cast<std::uint8_t>(I * 7 + 1);
    W->SetData(Bytes);
    std::string Expected = "    Data = {\n";
    for (std::size_t Line = 0; Line < Bytes.size(); Line += 32) {
        Expected += "      ";
        for (std::size_t I = Line; I < std::min(Line + 32, Bytes.size()); ++I)
            Expected += Format("%02X", Bytes[I]);
        // The closing brace follows the last digits directly. For 70 bytes the condition holds at
        // offsets 0 and 32, since 64 is below 70, and fails at 64, where 96 is not.
        Expected += Line + 32 < Bytes.size() ? "\n" : "}\n";
    }
    const std::string Text = WriteComponentRes(Form);
    EXPECT_NE(Text.find(Expected), std::string::npos) << Text;
    TStreamForm Back(nullptr);
    ReadComponentRes(Text, Back);
    EXPECT_EQ(Back.Widget1->Data(), Bytes);
}

// The root counts as a level, so MaxObjectNesting - 1 widgets nested in it reach the limit
// exactly. NestedTooDeep builds the same shape with one level more, and that must fail.
TEST_F(Streaming, ObjectsNestedUpToTheLimitAreRead)
{
    // The text is built in canonical form, with two blanks of indentation per level and the
    // Options line that is always written, because it is compared with the writer's output at the
    // end.
    std::string Text = "object TestForm1: TStreamForm\n  Options = []\n";
    for (int Level = 1; Level < MaxObjectNesting; ++Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "object W"
            + std::to_string(Level) + ": TStreamWidget\n";
    for (int Level = MaxObjectNesting - 1; Level >= 1; --Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "end\n";
    Text += "end\n";
    TStreamForm Form(nullptr);
    ReadComponentRes(Text, Form);
    ASSERT_EQ(Form.ComponentCount(), MaxObjectNesting - 1);
    // The last component read is the deepest one, and its parent is the one read just before it.
    // This shows a chain of nesting and not a row of siblings.
    EXPECT_EQ(Form.Components(MaxObjectNesting - 2)->GetParentComponent(),
        Form.Components(MaxObjectNesting - 3));
    EXPECT_EQ(WriteComponentRes(Form), Text);
}

// Here the caller has no root yet: the class named in the first line is found in the registry,
// created, and given to Owner. The same test then checks that a failure leaves the owner as it was
// before the call.
TEST_F(Streaming, ReadComponentCreatesTheRootByItsClassName)
{
    TComponent Owner(nullptr);
    TComponent* Root = ReadComponent(Canonical, &Owner);
    ASSERT_NE(Root, nullptr);
    EXPECT_EQ(Root->Owner(), &Owner);
    ASSERT_TRUE(Root->InheritsFrom(TStreamForm::StaticClass()));
    ExpectCanonicalValues(static_cast<TStreamForm&>(*Root));

    // Taken after the successful read, so it includes the three widgets of the first form, which
    // stay alive. The failing read must bring the count back to exactly this number.
    const int Widgets = TStreamWidget::Live;
    try {
        ReadComponent("object Form9: TStreamForm\n  object Widget1: TStreamWidget\n    Count = "
                      "'x'\n  end\nend\n",
            &Owner);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message().rfind("Line 3, column 13: ", 0), 0u) << E.Message();
    }
    EXPECT_EQ(Owner.ComponentCount(), 1) << "the half-read root is gone";
    EXPECT_EQ(TStreamWidget::Live, Widgets);

    try {
        ReadComponent("object Form9: TNoSuchForm\nend\n", &Owner);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        // An unknown root class is reported at the class name: "object Form9: " fills 14 columns,
        // so the name starts at 15.
        EXPECT_EQ(E.Message(), "Line 1, column 15: Class TNoSuchForm not found");
    }
}

// A tool reads any form's description into a form of its own: the outer object's class is
// taken as the root's, and handlers the root does not have are reported and left unassigned.
// Without the options, both still fail as before.
TEST_F(Streaming, ToolOptionsReadAnyRootClassAndReportHandlersThatAreNotThere)
{
    const std::string Text = "object MyForm1: TSomeoneElsesForm\n"
                             "  OnActivate = FormShow\n"
                             "  object Widget1: TStreamWidget\n"
                             "    OnPing = PingClick\n"
                             "    OnTick = Widget1Tick\n"
                             "  end\n"
                             "  object Widget2: TStreamWidget\n"
                             "    OnPing = FormShow\n"
                             "  end\n"
                             "end\n";
    struct TUnbound {
        int Line, Column;
        std::string Event, Handler;
        // The defaulted comparison lets the whole vector be compared at once, so a missing, extra
        // or misplaced report shows up as well as a wrong field.
        bool operator==(const TUnbound&) const = default;
    };
    std::vector<TUnbound> Unbound;
    TReadOptions Options;
    Options.AnyRootClass = true;
    // The callback appends through a reference to Unbound, so the vector must outlive the reads
    // that use Options. With the callback set, a handler the root lacks no longer ends the read.
    Options.OnUnboundHandler
        = [&](int Line, int Column, const std::string& Event, const std::string& Handler) {
              Unbound.push_back({ Line, Column, Event, Handler });
          };
    TStreamForm Form(nullptr);
    ReadComponentRes(Text, Form, Options);
    EXPECT_EQ(Form.Name(), "MyForm1");
    ASSERT_NE(Form.Widget1, nullptr);
    ASSERT_NE(Form.Widget2, nullptr);
    // Reports come in the order of the text, placed at the handler's name: "  OnActivate = " fills
    // 15 columns, so FormShow is at 16. PingClick is absent from the list because the form has it.
    EXPECT_EQ(Unbound,
        (std::vector<TUnbound> { { 2, 16, "OnActivate", "FormShow" },
            { 5, 14, "OnTick", "Widget1Tick" }, { 8, 14, "OnPing", "FormShow" } }));
    EXPECT_FALSE(Form.OnActivate.Assigned());
    EXPECT_FALSE(Form.Widget1->OnTick.Assigned());
    EXPECT_FALSE(Form.Widget2->OnPing.Assigned());
    EXPECT_EQ(Form.Widget1->OnPing.Name(), "PingClick") << "a handler that is there is bound";

    // The first two cases repeat the tool's situations without the options. The third keeps the
    // options and must fail all the same: TickHandler exists but has another signature, which is
    // an error and not a missing handler, so the callback is not called for it.
    const struct {
        std::string Text;
        bool WithOptions;
        std::string Message;
    } Refused[] = {
        { Text, false,
            "Line 1, column 17: Class TSomeoneElsesForm of the outer object does not match the "
            "root's class TStreamForm" },
        { "object MyForm1: TStreamForm\n  OnActivate = FormShow\nend\n", false,
            "Line 2, column 16: MyForm1: Event handler FormShow not found in TStreamForm" },
        { "object MyForm1: TAnyForm\n  OnActivate = TickHandler\nend\n", true,
            "Line 2, column 16: MyForm1: Event handler TickHandler has the wrong signature for "
            "OnActivate "
            "(TNotifyEvent expected, TTestTickEvent found)" },
    };
    for (const auto& Case : Refused) {
        SCOPED_TRACE(Case.Text);
        // Empties the list left by the earlier read and cases, since the check at the end of each
        // round expects that nothing was reported.
        Unbound.clear();
        TStreamForm Other(nullptr);
        try {
            if (Case.WithOptions)
                ReadComponentRes(Case.Text, Other, Options);
            else
                ReadComponentRes(Case.Text, Other);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(), Case.Message);
        }
        EXPECT_TRUE(Unbound.empty());
    }
}

// Names must be unique among the components of one owner. The second and third form get "_1" and
// "_2" appended, while references in the text to the original name must still reach the form being
// read and not the first one.
TEST_F(Streaming, ASecondRootOfTheSameOwnerGetsANumberedName)
{
    TComponent Owner(nullptr);
    const std::string Text = "object TestForm1: TStreamForm\n"
                             "  object Widget1: TStreamWidget\n"
                             "    Buddy = TestForm1\n"
                             "  end\n"
                             "end\n";
    auto* First = new TStreamForm(&Owner);
    ReadComponentRes(Text, *First);
    auto* Second = new TStreamForm(&Owner);
    ReadComponentRes(Text, *Second);
    auto* Third = new TStreamForm(&Owner);
    ReadComponentRes(Text, *Third);
    EXPECT_EQ(First->Name(), "TestForm1");
    EXPECT_EQ(Second->Name(), "TestForm1_1");
    EXPECT_EQ(Third->Name(), "TestForm1_2");
    EXPECT_EQ(Second->Widget1->Buddy(), Second) << "the root answers to its name in the text";
    EXPECT_EQ(Third->Widget1->Buddy(), Third);
    // Clears the children so that the same text can be read again; a second Widget1 in the form
    // would be refused as a duplicate name.
    Second->DestroyComponents();
    ReadComponentRes(Text, *Second);
    EXPECT_EQ(Second->Name(), "TestForm1_1") << "a form keeps a name it already has";
    // A form without an owner takes the name as written.
    TStreamForm Alone(nullptr);
    ReadComponentRes(Text, Alone);
    EXPECT_EQ(Alone.Name(), "TestForm1");
}

// ---- Malformed input --------------------------------------------------------------------------

struct TBadInput {
    // One malformed description with the place and the phrase its error must show. Line and column
    // count from 1. The phrase is only a part of the message, so a case does not fix the full
    // wording.
    std::string Text;
    int Line;
    int Column;
    const char* Fault; // a phrase the message must contain
};

const std::string Head = "object TestForm1: TStreamForm\n";
const std::string Widget = "  object Widget1: TStreamWidget\n";

// Widget1 with one property line; the line starts at column 5 of line 3.
std::string WithProperty(const std::string& Line)
{
    // The four blanks give the property column 5. The value's column follows from the name: in
    // "Count = 'x'" the value comes 8 characters later, at 13, and in "Caption = 12" 10 later, at
    // 15.
    return Head + Widget + "    " + Line + "\n  end\nend\n";
}

std::string NestedTooDeep()
{
    std::string Text = Head;
    for (int Level = 1; Level <= MaxObjectNesting; ++Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "object W"
            + std::to_string(Level) + ": TStreamWidget\n";
    // Counts down to 0 and so closes the root as well. The text is well formed throughout, which
    // leaves the depth as its only fault.
    for (int Level = MaxObjectNesting; Level >= 0; --Level)
        Text += std::string(static_cast<std::size_t>(Level) * 2, ' ') + "end\n";
    return Text;
}

// The cases for the malformed-input test, grouped by kind of fault. That test puts a timer named
// Existing1 into the form before each read, and the "Peer = Existing1" case depends on it: the
// component is found there but is of the wrong class.
std::vector<TBadInput> BadInputs()
{
    return {
        // Values of the wrong kind.
        { WithProperty("Count = 'x'"), 3, 13, "Wrong value type" },
        { WithProperty("Caption = 12"), 3, 15, "Wrong value type" },
        { WithProperty("Styles = tsBold"), 3, 14, "Wrong value type" },
        { WithProperty("Box = 1"), 3, 11, "Wrong value type" },
        { WithProperty("Lines.Strings = ('a' 1)"), 3, 26, "Wrong value type" },
        { WithProperty("Data = 'x'"), 3, 12, "Wrong value type" },
        { WithProperty("OnPing = 'x'"), 3, 14, "Wrong value type" },
        { WithProperty("Ratio = abc"), 3, 13, "Wrong value type" },
        { WithProperty("Mode = 1.5"), 3, 12, "Wrong value type" },
        { WithProperty("Count = [tsBold]"), 3, 13, "Wrong value type" },
        // Unknown names.
        { WithProperty("Bogus = 1"), 3, 5,
            "TestForm1.Widget1: TStreamWidget has no property Bogus" },
        { WithProperty("Box.Bogus = 1"), 3, 9,
            "TestForm1.Widget1.Box: TStreamBox has no property Bogus" },
        { WithProperty("Count.Width = 1"), 3, 11, "no sub-properties" },
        { WithProperty("Extra.Width = 1"), 3, 5, "nil" },
        { Head + "  object X1: TNoSuch\n  end\nend\n", 2, 14, "Class TNoSuch not found" },
        // Numbers out of their type's range.
        { WithProperty("Small = 256"), 3, 13, "out of range" },
        { WithProperty("Small = -1"), 3, 13, "out of range" },
        { WithProperty("Count = 2147483648"), 3, 13, "out of range" },
        { WithProperty("Count = -2147483649"), 3, 13, "out of range" },
        { WithProperty("Count = 99999999999999999999999"), 3, 13, "out of range" },
        { WithProperty("Count = $1FFFFFFFF"), 3, 13, "out of range" },
        { WithProperty("Mode = 256"), 3, 12, "out of range" },
        { WithProperty("Ratio = 1e999"), 3, 13, "out of range" },
        // Identifiers that are not of the type.
        { WithProperty("Mode = tmWarp"), 3, 12, "not a member of TTestMode" },
        { WithProperty("Color = clNoSuch"), 3, 13, "not a TTestColor identifier" },
        { WithProperty("Styles = [tsBold, tsNope]"), 3, 23, "Invalid set element tsNope" },
        { WithProperty("Styles = [tsBold tsItalic]"), 3, 22, "',' or ']'" },
        { WithProperty("Styles = [tsBold, 1]"), 3, 23, "Set element" },
        // Binary data.
        { WithProperty("Data = {0G}"), 3, 14, "not a hex digit" },
        { WithProperty("Data = {012}"), 3, 12, "odd number of hex digits" },
        { WithProperty("Data = {01 020}"), 3, 12, "odd number of hex digits" },
        { WithProperty("Data = {0102030G}"), 3, 20, "not a hex digit" },
        { WithProperty("Data = {0102 03} 5"), 3, 22, "but number 5 found" },
        { Head + Widget + "    Data = {01", 3, 15, "end of file" },
        // Strings and numbers.
        { WithProperty("Caption = #"), 3, 15, "Invalid character code" },
        { WithProperty("Caption = #1114112"), 3, 15, "Invalid character code" },
        { WithProperty("Caption = 'a'#56832"), 3, 18, "surrogate" },
        { WithProperty("Caption = 'abc"), 3, 15, "Unterminated string" },
        { WithProperty("Caption = 'abc' + 12"), 3, 23, "String after '+' expected" },
        { WithProperty("Count = 12abc"), 3, 13, "Invalid number 12abc" },
        { WithProperty("Ratio = 1.5e"), 3, 13, "Invalid number" },
        { WithProperty("Ratio = 1..5"), 3, 13, "Invalid number" },
        { WithProperty("Count = @"), 3, 13, "Unexpected character '@'" },
        { WithProperty("Count 5"), 3, 11, "'=' expected" },
        // Structure.
        { "", 1, 1, "end of file" },
        { "object TestForm1: ", 1, 19, "end of file" },
        { Head + Widget + "    Count =\n  end\nend\n", 4, 3,
            "Wrong value type for property Count: integer expected but identifier end found" },
        { Head + Widget + "    Lines.Strings = ('a'\n  end\nend\n", 4, 3,
            "')' expected but identifier end found" },
        { Head + Widget + "    Count = ", 3, 13, "end of file" },
        { Head + Widget + "  end\n", 4, 1, "end of file" },
        { Head + Widget + "  end\nend\nend\n", 5, 1, "after the final 'end'" },
        { Head + "  = 5\nend\n", 2, 3, "'object' or 'end' expected" },
        { Head + Widget + "  end\n  Caption = 'x'\nend\n", 4, 3, "after a nested object" },
        { "object TestForm1: TOtherForm\nend\n", 1, 19, "does not match" },
        { NestedTooDeep(), MaxObjectNesting + 1, MaxObjectNesting * 2 + 1,
            "nested deeper than 64" },
        // Names.
        { Head + Widget + "  end\n  object widget1: TStreamWidget\n  end\nend\n", 4, 10,
            "A component named widget1 already exists" },
        { Head + "  object 1st: TStreamWidget\n  end\nend\n", 2, 10,
            "'1st' is not a valid component name" },
        { Head + "  object Widget1: TStreamTimer\n  end\nend\n", 2, 19, "cannot be bound" },
        // Component references.
        { WithProperty("Buddy = Nobody"), 3, 13,
            "Component Nobody named by property Buddy not found" },
        { WithProperty("Buddy = 'Widget1'"), 3, 13, "Wrong value type" },
        { WithProperty("Peer = Existing1"), 3, 12,
            "Existing1 is a TStreamTimer, not a TStreamWidget" },
        // Handlers.
        { WithProperty("OnPing = NoSuchClick"), 3, 14, "Event handler NoSuchClick not found" },
        { WithProperty("OnPing = TickHandler"), 3, 14, "wrong signature" },
        { WithProperty("OnTick = PingClick"), 3, 14, "wrong signature" },
        { Head + "  OnActivate = 5\nend\n", 2, 16, "Wrong value type" },
        // Properties that cannot be set, and failures of the components' own code.
        { WithProperty("Serial = 5"), 3, 5, "read-only" },
        { WithProperty("Count = 13"), 3, 13, "Thirteen is not a count" },
        { Head + "  object Bad1: TStreamFailingWidget\n  end\nend\n", 2, 16,
            "Widget refuses to be made" },
        { WithProperty("Caption = 'fail when loaded'"), 2, 3, "Widget cannot finish loading" },
        // Failures after other components have been completed.
        { Head + Widget
                + "    object Inner1: TStreamWidget\n      Count = x\n    end\n  end\nend\n",
            4, 15, "Wrong value type" },
        { Head + Widget + "  end\n  object Widget2: TStreamWidget\n    Mode = tmWarp\n  end\nend\n",
            5, 12, "not a member" },
    };
}

// ---- The syntax of forms made by real designers -----------------------------------------------

TEST_F(Streaming, EachConstructOfRealDesignersFormsReadsAndWritesBack)
{
    // One minimal form per construct: what it reads as is what the writer writes, and that
    // text reads back to the same.
    struct {
        // Construct only labels the case in a failure message. Text is what is read, and Written
        // the expected output without the Options line, which the loop adds.
        const char* Construct;
        std::string Text;
        std::string Written;
    } const Cases[] = {
        { "an inherited form, read as a plain object of its class",
            "inherited TestForm1: TStreamForm\n  object Widget1: TStreamWidget\n  end\nend\n",
            Head + Widget + "  end\nend\n" },
        { "an inherited child",
            Head + "  inherited Widget1: TStreamWidget\n    Count = 2\n  end\nend\n",
            Head + Widget + "    Count = 2\n  end\nend\n" },
        { "a frame after another child",
            Head + Widget + "  end\n  inline Widget2: TStreamWidget\n    Count = 3\n  end\nend\n",
            Head + Widget + "  end\n  object Widget2: TStreamWidget\n    Count = 3\n  end\nend\n" },
        { "a creation-order index, kept",
            Head
                + "  inherited Widget1: TStreamWidget [2]\n  end\n  object Timer1: TStreamTimer "
                  "[0]\n  end\nend\n",
            Head
                + "  object Widget1: TStreamWidget [2]\n  end\n  object Timer1: TStreamTimer [0]\n "
                  " end\nend\n" },
        { "the design position of a component that is not a control",
            Head
                + "  object Timer1: TStreamTimer\n    Left = 16\n    Interval = 5\n    Top = -8\n  "
                  "end\nend\n",
            Head
                + "  object Timer1: TStreamTimer\n    Interval = 5\n    Left = 16\n    Top = -8\n  "
                  "end\nend\n" },
        { "floats with a type letter", WithProperty("Ratio = 0.5d"),
            Head + Widget + "    Ratio = 0.5\n  end\nend\n" },
        { "a currency", WithProperty("Ratio = 12C"),
            Head + Widget + "    Ratio = 12.0\n  end\nend\n" },
        { "a single", WithProperty("Ratio = -1.25E2s"),
            Head + Widget + "    Ratio = -125.0\n  end\nend\n" },
        { "names in other scripts",
            Head
                + "  object \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0"
                  "1: TStreamWidget\n    Buddy = \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0"
                  "1\n  end\n  object \xE6\x8C\x89\xE9\x92\xAE: TStreamTimer\n  end\nend\n",
            Head
                + "  object \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0"
                  "1: TStreamWidget\n    Buddy = \xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0"
                  "1\n  end\n  object \xE6\x8C\x89\xE9\x92\xAE: TStreamTimer\n  end\nend\n" },
        { "a dotted reference into the form itself", WithProperty("Buddy = TestForm1 . Widget1"),
            Head + Widget + "    Buddy = Widget1\n  end\nend\n" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Construct);
        // The form's Options declare no default: they are always written, after the header.
        std::string Written = C.Written;
        // Puts the Options line right behind the root's header, which is the first line of each
        // expected text. Its place there is correct because none of the cases sets a Caption on
        // the form, which would come before it.
        Written.insert(Written.find('\n') + 1, "  Options = []\n");
        TStreamForm Form(nullptr);
        ReadComponentRes(C.Text, Form);
        EXPECT_EQ(WriteComponentRes(Form), Written);
        // The second pass reads the canonical text and must reproduce it unchanged, so one round
        // of writing is enough to reach a stable form.
        TStreamForm Again(nullptr);
        ReadComponentRes(Written, Again);
        EXPECT_EQ(WriteComponentRes(Again), Written);
    }
}

// The index in brackets and the Left and Top of a timer are no published properties, yet they must
// not be lost. They are kept in the component's DesignInfo, from which this test reads them
// directly.
TEST_F(Streaming, TheKeptIndexAndDesignPositionAreTheComponentsOwn)
{
    TStreamForm Form(nullptr);
    ReadComponentRes(
        Head + "  object Timer1: TStreamTimer [3]\n    Left = 300\n    Top = 8\n  end\nend\n",
        Form);
    const TComponent::TDesignInfo& Info = Form.Components(0)->DesignInfo();
    EXPECT_EQ(Info.CreationIndex, 3);
    EXPECT_EQ(Info.Left, 300);
    EXPECT_EQ(Info.Top, 8);
    // A control's Left and Top are its own properties, never a design position.
    TStreamForm Other(nullptr);
    // The same Left that a timer accepts is refused on a widget, as an unknown property at column
    // 5. Otherwise a misspelt or missing property of a control could pass unnoticed as a design
    // position.
    try {
        ReadComponentRes(WithProperty("Left = 3"), Other);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(
            E.Message(), "Line 3, column 5: TestForm1.Widget1: TStreamWidget has no property Left");
    }
}

TEST_F(Streaming, AReferenceToAnotherFormResolvesThroughTheRootsOwner)
{
    TComponent Owner(nullptr);
    // This form is read first because the other one refers to it: "Form2.Widget2" is looked up
    // among the components of the common owner, so Form2 must already be there under its name.
    auto* Second = new TStreamForm(&Owner);
    ReadComponentRes(
        "object Form2: TStreamForm\n  object Widget2: TStreamWidget\n  end\nend\n", *Second);
    auto* First = new TStreamForm(&Owner);
    const std::string Text = "object Form1: TStreamForm\n  Options = []\n  object Widget1: "
                             "TStreamWidget\n    Buddy = Form2.Widget2\n  end\nend\n";
    ReadComponentRes(Text, *First);
    ASSERT_NE(First->Widget1, nullptr);
    EXPECT_EQ(First->Widget1->Buddy(), Second->Widget2);
    // The target lies outside the form being written, so the writer has to qualify it with its
    // form's name. A reference within the form is written as the bare component name.
    EXPECT_EQ(WriteComponentRes(*First), Text);

    // A form or a component that is not there is refused where it is named.
    for (const char* Target : { "Form3.Widget2", "Form2.Widget9" }) {
        SCOPED_TRACE(Target);
        auto* Third = new TStreamForm(&Owner);
        try {
            ReadComponentRes(
                "object Form4: TStreamForm\n  object Widget1: TStreamWidget\n    Buddy = "
                    + std::string(Target) + "\n  end\nend\n",
                *Third);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(),
                "Line 3, column 13: Form4.Widget1: Component " + std::string(Target)
                    + " named by property Buddy not found");
        }
        EXPECT_EQ(Third->ComponentCount(), 0);
        // Takes the failed form out of Owner before the next round, so that the next form read as
        // Form4 does not meet an earlier one with that name.
        delete Third;
    }
}

TEST_F(Streaming, CollectionsAndNestedListsAreValuesThatPropertiesMayRefuse)
{
    // Well-formed text is never a fault of the syntax: a property the class lacks is refused
    // as such, and one of another type as a value of the wrong type.
    struct {
        std::string Line;
        int Column;
        const char* What;
    } const Cases[] = {
        { "Columns = <>", 5, "TestForm1.Widget1: TStreamWidget has no property Columns" },
        { "Columns = <\n      item\n        Caption = 'a'\n        Width = 5\n      end\n      "
          "item\n      end>",
            5, "TestForm1.Widget1: TStreamWidget has no property Columns" },
        { "Caption = <\n      item\n      end>", 15,
            "TestForm1.Widget1: Wrong value type for property Caption: string expected but "
            "collection found" },
        { "Lines.Strings = (('a' 'b') ('c'))", 22,
            "TestForm1.Widget1: Wrong value type in list of property Lines.Strings: string "
            "expected but list found" },
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Line);
        TStreamForm Form(nullptr);
        try {
            // The syntax for collections and nested lists has to be parsed completely before the
            // property can refuse it. The nested list is reported at its own bracket, column 22,
            // one past the outer one.
            ReadComponentRes(WithProperty(C.Line), Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Line(), 3);
            EXPECT_EQ(E.Column(), C.Column);
            // What() gives the message without its "Line, column" prefix; the position is checked
            // separately through Line() and Column().
            EXPECT_EQ(E.What(), C.What);
        }
        EXPECT_EQ(Form.ComponentCount(), 0);
    }
}

TEST_F(Streaming, EveryFaultIsReportedInTheOrderOfTheText)
{
    const std::string Text = Head
        + "  Caption = 5\n" // 2
          "  object Widget1: TStreamWidget\n" // 3
          "    Bogus = 1\n" // 4
          "    Buddy = Nobody\n" // 5
          "    Count = 13\n" // 6
          "    Box.Bogus = 2\n" // 7
          "  end\n"
          "  object Gadget1: TNoSuchClass\n" // 9
          "    object Widget3: TStreamWidget\n"
          "    end\n"
          "  end\n"
          "  object Gadget2: TNoSuchClass\n" // 13
          "  end\n"
          "  object Widget2: TStreamWidget\n" // 15
          "    Mode = tmNone\n" // 16
          "  end\n"
          "end\n";
    const std::vector<std::string> Expected {
        "Line 2, column 13: TestForm1: Wrong value type for property Caption: string expected but "
        "integer 5 found",
        "Line 4, column 5: TestForm1.Widget1: TStreamWidget has no property Bogus",
        "Line 5, column 13: TestForm1.Widget1: Component Nobody named by property Buddy not found",
        "Line 6, column 13: TestForm1.Widget1: Thirteen is not a count",
        "Line 7, column 9: TestForm1.Widget1.Box: TStreamBox has no property Bogus",
        "Line 9, column 19: TestForm1.Gadget1: Class TNoSuchClass not found",
        "Line 16, column 12: TestForm1.Widget2: Invalid property value for Mode: tmNone is not a "
        "member of TTestMode",
    };
    const int Widgets = TStreamWidget::Live;
    std::vector<std::string> Reported;
    TReadOptions Options;
    // With OnFault set, the read carries on past a fault and hands each one over here. It still
    // ends with an exception, carrying the first fault, and still undoes all it has created.
    Options.OnFault = [&](const EReadError& E) { Reported.push_back(E.Message()); };
    TStreamForm Form(nullptr);
    try {
        ReadComponentRes(Text, Form, Options);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), Expected.front()) << "the read fails with the first fault";
    }
    EXPECT_EQ(Reported, Expected);
    EXPECT_EQ(Form.ComponentCount(), 0);
    EXPECT_EQ(Form.Widget1, nullptr);
    EXPECT_EQ(TStreamWidget::Live, Widgets);

    // Without the option the read stops at the first fault.
    TStreamForm Plain(nullptr);
    try {
        ReadComponentRes(Text, Plain);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message(), Expected.front());
    }
    EXPECT_EQ(Plain.ComponentCount(), 0);

    // Beyond MaxFaults the rest are counted.
    Reported.clear();
    Options.MaxFaults = 3;
    TStreamForm Capped(nullptr);
    EXPECT_THROW(ReadComponentRes(Text, Capped, Options), EReadError);
    EXPECT_EQ(Reported,
        (std::vector<std::string> { Expected[0], Expected[1], Expected[3], "4 more faults" }))
        << "a reference is resolved last, when the cap was reached";
}

// Separates two kinds of fault. An unknown property or a missing value leaves the reader able to
// go on, but an unterminated string leaves nothing reliable after it, so it is the last report.
// That message names no component, only the place.
TEST_F(Streaming, AFaultOfTheSyntaxEndsTheTextAfterTheFaultsBeforeIt)
{
    const std::string Text = Head + Widget
        + "    Bogus = 1\n    Count = \n  end\n  object Widget2: TStreamWidget\n    Count = 'x\n  "
          "end\nend\n";
    std::vector<std::string> Reported;
    TReadOptions Options;
    Options.OnFault = [&](const EReadError& E) { Reported.push_back(E.Message()); };
    TStreamForm Form(nullptr);
    EXPECT_THROW(ReadComponentRes(Text, Form, Options), EReadError);
    EXPECT_EQ(Reported,
        (std::vector<std::string> {
            "Line 3, column 5: TestForm1.Widget1: TStreamWidget has no property Bogus",
            "Line 5, column 3: TestForm1.Widget1: Wrong value type for property Count: integer "
            "expected but identifier end found",
            "Line 7, column 13: Unterminated string" }));
    EXPECT_EQ(Form.ComponentCount(), 0);
}

TEST_F(Streaming, MessagesRepeatNoUnboundedPartOfTheText)
{
    // A path of 20,000 parts, an identifier as long as one may be and a long unknown class:
    // each message stays short however long the text it names.
    std::string Path = "Box";
    // Gives a path of 20,001 parts, about 120,000 characters long. An error that quoted it in full
    // would far exceed the limit of 400 checked below.
    for (int I = 0; I < 20000; ++I)
        Path += ".Label";
    const std::string LongIdent(MaxIdentifierLength, 'x');
    // The third text replaces the first five characters with "Bogus", so the name stays exactly at
    // the permitted length and is refused as an unknown property and not as an identifier that is
    // too long. The fourth does the same for a dotted reference.
    for (const std::string& Line :
        { Path + " = 1", "Mode = " + LongIdent, "Bogus" + LongIdent.substr(5) + " = 1",
            "Buddy = " + LongIdent + "." + LongIdent.substr(0, 10) }) {
        SCOPED_TRACE(Line.substr(0, 40));
        TStreamForm Form(nullptr);
        try {
            ReadComponentRes(WithProperty(Line), Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_LE(E.Message().size(), 400u) << E.Message();
            EXPECT_EQ(E.Line(), 3);
        }
    }
}

// Blanks and line breaks do not separate bytes; only the sequence of digits counts. "{0 00A F F}"
// has the digits 0, 0, 0, A, F, F and gives 00, 0A, FF, the same as neatly paired text.
TEST_F(Streaming, BinaryDataIsReadInDigitPairsWhereverTheBlanksFall)
{
    const struct {
        const char* Data;
        std::vector<std::uint8_t> Bytes;
    } Cases[] = {
        { "{}", {} },
        { "{00 0A\r\n FF}", { 0x00, 0x0A, 0xFF } },
        { "{0 00A F F}", { 0x00, 0x0A, 0xFF } },
        { "{1\n2}", { 0x12 } },
        { "{abCD\n\t0f}", { 0xAB, 0xCD, 0x0F } },
        { "{0123456789ABCDEF FEDCBA98}",
            { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98 } },
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Data);
        TStreamForm Form(nullptr);
        ReadComponentRes(WithProperty(std::string("Data = ") + Case.Data), Form);
        EXPECT_EQ(Form.Widget1->Data(), Case.Bytes);
    }
}

// Each case starts with a form that already holds a component. After the failure that component
// must be the only one left, the fields null, the widget count unchanged and the loading state
// off, so the form can be used as before the attempt.
TEST_F(Streaming, MalformedInputNamesThePlaceAndTheFaultAndLeavesNothingBehind)
{
    for (const TBadInput& Case : BadInputs()) {
        SCOPED_TRACE(Case.Text);
        TStreamForm Form(nullptr);
        auto* Existing = new TStreamTimer(&Form);
        Existing->SetName("Existing1");
        // Counted after the timer is made, which does not affect it, since only widgets are
        // counted. Any widget made during the failed read would show up as a difference.
        const int Widgets = TStreamWidget::Live;
        try {
            ReadComponentRes(Case.Text, Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            const std::string Where = Format("Line %d, column %d: ", Case.Line, Case.Column);
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix: the message has to begin with the place, not just contain it.
            EXPECT_EQ(E.Message().rfind(Where, 0), 0u) << E.Message();
            EXPECT_NE(E.Message().find(Case.Fault), std::string::npos) << E.Message();
        }
        EXPECT_EQ(Form.ComponentCount(), 1);
        EXPECT_EQ(Form.Components(0), Existing);
        EXPECT_EQ(TStreamWidget::Live, Widgets);
        EXPECT_EQ(Form.Widget1, nullptr);
        EXPECT_EQ(Form.Widget2, nullptr);
        EXPECT_EQ(Form.Inner1, nullptr);
        EXPECT_FALSE(Form.ComponentState().Contains(csLoading));
    }
}

TEST_F(Streaming, TooLargeADescriptionIsRefusedBeforeReading)
{
    // The size alone decides; the reader looks at none of the characters.
    const std::size_t Size = MaxFormDescriptionSize + 1;
    // Left uninitialised on purpose: filling a buffer of this size would cost time for nothing,
    // because its contents must not be looked at. The explicit length in the string_view matters
    // for the same reason, as there is no terminating zero to find.
    const auto Huge = std::make_unique_for_overwrite<char[]>(Size);
    TStreamForm Form(nullptr);
    try {
        ReadComponentRes(std::string_view(Huge.get(), Size), Form);
        ADD_FAILURE() << "no exception";
    } catch (const EReadError& E) {
        EXPECT_EQ(E.Message().rfind("Line 1, column 1: ", 0), 0u) << E.Message();
        EXPECT_NE(E.Message().find("too large"), std::string::npos) << E.Message();
    }
}

// The components throw EInvalidOperation, but the caller sees an EReadError that puts the place
// and the component's path in front of the original text. The whole message is compared here,
// where the malformed cases check only a phrase.
TEST_F(Streaming, FailuresOfConstructorsAndWritersCarryTheirOwnMessage)
{
    struct {
        std::string Text;
        const char* Message;
    } const Cases[] = {
        { Head + Widget + "  end\n  object Bad1: TStreamFailingWidget\n  end\nend\n",
            "Line 4, column 16: TestForm1.Bad1: Widget refuses to be made" },
        { Head + Widget
                + "    Count = 1\n  end\n  object Widget2: TStreamWidget\n    Count = 13\n  "
                  "end\nend\n",
            "Line 6, column 13: TestForm1.Widget2: Thirteen is not a count" },
    };
    for (const auto& C : Cases) {
        TStreamForm Form(nullptr);
        // In both cases Widget1 is finished before the second object fails. Comparing with this
        // count shows that the cleanup reaches back to completed components and not just to the
        // one being read.
        const int Widgets = TStreamWidget::Live;
        try {
            ReadComponentRes(C.Text, Form);
            ADD_FAILURE() << "no exception";
        } catch (const EReadError& E) {
            EXPECT_EQ(E.Message(), C.Message);
        }
        EXPECT_EQ(Form.ComponentCount(), 0);
        EXPECT_EQ(TStreamWidget::Live, Widgets) << "Widget1, read completely, is destroyed too";
        EXPECT_EQ(Form.Widget1, nullptr);
    }
}

} // namespace
