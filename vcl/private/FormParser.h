// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The syntax tree of a stored form description. The parser turns the text into this tree and
// checks the syntax; the reader then builds components from it, and can still name the line
// and column of every value it rejects.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pendrax {

namespace vcl_internal {

struct TTextPos {
    int Line = 1;
    int Column = 1;
};

// Raises EReadError "Line L, column C: What". A What beyond MaxMessageLength is cut, so that
// no message repeats an unbounded part of the text.
[[noreturn]] void ReadError(TTextPos Pos, const std::string& What);
constexpr std::size_t MaxMessageLength = 1024;

// Text repeated in a message: at most MaxQuotedLength characters, then "...".
std::string Excerpt(std::string_view Text);

// Text repeated in a message as a dotted path (Font.Name.Name...): cut as Excerpt cuts, but at
// MaxIdentifierLength, since a path is made of identifiers that are each already bounded.
std::string ExcerptPath(std::string_view Path);

enum class TValueKind : std::uint8_t {
    Integer,
    Float,
    Identifier,
    String,
    Set,
    List,
    Binary,
    Collection,
};

struct TCollectionItemNode;

struct TValueNode {
    TValueKind Kind = TValueKind::Integer;
    TTextPos Pos;
    // Integer: the magnitude and how it was written. Overflow: more than 64 bits.
    std::uint64_t Magnitude = 0;
    bool Negative = false;
    bool Hex = false;
    bool Overflow = false;
    int HexDigits = 0;
    // Integer and Float literals as written, identifiers; a dotted identifier (Form2.Memo1)
    // spans all its parts.
    std::string_view Text;
    char TypeLetter = 0; // Float: the letter of a typed float (0.5d), or 0
    std::string String; // String: the decoded UTF-8 text
    std::vector<TValueNode> Items; // Set elements (identifiers), List items
    std::vector<std::uint8_t> Bytes; // Binary
    std::vector<TCollectionItemNode> CollectionItems; // Collection: <item ... end>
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

// One "item ... end" of a collection.
struct TCollectionItemNode {
    TTextPos Pos;
    std::vector<TPropertyNode> Properties;
};

// How an object is introduced. Without the ancestor's description at hand, an inherited or
// inline object is read as a plain object of its class.
enum class TObjectKeyword : std::uint8_t { Object, Inherited, Inline };

struct TObjectNode {
    TObjectKeyword Keyword = TObjectKeyword::Object;
    TTextPos Pos; // of the keyword
    std::string_view Name; // empty when the object has none
    TTextPos NamePos;
    std::string_view ClassName;
    TTextPos ClassPos;
    std::optional<std::int32_t> CreationIndex; // "[n]" after the class
    TTextPos CreationIndexPos;
    std::vector<TPropertyNode> Properties;
    std::vector<TObjectNode> Children;
};

// How the quoted text of a description that is not valid UTF-8 is decoded: in one code page
// (windows-1252 unless another is named): windows-1252 by a table of its own, the others through
// Qt's converters.
class TCodePage {
public:
    // Raises EReadError "Unknown code page NAME" for a name the converters do not know.
    explicit TCodePage(const std::string& Name = "windows-1252");
    ~TCodePage();
    TCodePage(const TCodePage&) = delete;
    TCodePage& operator=(const TCodePage&) = delete;
    std::string Decode(std::string_view Bytes) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

// Parses a whole description into Root: one outer object and nothing after its end. The tree
// refers into Text, which must outlive it. On a fault of the syntax it raises a placed
// EReadError, and Root still holds every object and property read completely before it.
void ParseFormDescription(std::string_view Text, TObjectNode& Root, const TCodePage& CodePage);
TObjectNode ParseFormDescription(std::string_view Text);

// Whether Code may stand in an identifier: ASCII letters, digits and the underscore, and the
// letters and digits of other scripts (Unicode categories L and N). Start: as its first
// character, where digits may not stand.
bool IsIdentCode(std::uint32_t Code, bool Start);

} // namespace vcl_internal

} // namespace pendrax
