// Reading a stored form description: the parsed tree (FormParser.cpp) becomes components
// owned by the root, with their properties, fields and handlers bound by name. A failure
// anywhere destroys everything this read created.

#include "private/ClassesInternal.h"
#include "private/FormParser.h"
#include "private/ReadBudget.h"
#include "private/ValueCodecs.h"
#include <pendrax/vcl/Classes.h>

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

std::string MessageOf(const std::exception& E)
{
    if (const auto* Ex = dynamic_cast<const Exception*>(&E)) return Ex->Message();
    return E.what();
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
        const vcl_internal::TReadBudgetScope Budget;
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
            // What the form will hold and cost, once it is whole (scaled and aligned).
            Guard(Node.Pos, [&] { ChargeHoldings(Root); });
            for (std::size_t I = 0; I < Created.size(); ++I)
                Guard(CreatedAt[I], [&] { ChargeHoldings(*Created[I]); });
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
        const std::function<TPropValue()> BindHandler
            = [&] { return Handler(*Info->Type, Prop.FullName, Prop.Value); };
        TPropValue Value = CodecOf(Info->Type->Kind)
                               .Read({ *Info->Type, Prop.FullName, Prop.Value, BindHandler });
        if (Info->Type->Kind == TTypeKind::Component) {
            References.push_back(
                { Target, Info, Prop.FullName, std::move(Value.String), Prop.Value.Pos });
            return;
        }
        Guard(Prop.Value.Pos, [&] {
            InjectFault("write ", Prop.FullName);
            Info->Set(*Target, Value);
        });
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
