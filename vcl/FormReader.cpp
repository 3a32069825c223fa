// Reading a stored form description: the parsed tree (FormParser.cpp) becomes components
// owned by the root, with their properties, fields and handlers bound by name. A failure
// anywhere destroys everything this read created.

#include "private/ClassesInternal.h"
#include "private/FormParser.h"
#include "private/PictureBudget.h"
#include <pendrax/vcl/Classes.h>

#include <charconv>
#include <limits>

namespace pendrax {

using namespace vcl_internal;

namespace {

std::function<void(std::string_view)>& FaultInjector()
{
    static std::function<void(std::string_view)> Injector;
    return Injector;
}

void InjectFault(const char* Step, std::string_view Subject, std::string_view Detail = {})
{
    if (!FaultInjector()) return;
    std::string What = Step + Str(Subject);
    if (!Detail.empty()) What += Detail;
    FaultInjector()(What);
}

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

std::string MessageOf(const std::exception& E)
{
    if (const auto* Ex = dynamic_cast<const Exception*>(&E)) return Ex->Message();
    return E.what();
}

std::string DescribeValue(const TValueNode& V)
{
    switch (V.Kind) {
    case TValueKind::Integer:
        return "integer " + Excerpt(V.Text);
    case TValueKind::Float:
        return "number " + Excerpt(V.Text);
    case TValueKind::Identifier:
        return "identifier " + Str(V.Text);
    case TValueKind::String:
        return "string";
    case TValueKind::Set:
        return "set";
    case TValueKind::List:
        return "list";
    case TValueKind::Binary:
        return "binary data";
    }
    return {};
}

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
    if (Type.Kind == TTypeKind::Enumeration)
        return { 0, std::max<std::int64_t>(255, Type.MaxValue) };
    if (Type.MinValue == 0 && Type.MaxValue == 0) return { Int32Min, Int32Max };
    return { Type.MinValue, Type.MaxValue };
}

class TFormBuilder {
public:
    TFormBuilder(TComponent& ARoot, const TReadOptions& AOptions)
        : Options(AOptions)
        , Root(ARoot)
        , RootClass(ARoot.ClassInfo())
        , InitialCount(ARoot.ComponentCount())
    {
    }

    void Build(TObjectNode& Node)
    {
        if (!Options.AnyRootClass && !SameText(Node.ClassName, Root.ClassName()))
            ReadError(Node.ClassPos,
                "Class " + Str(Node.ClassName)
                    + " of the outer object does not match the root's class " + Root.ClassName());
        const vcl_internal::TPictureBudgetScope PictureBudget;
        Root.BeginLoading();
        try {
            RootTextName = Str(Node.Name);
            if (!Node.Name.empty())
                Guard(Node.NamePos, [&] { Root.SetName(UniqueRootName(RootTextName)); });
            ReadBody(Node, Root);
            ResolveReferences();
            Guard(Node.Pos, [&] { Root.Loaded(); });
            for (std::size_t I = 0; I < Created.size(); ++I)
                Guard(CreatedAt[I], [&] { Created[I]->Loaded(); });
        } catch (...) {
            Undo();
            throw;
        }
    }

private:
    // Runs Action and gives any exception it raises the position of the text it came from.
    template <class F> void Guard(TTextPos Pos, F&& Action)
    {
        try {
            Action();
        } catch (const std::exception& E) {
            ReadError(Pos, MessageOf(E));
        }
    }

    // A second form read from the same description while the first still lives gets the
    // name with a number appended (Form1_1), as the platform names it, rather than failing.
    std::string UniqueRootName(const std::string& Name) const
    {
        const TComponent* Owner = Root.Owner();
        if (!Owner || !IsValidIdent(Name)) return Name;
        std::string Result = Name;
        for (int I = 1;; ++I) {
            const TComponent* Other = Owner->FindComponent(Result);
            if (!Other || Other == &Root) return Result;
            Result = Name + "_" + std::to_string(I);
        }
    }

    void ReadBody(TObjectNode& Node, TComponent& Instance)
    {
        for (TPropertyNode& Prop : Node.Properties)
            ReadProperty(Prop, Instance);
        for (TObjectNode& Child : Node.Children)
            ReadChild(Child, Instance);
    }

    const TClassInfo* FindComponentClass(std::string_view Name) const
    {
        // A form's fields make their classes known to it, as the platform's forms do, so a
        // form can be read without registering every class it uses.
        for (const TClassInfo* C = &RootClass; C; C = C->Parent())
            for (const TFieldEntry& F : C->Fields())
                if (F.ClassType && SameText(F.ClassType->Name(), Name)) return F.ClassType;
        return FindClass(Name);
    }

    void ReadChild(TObjectNode& Node, TComponent& Enclosing)
    {
        const TClassInfo* Class = FindComponentClass(Node.ClassName);
        if (!Class) ReadError(Node.ClassPos, "Class " + Str(Node.ClassName) + " not found");
        if (!Class->Factory())
            ReadError(Node.ClassPos, "Class " + Str(Node.ClassName) + " cannot be created");
        TComponent* Instance = nullptr;
        Guard(Node.ClassPos, [&] {
            InjectFault("create ", Node.Name, ": " + Str(Node.ClassName));
            Instance = Class->Factory()(&Root);
        });
        if (!Instance)
            ReadError(Node.ClassPos, "Class " + Str(Node.ClassName) + " cannot be created");
        Created.push_back(Instance);
        CreatedAt.push_back(Node.Pos);
        Instance->BeginLoading();

        Guard(Node.NamePos, [&] { Instance->SetName(Str(Node.Name)); });
        if (!Node.Name.empty())
            if (const TFieldEntry* Field = RootClass.FindField(Node.Name)) {
                if (Field->ClassType && !Instance->InheritsFrom(*Field->ClassType))
                    ReadError(Node.ClassPos,
                        "Field " + Field->Name + " is a " + Str(Field->ClassType->Name()) + "; a "
                            + Instance->ClassName() + " cannot be bound to it");
                Guard(Node.NamePos, [&] { Field->Assign(Root, Instance); });
                BoundFields.push_back(Field);
            }
        if (Instance->HasParent())
            Guard(Node.Pos, [&] { Instance->SetParentComponent(&Enclosing); });
        ReadBody(Node, *Instance);
    }

    void ReadProperty(TPropertyNode& Prop, TPersistent& Instance)
    {
        TPersistent* Target = &Instance;
        const TPropInfo* Info = nullptr;
        std::string Walked;
        for (std::size_t I = 0; I < Prop.Path.size(); ++I) {
            const TNamePart& Part = Prop.Path[I];
            if (I > 0) {
                // Every name before the last must be an object property: walk into its object.
                if (Info->Type->Kind != TTypeKind::Class || !Info->GetObject)
                    ReadError(Part.Pos,
                        "Property " + Prop.FullName + " does not exist: " + Walked
                            + " has no sub-properties");
                TPersistent* Object = nullptr;
                Guard(Prop.Path[I - 1].Pos, [&] { Object = Info->GetObject(*Target); });
                if (!Object) ReadError(Prop.Path[I - 1].Pos, "Property " + Walked + " is nil");
                Target = Object;
                Walked += '.';
            }
            Walked += Part.Name;
            Info = Target->ClassInfo().FindProperty(Part.Name);
            if (!Info) ReadError(Part.Pos, "Property " + Walked + " does not exist");
        }
        const TNamePart& Last = Prop.Path.back();
        if (Info->Type->Kind == TTypeKind::Class)
            ReadError(Prop.Value.Pos,
                "Wrong value type for property " + Prop.FullName
                    + ": an object property takes sub-properties (" + Prop.FullName
                    + ".Name = value), not a " + DescribeValue(Prop.Value));
        if (!Info->Set) ReadError(Last.Pos, "Property " + Prop.FullName + " is read-only");
        if (Info->Type->Kind == TTypeKind::Component) {
            if (Prop.Value.Kind != TValueKind::Identifier)
                WrongType(*Info->Type, Prop.FullName, Prop.Value);
            References.push_back(
                { Target, Info, Prop.FullName, Str(Prop.Value.Text), Prop.Value.Pos });
            return;
        }
        const TPropValue Value = Convert(*Info, Prop.FullName, Prop.Value);
        Guard(Prop.Value.Pos, [&] {
            InjectFault("write ", Prop.FullName);
            Info->Set(*Target, Value);
        });
    }

    [[noreturn]] static void WrongType(
        const TTypeInfo& Type, const std::string& Name, const TValueNode& V)
    {
        ReadError(V.Pos,
            "Wrong value type for property " + Name + ": " + Expectation(Type) + " expected but "
                + DescribeValue(V) + " found");
    }

    [[noreturn]] static void OutOfRange(
        const std::string& Name, const TValueNode& V, std::int64_t Min, std::int64_t Max)
    {
        ReadError(V.Pos,
            "Value " + Excerpt(V.Text) + " out of range for property " + Name + " ("
                + std::to_string(Min) + ".." + std::to_string(Max) + ")");
    }

    static std::int64_t IntegerValue(
        const TTypeInfo& Type, const std::string& Name, const TValueNode& V)
    {
        const auto [Min, Max] = OrdinalRange(Type);
        std::uint64_t Magnitude = V.Magnitude;
        // Eight hex digits spell the bits of a 32-bit value, as colours are often written
        // ($FF00000F); for a 32-bit property they wrap into its signed range.
        if (V.Hex && !V.Overflow && V.HexDigits <= 8 && Min == Int32Min && Max == Int32Max
            && Magnitude > static_cast<std::uint64_t>(Int32Max))
            return V.Negative ? -static_cast<std::int64_t>(static_cast<std::int32_t>(Magnitude))
                              : static_cast<std::int64_t>(static_cast<std::int32_t>(Magnitude));
        constexpr auto Limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (V.Overflow || Magnitude > Limit + (V.Negative ? 1 : 0)) OutOfRange(Name, V, Min, Max);
        const std::int64_t Value = V.Negative
            ? (Magnitude == Limit + 1 ? std::numeric_limits<std::int64_t>::min()
                                      : -static_cast<std::int64_t>(Magnitude))
            : static_cast<std::int64_t>(Magnitude);
        if (Value < Min || Value > Max) OutOfRange(Name, V, Min, Max);
        return Value;
    }

    static double FloatValue(const std::string& Name, const TValueNode& V)
    {
        std::string_view Text = V.Text;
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

    TPropValue Convert(const TPropInfo& Info, const std::string& Name, TValueNode& V) const
    {
        const TTypeInfo& Type = *Info.Type;
        TPropValue Result;
        switch (Type.Kind) {
        case TTypeKind::Integer:
            if (V.Kind == TValueKind::Integer) {
                Result.Ordinal = IntegerValue(Type, Name, V);
                return Result;
            }
            if (V.Kind == TValueKind::Identifier && Type.IdentToInt) {
                if (!Type.IdentToInt(V.Text, Result.Ordinal))
                    ReadError(V.Pos,
                        "Invalid property value for " + Name + ": " + Str(V.Text) + " is not a "
                            + Str(Type.Name) + " identifier");
                return Result;
            }
            WrongType(Type, Name, V);
        case TTypeKind::Enumeration:
            if (V.Kind == TValueKind::Identifier) {
                for (std::size_t I = 0; I < Type.Names.size(); ++I)
                    if (SameText(Type.Names[I], V.Text)) {
                        Result.Ordinal = static_cast<std::int64_t>(I);
                        return Result;
                    }
                ReadError(V.Pos,
                    "Invalid property value for " + Name + ": " + Str(V.Text)
                        + " is not a member of " + Str(Type.Name));
            }
            if (V.Kind == TValueKind::Integer) {
                Result.Ordinal = IntegerValue(Type, Name, V);
                return Result;
            }
            WrongType(Type, Name, V);
        case TTypeKind::Set:
            if (V.Kind != TValueKind::Set) WrongType(Type, Name, V);
            for (const TValueNode& Element : V.Items) {
                const auto It = std::find_if(Type.Names.begin(), Type.Names.end(),
                    [&](std::string_view N) { return SameText(N, Element.Text); });
                if (It == Type.Names.end() || It - Type.Names.begin() >= 64)
                    ReadError(Element.Pos,
                        "Invalid set element " + Str(Element.Text) + " for property " + Name + " ("
                            + Str(Type.Name) + ")");
                Result.Ordinal
                    |= static_cast<std::int64_t>(std::uint64_t(1) << (It - Type.Names.begin()));
            }
            return Result;
        case TTypeKind::Float:
            if (V.Kind != TValueKind::Integer && V.Kind != TValueKind::Float)
                WrongType(Type, Name, V);
            Result.Float = FloatValue(Name, V);
            return Result;
        case TTypeKind::String:
            if (V.Kind != TValueKind::String) WrongType(Type, Name, V);
            Result.String = std::move(V.String);
            return Result;
        case TTypeKind::Method:
            if (V.Kind != TValueKind::Identifier) WrongType(Type, Name, V);
            if (SameText(V.Text, "nil")) return Result;
            return Handler(Type, Name, V);
        case TTypeKind::Binary:
            if (V.Kind != TValueKind::Binary) WrongType(Type, Name, V);
            Result.Bytes = std::move(V.Bytes);
            return Result;
        case TTypeKind::StringList:
            if (V.Kind != TValueKind::List) WrongType(Type, Name, V);
            for (TValueNode& Item : V.Items) {
                if (Item.Kind != TValueKind::String)
                    ReadError(Item.Pos,
                        "Wrong value type in list of property " + Name + ": string expected but "
                            + DescribeValue(Item) + " found");
                Result.Lines.push_back(std::move(Item.String));
            }
            return Result;
        case TTypeKind::Class:
        case TTypeKind::Component:
            break;
        }
        WrongType(Type, Name, V);
    }

    // Component references name components that may come later in the text; they are set
    // once every component exists, in the order they were read.
    void ResolveReferences()
    {
        for (const TReference& Ref : References) {
            TPropValue Value;
            if (!SameText(Ref.Target, "nil")) {
                // The root answers to the name in the text even when it had to take a
                // numbered one.
                const bool IsRoot = SameText(Ref.Target, Root.Name())
                    || (!RootTextName.empty() && SameText(Ref.Target, RootTextName));
                Value.Component = IsRoot ? &Root : Root.FindComponent(Ref.Target);
                if (!Value.Component)
                    ReadError(Ref.Pos,
                        "Component " + Ref.Target + " named by property " + Ref.Name
                            + " not found");
                Value.String = Value.Component->Name();
            }
            Guard(Ref.Pos, [&] {
                InjectFault("write ", Ref.Name);
                Ref.Info->Set(*Ref.Instance, Value);
            });
        }
    }

    TPropValue Handler(const TTypeInfo& Type, const std::string& Name, const TValueNode& V) const
    {
        const TMethodEntry* Method = RootClass.FindMethod(V.Text);
        if (!Method && Options.OnUnboundHandler) {
            Options.OnUnboundHandler(V.Pos.Line, V.Pos.Column, Name, Str(V.Text));
            return {};
        }
        if (!Method)
            ReadError(V.Pos, "Event handler " + Str(V.Text) + " not found in " + Root.ClassName());
        if (Method->Signature != Type.Name)
            ReadError(V.Pos,
                "Event handler " + Method->Name + " has the wrong signature for " + Name + " ("
                    + Str(Type.Name) + " expected, " + Str(Method->Signature) + " found)");
        TPropValue Result;
        Result.String = Method->Name;
        Result.Method.Name = Method->Name;
        try {
            Result.Method.Code = Method->Make(Root);
        } catch (const std::exception& E) {
            ReadError(V.Pos, MessageOf(E));
        }
        return Result;
    }

    // Takes back everything this read did to the root: fields no longer refer to the
    // components, which are destroyed last first, as an owner destroys them. Every component
    // that joined the root during the read stands after the ones it had before; one that
    // already went with another (a control destroys its children) is no longer there.
    void Undo() noexcept
    {
        for (const TFieldEntry* Field : BoundFields) {
            try {
                Field->Assign(Root, nullptr);
            } catch (...) {
            }
        }
        while (Root.ComponentCount() > InitialCount)
            delete Root.Components(Root.ComponentCount() - 1);
        Root.EndLoading();
    }

    const TReadOptions& Options;
    TComponent& Root;
    const TClassInfo& RootClass;
    const int InitialCount;
    std::vector<TComponent*> Created; // reading order
    std::vector<TTextPos> CreatedAt;
    std::vector<const TFieldEntry*> BoundFields;
    struct TReference {
        TPersistent* Instance;
        const TPropInfo* Info;
        std::string Name;
        std::string Target;
        TTextPos Pos;
    };
    std::vector<TReference> References;
    std::string RootTextName; // the outer object's name as written
};

} // namespace

void vcl_internal::SetReadFaultInjector(std::function<void(std::string_view What)> Injector)
{
    FaultInjector() = std::move(Injector);
}

void ReadComponentRes(std::string_view Text, TComponent& Root)
{
    ReadComponentRes(Text, Root, TReadOptions());
}

void ReadComponentRes(std::string_view Text, TComponent& Root, const TReadOptions& Options)
{
    TObjectNode Tree = ParseFormDescription(Text);
    TFormBuilder(Root, Options).Build(Tree);
}

TComponent* ReadComponent(std::string_view Text, TComponent* AOwner)
{
    TObjectNode Tree = ParseFormDescription(Text);
    const TClassInfo* Class = FindClass(Tree.ClassName);
    if (!Class) ReadError(Tree.ClassPos, "Class " + Str(Tree.ClassName) + " not found");
    if (!Class->Factory())
        ReadError(Tree.ClassPos, "Class " + Str(Tree.ClassName) + " cannot be created");
    std::unique_ptr<TComponent> Instance;
    try {
        Instance.reset(Class->Factory()(AOwner));
    } catch (const std::exception& E) {
        ReadError(Tree.ClassPos, MessageOf(E));
    }
    if (!Instance) ReadError(Tree.ClassPos, "Class " + Str(Tree.ClassName) + " cannot be created");
    TFormBuilder(*Instance, TReadOptions()).Build(Tree);
    return Instance.release();
}

} // namespace pendrax
