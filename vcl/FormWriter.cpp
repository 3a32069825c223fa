// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Writing a stored form description: the root, its published properties that differ from
// their defaults, and the components it owns, nested by parent. The text reads back into the
// same form, and writing that form again gives the same text.

#include "private/ClassesInternal.h"
#include "private/ValueCodecs.h"
#include <pendrax/vcl/Classes.h>

namespace pendrax {

using namespace vcl_internal;

namespace {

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
        const TComponent::TDesignInfo& Design = Component.DesignInfo();
        if (Design.CreationIndex) Out += " [" + std::to_string(*Design.CreationIndex) + "]";
        Out += '\n';
        Path.clear();
        WriteProperties(Component, {}, Level + 1);
        WriteDesignPosition(Component, Level + 1);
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
            TPropValue Value = P->Get(Object);
            if (IsDefault(*P, Value)) continue;
            if (P->Type->Kind == TTypeKind::Component) Value.String = ReferenceName(Value);
            WriteProperty(*P, Prefix + P->Name, Value, Level);
        }
        Path.pop_back();
    }

    // A component that is not a control keeps the place a designer shows it at, after its
    // properties, as designers write it.
    void WriteDesignPosition(const TComponent& Component, int Level)
    {
        if (&Component == &Root || Component.HasParent()) return;
        const TComponent::TDesignInfo& Design = Component.DesignInfo();
        for (const auto& [Name, Value] :
            { std::pair { "Left", Design.Left }, { "Top", Design.Top } })
            if (Value) {
                Indent(Level);
                Out += Name;
                Out += " = " + std::to_string(*Value) + "\n";
            }
    }

    // A component of another form or module is named with its owner: Form2.Memo1.
    std::string ReferenceName(const TPropValue& V) const
    {
        const TComponent* C = V.Component;
        if (!C || C == &Root || C->Owner() == &Root || !C->Owner() || C->Owner()->Name().empty())
            return V.String;
        return C->Owner()->Name() + "." + C->Name();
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
        if (IsOrdinal(P.Type->Kind)) return P.Default && V.Ordinal == *P.Default;
        return CodecOf(P.Type->Kind).IsEmpty(V);
    }

    void WriteProperty(const TPropInfo& P, const std::string& Name, const TPropValue& V, int Level)
    {
        Indent(Level);
        Out += Name;
        Out += " = ";
        CodecOf(P.Type->Kind).Write(Out, Level, *P.Type, Name, V);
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
