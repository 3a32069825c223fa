// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockFixture.h"

#include <pendrax/vcl/Windows.h>

using namespace pendrax;

namespace {

// A form class with fields for its clocks, as a program declares one.
class TClockForm : public TForm {
    PENDRAX_CLASS(TClockForm)
public:
    using TForm::TForm;
    // Both pointers stay null until a form text is read; the reader then fills each one through
    // the field published under the same object name in StaticClass.
    TPendrax* Pendrax1 = nullptr;
    TPendrax* Pendrax2 = nullptr;
    void Pendrax2ClockTick(TObject*) { ++Ticks; }
    int Ticks = 0;
};

TClassInfo& TClockForm::StaticClass()
{
    // The lambda runs once, on the first call, and later calls return the same object, so the
    // published tables are built a single time.
    static TClassInfo Info = [] {
        TClassInfo I("TClockForm", &TForm::StaticClass());
        // These strings have to match the object names in the form text, or loading would leave
        // the pointers null.
        I.PublishFields(
            { Field("Pendrax1", &TClockForm::Pendrax1), Field("Pendrax2", &TClockForm::Pendrax2) });
        // Publishing the handler under its name is what lets the text line OnClockTick =
        // Pendrax2ClockTick bind to a method, and lets the writer turn the binding back into that
        // name.
        I.PublishMethods({ NotifyHandler("Pendrax2ClockTick", &TClockForm::Pendrax2ClockTick) });
        return I;
    }();
    return Info;
}

const char* const ClockFormText = R"(object ClockForm: TClockForm
  Left = 10
  Top = 20
  Width = 400
  Height = 300
  Caption = 'Clocks'
  object Pendrax1: TPendrax
    Left = 28
    Top = 40
    Width = 221
    Height = 189
    Bezel.Size = -10
    SecondHand.Size = -15
    HourHand.Size = -30
    ClockMode = cmMaster
  end
  object Pendrax2: TPendrax
    Left = 4
    Top = 8
    Center = True
    OnClockTick = Pendrax2ClockTick
    Face_Color = clMaroon
    Face_Font.Charset = ANSI_CHARSET
    Face_Font.Color = clNavy
    Face_Font.Height = -13
    Face_Font.Name = 'Arial Black'
    Face_Font.Style = [fsBold]
    Bezel.Pen_Color = 4227327
    Bezel.Brush_Color = clBlack
    Bezel.Style = bnArabic
    SecondHand.Size = 0
    MinuteHand.Brush_Color = clOlive
    HourHand.Size = 80
    RefreshInterval = rr100ms
    Offset = 0.25
    ClockMode = cmSlave
  end
end
)";

class ClockStreamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = std::make_unique<TClockForm>(Application);
        ReadComponentRes(ClockFormText, *Form);
    }
    // Declared before Form, so the time is fixed at 10:00:00 before any clock is constructed and
    // stays fixed until the form and its clocks are destroyed.
    test::TScopedClock Time { At(10, 0, 0) };
    std::unique_ptr<TClockForm> Form;
};

TEST_F(ClockStreamingTest, StoredClocksLoad)
{
    TPendrax* P1 = Form->Pendrax1;
    TPendrax* P2 = Form->Pendrax2;
    // These are ASSERTs because the pointers are dereferenced right below; a null one has to end
    // the test here.
    ASSERT_NE(P1, nullptr);
    ASSERT_NE(P2, nullptr);
    EXPECT_EQ(P1->Owner(), Form.get());
    EXPECT_EQ(P1->BoundsRect(), Bounds(28, 40, 221, 189));
    EXPECT_EQ(P2->BoundsRect(), Bounds(4, 8, 105, 105)) << "an unwritten size is the constructor's";
    EXPECT_EQ(P1->ClockMode(), cmMaster);
    EXPECT_NE(P1->Timer(), nullptr);
    EXPECT_EQ(P2->ClockMode(), cmSlave);
    EXPECT_EQ(P2->Timer(), nullptr) << "a stored slave gives its timer up again";
    EXPECT_EQ(P2->RefreshInterval(), rr100ms);
    EXPECT_EQ(P2->Offset(), 0.25);
    EXPECT_EQ(P2->Face_Color(), clMaroon);
    EXPECT_EQ(P2->Face_Font()->Name(), "Arial Black");
    EXPECT_EQ(P2->Face_Font()->Height(), -13);
    EXPECT_TRUE(P2->Face_Font()->Style().Contains(fsBold));
    // The stored 4227327 is 0x4080FF. The low byte is red, so it reads as red 255, green 128, blue
    // 64.
    EXPECT_EQ(P2->Bezel()->Pen_Color(), RGB(255, 128, 64));
    EXPECT_EQ(P2->Bezel()->Style(), bnArabic);
    EXPECT_EQ(P2->Bezel()->Size(), -10) << "an unwritten bezel size is its creation value";
    EXPECT_EQ(P2->SecondHand()->Size(), 0);
    EXPECT_EQ(P2->MinuteHand()->Brush_Color(), clOlive);
    EXPECT_EQ(P2->HourHand()->Size(), 80);
    EXPECT_FALSE(P2->ComponentState().Contains(csLoading));
    // One tick of the master refreshes the slave too, because the form owns both. Pendrax1 has no
    // handler of its own, so the count is exactly 1.
    P1->Timer()->Tick();
    EXPECT_EQ(Form->Ticks, 1) << "the slave's bound handler runs on the master's tick";
}

TEST_F(ClockStreamingTest, WritingBackGivesTheSameText)
{
    const std::string Written = WriteComponentRes(*Form);
    // Default values and creation sizes equal to -20 are left out; others are written.
    EXPECT_EQ(Written.find("Width = 105"), std::string::npos);
    // Pendrax1 runs at the default rate, which is left out, while Pendrax2 has rr100ms; neither
    // may produce this line.
    EXPECT_EQ(Written.find("RefreshInterval = rr1second"), std::string::npos);
    EXPECT_EQ(Written.find("MinuteHand.Size"), std::string::npos);
    // The writer compares with the declared default of -20, not with the creation size, so a bezel
    // still at its creation size of -10 is written.
    EXPECT_NE(Written.find("Bezel.Size = -10"), std::string::npos);
    EXPECT_NE(Written.find("OnClockTick = Pendrax2ClockTick"), std::string::npos);
    auto Again = std::make_unique<TClockForm>(nullptr); // no owner: it keeps the same name
    ReadComponentRes(Written, *Again);
    // Comparing the two texts covers each stored property at once, without listing them.
    EXPECT_EQ(WriteComponentRes(*Again), Written);
}

TEST_F(ClockStreamingTest, ABezelOfTheDefaultSizeLoadsBackAsItsCreationSize)
{
    // -20 equals the declared default, so the writer leaves the size out. The bezel of the new
    // form is created at -10, and nothing in the text changes that.
    Form->Pendrax1->Bezel()->SetSize(-20);
    const std::string Written = WriteComponentRes(*Form);
    auto Again = std::make_unique<TClockForm>(Application);
    ReadComponentRes(Written, *Again);
    EXPECT_EQ(Again->Pendrax1->Bezel()->Size(), -10);
}

TEST_F(ClockStreamingTest, APictureTravelsWithTheForm)
{
    TBitmap* B = Form->Pendrax2->Picture()->Bitmap();
    B->SetSize(3, 2);
    // (2, 1) is the last pixel of a 3 by 2 bitmap, so finding it red again shows that both the row
    // and the column order survived.
    B->Canvas()->SetPixel(2, 1, clRed);
    const std::string Written = WriteComponentRes(*Form);
    EXPECT_NE(Written.find("Picture.Data = {"), std::string::npos);
    auto Again = std::make_unique<TClockForm>(Application);
    ReadComponentRes(Written, *Again);
    // Graphic() is checked before Bitmap() is called, because Bitmap() gives an empty picture a
    // bitmap and would hide a picture that was not loaded.
    TGraphic* G = Again->Pendrax2->Picture()->Graphic();
    ASSERT_NE(G, nullptr);
    EXPECT_EQ(G->Width(), 3);
    EXPECT_EQ(G->Height(), 2);
    EXPECT_EQ(Again->Pendrax2->Picture()->Bitmap()->Canvas()->Pixels(2, 1), clRed);
}

TEST(ClockStreaming, ABadValueNamesItsPlaceAndLeavesNothing)
{
    // A plain TEST is used because the fixture would already have read the valid text into its
    // form, and the component count below has to start from zero.
    auto Form = std::make_unique<TClockForm>(Application);
    const std::string Bad = R"(object ClockForm: TClockForm
  object Pendrax1: TPendrax
    Bezel.Style = bnRoman
  end
end
)";
    try {
        ReadComponentRes(Bad, *Form);
        // Without this line a read that throws nothing would go on to the last check and miss the
        // point of the test.
        ADD_FAILURE() << "read a bad style";
    } catch (const EReadError& E) {
        EXPECT_NE(E.Message().find("Line 3"), std::string::npos) << E.Message();
        EXPECT_NE(E.Message().find("bnRoman"), std::string::npos) << E.Message();
    }
    // The error comes inside Pendrax1, after its object line was read, so a count of zero means no
    // half-loaded clock stays in the form.
    EXPECT_EQ(Form->ComponentCount(), 0);
}

} // namespace

namespace {

TEST_F(ClockStreamingTest, AntialiasedIsStoredOnlyWhenSetAndReadsBack)
{
    EXPECT_FALSE(Form->Pendrax1->Antialiased()) << "a clock draws aliased unless told";
    EXPECT_EQ(WriteComponentRes(*Form).find("Antialiased"), std::string::npos);
    Form->Pendrax2->SetAntialiased(true);
    const std::string Written = WriteComponentRes(*Form);
    // The four spaces place the property inside a child object, one level below the form's own
    // properties, and the line break makes sure the value ends there.
    EXPECT_NE(Written.find("    Antialiased = True\n"), std::string::npos) << Written;
    auto Again = std::make_unique<TClockForm>(Application);
    ReadComponentRes(Written, *Again);
    EXPECT_TRUE(Again->Pendrax2->Antialiased());
    // The flag was set on one clock, so the other must still read back as false.
    EXPECT_FALSE(Again->Pendrax1->Antialiased());
}

} // namespace
