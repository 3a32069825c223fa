// The text form syntax of stored form descriptions: a lexer that keeps line and column, and a
// recursive parser that builds the syntax tree of private/FormParser.h. Both run in one pass
// over the text, so reading time grows linearly with its size.

#include "private/FormParser.h"
#include "private/ClassesInternal.h"
#include <pendrax/vcl/Classes.h>

#include <array>
#include <limits>

namespace pendrax {

namespace vcl_internal {

void ReadError(TTextPos Pos, const std::string& What)
{
    throw EReadError(Format("Line %d, column %d: %s", Pos.Line, Pos.Column, What.c_str()));
}

std::string Excerpt(std::string_view Text)
{
    if (Text.size() <= MaxQuotedLength) return Str(Text);
    // Cut at a character boundary, not inside a UTF-8 sequence.
    std::size_t End = MaxQuotedLength;
    while (End > 0 && (static_cast<unsigned char>(Text[End]) & 0xC0) == 0x80)
        --End;
    return Str(Text.substr(0, End)) + "...";
}

namespace {

constexpr std::array<std::int8_t, 256> HexDigitValues = [] {
    std::array<std::int8_t, 256> Table {};
    Table.fill(-1);
    for (int C = '0'; C <= '9'; ++C)
        Table[static_cast<std::size_t>(C)] = static_cast<std::int8_t>(C - '0');
    for (int C = 'A'; C <= 'F'; ++C) {
        Table[static_cast<std::size_t>(C)] = static_cast<std::int8_t>(C - 'A' + 10);
        Table[static_cast<std::size_t>(C - 'A' + 'a')] = static_cast<std::int8_t>(C - 'A' + 10);
    }
    return Table;
}();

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

void AppendUtf8(std::string& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// The length of the UTF-8 sequence at S[I], or 0 when no valid one starts there (a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view S, std::size_t I)
{
    const auto Lead = static_cast<unsigned char>(S[I]);
    if (Lead < 0x80) return 1;
    const std::size_t Length = Lead >= 0xC2 && Lead <= 0xDF ? 2
        : Lead >= 0xE0 && Lead <= 0xEF                      ? 3
        : Lead >= 0xF0 && Lead <= 0xF4                      ? 4
                                                            : 0;
    if (Length == 0 || I + Length > S.size()) return 0;
    std::uint32_t Code = Lead & (0x7Fu >> Length);
    for (std::size_t K = 1; K < Length; ++K) {
        const auto Next = static_cast<unsigned char>(S[I + K]);
        if ((Next & 0xC0) != 0x80) return 0;
        Code = Code << 6 | (Next & 0x3Fu);
    }
    const bool Overlong = (Length == 3 && Code < 0x800) || (Length == 4 && Code < 0x10000);
    if (Overlong || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
    return Length;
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
    std::string String;
    std::vector<std::uint8_t> Bytes;
};

class TLexer {
public:
    explicit TLexer(std::string_view Text)
        : S(Text)
    {
        Scan();
    }

    TToken& Current() { return Token; }
    void Advance() { Scan(); }

private:
    bool AtEnd() const { return I >= S.size(); }
    TTextPos Here() const { return { Line, Column }; }

    // Moves past one byte, keeping the line and the column (counted in characters).
    void Step()
    {
        const char C = S[I++];
        if (C == '\r') {
            ++Line;
            Column = 1;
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
        if ((static_cast<unsigned char>(C) & 0xC0) != 0x80) ++Column;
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
        if (IsIdentStart(C))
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
        while (!AtEnd() && IsIdentChar(S[I]))
            Step();
        Token.Kind = TTokenKind::Identifier;
        Token.Text = S.substr(Start, I - Start);
        if (Token.Text.size() > MaxIdentifierLength)
            ReadError(Token.Pos,
                Format("Identifier too long: %s (%zu characters, at most %zu)",
                    Excerpt(Token.Text).c_str(), Token.Text.size(), MaxIdentifierLength));
    }

    void ScanNumber()
    {
        const std::size_t Start = I;
        Token.Negative = false;
        Token.Hex = false;
        Token.Overflow = false;
        Token.HexDigits = 0;
        Token.Magnitude = 0;
        if (S[I] == '-') {
            Token.Negative = true;
            Step();
        }
        if (S[I] == '$') {
            Step();
            const std::size_t DigitsStart = I;
            while (!AtEnd() && IsIdentChar(S[I]))
                Step();
            Token.Text = S.substr(Start, I - Start);
            const std::string_view Digits = S.substr(DigitsStart, I - DigitsStart);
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
            return;
        }
        // Take the whole run that could belong to a number, then decide what it is, so that
        // "12px" or "1.2.3" is one bad number rather than a number and something after it.
        const std::size_t DigitsStart = I;
        while (!AtEnd()) {
            const char D = S[I];
            const bool Sign
                = (D == '+' || D == '-') && I > DigitsStart && (S[I - 1] == 'e' || S[I - 1] == 'E');
            if (!IsIdentChar(D) && D != '.' && !Sign) break;
            Step();
        }
        Token.Text = S.substr(Start, I - Start);
        const std::string_view Body = S.substr(DigitsStart, I - DigitsStart);
        std::size_t P = 0;
        const auto Digits = [&] {
            const std::size_t From = P;
            while (P < Body.size() && IsDigit(Body[P]))
                ++P;
            return P > From;
        };
        Digits();
        if (P == Body.size()) {
            Token.Kind = TTokenKind::Integer;
            constexpr std::uint64_t Max = std::numeric_limits<std::uint64_t>::max();
            for (const char D : Body) {
                const auto Digit = static_cast<std::uint64_t>(D - '0');
                if (Token.Magnitude > (Max - Digit) / 10) Token.Overflow = true;
                Token.Magnitude = Token.Magnitude * 10 + Digit;
            }
            return;
        }
        bool Valid = true;
        if (P < Body.size() && Body[P] == '.') {
            ++P;
            Valid = Digits();
        }
        if (Valid && P < Body.size() && (Body[P] == 'e' || Body[P] == 'E')) {
            ++P;
            if (P < Body.size() && (Body[P] == '+' || Body[P] == '-')) ++P;
            Valid = Digits();
        }
        Token.Kind = Valid && P == Body.size() ? TTokenKind::Float : TTokenKind::BadNumber;
    }

    // One character of a quoted piece. A byte that starts no valid UTF-8 sequence is a
    // character of its own, as in a description saved in a single-byte code page: the writer
    // writes such a byte as its #code, which must read back as the same text.
    void AppendQuoted()
    {
        const std::size_t Length = Utf8Length(S, I);
        if (Length == 0) {
            const auto Byte = static_cast<unsigned char>(S[I]);
            AppendUtf8(Token.String, Byte);
            if ((Byte & 0xC0) == 0x80) ++Column; // Step counts no column for it
            Step();
            return;
        }
        Token.String.append(S.substr(I, Length));
        for (std::size_t K = 0; K < Length; ++K)
            Step();
    }

    // Quoted pieces and #code characters written next to each other form one string:
    // 'Line one'#13#10'Line two'.
    void ScanString()
    {
        Token.Kind = TTokenKind::String;
        Token.String.clear();
        const std::size_t Start = I;
        std::uint32_t PendingHigh = 0; // a high surrogate waiting for its low half
        TTextPos PendingPos;
        while (!AtEnd() && (S[I] == '\'' || S[I] == '#')) {
            const TTextPos PiecePos = Here();
            if (S[I] == '\'') {
                if (PendingHigh)
                    ReadError(PendingPos, "Invalid character code: unpaired surrogate");
                Step();
                for (;;) {
                    if (AtEnd() || S[I] == '\r' || S[I] == '\n')
                        ReadError(PiecePos, "Unterminated string");
                    if (S[I] == '\'') {
                        Step();
                        if (AtEnd() || S[I] != '\'') break;
                    }
                    AppendQuoted();
                }
                continue;
            }
            const std::size_t PieceStart = I;
            Step(); // '#'
            std::uint64_t Code = 0;
            std::size_t Count = 0;
            if (!AtEnd() && S[I] == '$') {
                Step();
                for (; !AtEnd() && HexValue(S[I]) >= 0; Step(), ++Count)
                    Code = std::min<std::uint64_t>(
                        Code * 16 + static_cast<std::uint64_t>(HexValue(S[I])), 0x7FFFFFFF);
            } else {
                for (; !AtEnd() && IsDigit(S[I]); Step(), ++Count)
                    Code = std::min<std::uint64_t>(
                        Code * 10 + static_cast<std::uint64_t>(S[I] - '0'), 0x7FFFFFFF);
            }
            if (Count == 0) ReadError(PiecePos, "Invalid character code: digits expected after #");
            if (Code > 0x10FFFF)
                ReadError(PiecePos,
                    "Invalid character code " + Excerpt(S.substr(PieceStart, I - PieceStart)));
            // Text written as UTF-16 code units carries characters beyond the basic plane as
            // surrogate pairs; join them.
            if (Code >= 0xD800 && Code <= 0xDBFF) {
                if (PendingHigh)
                    ReadError(PendingPos, "Invalid character code: unpaired surrogate");
                PendingHigh = static_cast<std::uint32_t>(Code);
                PendingPos = PiecePos;
                continue;
            }
            if (Code >= 0xDC00 && Code <= 0xDFFF) {
                if (!PendingHigh) ReadError(PiecePos, "Invalid character code: unpaired surrogate");
                Code = 0x10000 + ((PendingHigh - 0xD800) << 10) + (Code - 0xDC00);
                PendingHigh = 0;
            } else if (PendingHigh) {
                ReadError(PendingPos, "Invalid character code: unpaired surrogate");
            }
            AppendUtf8(Token.String, static_cast<std::uint32_t>(Code));
        }
        if (PendingHigh) ReadError(PendingPos, "Invalid character code: unpaired surrogate");
        Token.Text = S.substr(Start, I - Start);
    }

    void ScanBinary()
    {
        Token.Kind = TTokenKind::Binary;
        Token.Bytes.clear();
        const TTextPos Start = Here();
        Step(); // '{'
        const std::size_t Close = S.find('}', I);
        if (Close != std::string_view::npos) Token.Bytes.reserve((Close - I) / 2);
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
                High = V;
            } else {
                Token.Bytes.push_back(static_cast<std::uint8_t>(High << 4 | V));
                High = -1;
            }
        }
        if (High >= 0) ReadError(Start, "Invalid binary data: odd number of hex digits");
    }

    std::string_view S;
    std::size_t I = 0;
    int Line = 1;
    int Column = 1;
    bool AfterCR = false;
    TToken Token;
};

class TParser {
public:
    explicit TParser(std::string_view Text)
        : Lexer(Text)
    {
    }

    TObjectNode ParseRoot()
    {
        TObjectNode Root = ParseObject(1);
        const TToken& T = Lexer.Current();
        if (T.Kind != TTokenKind::EndOfFile)
            ReadError(T.Pos, "Text after the final 'end': " + Describe(T) + " found");
        return Root;
    }

private:
    static std::string Describe(const TToken& T)
    {
        switch (T.Kind) {
        case TTokenKind::EndOfFile:
            return "end of file";
        case TTokenKind::Identifier:
            return "identifier " + Str(T.Text);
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

    static bool IsKeyword(const TToken& T, std::string_view Word)
    {
        return T.Kind == TTokenKind::Identifier && SameText(T.Text, Word);
    }

    static bool IsSymbol(const TToken& T, char C)
    {
        return T.Kind == TTokenKind::Symbol && T.Text.front() == C;
    }

    TObjectNode ParseObject(int Depth)
    {
        TObjectNode Node;
        const TToken& Keyword = Lexer.Current();
        if (!IsKeyword(Keyword, "object")) Expected(Keyword, "'object'");
        Node.Pos = Keyword.Pos;
        if (Depth > MaxObjectNesting)
            ReadError(
                Keyword.Pos, Format("Objects nested deeper than %d levels", MaxObjectNesting));
        if (++Objects > MaxFormObjects)
            ReadError(Keyword.Pos,
                Format("More than %zu objects in one form description", MaxFormObjects));
        Lexer.Advance();

        // "Name: TClass", or "TClass" alone for an object without a name. A name that is no
        // identifier ("1st") is still taken here, so that the reader can reject it as a name.
        const TToken& First = Lexer.Current();
        if (First.Kind != TTokenKind::Identifier && First.Kind != TTokenKind::Integer
            && First.Kind != TTokenKind::BadNumber)
            Expected(First, "component name");
        const std::string_view FirstText = First.Text;
        const TTextPos FirstPos = First.Pos;
        const bool FirstIsIdentifier = First.Kind == TTokenKind::Identifier;
        Lexer.Advance();
        if (IsSymbol(Lexer.Current(), ':')) {
            Node.Name = FirstText;
            Node.NamePos = FirstPos;
            Lexer.Advance();
            const TToken& Class = Lexer.Current();
            if (Class.Kind != TTokenKind::Identifier) Expected(Class, "class name");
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

        for (;;) {
            const TToken& T = Lexer.Current();
            if (T.Kind == TTokenKind::EndOfFile)
                ReadError(T.Pos, "Unexpected end of file: 'end' expected");
            if (IsKeyword(T, "end")) {
                Lexer.Advance();
                return Node;
            }
            if (IsKeyword(T, "object")) {
                Node.Children.push_back(ParseObject(Depth + 1));
                continue;
            }
            if (T.Kind != TTokenKind::Identifier) Expected(T, "Property name, 'object' or 'end'");
            if (!Node.Children.empty())
                ReadError(T.Pos,
                    "Property " + Str(T.Text)
                        + " after a nested object: 'object' or 'end' expected");
            Node.Properties.push_back(ParseProperty());
        }
    }

    // Every value costs a node of the tree, whatever the type it is meant for.
    void CountValue(TTextPos Pos)
    {
        if (++Values > MaxFormValues)
            ReadError(Pos, Format("More than %zu values in one form description", MaxFormValues));
    }

    TPropertyNode ParseProperty()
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
        Prop.Value = ParseValue(false);
        return Prop;
    }

    TValueNode ParseValue(bool InList)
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
            Lexer.Advance();
            return V;
        case TTokenKind::Identifier:
            V.Kind = TValueKind::Identifier;
            V.Text = T.Text;
            // 'end' is never a value. Left in place it still closes the object, so that a value
            // left out ("Width =" before "end") is reported where it stands, as a value of the
            // wrong type, rather than as a missing 'end' at the bottom of the text.
            if (InList && IsKeyword(T, "end")) Expected(T, "')'");
            if (!IsKeyword(T, "end")) Lexer.Advance();
            return V;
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
        if (IsSymbol(T, '(') && !InList) return ParseList(V);
        Expected(T, "Value");
    }

    TValueNode ParseSet(TValueNode& V)
    {
        V.Kind = TValueKind::Set;
        Lexer.Advance();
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

    TValueNode ParseList(TValueNode& V)
    {
        V.Kind = TValueKind::List;
        Lexer.Advance();
        while (!IsSymbol(Lexer.Current(), ')')) {
            CountValue(Lexer.Current().Pos);
            V.Items.push_back(ParseValue(true));
        }
        Lexer.Advance();
        return std::move(V);
    }

    TLexer Lexer;
    std::size_t Objects = 0;
    std::size_t Values = 0;
};

} // namespace

TObjectNode ParseFormDescription(std::string_view Text)
{
    if (Text.size() > MaxFormDescriptionSize)
        ReadError({},
            Format("Form description too large: %zu bytes, at most %zu", Text.size(),
                MaxFormDescriptionSize));
    // The platform's own editors may start a description with a UTF-8 byte order mark.
    if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
    TParser Parser(Text);
    return Parser.ParseRoot();
}

} // namespace vcl_internal

} // namespace pendrax
