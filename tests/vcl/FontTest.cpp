// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Fonts, pens and brushes: attributes, change notification, published properties, colour and
// charset identifiers, and the Qt fonts that draw them.

#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Keeps the order in which Properties() lists the rows, so a comparison also checks the order of
// publication.
std::vector<std::string> PropertyNames(const TClassInfo& Class)
{
    std::vector<std::string> Names;
    for (const TPropInfo* P : Class.Properties())
        Names.push_back(P->Name);
    return Names;
}

// Throws instead of returning null, so a missing row fails the test with its name rather than
// through a null pointer. The reference points into the class information and is not a copy.
const TPropInfo& Property(const TClassInfo& Class, std::string_view Name)
{
    const TPropInfo* P = Class.FindProperty(Name);
    if (!P) throw std::runtime_error("no property " + std::string(Name));
    return *P;
}

// Height and Size are two views of one value: 8 points at 96 pixels per inch are 8 * 96 / 72 =
// 10.67 pixels, stored as -11.
TEST(Font, DefaultsAreTheDialogFont)
{
    TFont F;
    EXPECT_EQ(F.Name(), "MS Sans Serif");
    EXPECT_EQ(F.Height(), -11);
    EXPECT_EQ(F.Size(), 8);
    EXPECT_EQ(F.Color(), clWindowText);
    EXPECT_TRUE(F.Style().Empty());
    EXPECT_EQ(F.Charset(), DEFAULT_CHARSET);
    EXPECT_EQ(F.Pitch(), fpDefault);
}

// Both directions round to the nearest whole number. Size 10 gives 13.33 and so -13, and back
// again 13 * 72 / 96 = 9.75 gives 10, where cutting off the fraction would give 9.
TEST(Font, SizeAndHeightConvertAt96PixelsPerInch)
{
    struct Case {
        std::int32_t Size, Height;
    };
    for (const Case C : { Case { 8, -11 }, Case { 9, -12 }, Case { 10, -13 }, Case { 12, -16 },
             Case { 14, -19 }, Case { 24, -32 } }) {
        TFont F;
        F.SetSize(C.Size);
        EXPECT_EQ(F.Height(), C.Height) << "Size " << C.Size;
        EXPECT_EQ(F.Size(), C.Size) << "Height " << C.Height;
    }
    TFont Cell;
    Cell.SetHeight(16); // a cell height gives a negative size, as on the platform
    // 16 * 72 / 96 = 12, with the sign opposite to that of the height.
    EXPECT_EQ(Cell.Size(), -12);
}

TEST(Font, WritersNotifyOnlyRealChangesAndAdvanceTheGeneration)
{
    TFont F;
    int Changes = 0;
    F.OnChange = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, &F);
        ++Changes;
    });
    std::uint64_t Generation = F.Generation();
    // True when the write fired OnChange exactly once and moved the generation on. The new
    // generation is kept as the base for the next call, so the writes are judged one by one.
    const auto Changed = [&](auto&& Write) {
        const int Before = Changes;
        Write();
        const bool Fired = Changes == Before + 1;
        const bool NewGeneration = F.Generation() != Generation;
        Generation = F.Generation();
        return Fired && NewGeneration;
    };
    EXPECT_TRUE(Changed([&] { F.SetName("Arial"); }));
    EXPECT_TRUE(Changed([&] { F.SetHeight(-20); }));
    EXPECT_TRUE(Changed([&] { F.SetColor(clRed); }));
    EXPECT_TRUE(Changed([&] { F.SetStyle({ fsBold }); }));
    EXPECT_TRUE(Changed([&] { F.SetCharset(ANSI_CHARSET); }));
    EXPECT_TRUE(Changed([&] { F.SetPitch(fpFixed); }));
    // Counts as a change because the height goes from -20 to -16.
    EXPECT_TRUE(Changed([&] { F.SetSize(12); }));
    // From here the present values are written again, and none of the writes may notify. The
    // height is -16 because SetSize(12) set it last, so these calls depend on the order of those
    // above.
    const int Before = Changes;
    F.SetName("Arial");
    F.SetHeight(-16);
    F.SetColor(clRed);
    F.SetStyle({ fsBold });
    F.SetCharset(ANSI_CHARSET);
    F.SetPitch(fpFixed);
    F.SetSize(12);
    EXPECT_EQ(Changes, Before);
}

// The attributes set here differ from those of the new font B, yet the copy reports them as one
// change. Assigning the same font again changes nothing and stays silent.
TEST(Font, AssignCopiesEveryAttributeWithOneNotification)
{
    TFont A, B;
    A.SetName("Arial Black");
    A.SetHeight(-14);
    A.SetColor(clNavy);
    A.SetStyle({ fsItalic, fsUnderline });
    A.SetCharset(SYMBOL_CHARSET);
    A.SetPitch(fpVariable);
    int Changes = 0;
    B.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    B.Assign(&A);
    EXPECT_TRUE(B.SameAs(A));
    EXPECT_EQ(Changes, 1);
    B.Assign(&A);
    EXPECT_EQ(Changes, 1);
    TPen P;
    // A pen is a graphics object too, but a font cannot take its values, so Assign refuses it.
    EXPECT_THROW(B.Assign(&P), EConvertError);
}

TEST(Font, PublishedPropertiesInOrderWithTheirStoringRules)
{
    const TClassInfo& C = TFont::StaticClass();
    EXPECT_EQ(PropertyNames(C),
        (std::vector<std::string> {
            "Charset", "Color", "Height", "Name", "Pitch", "Size", "Style" }));
    // A row without a default gives a writer nothing to compare with, so these properties are
    // stored whatever their value.
    for (const char* Always : { "Charset", "Color", "Height", "Style" })
        EXPECT_FALSE(Property(C, Always).Default.has_value()) << Always;
    EXPECT_EQ(Property(C, "Pitch").Default, std::optional<std::int64_t>(fpDefault));
    TFont F;
    ASSERT_TRUE(Property(C, "Size").Stored);
    // Size is published so that it can be read and set, but it is not stored: Height already holds
    // the same value, and a reader would otherwise set it twice.
    EXPECT_FALSE(Property(C, "Size").Stored(F));
    EXPECT_EQ(Property(C, "Charset").Type, &TypeInfoFontCharset);
    EXPECT_EQ(Property(C, "Color").Type, &TypeInfoColor);
    EXPECT_EQ(Property(C, "Style").Type, &TypeInfoFontStyles);
    EXPECT_TRUE(C.InheritsFrom(TGraphicsObject::StaticClass()));
    EXPECT_TRUE(C.InheritsFrom(TPersistent::StaticClass()));

    // The rows read and write the object.
    Property(C, "Style").Set(F, TPropValue { .Ordinal = 0b101 });
    EXPECT_EQ(F.Style(), (TFontStyles { fsBold, fsUnderline }));
    Property(C, "Name").Set(F, TPropValue { .String = "Courier New" });
    EXPECT_EQ(Property(C, "Name").Get(F).String, "Courier New");
    // Writing one row shows in another, because Size sets the height: 10 points become -13.
    Property(C, "Size").Set(F, TPropValue { .Ordinal = 10 });
    EXPECT_EQ(Property(C, "Height").Get(F).Ordinal, -13);
}

// A writer leaves out a property that equals its published default, and the reader then relies on
// the constructor. If the two differed, a stored pen or brush would come back changed.
TEST(PenBrush, PublishedDefaultsEqualTheConstructorsValues)
{
    TPen Pen;
    TBrush Brush;
    struct Case {
        const TClassInfo& Class;
        TPersistent& Object;
        std::vector<std::string> Names;
    };
    for (const Case& C : { Case { TPen::StaticClass(), Pen, { "Color", "Style", "Width" } },
             Case { TBrush::StaticClass(), Brush, { "Color", "Style" } } }) {
        EXPECT_EQ(PropertyNames(C.Class), C.Names);
        for (const TPropInfo* P : C.Class.Properties()) {
            // The default is dereferenced on the next line, so a row without one has to end the
            // test here.
            ASSERT_TRUE(P->Default.has_value()) << P->Name;
            EXPECT_EQ(P->Get(C.Object).Ordinal, *P->Default) << P->Name;
        }
    }
}

TEST(PenBrush, AssignCopiesAndNotifies)
{
    TPen A, B;
    A.SetColor(clRed);
    A.SetStyle(psDash);
    A.SetWidth(3);
    int Changes = 0;
    B.OnChange = TNotifyEvent([&](TObject*) { ++Changes; });
    B.Assign(&A);
    EXPECT_EQ(B.Color(), clRed);
    EXPECT_EQ(B.Style(), psDash);
    EXPECT_EQ(B.Width(), 3);
    // Three attributes changed with a single notification, as with fonts.
    EXPECT_EQ(Changes, 1);

    TBrush X, Y;
    X.SetStyle(bsClear);
    Y.Assign(&X);
    EXPECT_EQ(Y.Style(), bsClear);
    // A clear brush keeps its colour: the style travels with Assign and the white of a new brush
    // stays as it was.
    EXPECT_EQ(Y.Color(), clWhite);
}

// ---- Identifiers ------------------------------------------------------------------------------

TEST(ColourIdents, EveryNamedColourRoundTrips)
{
    // Holds the one name by which each of these values is written. Second names for the same value
    // are left to the next test, as they would not survive the round trip.
    const std::vector<std::pair<std::string, TColor>> Names {
        { "clBlack", clBlack },
        { "clMaroon", clMaroon },
        { "clGreen", clGreen },
        { "clOlive", clOlive },
        { "clNavy", clNavy },
        { "clPurple", clPurple },
        { "clTeal", clTeal },
        { "clGray", clGray },
        { "clSilver", clSilver },
        { "clRed", clRed },
        { "clLime", clLime },
        { "clYellow", clYellow },
        { "clBlue", clBlue },
        { "clFuchsia", clFuchsia },
        { "clAqua", clAqua },
        { "clWhite", clWhite },
        { "clNone", clNone },
        { "clDefault", clDefault },
        { "clScrollBar", clScrollBar },
        { "clBackground", clBackground },
        { "clActiveCaption", clActiveCaption },
        { "clInactiveCaption", clInactiveCaption },
        { "clMenu", clMenu },
        { "clWindow", clWindow },
        { "clWindowFrame", clWindowFrame },
        { "clMenuText", clMenuText },
        { "clWindowText", clWindowText },
        { "clCaptionText", clCaptionText },
        { "clActiveBorder", clActiveBorder },
        { "clInactiveBorder", clInactiveBorder },
        { "clAppWorkSpace", clAppWorkSpace },
        { "clHighlight", clHighlight },
        { "clHighlightText", clHighlightText },
        { "clBtnFace", clBtnFace },
        { "clBtnShadow", clBtnShadow },
        { "clGrayText", clGrayText },
        { "clBtnText", clBtnText },
        { "clInactiveCaptionText", clInactiveCaptionText },
        { "clBtnHighlight", clBtnHighlight },
        { "cl3DDkShadow", cl3DDkShadow },
        { "cl3DLight", cl3DLight },
        { "clInfoText", clInfoText },
        { "clInfoBk", clInfoBk },
    };
    for (const auto& [Name, Value] : Names) {
        std::int64_t Read = 0;
        ASSERT_TRUE(IdentToColor(Name, Read)) << Name;
        EXPECT_EQ(Read, Value) << Name;
        std::string Written;
        ASSERT_TRUE(ColorToIdent(Value, Written)) << Name;
        EXPECT_EQ(Written, Name);
    }
}

// Reading ignores case and takes second names. Writing knows just one name for a value, so
// clLtGray, being equal to clSilver, comes out as "clSilver". A colour without a name and an
// unknown name give false instead of an exception.
TEST(ColourIdents, AliasesAreReadButNeverWritten)
{
    std::int64_t V = 0;
    ASSERT_TRUE(IdentToColor("clLtGray", V));
    EXPECT_EQ(V, clSilver);
    ASSERT_TRUE(IdentToColor("CLDKGRAY", V));
    EXPECT_EQ(V, clGray);
    ASSERT_TRUE(IdentToColor("clbtnface", V));
    EXPECT_EQ(V, clBtnFace);
    std::string S;
    ASSERT_TRUE(ColorToIdent(clLtGray, S));
    EXPECT_EQ(S, "clSilver");
    EXPECT_FALSE(ColorToIdent(0x123456, S));
    EXPECT_FALSE(IdentToColor("clOrange", V));
    EXPECT_FALSE(IdentToColor("", V));
}

TEST(TypeInfos, KindsRangesAndNames)
{
    EXPECT_EQ(TypeInfoColor.Kind, TTypeKind::Integer);
    EXPECT_EQ(TypeInfoColor.MinValue, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TypeInfoColor.MaxValue, std::numeric_limits<std::int32_t>::max());
    // The converters are compared by address, so a property of this type uses the same identifiers
    // as direct calls to the two functions.
    EXPECT_EQ(TypeInfoColor.IdentToInt, &IdentToColor);
    EXPECT_EQ(TypeInfoColor.IntToIdent, &ColorToIdent);
    EXPECT_EQ(TypeInfoFontCharset.Kind, TTypeKind::Integer);
    EXPECT_EQ(TypeInfoFontCharset.MinValue, 0);
    EXPECT_EQ(TypeInfoFontCharset.MaxValue, 255);
    EXPECT_EQ(TypeInfoFontStyles.Kind, TTypeKind::Set);
    EXPECT_EQ(TypeInfoFontStyles.Names,
        (std::vector<std::string_view> { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" }));
    EXPECT_EQ(TypeInfoFontPitch.Names,
        (std::vector<std::string_view> { "fpDefault", "fpVariable", "fpFixed" }));
    // Names are indexed by the ordinal of the enumeration value. The at() call makes a table that
    // is too short fail with an exception instead of reading past its end.
    EXPECT_EQ(TypeInfoPenStyle.Names.at(psDash), "psDash");
    EXPECT_EQ(TypeInfoPenStyle.Names.at(psClear), "psClear");
    EXPECT_EQ(TypeInfoBrushStyle.Names.at(bsClear), "bsClear");
    EXPECT_EQ(TypeInfoBrushStyle.Names.size(), 8u);
    EXPECT_EQ(TypeInfoProgressEvent.Kind, TTypeKind::Method);
    EXPECT_EQ(TypeInfoProgressEvent.Name, "TProgressEvent");
}

TEST(TypeInfos, CharsetIdentifiers)
{
    const std::vector<std::pair<std::string, int>> Charsets {
        { "ANSI_CHARSET", 0 },
        { "DEFAULT_CHARSET", 1 },
        { "SYMBOL_CHARSET", 2 },
        { "MAC_CHARSET", 77 },
        { "SHIFTJIS_CHARSET", 128 },
        { "HANGEUL_CHARSET", 129 },
        { "GB2312_CHARSET", 134 },
        { "CHINESEBIG5_CHARSET", 136 },
        { "GREEK_CHARSET", 161 },
        { "TURKISH_CHARSET", 162 },
        { "HEBREW_CHARSET", 177 },
        { "ARABIC_CHARSET", 178 },
        { "BALTIC_CHARSET", 186 },
        { "RUSSIAN_CHARSET", 204 },
        { "THAI_CHARSET", 222 },
        { "EASTEUROPE_CHARSET", 238 },
        { "OEM_CHARSET", 255 },
    };
    for (const auto& [Name, Value] : Charsets) {
        // Starts at a value no charset has, so the 0 of ANSI_CHARSET cannot pass by accident.
        std::int64_t Read = -1;
        ASSERT_TRUE(TypeInfoFontCharset.IdentToInt(Name, Read)) << Name;
        EXPECT_EQ(Read, Value);
        std::string Written;
        ASSERT_TRUE(TypeInfoFontCharset.IntToIdent(Value, Written)) << Name;
        EXPECT_EQ(Written, Name);
    }
    std::string S;
    // A number without an identifier is refused, which tells a writer to fall back on the number
    // itself.
    EXPECT_FALSE(TypeInfoFontCharset.IntToIdent(3, S));
    std::int64_t V;
    EXPECT_FALSE(TypeInfoFontCharset.IdentToInt("UTF8_CHARSET", V));
}

// ---- Qt fonts ---------------------------------------------------------------------------------

TEST(QtFont, StoredFontNamesUseInstalledSubstitutes)
{
    // The lower-case entry shows that the lookup ignores case, and the last one that an installed
    // family stands for itself.
    const std::vector<std::pair<std::string, QString>> Table {
        { "MS Sans Serif", "Liberation Sans" },
        { "Arial", "Liberation Sans" },
        { "arial black", "DejaVu Sans" },
        { "Times New Roman", "Liberation Serif" },
        { "Courier New", "Liberation Mono" },
        { "DejaVu Serif", "DejaVu Serif" },
    };
    for (const auto& [Name, Family] : Table)
        EXPECT_EQ(vcl_graphics::SubstituteFont(Name).Family, Family) << Name;
    // The family that replaces Arial Black has no such weight by name, so the result carries a
    // separate mark for it. QFontOf turns that mark into a bold font even when fsBold is not set.
    EXPECT_TRUE(vcl_graphics::SubstituteFont("Arial Black").Heavy);
    EXPECT_FALSE(vcl_graphics::SubstituteFont("Arial").Heavy);
}

TEST(QtFont, HeightStyleAndNoAntialiasing)
{
    TFont F;
    QFont Q = vcl_graphics::QFontOf(F);
    // A negative height is the size of the characters without the leading inside the cell, so -11
    // becomes a pixel size of 11.
    EXPECT_EQ(Q.pixelSize(), 11);
    EXPECT_EQ(Q.family(), "Liberation Sans");
    EXPECT_TRUE(Q.styleStrategy() & QFont::NoAntialias);
    EXPECT_FALSE(Q.bold());
    // The substitute is installed, so Qt really uses it.
    EXPECT_EQ(QFontInfo(Q).family(), "Liberation Sans");

    F.SetStyle({ fsBold, fsItalic, fsUnderline, fsStrikeOut });
    Q = vcl_graphics::QFontOf(F);
    EXPECT_TRUE(Q.bold());
    EXPECT_TRUE(Q.italic());
    EXPECT_TRUE(Q.underline());
    EXPECT_TRUE(Q.strikeOut());

    TFont Black;
    Black.SetName("Arial Black");
    EXPECT_TRUE(vcl_graphics::QFontOf(Black).bold());

    // A positive height is the whole cell.
    for (const int Cell : { 13, 20, 32 }) {
        TFont C;
        C.SetHeight(Cell);
        const QFontMetrics M(vcl_graphics::QFontOf(C));
        // The font size is a whole number of pixels, so ascent and descent may miss the requested
        // cell by one.
        EXPECT_NEAR(M.ascent() + M.descent(), Cell, 1) << Cell;
    }
}

// Ranges rather than exact numbers, because the result depends on the metrics of the installed
// substitute. The bitmap's canvas measures text without needing a window.
TEST(QtFont, DialogFontCellIsAboutThirteenPixels)
{
    TBitmap B;
    const int H = B.Canvas()->TextHeight("0");
    EXPECT_GE(H, 12);
    EXPECT_LE(H, 14);
    const int W = B.Canvas()->TextWidth("0");
    EXPECT_GE(W, 5);
    EXPECT_LE(W, 7);
}

} // namespace
