// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Colours and their identifiers, the graphics property types, fonts, pens and brushes.

#include "private/ClassesInternal.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Graphics.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pendrax {

using vcl_internal::SameText;

namespace {

// ---- Colour identifiers -----------------------------------------------------------------------

struct TColorIdent {
    // The lookups below scan the rows from the top and stop at the first match, so a new alias
    // must go after the row whose name should be written.
    TColor Value;
    std::string_view Name;
};

// Each value's first row is the name that is written; later rows with the same value
// (clLtGray, clDkGray) are only read.
constexpr std::array<TColorIdent, 49> ColorIdents { {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { clMoneyGreen, "clMoneyGreen" },
    { clSkyBlue, "clSkyBlue" },
    { clCream, "clCream" },
    { clMedGray, "clMedGray" },
    { clNone, "clNone" },
    { clDefault, "clDefault" },
    { clScrollBar, "clScrollBar" },
    { clBackground, "clBackground" },
    { clActiveCaption, "clActiveCaption" },
    { clInactiveCaption, "clInactiveCaption" },
    { clMenu, "clMenu" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clMenuText, "clMenuText" },
    { clWindowText, "clWindowText" },
    { clCaptionText, "clCaptionText" },
    { clActiveBorder, "clActiveBorder" },
    { clInactiveBorder, "clInactiveBorder" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clBtnFace, "clBtnFace" },
    { clBtnShadow, "clBtnShadow" },
    { clGrayText, "clGrayText" },
    { clBtnText, "clBtnText" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clBtnHighlight, "clBtnHighlight" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clInfoText, "clInfoText" },
    { clInfoBk, "clInfoBk" },
    { clLtGray, "clLtGray" },
    { clDkGray, "clDkGray" },
} };

// ---- System colours ---------------------------------------------------------------------------

struct TSysColor {
    // The palette entry the colour follows when a Qt application exists; NColorRoles = none.
    QPalette::ColorRole Role;
    // Only clGrayText uses the Disabled group. The rows without a role still name a group, but it
    // is not looked at.
    QPalette::ColorGroup Group;
    // Laid out as 0x00BBGGRR, with red in the low byte: 0x800000 is dark blue, and 0xE1FFFF is a
    // pale yellow with full red and green.
    TColor Classic; // when there is no application, or no role fits
};

// NColorRoles counts Qt's roles and is not one itself, so it can mark a row without a role.
// ColorToRGB has to test for it before asking the palette.
constexpr auto NoRole = QPalette::NColorRoles;
constexpr auto Act = QPalette::Active;

// Indexed by the low byte of the system colour.
constexpr std::array<TSysColor, 25> SysColors { {
    { QPalette::Button, Act, 0xC0C0C0 }, // clScrollBar
    { NoRole, Act, 0x808000 }, // clBackground: the desktop
    { QPalette::Highlight, Act, 0x800000 }, // clActiveCaption
    { QPalette::Mid, Act, 0x808080 }, // clInactiveCaption
    { QPalette::Button, Act, 0xC0C0C0 }, // clMenu
    { QPalette::Base, Act, 0xFFFFFF }, // clWindow
    { QPalette::WindowText, Act, 0x000000 }, // clWindowFrame
    { QPalette::ButtonText, Act, 0x000000 }, // clMenuText
    { QPalette::Text, Act, 0x000000 }, // clWindowText
    { QPalette::HighlightedText, Act, 0xFFFFFF }, // clCaptionText
    { QPalette::Button, Act, 0xC0C0C0 }, // clActiveBorder
    { QPalette::Button, Act, 0xC0C0C0 }, // clInactiveBorder
    { QPalette::Dark, Act, 0x808080 }, // clAppWorkSpace
    { QPalette::Highlight, Act, 0x800000 }, // clHighlight
    { QPalette::HighlightedText, Act, 0xFFFFFF }, // clHighlightText
    { QPalette::Button, Act, 0xC0C0C0 }, // clBtnFace
    { QPalette::Dark, Act, 0x808080 }, // clBtnShadow
    { QPalette::Text, QPalette::Disabled, 0x808080 }, // clGrayText
    { QPalette::ButtonText, Act, 0x000000 }, // clBtnText
    { NoRole, Act, 0xC0C0C0 }, // clInactiveCaptionText
    { QPalette::Light, Act, 0xFFFFFF }, // clBtnHighlight
    { QPalette::Shadow, Act, 0x000000 }, // cl3DDkShadow
    { QPalette::Midlight, Act, 0xC0C0C0 }, // cl3DLight
    { QPalette::ToolTipText, Act, 0x000000 }, // clInfoText
    { QPalette::ToolTipBase, Act, 0xE1FFFF }, // clInfoBk
} };

// ---- Charsets ---------------------------------------------------------------------------------

struct TCharsetIdent {
    // OEM_CHARSET has no row in the table, so both conversion functions test for it before they
    // search.
    TFontCharset Value;
    std::string_view Name;
};

// The row count is part of the type. Adding a row without raising it does not compile, while
// raising it too far leaves zeroed rows with empty names at the end.
constexpr std::array<TCharsetIdent, 18> CharsetIdents { {
    { ANSI_CHARSET, "ANSI_CHARSET" },
    { DEFAULT_CHARSET, "DEFAULT_CHARSET" },
    { SYMBOL_CHARSET, "SYMBOL_CHARSET" },
    { 77, "MAC_CHARSET" },
    { 128, "SHIFTJIS_CHARSET" },
    { 129, "HANGEUL_CHARSET" },
    { 130, "JOHAB_CHARSET" },
    { 134, "GB2312_CHARSET" },
    { 136, "CHINESEBIG5_CHARSET" },
    { 161, "GREEK_CHARSET" },
    { 162, "TURKISH_CHARSET" },
    { 163, "VIETNAMESE_CHARSET" },
    { 177, "HEBREW_CHARSET" },
    { 178, "ARABIC_CHARSET" },
    { 186, "BALTIC_CHARSET" },
    { 204, "RUSSIAN_CHARSET" },
    { 222, "THAI_CHARSET" },
    { 238, "EASTEUROPE_CHARSET" },
} };

// Returns false and leaves Ident alone when the charset has no name, so the caller must be ready
// to use the number instead. TypeInfoFontCharset carries this function as its value-to-name
// conversion.
bool CharsetToIdent(std::int64_t Charset, std::string& Ident)
{
    if (Charset == OEM_CHARSET) {
        Ident = "OEM_CHARSET";
        return true;
    }
    for (const auto& C : CharsetIdents)
        if (C.Value == Charset) {
            Ident = C.Name;
            return true;
        }
    return false;
}

// The inverse of CharsetToIdent, with the same contract: Charset is written only when the name is
// found.
bool IdentToCharset(std::string_view Ident, std::int64_t& Charset)
{
    if (SameText(Ident, "OEM_CHARSET")) {
        Charset = OEM_CHARSET;
        return true;
    }
    for (const auto& C : CharsetIdents)
        if (SameText(C.Name, Ident)) {
            Charset = C.Value;
            return true;
        }
    return false;
}

// Windows' MulDiv: the product is exact, the quotient rounds halves away from zero; a
// division by zero or a quotient beyond 32 bits gives -1.
std::int32_t MulDiv(std::int32_t A, std::int32_t B, std::int32_t C)
{
    // Tested first because the division below would otherwise be undefined for a zero divisor.
    if (C == 0) return -1;
    // Widening A before multiplying keeps the product exact: two 32-bit factors always fit in 64
    // bits.
    const std::int64_t P = std::int64_t(A) * B;
    // The divisor's magnitude is taken in 64 bits as well, since the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    const std::int64_t D = C < 0 ? -std::int64_t(C) : C;
    // Integer division truncates towards zero, so half the divisor is added to the magnitude and
    // the sign put back afterwards. For -14 * 72 / 96 the product is -1008; (1008 + 48) / 96 is
    // 11, giving -11, where the exact quotient is -10.5.
    const std::int64_t Q = (P >= 0 ? (P + D / 2) / D : -((-P + D / 2) / D)) * (C < 0 ? -1 : 1);
    if (Q < std::numeric_limits<std::int32_t>::min()
        || Q > std::numeric_limits<std::int32_t>::max())
        return -1;
    return static_cast<std::int32_t>(Q);
}

// ---- Font substitution ------------------------------------------------------------------------

struct TFontSubstitution {
    // The name as a stored form gives it. SubstituteFont compares it with the whole requested
    // name, which is why "Arial" and "Arial Black" can have separate rows.
    std::string_view Name;
    std::string_view Family;
    // Makes QFontOf draw bold even when the font's style lacks fsBold. The TFont itself is not
    // changed, so its Style still reads and stores as it was set.
    bool Heavy;
};

// The fonts of the stored forms, drawn with fonts from Debian's fonts-liberation and
// fonts-dejavu-core. Liberation Sans at 11 pixels has the 13-pixel cell and the narrow
// letters of the classic 8-point dialog font, so it also stands in for "MS Sans Serif".
constexpr std::array<TFontSubstitution, 8> FontSubstitutions { {
    { "MS Sans Serif", "Liberation Sans", false },
    { "MS Shell Dlg", "Liberation Sans", false },
    { "MS Shell Dlg 2", "Liberation Sans", false },
    { "Arial", "Liberation Sans", false },
    { "Arial Black", "DejaVu Sans", true },
    { "Times New Roman", "Liberation Serif", false },
    { "Courier New", "Liberation Mono", false },
    { "System", "Liberation Sans", true },
} };

} // namespace

// ---- Colours ----------------------------------------------------------------------------------

TColor ColorToRGB(TColor Color)
{
    // System colours have the top bit set and are therefore negative. Anything else is returned as
    // it is, without being checked or masked.
    if (Color >= 0) return Color;
    // The conversion to unsigned makes the mask work on the plain bit pattern. A value of
    // 0x8000000F gives index 15, the clBtnFace row.
    const std::size_t Index = static_cast<std::uint32_t>(Color) & 0xFFu;
    // The low byte can reach 255 but the table has 25 rows, so an unknown system colour becomes
    // black instead of reading past the end.
    if (Index >= SysColors.size()) return clBlack;
    const TSysColor& Sys = SysColors[Index];
    // The palette belongs to QGuiApplication. With no application, or with a plain
    // QCoreApplication, the cast gives null and the fixed colour is used, so this function also
    // works in programs without a user interface.
    if (Sys.Role == NoRole || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return Sys.Classic;
    // The palette is read on each call and nothing is cached, so a changed application palette
    // shows in the next conversion.
    const QColor C = QGuiApplication::palette().color(Sys.Group, Sys.Role);
    // QRgb keeps red above blue and TColor keeps blue above red, so the value has to be converted
    // and cannot simply be cast.
    return vcl_graphics::QRgbToColor(C.rgb());
}

// Matches the stored value exactly and does not resolve system colours: clBtnFace is found as
// clBtnFace even when it looks the same as clSilver. False means that there is no name, and Ident
// is then unchanged.
bool ColorToIdent(std::int64_t Color, std::string& Ident)
{
    for (const auto& C : ColorIdents)
        if (C.Value == Color) {
            Ident = C.Name;
            return true;
        }
    return false;
}

// Accepts the alias rows too, so reading clLtGray and writing the colour back gives the name in
// the first row with that value. Color is written only on success.
bool IdentToColor(std::string_view Ident, std::int64_t& Color)
{
    for (const auto& C : ColorIdents)
        if (SameText(C.Name, Ident)) {
            Color = C.Value;
            return true;
        }
    return false;
}

// ---- Property types ---------------------------------------------------------------------------

const TTypeInfo TypeInfoColor { "TColor", TTypeKind::Integer,
    std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), {},
    IdentToColor, ColorToIdent };
// The bounds are those of a byte. The two functions let a charset appear by name as well as by
// number.
const TTypeInfo TypeInfoFontCharset { "TFontCharset", TTypeKind::Integer, 0, 255, {},
    IdentToCharset, CharsetToIdent };
// The bounds 0 and 3 are the positions of the first and last of the four names, so a new style
// needs both a name and a higher upper bound.
const TTypeInfo TypeInfoFontStyles { "TFontStyles", TTypeKind::Set, 0, 3,
    { "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut" } };
// The template argument is the last enumerator and the names follow in order, so a value added at
// the end has to change both. The same goes for the pen and brush styles below.
const TTypeInfo TypeInfoFontPitch
    = EnumTypeInfo<fpFixed>("TFontPitch", { "fpDefault", "fpVariable", "fpFixed" });
const TTypeInfo TypeInfoPenStyle = EnumTypeInfo<psInsideFrame>("TPenStyle",
    { "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame" });
const TTypeInfo TypeInfoBrushStyle = EnumTypeInfo<bsDiagCross>("TBrushStyle",
    { "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross",
        "bsDiagCross" });
// The form reader compares this name with the signature registered for a handler and refuses to
// bind one that differs, so the spelling must match on both sides.
const TTypeInfo TypeInfoProgressEvent { "TProgressEvent", TTypeKind::Method };

// ---- TGraphicsObject --------------------------------------------------------------------------

TClassInfo& TGraphicsObject::StaticClass()
{
    static TClassInfo Info("TGraphicsObject", &TPersistent::StaticClass());
    return Info;
}

// The setters and Assign methods of fonts, pens and brushes call this after storing their fields,
// so a handler already sees the new values.
void TGraphicsObject::Changed()
{
    OnChange(this);
}

// ---- TFont ------------------------------------------------------------------------------------

TClassInfo& TFont::StaticClass()
{
    // Built on the first call and kept for the whole run. Asking for the parent's class inside the
    // initialiser makes sure that the parent exists first, whatever order the source files are
    // initialised in.
    static TClassInfo Info = [] {
        TClassInfo I("TFont", &TGraphicsObject::StaticClass());
        // Size follows Height and is never stored: Height alone round-trips exactly.
        TPropInfo Size = Prop<TFont>("Size", TypeInfoInteger, &TFont::Size, &TFont::SetSize);
        // Going through Size would lose precision: at 96 pixels per inch a Height of -14 gives
        // Size 11, and setting Size 11 gives Height -15. The form writer skips the property, but
        // the reader can still set it because it has a setter.
        Size.Stored = [](const TPersistent&) { return false; };
        // Pitch alone declares a default. The form writer leaves out an ordinal property only when
        // it equals a declared default, so Charset, Color, Height and Style are written whatever
        // they hold.
        I.Publish({
            Prop<TFont>("Charset", TypeInfoFontCharset, &TFont::Charset, &TFont::SetCharset),
            Prop<TFont>("Color", TypeInfoColor, &TFont::Color, &TFont::SetColor),
            Prop<TFont>("Height", TypeInfoInteger, &TFont::Height, &TFont::SetHeight),
            Prop<TFont>("Name", TypeInfoString, &TFont::Name, &TFont::SetName),
            Prop<TFont>("Pitch", TypeInfoFontPitch, &TFont::Pitch, &TFont::SetPitch, fpDefault),
            std::move(Size),
            Prop<TFont>("Style", TypeInfoFontStyles, &TFont::Style, &TFont::SetStyle),
        });
        return I;
    }();
    return Info;
}

// A new font gets a generation of its own at once, without a notification.
TFont::TFont()
    : FGeneration(vcl_graphics::NextGeneration())
{
}

TFont::~TFont() = default;

// The generation is replaced before the notification, so a handler that looks at it already finds
// the new one. Every change to a font's properties has to end here and not in Changed alone, or
// the generation would go stale.
void TFont::Touch()
{
    FGeneration = vcl_graphics::NextGeneration();
    Changed();
}

void TFont::Assign(TPersistent* Source)
{
    // A null source fails the cast too and goes on to the base class, like an object of another
    // type.
    if (auto* F = dynamic_cast<TFont*>(Source)) {
        // Covers assigning a font to itself, and spares listeners a notification when nothing
        // differs.
        if (SameAs(*F)) return;
        // The fields are copied directly and not through the setters, so the listener hears of one
        // change and not of up to six half-finished ones. OnChange is not copied: each font keeps
        // its own listener.
        FName = F->FName;
        FHeight = F->FHeight;
        FColor = F->FColor;
        FStyle = F->FStyle;
        FCharset = F->FCharset;
        FPitch = F->FPitch;
        Touch();
        return;
    }
    TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& Value)
{
    // An empty name is ignored and the previous one stays.
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Touch();
}

void TFont::SetHeight(std::int32_t Value)
{
    if (Value == FHeight) return;
    FHeight = Value;
    Touch();
}

// Points computed from the pixel height with the sign reversed: at 96 pixels per inch a Height of
// -11 gives (792 + 48) / 96 = 8 before the sign, so Size is 8. A positive Height, which measures
// the whole cell, gives a negative Size.
std::int32_t TFont::Size() const
{
    return static_cast<std::int32_t>(-std::int64_t(MulDiv(FHeight, 72, PixelsPerInch())));
}

void TFont::SetSize(std::int32_t Value)
{
    // The inverse of Size: 8 points at 96 pixels per inch is (768 + 36) / 72 = 11, stored as
    // Height -11. The negation is done in 64 bits because the lowest 32-bit value cannot be
    // negated in 32. SetHeight does the comparison and the notification.
    SetHeight(static_cast<std::int32_t>(-std::int64_t(MulDiv(Value, PixelsPerInch(), 72))));
}

void TFont::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Touch();
}

void TFont::SetStyle(TFontStyles Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Touch();
}

void TFont::SetCharset(TFontCharset Value)
{
    if (Value == FCharset) return;
    FCharset = Value;
    Touch();
}

void TFont::SetPitch(TFontPitch Value)
{
    if (Value == FPitch) return;
    FPitch = Value;
    Touch();
}

// Leaves the generation out, so two fonts set up separately can be equal. A property added to the
// font must be added here as well as in Assign, or Assign would return early when only that
// property differs.
bool TFont::SameAs(const TFont& Other) const
{
    return FName == Other.FName && FHeight == Other.FHeight && FColor == Other.FColor
        && FStyle == Other.FStyle && FCharset == Other.FCharset && FPitch == Other.FPitch;
}

// ---- TPen -------------------------------------------------------------------------------------

TClassInfo& TPen::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TPen", &TGraphicsObject::StaticClass());
        // All three are ordinals with a default, so a black solid pen of width 1 adds no lines to
        // a stored form.
        I.Publish({
            Prop<TPen>("Color", TypeInfoColor, &TPen::Color, &TPen::SetColor, clBlack),
            Prop<TPen>("Style", TypeInfoPenStyle, &TPen::Style, &TPen::SetStyle, psSolid),
            Prop<TPen>("Width", TypeInfoInteger, &TPen::Width, &TPen::SetWidth, 1),
        });
        return I;
    }();
    return Info;
}

void TPen::Assign(TPersistent* Source)
{
    if (auto* P = dynamic_cast<TPen*>(Source)) {
        // Without a difference there is no notification. Otherwise the three fields are stored
        // first and reported as one change.
        if (P->FColor == FColor && P->FStyle == FStyle && P->FWidth == FWidth) return;
        FColor = P->FColor;
        FStyle = P->FStyle;
        FWidth = P->FWidth;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value)
{
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value)
{
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TPen::SetWidth(std::int32_t Value)
{
    // The width is stored as given; zero and negative values are not adjusted here.
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

// ---- TBrush -----------------------------------------------------------------------------------

TClassInfo& TBrush::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TBrush", &TGraphicsObject::StaticClass());
        I.Publish({
            Prop<TBrush>("Color", TypeInfoColor, &TBrush::Color, &TBrush::SetColor, clWhite),
            Prop<TBrush>("Style", TypeInfoBrushStyle, &TBrush::Style, &TBrush::SetStyle, bsSolid),
        });
        return I;
    }();
    return Info;
}

void TBrush::Assign(TPersistent* Source)
{
    if (auto* B = dynamic_cast<TBrush*>(Source)) {
        if (B->FColor == FColor && B->FStyle == FStyle) return;
        // Stored directly because SetColor would turn a clear brush solid. Copied this way, a
        // clear brush stays clear and keeps its colour.
        FColor = B->FColor;
        FStyle = B->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value)
{
    // A colour is a request to paint: a clear brush becomes solid even when the colour is the
    // one it already had.
    if (Value == FColor && FStyle != bsClear) return;
    FColor = Value;
    // Only bsClear is replaced; a hatched brush keeps its pattern under the new colour. This makes
    // the order of calls matter: the form reader sets properties in text order, so Style = bsClear
    // holds after a Color line but is undone by one that follows it.
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value)
{
    if (Value == FStyle) return;
    // The colour is kept, so a brush made clear and then solid again paints in the colour it had.
    FStyle = Value;
    Changed();
}

// ---- Qt fonts ---------------------------------------------------------------------------------

namespace vcl_graphics {

// A name outside the table is passed on unchanged, which leaves the choice of a replacement to
// Qt's own font matching.
TFontSubstitute SubstituteFont(const std::string& Name)
{
    for (const auto& S : FontSubstitutions)
        if (SameText(S.Name, Name))
            return { QString::fromUtf8(S.Family.data(), static_cast<qsizetype>(S.Family.size())),
                S.Heavy };
    return { QString::fromStdString(Name), false };
}

QFont QFontOf(const TFont& Font, double Ratio)
{
    const TFontSubstitute Sub = SubstituteFont(Font.Name());
    QFont F(Sub.Family);
    F.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    // Full hinting fits each glyph to whole logical pixels, the crisp classic look. Above one
    // device pixel per logical one the text is laid out at the logical size and drawn scaled:
    // glyphs hinted at the device size are then narrower than their scaled advances and leave
    // gaps inside words, so there the font keeps Qt's default, which lays out and draws alike.
    // Set either way, so that a widget's font does not take its parent's choice.
    F.setHintingPreference(Ratio == 1 ? QFont::PreferFullHinting : QFont::PreferDefaultHinting);
    const TFontStyles Style = Font.Style();
    F.setWeight(Sub.Heavy || Style.Contains(fsBold) ? QFont::Bold : QFont::Normal);
    F.setItalic(Style.Contains(fsItalic));
    F.setUnderline(Style.Contains(fsUnderline));
    F.setStrikeOut(Style.Contains(fsStrikeOut));
    if (Font.Pitch() == fpFixed) F.setFixedPitch(true);

    // Negative heights are the em size; positive ones the whole cell (ascent + descent), which
    // is converted with the family's own proportions.
    constexpr std::int64_t MaxPixels = 4096;
    std::int64_t Pixels
        = Font.Height() == 0 ? 11 : std::min(std::abs(std::int64_t(Font.Height())), MaxPixels);
    if (Font.Height() > 0) {
        constexpr int Reference = 200;
        QFont Probe(F);
        Probe.setPixelSize(Reference);
        const QFontMetricsF M(Probe);
        const double Cell = M.ascent() + M.descent();
        if (Cell > 0)
            Pixels = std::llround(
                std::min(double(Font.Height()) * Reference / Cell, double(MaxPixels)));
    }
    F.setPixelSize(static_cast<int>(std::clamp<std::int64_t>(Pixels, 1, MaxPixels)));
    return F;
}

} // namespace vcl_graphics

} // namespace pendrax
