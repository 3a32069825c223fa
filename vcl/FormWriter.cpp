// Writing a stored form description: the root, its published properties that differ from
// their defaults, and the components it owns, nested by parent. The text reads back into the
// same form, and writing that form again gives the same text.

#include "private/ClassesInternal.h"
#include <pendrax/vcl/Classes.h>

#include <charconv>
#include <cmath>

namespace pendrax {

namespace {

constexpr std::size_t BinaryBytesPerLine = 32; // 64 hex digits

// Decodes one UTF-8 character at S[I], advancing I. A byte that starts no valid sequence
// stands for itself, so that any string can be written.
std::uint32_t NextCodePoint(std::string_view S, std::size_t& I)
{
    const auto Lead = static_cast<unsigned char>(S[I]);
    int Length = 0;
    std::uint32_t Code = 0;
    if (Lead < 0x80) {
        ++I;
        return Lead;
    } else if (Lead >= 0xC2 && Lead <= 0xDF) {
        Length = 2;
        Code = Lead & 0x1Fu;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
        Length = 3;
        Code = Lead & 0x0Fu;
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
        Length = 4;
        Code = Lead & 0x07u;
    }
    if (Length == 0 || I + static_cast<std::size_t>(Length) > S.size()) {
        ++I;
        return Lead;
    }
    for (int K = 1; K < Length; ++K) {
        const auto Next = static_cast<unsigned char>(S[I + static_cast<std::size_t>(K)]);
        if ((Next & 0xC0) != 0x80) {
            ++I;
            return Lead;
        }
        Code = Code << 6 | (Next & 0x3Fu);
    }
    const bool Overlong = (Length == 3 && Code < 0x800) || (Length == 4 && Code < 0x10000);
    if (Overlong || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
        ++I;
        return Lead;
    }
    I += static_cast<std::size_t>(Length);
    return Code;
}

// Printable ASCII inside quotes (a quote doubled), everything else as #code:
// 'Caf'#233' au lait'#13#10.
std::string QuoteString(std::string_view S)
{
    if (S.empty()) return "''";
    std::string Out;
    Out.reserve(S.size() + 2);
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
    if (Quoted) Out += '\'';
    return Out;
}

// The shortest text that reads back as the same double, always with a '.' or an exponent so
// that it reads as a number with a fraction.
std::string FormatFloat(double Value, const std::string& Name)
{
    if (!std::isfinite(Value))
        throw EWriteError(
            Format("Property %s has no storable value (not a finite number)", Name.c_str()));
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    std::string Text(Buffer, Result.ptr);
    if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
    return Text;
}

class TFormWriter {
public:
    explicit TFormWriter(const TComponent& ARoot)
        : Root(ARoot)
    {
    }

    std::string Write()
    {
        WriteObject(Root, 0);
        return std::move(Out);
    }

private:
    void Indent(int Level) { Out.append(static_cast<std::size_t>(Level) * 2, ' '); }

    void WriteObject(const TComponent& Component, int Level)
    {
        Indent(Level);
        Out += "object ";
        if (!Component.Name().empty()) {
            Out += Component.Name();
            Out += ": ";
        }
        Out += Component.ClassName();
        Out += '\n';
        Path.clear();
        WriteProperties(Component, {}, Level + 1);
        for (int I = 0; I < Root.ComponentCount(); ++I) {
            const TComponent* Child = Root.Components(I);
            const TComponent* Parent = Child->GetParentComponent();
            const bool Nested
                = &Component == &Root ? Parent == &Root || Parent == nullptr : Parent == &Component;
            if (Nested && Child != &Root) WriteObject(*Child, Level + 1);
        }
        Indent(Level);
        Out += "end\n";
    }

    void WriteProperties(const TPersistent& Object, const std::string& Prefix, int Level)
    {
        Path.push_back(&Object);
        // A copy: a getter may make a class publish its rows, which rebuilds the merged lists.
        const std::vector<const TPropInfo*> Props = Object.ClassInfo().Properties();
        for (const TPropInfo* P : Props) {
            if (P->Stored && !P->Stored(Object)) continue;
            if (P->Type->Kind == TTypeKind::Class) {
                const TPersistent* Sub = P->GetObject ? P->GetObject(Object) : nullptr;
                // An object that contains itself, directly or not, is written once.
                if (Sub && std::find(Path.begin(), Path.end(), Sub) == Path.end())
                    WriteProperties(*Sub, Prefix + P->Name + ".", Level);
                continue;
            }
            if (!P->Set || !P->Get) continue;
            const TPropValue Value = P->Get(Object);
            if (IsDefault(*P, Value)) continue;
            WriteProperty(*P, Prefix + P->Name, Value, Level);
        }
        Path.pop_back();
    }

    static bool IsOrdinal(TTypeKind Kind)
    {
        return Kind == TTypeKind::Integer || Kind == TTypeKind::Enumeration
            || Kind == TTypeKind::Set;
    }

    // A declared default leaves out the value equal to it; without one, each kind of value
    // has its own rule for what need not be written.
    static bool IsDefault(const TPropInfo& P, const TPropValue& V)
    {
        const TTypeKind Kind = P.Type->Kind;
        if (IsOrdinal(Kind)) return P.Default && V.Ordinal == *P.Default;
        switch (Kind) {
        case TTypeKind::Float:
            return V.Float == 0;
        case TTypeKind::String:
        case TTypeKind::Method:
        case TTypeKind::Component:
            return V.String.empty();
        case TTypeKind::Binary:
            return V.Bytes.empty();
        case TTypeKind::StringList:
            return V.Lines.empty();
        default:
            return false;
        }
    }

    void WriteProperty(const TPropInfo& P, const std::string& Name, const TPropValue& V, int Level)
    {
        const TTypeInfo& Type = *P.Type;
        Indent(Level);
        Out += Name;
        Out += " = ";
        switch (Type.Kind) {
        case TTypeKind::Integer: {
            std::string Ident;
            if (Type.IntToIdent && Type.IntToIdent(V.Ordinal, Ident))
                Out += Ident;
            else
                Out += std::to_string(V.Ordinal);
            break;
        }
        case TTypeKind::Enumeration:
            if (V.Ordinal >= 0 && static_cast<std::size_t>(V.Ordinal) < Type.Names.size())
                Out += Type.Names[static_cast<std::size_t>(V.Ordinal)];
            else
                Out += std::to_string(V.Ordinal);
            break;
        case TTypeKind::Set: {
            Out += '[';
            bool First = true;
            for (std::size_t I = 0; I < Type.Names.size() && I < 64; ++I)
                if (static_cast<std::uint64_t>(V.Ordinal) >> I & 1u) {
                    if (!First) Out += ", ";
                    First = false;
                    Out += Type.Names[I];
                }
            Out += ']';
            break;
        }
        case TTypeKind::Float:
            Out += FormatFloat(V.Float, Name);
            break;
        case TTypeKind::String:
            Out += QuoteString(V.String);
            break;
        case TTypeKind::Method:
        case TTypeKind::Component:
            Out += V.String;
            break;
        case TTypeKind::Binary:
            Out += "{";
            for (std::size_t I = 0; I < V.Bytes.size(); ++I) {
                if (I % BinaryBytesPerLine == 0) {
                    Out += '\n';
                    Indent(Level + 1);
                }
                constexpr char Digits[] = "0123456789ABCDEF";
                Out += Digits[V.Bytes[I] >> 4];
                Out += Digits[V.Bytes[I] & 0x0F];
            }
            Out += '}';
            break;
        case TTypeKind::StringList:
            Out += '(';
            for (const std::string& Line : V.Lines) {
                Out += '\n';
                Indent(Level + 1);
                Out += QuoteString(Line);
            }
            Out += ')';
            break;
        case TTypeKind::Class:
            break;
        }
        Out += '\n';
    }

    const TComponent& Root;
    std::string Out;
    std::vector<const TPersistent*> Path; // objects whose properties are being written
};

} // namespace

std::string WriteComponentRes(const TComponent& Root)
{
    return TFormWriter(Root).Write();
}

} // namespace pendrax
