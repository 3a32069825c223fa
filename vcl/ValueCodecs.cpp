// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The codecs of the property kinds: what a stored form's value text means for each kind, and
// how a value is written so that it reads back the same.

#include "private/ValueCodecs.h"
#include "private/ClassesInternal.h"
#include "private/Utf8.h"
#include <pendrax/vcl/SysUtils.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace pendrax {

namespace vcl_internal {

namespace {

// Each property kind gets a reader, a writer and a test for emptiness, and CodecOf hands the three
// out as one table entry. A reader checks the kind of the parsed node, converts it into the one
// TPropValue field that its kind uses, and reports a bad value through ReadError at the node's
// position. The matching writer appends text made from that same field to Out. The readers of
// strings, binary data and string lists move the contents out of the node, so a node must be read
// only once. Nothing is kept between calls: all state travels in the arguments.
constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Supplies the "expected" half of WrongType's message. An Integer type mentions identifiers only
// when it has IdentToInt, the same condition under which ReadInteger accepts them, so the two must
// change together.
std::string Expectation(const TTypeInfo& Type)
{
    switch (Type.Kind) {
    case TTypeKind::Integer:
        return Type.IdentToInt ? "integer or " + Str(Type.Name) + " identifier" : "integer";
    case TTypeKind::Enumeration:
        return Str(Type.Name) + " identifier";
    case TTypeKind::Set:
        return "set of " + Str(Type.Name);
    case TTypeKind::Float:
        return "number";
    case TTypeKind::String:
        return "string";
    case TTypeKind::Class:
        return "sub-properties";
    case TTypeKind::Method:
        return "event handler name";
    case TTypeKind::Binary:
        return "binary data";
    case TTypeKind::StringList:
        return "list of strings";
    case TTypeKind::Component:
        return "component name";
    }
    return {};
}

// The range an ordinal value of Type must lie in. An Integer type that declares none is a
// 32-bit one; an enumeration stored in one byte may hold ordinals beyond its named members,
// which are written and read as numbers.
std::pair<std::int64_t, std::int64_t> OrdinalRange(const TTypeInfo& Type)
{
    // A Boolean holds nothing but False and True: 2 would read as True and write back as True.
    if (Type.IsBoolean()) return { 0, 1 };
    // Widens the range to a whole byte but never narrows it: three members (MaxValue 2) give
    // 0..255, so 7 is accepted and 256 refused, while a MaxValue of 299 stays 299. Boolean is an
    // Enumeration too, so its test has to come first.
    if (Type.Kind == TTypeKind::Enumeration)
        return { 0, std::max<std::int64_t>(255, Type.MaxValue) };
    if (Type.MinValue == 0 && Type.MaxValue == 0) return { Int32Min, Int32Max };
    return { Type.MinValue, Type.MaxValue };
}

// Never returns, which lets IntegerValue call it in the middle of its checks and carry on with a
// value known to fit.
[[noreturn]] void OutOfRange(
    const std::string& Name, const TValueNode& V, std::int64_t Min, std::int64_t Max)
{
    ReadError(V.Pos,
        "Value " + Excerpt(V.Text) + " out of range for property " + Name + " ("
            + std::to_string(Min) + ".." + std::to_string(Max) + ")");
}

// The node keeps sign and magnitude apart, so the checks run in unsigned arithmetic before
// anything is converted. The order is hex wrapping first, then the fit into 64 bits, then the
// range of the type.
std::int64_t IntegerValue(const TTypeInfo& Type, const std::string& Name, const TValueNode& V)
{
    const auto [Min, Max] = OrdinalRange(Type);
    // $FF00000F is 4278190095, which wraps to -16777201 in a full 32-bit property. In a property
    // of range 0..255 it is not wrapped and fails the range check instead.
    std::uint64_t Magnitude = V.Magnitude;
    // Eight hex digits spell the bits of a 32-bit value, as colours are often written
    // ($FF00000F); for a 32-bit property they wrap into its signed range.
    if (V.Hex && !V.Overflow && V.HexDigits <= 8 && Min == Int32Min && Max == Int32Max
        && Magnitude > static_cast<std::uint64_t>(Int32Max))
        return V.Negative ? -static_cast<std::int64_t>(static_cast<std::int32_t>(Magnitude))
                          : static_cast<std::int64_t>(static_cast<std::int32_t>(Magnitude));
    constexpr auto Limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // A negative number may be one larger in magnitude, as the lowest 64-bit value is
    // -9223372036854775808 while the highest is 9223372036854775807.
    if (V.Overflow || Magnitude > Limit + (V.Negative ? 1 : 0)) OutOfRange(Name, V, Min, Max);
    // The magnitude of the lowest value has no positive signed counterpart to negate, so that one
    // case is named directly.
    const std::int64_t Value = V.Negative
        ? (Magnitude == Limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                  : -static_cast<std::int64_t>(Magnitude))
        : static_cast<std::int64_t>(Magnitude);
    if (Value < Min || Value > Max) OutOfRange(Name, V, Min, Max);
    return Value;
}

double FloatValue(const std::string& Name, const TValueNode& V)
{
    std::string_view Text = V.Text;
    // The type letter of 0.5d says how the platform stored the number, not what it is.
    if (V.TypeLetter) Text.remove_suffix(1);
    double Result = 0;
    if (V.Kind == TValueKind::Integer && V.Hex)
        Result = static_cast<double>(V.Magnitude) * (V.Negative ? -1 : 1);
    else {
        const auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Result);
        if (Ec == std::errc::result_out_of_range)
            ReadError(V.Pos, "Value " + Excerpt(Text) + " out of range for property " + Name);
        if (Ec != std::errc() || Ptr != Text.data() + Text.size())
            ReadError(V.Pos, "Invalid number " + Excerpt(Text));
    }
    return Result;
}

constexpr std::size_t BinaryBytesPerLine = 32; // 64 hex digits

// Decodes one UTF-8 character at S[I], advancing I. A byte that starts no valid sequence
// stands for itself, so that any string can be written.
std::uint32_t NextCodePoint(std::string_view S, std::size_t& I)
{
    std::uint32_t Code = 0;
    const std::size_t Length = DecodeUtf8(S, I, Code);
    I += Length == 0 ? 1 : Length;
    return Code;
}

// Printable ASCII inside quotes (a quote doubled), everything else as #code:
// 'Caf'#233' au lait'#13#10.
std::string QuoteString(std::string_view S)
{
    // The loop opens quotes only for a printable character, so an empty string would otherwise
    // produce no text at all.
    if (S.empty()) return "''";
    std::string Out;
    Out.reserve(S.size() + 2);
    // Tells whether a quoted run is open. Quotes are written only where the text switches between
    // printable characters and codes: a, line feed, b becomes 'a'#10'b'.
    bool Quoted = false;
    for (std::size_t I = 0; I < S.size();) {
        const std::uint32_t Code = NextCodePoint(S, I);
        if (Code >= 0x20 && Code < 0x7F) {
            if (!Quoted) Out += '\'';
            Quoted = true;
            Out += static_cast<char>(Code);
            if (Code == '\'') Out += '\'';
        } else {
            if (Quoted) Out += '\'';
            Quoted = false;
            Out += '#';
            Out += std::to_string(Code);
        }
    }
    // Closes a run that reaches the end of the string; after a final #code there is none to close.
    if (Quoted) Out += '\'';
    return Out;
}

// The shortest text that reads back as the same double, always with a '.' or an exponent so
// that it reads as a number with a fraction.
std::string FormatFloat(double Value, const std::string& Name)
{
    // Checked first because to_chars would write inf or nan, which are not numbers in a stored
    // form.
    if (!std::isfinite(Value))
        throw EWriteError(
            Format("Property %s has no storable value (not a finite number)", Name.c_str()));
    char Buffer[64];
    // Without a precision argument to_chars gives the shortest exact form. That is at most 24
    // characters for a double, so the buffer cannot run out and the error code needs no test.
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    std::string Text(Buffer, Result.ptr);
    // 3.0 comes out of to_chars as 3 and becomes 3.0 here, while 1e+30 already has its exponent
    // and is left alone.
    if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
    return Text;
}

// Two spaces a level. Level must not be negative, as the cast would turn it into an enormous
// count.
void Indent(std::string& Out, int Level)
{
    Out.append(static_cast<std::size_t>(Level) * 2, ' ');
}

// For kinds in which no value counts as empty: an ordinal of 0 is a number, a first member or the
// set [] like any other value.
bool NeverEmpty(const TPropValue&)
{
    return false;
}

// Also serves Method and Component, whose String holds a name, so an unassigned event or reference
// counts as empty.
bool EmptyString(const TPropValue& V)
{
    return V.String.empty();
}

// ---- Integer: numbers, or identifiers for types that have them (clRed, crDrag) ----

TPropValue ReadInteger(const TValueReadArgs& A)
{
    TPropValue Result;
    if (A.Value.Kind == TValueKind::Integer) {
        Result.Ordinal = IntegerValue(A.Type, A.Name, A.Value);
        return Result;
    }
    if (A.Value.Kind == TValueKind::Identifier && A.Type.IdentToInt) {
        if (!A.Type.IdentToInt(A.Value.Text, Result.Ordinal))
            ReadError(A.Value.Pos,
                "Invalid property value for " + A.Name + ": " + Excerpt(A.Value.Text) + " is not a "
                    + Str(A.Type.Name) + " identifier");
        return Result;
    }
    WrongType(A.Type, A.Name, A.Value);
}

void WriteInteger(
    std::string& Out, int, const TTypeInfo& Type, const std::string&, const TPropValue& V)
{
    std::string Ident;
    // The number is the fallback for a type without identifiers and for a value that has none, so
    // every ordinal has a text.
    if (Type.IntToIdent && Type.IntToIdent(V.Ordinal, Ident))
        Out += Ident;
    else
        Out += std::to_string(V.Ordinal);
}

// ---- Enumeration: a member's name; an ordinal beyond the members as a number ----

TPropValue ReadEnumeration(const TValueReadArgs& A)
{
    TPropValue Result;
    if (A.Value.Kind == TValueKind::Identifier) {
        for (std::size_t I = 0; I < A.Type.Names.size(); ++I)
            if (SameText(A.Type.Names[I], A.Value.Text)) {
                Result.Ordinal = static_cast<std::int64_t>(I);
                return Result;
            }
        ReadError(A.Value.Pos,
            "Invalid property value for " + A.Name + ": " + Excerpt(A.Value.Text)
                + " is not a member of " + Str(A.Type.Name));
    }
    if (A.Value.Kind == TValueKind::Integer) {
        Result.Ordinal = IntegerValue(A.Type, A.Name, A.Value);
        return Result;
    }
    WrongType(A.Type, A.Name, A.Value);
}

void WriteEnumeration(
    std::string& Out, int, const TTypeInfo& Type, const std::string&, const TPropValue& V)
{
    // The sign is tested before the cast, which would turn a negative ordinal into a huge index.
    // With three members, 1 is written as a name and 7 as the number 7.
    if (V.Ordinal >= 0 && static_cast<std::size_t>(V.Ordinal) < Type.Names.size())
        Out += Type.Names[static_cast<std::size_t>(V.Ordinal)];
    else
        Out += std::to_string(V.Ordinal);
}

// ---- Set: [fsBold, fsItalic], one bit an element ----

TPropValue ReadSet(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::Set) WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    for (const TValueNode& Element : A.Value.Items) {
        const auto It = std::find_if(A.Type.Names.begin(), A.Type.Names.end(),
            [&](std::string_view N) { return SameText(N, Element.Text); });
        if (It == A.Type.Names.end() || It - A.Type.Names.begin() >= 64)
            ReadError(Element.Pos,
                "Invalid set element " + Excerpt(Element.Text) + " for property " + A.Name + " ("
                    + Str(A.Type.Name) + ")");
        Result.Ordinal
            |= static_cast<std::int64_t>(std::uint64_t(1) << (It - A.Type.Names.begin()));
    }
    return Result;
}

void WriteSet(std::string& Out, int, const TTypeInfo& Type, const std::string&, const TPropValue& V)
{
    Out += '[';
    bool First = true;
    // Elements come out in the order of Names, whatever order they were read in, so equal sets
    // have equal text.
    for (std::size_t I = 0; I < Type.Names.size() && I < 64; ++I)
        if (static_cast<std::uint64_t>(V.Ordinal) >> I & 1u) {
            if (!First) Out += ", ";
            First = false;
            Out += Type.Names[I];
        }
    Out += ']';
}

// ---- Float ----

TPropValue ReadFloat(const TValueReadArgs& A)
{
    // Integers are accepted as well, so a form may give a whole number without a fraction.
    if (A.Value.Kind != TValueKind::Integer && A.Value.Kind != TValueKind::Float)
        WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    Result.Float = FloatValue(A.Name, A.Value);
    return Result;
}

void WriteFloat(
    std::string& Out, int, const TTypeInfo&, const std::string& Name, const TPropValue& V)
{
    Out += FormatFloat(V.Float, Name);
}

// Negative zero compares equal to 0 and counts as zero too; a NaN does not.
bool ZeroFloat(const TPropValue& V)
{
    return V.Float == 0;
}

// ---- String ----

TPropValue ReadString(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::String) WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    Result.String = std::move(A.Value.String);
    return Result;
}

void WriteString(std::string& Out, int, const TTypeInfo&, const std::string&, const TPropValue& V)
{
    Out += QuoteString(V.String);
}

// ---- Method: the name of a handler of the root, or nil; Component: a component's name ----

TPropValue ReadMethod(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::Identifier) WrongType(A.Type, A.Name, A.Value);
    // Must precede the binding, or nil would be looked up as a handler. The value returned carries
    // no Method.Code, which the setter made by EventProp takes as the order to clear the event.
    if (SameText(A.Value.Text, "nil")) return {};
    return A.BindHandler();
}

TPropValue ReadComponentName(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::Identifier) WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    // Only the name is kept and Component stays null: the named component may come later in the
    // form, so the reader resolves it once all of them exist.
    Result.String = Str(A.Value.Text);
    return Result;
}

// Names are written without quotes, so they read back as identifiers. An empty name would leave
// the property without a value, the case that EmptyString detects for both kinds that use this
// writer.
void WriteName(std::string& Out, int, const TTypeInfo&, const std::string&, const TPropValue& V)
{
    Out += V.String;
}

// ---- Binary: {hex digits}, a line of them for every BinaryBytesPerLine bytes ----

TPropValue ReadBinary(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::Binary) WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    Result.Bytes = std::move(A.Value.Bytes);
    return Result;
}

void WriteBinary(
    std::string& Out, int Level, const TTypeInfo&, const std::string&, const TPropValue& V)
{
    Out += "{";
    for (std::size_t I = 0; I < V.Bytes.size(); ++I) {
        // A line break precedes each group of 32 bytes, the first included: 40 bytes make a line
        // of 64 digits and one of 16. An empty block never gets here and is written as {}.
        if (I % BinaryBytesPerLine == 0) {
            Out += '\n';
            Indent(Out, Level + 1);
        }
        constexpr char Digits[] = "0123456789ABCDEF";
        // The high half of the byte comes first, so 0x3C is written as 3C.
        Out += Digits[V.Bytes[I] >> 4];
        Out += Digits[V.Bytes[I] & 0x0F];
    }
    Out += '}';
}

bool NoBytes(const TPropValue& V)
{
    return V.Bytes.empty();
}

// ---- StringList: ('first' 'second'), a line each ----

TPropValue ReadStringList(const TValueReadArgs& A)
{
    if (A.Value.Kind != TValueKind::List) WrongType(A.Type, A.Name, A.Value);
    TPropValue Result;
    for (TValueNode& Item : A.Value.Items) {
        // Items are checked one by one, and the error carries the position of the offending item,
        // not that of the list.
        if (Item.Kind != TValueKind::String)
            ReadError(Item.Pos,
                "Wrong value type in list of property " + A.Name + ": string expected but "
                    + DescribeValue(Item) + " found");
        Result.Lines.push_back(std::move(Item.String));
    }
    return Result;
}

void WriteStringList(
    std::string& Out, int Level, const TTypeInfo&, const std::string&, const TPropValue& V)
{
    Out += '(';
    // An empty line still gets a line of its own, written as '', so the number of lines survives.
    // An empty list is written as ().
    for (const std::string& Line : V.Lines) {
        Out += '\n';
        Indent(Out, Level + 1);
        Out += QuoteString(Line);
    }
    Out += ')';
}

bool NoLines(const TPropValue& V)
{
    return V.Lines.empty();
}

// ---- Class: an object property takes sub-properties, never a value of its own ----

TPropValue ReadObject(const TValueReadArgs& A)
{
    WrongType(A.Type, A.Name, A.Value);
}

// Gives the Class entry a writer that can be called, so the table holds no null pointer that
// callers would have to test for.
void WriteNothing(std::string&, int, const TTypeInfo&, const std::string&, const TPropValue&) { }

} // namespace

std::string DescribeValue(const TValueNode& V)
{
    switch (V.Kind) {
    case TValueKind::Integer:
        return "integer " + Excerpt(V.Text);
    case TValueKind::Float:
        return "number " + Excerpt(V.Text);
    case TValueKind::Identifier:
        return "identifier " + Excerpt(V.Text);
    case TValueKind::String:
        return "string";
    case TValueKind::Set:
        return "set";
    case TValueKind::List:
        return "list";
    case TValueKind::Binary:
        return "binary data";
    case TValueKind::Collection:
        return "collection";
    }
    return {};
}

// Never returns, so readers can end with it and need no return value. A string given to a Float
// property X reads "Wrong value type for property X: number expected but string found".
[[noreturn]] void WrongType(const TTypeInfo& Type, const std::string& Name, const TValueNode& V)
{
    ReadError(V.Pos,
        "Wrong value type for property " + Name + ": " + Expectation(Type) + " expected but "
            + DescribeValue(V) + " found");
}

// The entries are static constants, so the returned reference stays valid for the whole run and
// needs no set-up at start. Each lists reader, writer and emptiness test in that order.
const TValueCodec& CodecOf(TTypeKind Kind)
{
    static constexpr TValueCodec Integer { ReadInteger, WriteInteger, NeverEmpty };
    static constexpr TValueCodec Enumeration { ReadEnumeration, WriteEnumeration, NeverEmpty };
    static constexpr TValueCodec Set { ReadSet, WriteSet, NeverEmpty };
    static constexpr TValueCodec Float { ReadFloat, WriteFloat, ZeroFloat };
    static constexpr TValueCodec String { ReadString, WriteString, EmptyString };
    static constexpr TValueCodec Class { ReadObject, WriteNothing, NeverEmpty };
    static constexpr TValueCodec Method { ReadMethod, WriteName, EmptyString };
    static constexpr TValueCodec Component { ReadComponentName, WriteName, EmptyString };
    static constexpr TValueCodec Binary { ReadBinary, WriteBinary, NoBytes };
    static constexpr TValueCodec StringList { ReadStringList, WriteStringList, NoLines };
    switch (Kind) {
    case TTypeKind::Integer:
        return Integer;
    case TTypeKind::Enumeration:
        return Enumeration;
    case TTypeKind::Set:
        return Set;
    case TTypeKind::Float:
        return Float;
    case TTypeKind::String:
        return String;
    case TTypeKind::Class:
        return Class;
    case TTypeKind::Method:
        return Method;
    case TTypeKind::Component:
        return Component;
    case TTypeKind::Binary:
        return Binary;
    case TTypeKind::StringList:
        return StringList;
    }
    // Reached only for a Kind outside the enumeration. The Class entry refuses every value and
    // writes nothing.
    return Class;
}

} // namespace vcl_internal

} // namespace pendrax
