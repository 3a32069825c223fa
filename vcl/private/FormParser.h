#pragma once
// The syntax tree of a stored form description. The parser turns the text into this tree and
// checks the syntax; the reader then builds components from it, and can still name the line
// and column of every value it rejects.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pendrax {

namespace vcl_internal {

struct TTextPos {
    int Line = 1;
    int Column = 1;
};

// Raises EReadError "Line L, column C: What".
[[noreturn]] void ReadError(TTextPos Pos, const std::string& What);

// Text repeated in a message: at most MaxQuotedLength characters, then "...".
std::string Excerpt(std::string_view Text);

enum class TValueKind : std::uint8_t { Integer, Float, Identifier, String, Set, List, Binary };

struct TValueNode {
    TValueKind Kind = TValueKind::Integer;
    TTextPos Pos;
    // Integer: the magnitude and how it was written. Overflow: more than 64 bits.
    std::uint64_t Magnitude = 0;
    bool Negative = false;
    bool Hex = false;
    bool Overflow = false;
    int HexDigits = 0;
    std::string_view Text; // Integer and Float literals as written, identifiers
    std::string String; // String: the decoded UTF-8 text
    std::vector<TValueNode> Items; // Set elements (identifiers), List items
    std::vector<std::uint8_t> Bytes; // Binary
};

struct TNamePart {
    std::string_view Name;
    TTextPos Pos;
};

struct TPropertyNode {
    std::vector<TNamePart> Path; // "Bezel.Size" is two parts
    std::string FullName; // as written, for messages
    TValueNode Value;
};

struct TObjectNode {
    TTextPos Pos; // of the keyword
    std::string_view Name; // empty when the object has none
    TTextPos NamePos;
    std::string_view ClassName;
    TTextPos ClassPos;
    std::vector<TPropertyNode> Properties;
    std::vector<TObjectNode> Children;
};

// Parses a whole description: one outer object and nothing after its end. The tree refers
// into Text, which must outlive it.
TObjectNode ParseFormDescription(std::string_view Text);

} // namespace vcl_internal

} // namespace pendrax
