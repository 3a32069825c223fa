// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The text form syntax of stored form descriptions: a lexer that keeps line and column, and a
// recursive parser that builds the syntax tree of private/FormParser.h. Both run in one pass
// over the text, so reading time grows linearly with its size.

#include "private/FormParser.h"
#include "private/ClassesInternal.h"
#include "private/Utf8.h"
#include <pendrax/vcl/Classes.h>

#include <QChar>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace pendrax {

namespace vcl_internal {

namespace {

// Text cut to at most Limit bytes at a character boundary, not inside a UTF-8 sequence, with
// "..." after it when something was cut.
std::string CutAt(std::string_view Text, std::size_t Limit)
{
    if (Text.size() <= Limit) return Str(Text);
    std::size_t End = Limit;
    while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80)
        --End;
    return Str(Text.substr(0, End)) + "...";
}

} // namespace

void ReadError(TTextPos Pos, const std::string& What)
{
    throw EReadError(Pos.Line, Pos.Column, CutAt(What, MaxMessageLength));
}

std::string Excerpt(std::string_view Text)
{
    return CutAt(Text, MaxQuotedLength);
}

std::string ExcerptPath(std::string_view Path)
{
    return CutAt(Path, MaxIdentifierLength);
}

bool IsIdentCode(std::uint32_t Code, bool Start)
{
    if (Code < 0x80) {
        const char C = static_cast<char>(Code);
        return Start ? IsIdentStart(C) : IsIdentChar(C);
    }
    const auto U = static_cast<char32_t>(Code);
    return Start ? QChar::isLetter(U) : QChar::isLetterOrNumber(U);
}

bool IsValidIdent(std::string_view S)
{
    for (std::size_t I = 0; I < S.size();) {
        std::uint32_t Code = 0;
        const std::size_t Length = DecodeUtf8(S, I, Code);
        if (Length == 0 || !IsIdentCode(Code, I == 0)) return false;
        I += Length;
    }
    return !S.empty();
}

namespace {

// Windows-1252 at 0x80 .. 0x9F, as the system's converters read it: the five bytes the code
// page leaves open stand for the control characters of the same number. The other bytes are
// the code points of the same number.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

bool IsWindows1252(const std::string& Name)
{
    constexpr std::string_view Default = "windows-1252";
    return Name.size() == Default.size()
        && std::equal(Name.begin(), Name.end(), Default.begin(),
            [](char A, char B) { return (A >= 'A' && A <= 'Z' ? char(A - 'A' + 'a') : A) == B; });
}

} // namespace

// The default code page is decoded by a table of its own: opening the system's converter for
// it would load the whole converter library and its data (about a megabyte of memory) into
// every program that reads a form, for a page of 256 characters.
struct TCodePage::TImpl {
    std::optional<QStringDecoder> Decoder;
};

TCodePage::TCodePage(const std::string& Name)
    : FImpl(std::make_unique<TImpl>())
{
    if (IsWindows1252(Name)) return;
    FImpl->Decoder.emplace(Name.c_str());
    if (!FImpl->Decoder->isValid()) throw EReadError("Unknown code page " + Excerpt(Name));
}

TCodePage::~TCodePage() = default;

std::string TCodePage::Decode(std::string_view Bytes) const
{
    if (!FImpl->Decoder) {
        std::string Text;
        Text.reserve(Bytes.size() * 2);
        for (const char C : Bytes) {
            const auto Byte = static_cast<unsigned char>(C);
            AppendUtf8(Text, Byte >= 0x80 && Byte < 0xA0 ? Windows1252High[Byte - 0x80] : Byte);
        }
        return Text;
    }
    QStringDecoder& Decoder = *FImpl->Decoder;
    Decoder.resetState();
    const QString Text
        = Decoder.decode(QByteArrayView(Bytes.data(), static_cast<qsizetype>(Bytes.size())));
    return Text.toStdString();
}

namespace {

// Built at compile time. Every byte that is no hex digit maps to -1, so a negative result is the
// test for "not a digit" throughout the lexer.
constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> Table {};
    Table.fill(-1);
    for (int C = '0'; C <= '9'; ++C)
        Table[static_cast<std::size_t>(C)] = static_cast<std::int8_t>(C - '0');
    for (int C = 'A'; C <= 'F'; ++C) {
        Table[static_cast<std::size_t>(C)] = static_cast<std::int8_t>(C - 'A' + 10);
        // The same offset from 'a' gives the lower-case entry, so 'B' and 'b' both map to 11.
        Table[static_cast<std::size_t>(C - 'A' + 'a')] = static_cast<std::int8_t>(C - 'A' + 10);
    }
    return Table;
}();

// The cast to unsigned char matters: where char is signed, a byte such as 0xE9 would otherwise be
// a negative index.
int HexValue(char C)
{
    return HexDigitValues[static_cast<unsigned char>(C)];
}
constexpr bool IsDigit(char C)
{
    return C >= '0' && C <= '9';
}
constexpr bool IsBlank(char C)
{
    return C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v';
}

enum class TTokenKind : std::uint8_t {
    EndOfFile,
    Identifier,
    Integer,
    Float,
    BadNumber, // looked like a number but is not one; an error when used as a value
    String,
    Binary,
    Symbol,
};

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfFile;
    TTextPos Pos;
    std::string_view Text;
    std::uint64_t Magnitude = 0;
    bool Negative = false;
    bool Hex = false;
    bool Overflow = false;
    int HexDigits = 0;
    char TypeLetter = 0;
    std::string String;
    std::vector<std::uint8_t> Bytes;
};

// The letters that may close a float to say its type: single, currency, date.
constexpr bool IsFloatTypeLetter(char C)
{
    return C == 's' || C == 'S' || C == 'c' || C == 'C' || C == 'd' || C == 'D';
}

class TLexer {
public:
    TLexer(std::string_view Text, const TCodePage& ACodePage)
        : S(Text)
        , CodePage(ACodePage)
    {
        Scan();
    }

    // Not const, so that the parser can move String and Bytes out instead of copying them.
    // ScanString and ScanBinary clear them before filling them again.
    TToken& Current() { return Token; }
    void Advance() { Scan(); }

private:
    bool AtEnd() const { return I >= S.size(); }
    TTextPos Here() const { return { Line, Column }; }

    // Moves past one byte, keeping the line and the column (counted in characters).
    void Step()
    {
        // The caller must have checked that a byte is left.
        const char C = S[I++];
        if (C == '\r') {
            ++Line;
            Column = 1;
            // The CR has already counted the line, so an LF right after it counts nothing. CR LF
            // is one line break, LF CR is two.
            AfterCR = true;
            return;
        }
        if (C == '\n') {
            if (!AfterCR) {
                ++Line;
                Column = 1;
            }
            AfterCR = false;
            return;
        }
        AfterCR = false;
        // Continuation bytes add no column, so a two-byte character moves the column by one.
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Column;
    }

    void StepBytes(std::size_t Count)
    {
        for (std::size_t K = 0; K < Count; ++K)
            Step();
    }

    // The length of the identifier character at I (a letter or digit of any script), or 0.
    std::size_t IdentCharLength(bool Start) const
    {
        if (AtEnd()) return 0;
        std::uint32_t Code = 0;
        const std::size_t Length = DecodeUtf8(S, I, Code);
        return Length != 0 && IsIdentCode(Code, Start) ? Length : 0;
    }

    // The character at I for a message: printable ASCII in quotes, a valid multi-byte UTF-8
    // character whole, any other byte as its code (#$FF), so that a message never carries a
    // byte it cannot print.
    std::string DescribeChar() const
    {
        const auto C = static_cast<unsigned char>(S[I]);
        if (C >= 0x20 && C < 0x7F) return std::string { '\'', static_cast<char>(C), '\'' };
        if (const std::size_t Length = Utf8Length(S, I); Length > 1)
            return std::string("'").append(S.substr(I, Length)).append("'");
        return Format("#$%02X", C);
    }

    void Scan()
    {
        while (!AtEnd() && IsBlank(S[I]))
            Step();
        Token.Kind = TTokenKind::EndOfFile;
        Token.Pos = Here();
        Token.Text = {};
        if (AtEnd()) return;
        const char C = S[I];
        if (IdentCharLength(true) != 0)
            ScanIdentifier();
        else if (IsDigit(C) || C == '$'
            || (C == '-' && I + 1 < S.size() && (IsDigit(S[I + 1]) || S[I + 1] == '$')))
            ScanNumber();
        else if (C == '\'' || C == '#')
            ScanString();
        else if (C == '{')
            ScanBinary();
        else if (std::string_view("=:.,[]()+-<>").find(C) != std::string_view::npos) {
            Token.Kind = TTokenKind::Symbol;
            Token.Text = S.substr(I, 1);
            Step();
        } else
            ReadError(Token.Pos, "Unexpected character " + DescribeChar());
    }

    void ScanIdentifier()
    {
        const std::size_t Start = I;
        for (std::size_t Length = IdentCharLength(true); Length != 0;
             Length = IdentCharLength(false))
            StepBytes(Length);
        Token.Kind = TTokenKind::Identifier;
        Token.Text = S.substr(Start, I - Start);
        if (Token.Text.size() > MaxIdentifierLength)
            ReadError(Token.Pos,
                Format("Identifier too long: %s (%zu characters, at most %zu)",
                    Excerpt(Token.Text).c_str(), Token.Text.size(), MaxIdentifierLength));
    }

    // A number: an optional minus, then $ and hex digits, or decimal digits with an optional
    // fraction, exponent and type letter.
    void ScanNumber()
    {
        const std::size_t Start = I;
        Token.Negative = false;
        Token.Hex = false;
        Token.Overflow = false;
        Token.HexDigits = 0;
        Token.Magnitude = 0;
        Token.TypeLetter = 0;
        if (S[I] == '-') {
            Token.Negative = true;
            Step();
        }
        if (S[I] == '$') {
            Step();
            const std::string_view Digits = TakeRun(false);
            Token.Text = S.substr(Start, I - Start);
            ClassifyHex(Digits);
            return;
        }
        const std::string_view Body = TakeRun(true);
        Token.Text = S.substr(Start, I - Start);
        ClassifyDecimal(Body);
    }

    // Takes the whole run that could belong to a number, so that "12px" or "1.2.3" is one bad
    // number rather than a number and something after it.
    std::string_view TakeRun(bool Decimal)
    {
        const std::size_t From = I;
        while (!AtEnd()) {
            const char D = S[I];
            const bool Sign = Decimal && (D == '+' || D == '-') && I > From
                && (S[I - 1] == 'e' || S[I - 1] == 'E');
            if (!IsIdentChar(D) && !(Decimal && D == '.') && !Sign) break;
            Step();
        }
        return S.substr(From, I - From);
    }

    void ClassifyHex(std::string_view Digits)
    {
        if (Digits.empty() || !std::all_of(Digits.begin(), Digits.end(), [](char D) {
                return HexValue(D) >= 0;
            })) {
            Token.Kind = TTokenKind::BadNumber;
            return;
        }
        Token.Kind = TTokenKind::Integer;
        Token.Hex = true;
        Token.HexDigits = static_cast<int>(Digits.size());
        for (const char D : Digits) {
            if (Token.Magnitude >> 60) Token.Overflow = true;
            Token.Magnitude = Token.Magnitude << 4 | static_cast<std::uint64_t>(HexValue(D));
        }
    }

    // Digits alone are an integer; with a fraction, an exponent or a type letter, a float.
    void ClassifyDecimal(std::string_view Body)
    {
        if (Body.size() > 1 && IsFloatTypeLetter(Body.back())
            && IsDecimal(Body.substr(0, Body.size() - 1))) {
            Token.Kind = TTokenKind::Float;
            Token.TypeLetter = Body.back();
            return;
        }
        if (std::all_of(Body.begin(), Body.end(), IsDigit)) {
            Token.Kind = TTokenKind::Integer;
            AccumulateDecimal(Body);
            return;
        }
        Token.Kind = IsDecimal(Body) ? TTokenKind::Float : TTokenKind::BadNumber;
    }

    void AccumulateDecimal(std::string_view Digits)
    {
        constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
        for (const char D : Digits) {
            const auto Digit = static_cast<std::uint64_t>(D - '0');
            if (Token.Magnitude > (Max - Digit) / 10) Token.Overflow = true;
            Token.Magnitude = Token.Magnitude * 10 + Digit;
        }
    }

    // Digits, then an optional fraction ".digits" and exponent "e[+-]digits".
    static bool IsDecimal(std::string_view Body)
    {
        std::size_t P = 0;
        const auto Digits = [&] {
            const std::size_t From = P;
            while (P < Body.size() && IsDigit(Body[P]))
                ++P;
            return P > From;
        };
        if (!Digits()) return false;
        if (P < Body.size() && Body[P] == '.') {
            ++P;
            if (!Digits()) return false;
        }
        if (P < Body.size() && (Body[P] == 'e' || Body[P] == 'E')) {
            ++P;
            if (P < Body.size() && (Body[P] == '+' || Body[P] == '-')) ++P;
            if (!Digits()) return false;
        }
        return P == Body.size();
    }

    // Quoted pieces and #code characters written next to each other form one string:
    // 'Line one'#13#10'Line two'. The quoted bytes are kept as they are when the whole string
    // is valid UTF-8; otherwise the description was saved in a single-byte or legacy code
    // page, and every quoted piece is decoded in it. A #code is a Unicode character either way.
    void ScanString()
    {
        Token.Kind = TTokenKind::String;
        Token.String.clear();
        Quoted.clear();
        const std::size_t Start = I;
        Pending = {};
        bool AllUtf8 = true;
        while (!AtEnd() && (S[I] == '\'' || S[I] == '#')) {
            if (S[I] == '\'') {
                if (Pending.High) UnpairedSurrogate(Pending.Pos);
                AllUtf8 = ScanQuotedPiece() && AllUtf8;
            } else {
                ScanCharacterCode();
            }
        }
        if (Pending.High) UnpairedSurrogate(Pending.Pos);
        if (!AllUtf8) DecodeQuotedPieces();
        Token.Text = S.substr(Start, I - Start);
    }

    // One 'quoted piece', its bytes appended as they stand. Whether they are valid UTF-8.
    bool ScanQuotedPiece()
    {
        const TTextPos PiecePos = Here();
        Step();
        const std::size_t From = Token.String.size();
        bool Valid = true;
        for (;;) {
            if (AtEnd() || S[I] == '\r' || S[I] == '\n') ReadError(PiecePos, "Unterminated string");
            if (S[I] == '\'') {
                Step();
                if (AtEnd() || S[I] != '\'') break;
            }
            const std::size_t Length = Utf8Length(S, I);
            if (Length == 0) {
                // A byte of another code page: Step counts no column for one that looks like
                // a continuation byte.
                Valid = false;
                if ((static_cast<unsigned char>(S[I]) & 0xC0) == 0x80) ++Column;
                Token.String += S[I];
                Step();
                continue;
            }
            Token.String.append(S.substr(I, Length));
            StepBytes(Length);
        }
        Quoted.push_back({ From, Token.String.size() - From });
        return Valid;
    }

    // One #code character (#233, #$E9). Text written as UTF-16 code units carries characters
    // beyond the basic plane as surrogate pairs; they are joined.
    void ScanCharacterCode()
    {
        const TTextPos PiecePos = Here();
        const std::size_t PieceStart = I;
        Step(); // '#'
        const bool Hex = !AtEnd() && S[I] == '$';
        if (Hex) Step();
        std::uint64_t Code = 0;
        std::size_t Count = 0;
        for (; !AtEnd() && (Hex ? HexValue(S[I]) >= 0 : IsDigit(S[I])); Step(), ++Count) {
            const auto Digit = static_cast<std::uint64_t>(Hex ? HexValue(S[I]) : S[I] - '0');
            Code = std::min<std::uint64_t>(Code * (Hex ? 16 : 10) + Digit, 0x7FFFFFFF);
        }
        if (Count == 0) ReadError(PiecePos, "Invalid character code: digits expected after #");
        if (Code > 0x10FFFF)
            ReadError(PiecePos,
                "Invalid character code " + Excerpt(S.substr(PieceStart, I - PieceStart)));
        if (Code >= 0xD800 && Code <= 0xDBFF) {
            if (Pending.High) UnpairedSurrogate(Pending.Pos);
            Pending = { static_cast<std::uint32_t>(Code), PiecePos };
            return;
        }
        if (Code >= 0xDC00 && Code <= 0xDFFF) {
            if (!Pending.High) UnpairedSurrogate(PiecePos);
            Code = 0x10000 + ((Pending.High - 0xD800) << 10) + (Code - 0xDC00);
            Pending = {};
        } else if (Pending.High) {
            UnpairedSurrogate(Pending.Pos);
        }
        AppendUtf8(Token.String, static_cast<std::uint32_t>(Code));
    }

    [[noreturn]] static void UnpairedSurrogate(TTextPos Pos)
    {
        ReadError(Pos, "Invalid character code: unpaired surrogate");
    }

    // Rebuilds the string with every quoted piece decoded in the code page.
    void DecodeQuotedPieces()
    {
        std::string Decoded;
        std::size_t Done = 0;
        for (const TPiece& Piece : Quoted) {
            Decoded.append(Token.String, Done, Piece.From - Done);
            Decoded
                += CodePage.Decode(std::string_view(Token.String).substr(Piece.From, Piece.Size));
            Done = Piece.From + Piece.Size;
        }
        Decoded.append(Token.String, Done, std::string::npos);
        Token.String = std::move(Decoded);
    }

    // Reads hex digits up to '}' into bytes. Blanks may stand anywhere, even between the two
    // digits of one byte, so the loop has a fast path for whole pairs and a slow one that takes a
    // single digit and remembers it in High.
    void ScanBinary()
    {
        Token.Kind = TTokenKind::Binary;
        Token.Bytes.clear();
        const TTextPos Start = Here();
        Step(); // '{'
        // The search serves only to reserve memory. Half the distance is enough, as blanks only
        // lower the number of bytes. A missing '}' is reported by the loop when it reaches the
        // end.
        const std::size_t Close = S.find('}', I);
        if (Close != std::string_view::npos) Token.Bytes.reserve((Close - I) / 2);
        // The first digit of a half-read byte, 0 to 15, or -1 when none is waiting.
        int High = -1;
        for (;;) {
            if (AtEnd()) ReadError(Here(), "Unexpected end of file in binary data ('}' expected)");
            const char C = S[I];
            if (C == '}') {
                Step();
                break;
            }
            if (IsBlank(C)) {
                Step();
                continue;
            }
            // The bulk of a stored picture: a line of digit pairs, one byte each. A hex digit
            // is one column wide and no line break, so Step's checks are not needed.
            if (High < 0) {
                const std::size_t From = I;
                for (; I + 1 < S.size(); I += 2) {
                    const int Upper = HexValue(S[I]);
                    const int Lower = HexValue(S[I + 1]);
                    if ((Upper | Lower) < 0) break;
                    Token.Bytes.push_back(static_cast<std::uint8_t>(Upper << 4 | Lower));
                }
                // After any progress C is out of date and the text may have ended, so go back to
                // the top of the loop. Column and AfterCR are brought up to date here because Step
                // was bypassed.
                if (I != From) {
                    Column += static_cast<int>(I - From);
                    AfterCR = false;
                    continue;
                }
            }
            const int V = HexValue(C);
            if (V < 0)
                ReadError(Here(), "Invalid binary data: " + DescribeChar() + " is not a hex digit");
            ++I;
            ++Column;
            AfterCR = false;
            if (High < 0) {
                // Holds the first digit until its partner turns up, perhaps on the next line: "4",
                // a line break and "1" give the byte 0x41.
                High = V;
            } else {
                Token.Bytes.push_back(static_cast<std::uint8_t>(High << 4 | V));
                High = -1;
            }
        }
        // A digit is left without a partner, as in {ABC}. Which digit is missing cannot be known,
        // so the error points to the opening brace.
        if (High >= 0) ReadError(Start, "Invalid binary data: odd number of hex digits");
    }

    std::string_view S;
    const TCodePage& CodePage;
    std::size_t I = 0;
    int Line = 1;
    int Column = 1;
    bool AfterCR = false;
    TToken Token;
    // The string being scanned: where its quoted pieces lie in Token.String, and a high
    // surrogate waiting for its low half.
    struct TPiece {
        std::size_t From, Size;
    };
    std::vector<TPiece> Quoted;
    struct {
        std::uint32_t High = 0;
        TTextPos Pos;
    } Pending;
};

class TParser {
public:
    TParser(std::string_view Text, const TCodePage& CodePage)
        : Lexer(Text, CodePage)
    {
    }

    void ParseRoot(TObjectNode& Root)
    {
        ParseObject(Root, 1);
        const TToken& T = Lexer.Current();
        if (T.Kind != TTokenKind::EndOfFile)
            ReadError(T.Pos, "Text after the final 'end': " + Describe(T) + " found");
    }

private:
    static std::string Describe(const TToken& T)
    {
        switch (T.Kind) {
        case TTokenKind::EndOfFile:
            return "end of file";
        case TTokenKind::Identifier:
            return "identifier " + Excerpt(T.Text);
        case TTokenKind::Integer:
        case TTokenKind::Float:
        case TTokenKind::BadNumber:
            return "number " + Excerpt(T.Text);
        case TTokenKind::String:
            return "string";
        case TTokenKind::Binary:
            return "binary data";
        case TTokenKind::Symbol:
            return std::string("'").append(Str(T.Text)).append("'");
        }
        return {};
    }

    [[noreturn]] static void Expected(const TToken& T, const std::string& What)
    {
        if (T.Kind == TTokenKind::EndOfFile)
            ReadError(T.Pos, "Unexpected end of file: " + What + " expected");
        ReadError(T.Pos, What + " expected but " + Describe(T) + " found");
    }

    // Keywords are reserved only where the grammar asks for them. After a '.', for example,
    // ParseProperty takes any identifier, 'end' included.
    static bool IsKeyword(const TToken& T, std::string_view Word)
    {
        return T.Kind == TTokenKind::Identifier && SameText(T.Text, Word);
    }

    static bool IsSymbol(const TToken& T, char C)
    {
        // The kind has to be tested first: an EndOfFile or Binary token has an empty Text, and
        // front() on that is undefined.
        return T.Kind == TTokenKind::Symbol && T.Text.front() == C;
    }

    // "object", or the "inherited" and "inline" of forms made from other forms and frames.
    static std::optional<TObjectKeyword> ObjectKeyword(const TToken& T)
    {
        if (IsKeyword(T, "object")) return TObjectKeyword::Object;
        if (IsKeyword(T, "inherited")) return TObjectKeyword::Inherited;
        if (IsKeyword(T, "inline")) return TObjectKeyword::Inline;
        return std::nullopt;
    }

    // Fills Node as it goes, so that after a fault it holds what was read before it.
    void ParseObject(TObjectNode& Node, int Depth)
    {
        const TToken& Keyword = Lexer.Current();
        const std::optional<TObjectKeyword> Kind = ObjectKeyword(Keyword);
        if (!Kind) Expected(Keyword, "'object'");
        Node.Keyword = *Kind;
        Node.Pos = Keyword.Pos;
        if (Depth > MaxObjectNesting)
            ReadError(
                Keyword.Pos, Format("Objects nested deeper than %d levels", MaxObjectNesting));
        if (++Objects > MaxFormObjects)
            ReadError(Keyword.Pos,
                Format("More than %zu objects in one form description", MaxFormObjects));
        Lexer.Advance();
        ParseObjectHeader(Node);

        for (;;) {
            const TToken& T = Lexer.Current();
            if (T.Kind == TTokenKind::EndOfFile)
                ReadError(T.Pos, "Unexpected end of file: 'end' expected");
            if (IsKeyword(T, "end")) {
                Lexer.Advance();
                return;
            }
            if (ObjectKeyword(T)) {
                ParseObject(Node.Children.emplace_back(), Depth + 1);
                continue;
            }
            if (T.Kind != TTokenKind::Identifier) Expected(T, "Property name, 'object' or 'end'");
            if (!Node.Children.empty())
                ReadError(T.Pos,
                    "Property " + Excerpt(T.Text)
                        + " after a nested object: 'object' or 'end' expected");
            TPropertyNode Prop = ParseProperty(Depth);
            Node.Properties.push_back(std::move(Prop));
        }
    }

    // "Name: TClass", or "TClass" alone for an object without a name, then an optional
    // creation-order index "[n]". A name that is no identifier ("1st") is still taken here,
    // so that the reader can reject it as a name.
    void ParseObjectHeader(TObjectNode& Node)
    {
        const TToken& First = Lexer.Current();
        if (First.Kind != TTokenKind::Identifier && First.Kind != TTokenKind::Integer
            && First.Kind != TTokenKind::BadNumber)
            Expected(First, "component name");
        const std::string_view FirstText = First.Text;
        const TTextPos FirstPos = First.Pos;
        const bool FirstIsIdentifier = First.Kind == TTokenKind::Identifier;
        Lexer.Advance();
        if (IsSymbol(Lexer.Current(), ':')) {
            Lexer.Advance();
            const TToken& Class = Lexer.Current();
            if (Class.Kind != TTokenKind::Identifier) Expected(Class, "class name");
            Node.Name = FirstText;
            Node.NamePos = FirstPos;
            Node.ClassName = Class.Text;
            Node.ClassPos = Class.Pos;
            Lexer.Advance();
        } else {
            if (!FirstIsIdentifier)
                ReadError(
                    FirstPos, "Class name expected but number " + Excerpt(FirstText) + " found");
            Node.ClassName = FirstText;
            Node.ClassPos = FirstPos;
            Node.NamePos = FirstPos;
        }
        if (!IsSymbol(Lexer.Current(), '[')) return;
        Lexer.Advance();
        const TToken& Index = Lexer.Current();
        if (Index.Kind != TTokenKind::Integer || Index.Negative || Index.Hex)
            Expected(Index, "Creation-order index (a whole number)");
        if (Index.Overflow || Index.Magnitude > MaxFormObjects)
            ReadError(Index.Pos,
                "Creation-order index " + Excerpt(Index.Text) + " out of range (0.."
                    + std::to_string(MaxFormObjects) + ")");
        Node.CreationIndex = static_cast<std::int32_t>(Index.Magnitude);
        Node.CreationIndexPos = Index.Pos;
        Lexer.Advance();
        if (!IsSymbol(Lexer.Current(), ']')) Expected(Lexer.Current(), "']'");
        Lexer.Advance();
    }

    // Every value costs a node of the tree, whatever the type it is meant for.
    void CountValue(TTextPos Pos)
    {
        // One count for the whole description: each property, set element and list item adds one.
        // A property with a list of two strings costs 3.
        if (++Values > MaxFormValues)
            ReadError(Pos, Format("More than %zu values in one form description", MaxFormValues));
    }

    TPropertyNode ParseProperty(int Depth)
    {
        TPropertyNode Prop;
        const TToken& First = Lexer.Current();
        CountValue(First.Pos);
        Prop.Path.push_back({ First.Text, First.Pos });
        Prop.FullName = First.Text;
        Lexer.Advance();
        while (IsSymbol(Lexer.Current(), '.')) {
            Lexer.Advance();
            const TToken& Part = Lexer.Current();
            if (Part.Kind != TTokenKind::Identifier) Expected(Part, "Property name");
            Prop.Path.push_back({ Part.Text, Part.Pos });
            Prop.FullName += '.';
            Prop.FullName += Part.Text;
            Lexer.Advance();
        }
        if (!IsSymbol(Lexer.Current(), '=')) Expected(Lexer.Current(), "'='");
        Lexer.Advance();
        Prop.Value = ParseValue(false, Depth);
        return Prop;
    }

    // Lists and collections nest; their depth is bounded as the objects' is.
    static void CheckNesting(TTextPos Pos, int Depth)
    {
        if (Depth > MaxObjectNesting)
            ReadError(Pos, Format("Values nested deeper than %d levels", MaxObjectNesting));
    }

    TValueNode ParseValue(bool InList, int Depth)
    {
        TToken& T = Lexer.Current();
        TValueNode V;
        V.Pos = T.Pos;
        switch (T.Kind) {
        case TTokenKind::EndOfFile:
            Expected(T, "Value");
        case TTokenKind::BadNumber:
            ReadError(T.Pos, "Invalid number " + Excerpt(T.Text));
        case TTokenKind::Integer:
            V.Kind = TValueKind::Integer;
            V.Text = T.Text;
            V.Magnitude = T.Magnitude;
            V.Negative = T.Negative;
            V.Hex = T.Hex;
            V.Overflow = T.Overflow;
            V.HexDigits = T.HexDigits;
            Lexer.Advance();
            return V;
        case TTokenKind::Float:
            V.Kind = TValueKind::Float;
            V.Text = T.Text;
            V.TypeLetter = T.TypeLetter;
            Lexer.Advance();
            return V;
        case TTokenKind::Identifier:
            return ParseIdentifier(V, InList);
        case TTokenKind::String:
            V.Kind = TValueKind::String;
            V.String = std::move(T.String);
            Lexer.Advance();
            while (IsSymbol(Lexer.Current(), '+')) {
                Lexer.Advance();
                TToken& Next = Lexer.Current();
                if (Next.Kind != TTokenKind::String) Expected(Next, "String after '+'");
                V.String += Next.String;
                Lexer.Advance();
            }
            return V;
        case TTokenKind::Binary:
            V.Kind = TValueKind::Binary;
            V.Bytes = std::move(T.Bytes);
            Lexer.Advance();
            return V;
        case TTokenKind::Symbol:
            break;
        }
        if (IsSymbol(T, '[')) return ParseSet(V);
        if (IsSymbol(T, '(')) return ParseList(V, Depth + 1);
        if (IsSymbol(T, '<')) return ParseCollection(V, Depth + 1);
        Expected(T, "Value");
    }

    // An identifier, or a dotted one that names a component of another form (Form2.Memo1).
    TValueNode ParseIdentifier(TValueNode& V, bool InList)
    {
        const TToken& T = Lexer.Current();
        V.Kind = TValueKind::Identifier;
        V.Text = T.Text;
        // 'end' is never a value. Left in place it still closes the object, so that a value
        // left out ("Width =" before "end") is reported where it stands, as a value of the
        // wrong type, rather than as a missing 'end' at the bottom of the text.
        if (IsKeyword(T, "end")) {
            if (InList) Expected(T, "')'");
            return std::move(V);
        }
        Lexer.Advance();
        while (IsSymbol(Lexer.Current(), '.')) {
            Lexer.Advance();
            const TToken& Part = Lexer.Current();
            if (Part.Kind != TTokenKind::Identifier) Expected(Part, "Component name after '.'");
            V.Text = std::string_view(V.Text.data(),
                static_cast<std::size_t>(Part.Text.data() + Part.Text.size() - V.Text.data()));
            if (V.Text.size() > MaxIdentifierLength)
                ReadError(V.Pos,
                    Format("Identifier too long: %s (%zu characters, at most %zu)",
                        Excerpt(V.Text).c_str(), V.Text.size(), MaxIdentifierLength));
            Lexer.Advance();
        }
        return std::move(V);
    }

    // Takes over the node ParseValue began, with its position already set, and moves it out as the
    // result; the caller must not use V afterwards. ParseList does the same.
    TValueNode ParseSet(TValueNode& V)
    {
        V.Kind = TValueKind::Set;
        Lexer.Advance();
        // Only here may ']' follow without an element. After a comma one is required, so "[]" is
        // accepted and "[a,]" is not.
        if (IsSymbol(Lexer.Current(), ']')) {
            Lexer.Advance();
            return std::move(V);
        }
        for (;;) {
            const TToken& T = Lexer.Current();
            if (T.Kind != TTokenKind::Identifier) Expected(T, "Set element (an identifier)");
            // A set type has at most 64 members; a set of many more elements is no set.
            if (V.Items.size() == MaxSetElements)
                ReadError(T.Pos, Format("More than %zu elements in a set", MaxSetElements));
            CountValue(T.Pos);
            TValueNode Element;
            Element.Kind = TValueKind::Identifier;
            Element.Pos = T.Pos;
            Element.Text = T.Text;
            V.Items.push_back(std::move(Element));
            Lexer.Advance();
            const TToken& Sep = Lexer.Current();
            if (IsSymbol(Sep, ']')) {
                Lexer.Advance();
                return std::move(V);
            }
            if (!IsSymbol(Sep, ',')) Expected(Sep, "',' or ']' in set");
            Lexer.Advance();
        }
    }

    TValueNode ParseList(TValueNode& V, int Depth)
    {
        CheckNesting(V.Pos, Depth);
        V.Kind = TValueKind::List;
        Lexer.Advance();
        while (!IsSymbol(Lexer.Current(), ')')) {
            CountValue(Lexer.Current().Pos);
            V.Items.push_back(ParseValue(true, Depth));
        }
        Lexer.Advance();
        return std::move(V);
    }

    // <item Name = value ... end item ... end>, or <> for an empty collection.
    TValueNode ParseCollection(TValueNode& V, int Depth)
    {
        CheckNesting(V.Pos, Depth);
        V.Kind = TValueKind::Collection;
        Lexer.Advance();
        for (;;) {
            const TToken& T = Lexer.Current();
            if (IsSymbol(T, '>')) {
                Lexer.Advance();
                return std::move(V);
            }
            if (!IsKeyword(T, "item")) Expected(T, "'item' or '>'");
            CountValue(T.Pos);
            TCollectionItemNode& Item = V.CollectionItems.emplace_back();
            Item.Pos = T.Pos;
            Lexer.Advance();
            for (;;) {
                const TToken& P = Lexer.Current();
                if (IsKeyword(P, "end")) break;
                if (P.Kind != TTokenKind::Identifier) Expected(P, "Property name or 'end'");
                Item.Properties.push_back(ParseProperty(Depth));
            }
            Lexer.Advance();
        }
    }

    TLexer Lexer;
    std::size_t Objects = 0;
    std::size_t Values = 0;
};

} // namespace

void ParseFormDescription(std::string_view Text, TObjectNode& Root, const TCodePage& CodePage)
{
    if (Text.size() > MaxFormDescriptionSize)
        ReadError({},
            Format("Form description too large: %zu bytes, at most %zu", Text.size(),
                MaxFormDescriptionSize));
    // The platform's own editors may start a description with a UTF-8 byte order mark.
    if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
    TParser Parser(Text, CodePage);
    Parser.ParseRoot(Root);
}

TObjectNode ParseFormDescription(std::string_view Text)
{
    const TCodePage CodePage;
    TObjectNode Root;
    ParseFormDescription(Text, Root, CodePage);
    return Root;
}

} // namespace vcl_internal

} // namespace pendrax
