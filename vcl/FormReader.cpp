// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Reading a stored form description: the parsed tree (FormParser.cpp) becomes components
// owned by the root, with their properties, fields and handlers bound by name. A failure
// anywhere destroys everything this read created.

#include "private/ClassesInternal.h"
#include "private/FontDatabaseLoad.h"
#include "private/FormParser.h"
#include "private/ReadBudget.h"
#include "private/ValueCodecs.h"
#include <pendrax/vcl/Classes.h>

#include <limits>
#include <set>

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

// A fault whose message already names the object it belongs to.
class EObjectFault : public EReadError {
public:
    using EReadError::EReadError;
};

// A property the object's class does not have: a fault, or under stand-ins a note.
class EUnknownProperty : public EObjectFault {
public:
    EUnknownProperty(TTextPos Pos, const std::string& What, std::string AKey)
        : EObjectFault(Pos.Line, Pos.Column, What)
        , Key(std::move(AKey))
    {
    }
    std::string Key; // class and property, to list each once
};

// The design position of a component that is not a control: a 16-bit value, as designers
// store it.
const TTypeInfo DesignPositionType { .Name = "SmallInt",
    .Kind = TTypeKind::Integer,
    .MinValue = std::numeric_limits<std::int16_t>::min(),
    .MaxValue = std::numeric_limits<std::int16_t>::max() };

bool ByPosition(const EReadError& A, const EReadError& B)
{
    return A.Line() != B.Line() ? A.Line() < B.Line() : A.Column() < B.Column();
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

    // Builds the form of Node. SyntaxFault, when given, is the fault that ended the text
    // early (every-fault reading only): what was read before it is built and checked, and the
    // read then fails.
    void Build(TObjectNode& Node, const EReadError* SyntaxFault = nullptr)
    {
        if (!Options.AnyRootClass && !SameText(Node.ClassName, Root.ClassName())
            && !Node.ClassName.empty())
            Fault(EReadError(Node.ClassPos.Line, Node.ClassPos.Column,
                "Class " + Excerpt(Node.ClassName)
                    + " of the outer object does not match the root's class " + Root.ClassName()));
        const vcl_internal::TReadBudgetScope Budget;
        Root.BeginLoading();
        try {
            RootTextName = Str(Node.Name);
            RootPath = Excerpt(Node.Name.empty() ? Node.ClassName : Node.Name);
            if (!Node.Name.empty())
                Attempt(RootPath, [&] {
                    Guard(Node.NamePos, [&] { Root.SetName(UniqueRootName(RootTextName)); });
                });
            KeepCreationIndex(Node, Root);
            ReadBody(Node, Root, RootPath, Root.ClassName());
            if (SyntaxFault) {
                // Components after the fault were never read: references to them and the
                // checks of a finished form would report faults that are not there.
                Fault(*SyntaxFault);
            } else {
                ResolveReferences();
                if (Faults.empty()) FinishLoading(Node);
                if (Faults.empty()) ChargeHoldings(Node);
            }
            if (!Faults.empty() || Unreported > 0) ReportFaults();
        } catch (...) {
            Undo();
            throw;
        }
    }

private:
    bool EveryFault() const { return static_cast<bool>(Options.OnFault); }
    bool StandIns() const { return static_cast<bool>(Options.CreateStandIn); }

    // A fault fails the read at once, or is kept for the report of every fault.
    void Fault(const EReadError& E)
    {
        if (!EveryFault()) throw E;
        if (Faults.size() < Options.MaxFaults)
            Faults.push_back(E);
        else
            ++Unreported;
    }

    void Note(const std::string& Key, const EReadError& E)
    {
        if (Options.OnSkipped && Noted.insert(LowerCase(Key)).second) Options.OnSkipped(E);
    }

    // Hands every kept fault over in the order of the text, then fails with the first.
    void ReportFaults()
    {
        std::stable_sort(Faults.begin(), Faults.end(), ByPosition);
        for (const EReadError& E : Faults)
            Options.OnFault(E);
        const EReadError Rest(Format("%zu more faults", Unreported));
        if (Unreported > 0) Options.OnFault(Rest);
        throw Faults.empty() ? Rest : Faults.front();
    }

    // Runs Action, a step of the object at Path; a fault it raises names the object.
    template <class F> void Attempt(const std::string& Path, F&& Action)
    {
        try {
            Action();
        } catch (const EUnknownProperty& E) {
            if (StandIns())
                Note(E.Key, E);
            else
                Fault(E);
        } catch (const EObjectFault& E) {
            Fault(E);
        } catch (const EReadError& E) {
            Fault(EReadError(E.Line(), E.Column(), Path + ": " + E.What()));
        }
    }

    // Runs Action and gives any exception it raises the position of the text it came from.
    template <class F> void Guard(TTextPos Pos, F&& Action)
    {
        try {
            Action();
        } catch (const EReadError& E) {
            if (E.Line() > 0) throw;
            ReadError(Pos, E.What());
        } catch (const std::exception& E) {
            ReadError(Pos, MessageOf(E));
        }
    }

    void FinishLoading(const TObjectNode& Node)
    {
        Attempt(RootPath, [&] { Guard(Node.Pos, [&] { Root.Loaded(); }); });
        for (std::size_t I = 0; I < Created.size(); ++I)
            Attempt(
                PathOf(*Created[I]), [&] { Guard(CreatedAt[I], [&] { Created[I]->Loaded(); }); });
    }

    // What the form will hold and cost, once it is whole (scaled and aligned). The first
    // control that takes the form past its budget is the fault: the ones after it would only
    // repeat it.
    void ChargeHoldings(const TObjectNode& Node)
    {
        Attempt(RootPath, [&] {
            Guard(Node.Pos, [&] { vcl_internal::ChargeHoldings(Root); });
            for (std::size_t I = 0; I < Created.size(); ++I)
                Guard(CreatedAt[I], [&] { vcl_internal::ChargeHoldings(*Created[I]); });
        });
    }

    std::string PathOf(const TComponent& Component) const
    {
        // Appended piece by piece: GCC 12 warns (-Wrestrict, wrongly) on a literal added to a
        // temporary string.
        std::string Path = RootPath + ".";
        if (Component.Name().empty())
            Path.append("(").append(Component.ClassName()).append(")");
        else
            Path.append(Component.Name());
        return Path;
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

    static void KeepCreationIndex(const TObjectNode& Node, TComponent& Instance)
    {
        if (!Node.CreationIndex) return;
        TComponent::TDesignInfo Info = Instance.DesignInfo();
        Info.CreationIndex = Node.CreationIndex;
        Instance.SetDesignInfo(Info);
    }

    // ShownClass is the class the text names, which a stand-in does not have.
    void ReadBody(TObjectNode& Node, TComponent& Instance, const std::string& Path,
        const std::string& ShownClass)
    {
        for (TPropertyNode& Prop : Node.Properties)
            Attempt(Path, [&] { ReadProperty(Prop, Instance, Path, ShownClass); });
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

    // Whether an object of an unknown class is drawn: it has a size or children. Left and
    // Top alone are the design position of a component that is not a control.
    static bool LooksVisual(const TObjectNode& Node)
    {
        if (!Node.Children.empty()) return true;
        return std::any_of(Node.Properties.begin(), Node.Properties.end(), [](const auto& P) {
            return P.Path.size() == 1
                && (SameText(P.Path[0].Name, "Width") || SameText(P.Path[0].Name, "Height"));
        });
    }

    // The component of an object, made, named, bound and placed; nullptr when the object is
    // left out (a stand-in preview of a class without bounds, or an unknown class already
    // reported).
    TComponent* MakeChild(TObjectNode& Node, TComponent& Enclosing, const std::string& Path)
    {
        const TClassInfo* Class = FindComponentClass(Node.ClassName);
        const std::string ClassName = Str(Node.ClassName);
        if (!Class && StandIns()) {
            const EReadError Skipped(Node.ClassPos.Line, Node.ClassPos.Column,
                Path + ": Class " + Excerpt(ClassName)
                    + " not found: " + (LooksVisual(Node) ? "drawn as a stand-in" : "left out"));
            Note("class " + ClassName, Skipped);
            if (!LooksVisual(Node)) return nullptr;
        }
        TComponent* Instance = nullptr;
        if (!Class && StandIns()) {
            Guard(Node.ClassPos, [&] { Instance = Options.CreateStandIn(&Root, ClassName); });
        } else {
            if (!Class) {
                // Every object of the class is refused the same way: once is enough.
                if (!ReportedClasses.insert(LowerCase(ClassName)).second) return nullptr;
                ReadError(Node.ClassPos, "Class " + Excerpt(ClassName) + " not found");
            }
            if (!Class->Factory())
                ReadError(Node.ClassPos, "Class " + Excerpt(ClassName) + " cannot be created");
            Guard(Node.ClassPos, [&] {
                InjectFault("create ", Node.Name, ": " + ClassName);
                Instance = Class->Factory()(&Root);
            });
        }
        if (!Instance)
            ReadError(Node.ClassPos, "Class " + Excerpt(ClassName) + " cannot be created");
        Created.push_back(Instance);
        CreatedAt.push_back(Node.Pos);
        const std::size_t FieldsBefore = BoundFields.size();
        try {
            Instance->BeginLoading();
            Guard(Node.NamePos, [&] { Instance->SetName(Str(Node.Name)); });
            BindField(Node, *Instance);
            if (Instance->HasParent())
                Guard(Node.Pos, [&] { Instance->SetParentComponent(&Enclosing); });
            KeepCreationIndex(Node, *Instance);
        } catch (...) {
            // Only the every-fault reading goes on after this; it must not keep the half-made
            // component.
            while (BoundFields.size() > FieldsBefore) {
                UnbindField(*BoundFields.back());
                BoundFields.pop_back();
            }
            Created.pop_back();
            CreatedAt.pop_back();
            delete Instance;
            throw;
        }
        return Instance;
    }

    void BindField(const TObjectNode& Node, TComponent& Instance)
    {
        if (Node.Name.empty()) return;
        const TFieldEntry* Field = RootClass.FindField(Node.Name);
        if (!Field) return;
        if (Field->ClassType && !Instance.InheritsFrom(*Field->ClassType))
            ReadError(Node.ClassPos,
                "Field " + Field->Name + " is a " + Str(Field->ClassType->Name()) + "; a "
                    + Instance.ClassName() + " cannot be bound to it");
        Guard(Node.NamePos, [&] { Field->Assign(Root, &Instance); });
        BoundFields.push_back(Field);
    }

    void UnbindField(const TFieldEntry& Field) noexcept
    {
        try {
            Field.Assign(Root, nullptr);
        } catch (...) {
        }
    }

    void ReadChild(TObjectNode& Node, TComponent& Enclosing)
    {
        // An object cut short by a fault of the syntax before its class was read.
        if (Node.ClassName.empty()) return;
        const std::string Path = RootPath + "."
            + (Node.Name.empty() ? "(" + Excerpt(Node.ClassName) + ")" : Excerpt(Node.Name));
        TComponent* Instance = nullptr;
        Attempt(Path, [&] { Instance = MakeChild(Node, Enclosing, Path); });
        // An object that could not be made is left out with its children, which would have
        // no parent to be read into.
        if (Instance) ReadBody(Node, *Instance, Path, Str(Node.ClassName));
    }

    // Left and Top of a component that is not a control: its design position.
    bool ReadDesignPosition(TPropertyNode& Prop, TComponent& Instance, const std::string& Name)
    {
        const bool Left = SameText(Name, "Left");
        if (Prop.Path.size() != 1 || (!Left && !SameText(Name, "Top")) || &Instance == &Root
            || Instance.HasParent())
            return false;
        const std::function<TPropValue()> NoHandler = [] { return TPropValue(); };
        const TPropValue Value
            = CodecOf(TTypeKind::Integer)
                  .Read({ DesignPositionType, Prop.FullName, Prop.Value, NoHandler });
        TComponent::TDesignInfo Info = Instance.DesignInfo();
        (Left ? Info.Left : Info.Top) = static_cast<std::int16_t>(Value.Ordinal);
        Instance.SetDesignInfo(Info);
        return true;
    }

    void ReadProperty(TPropertyNode& Prop, TComponent& Instance, const std::string& ObjectPath,
        const std::string& ShownClass)
    {
        // Names of any length stand in messages cut short (Font.Name.Name...).
        const std::string Name = ExcerptPath(Prop.FullName);
        TPersistent* Target = &Instance;
        const TPropInfo* Info = nullptr;
        std::string Walked;
        std::string TargetPath = ObjectPath;
        for (std::size_t I = 0; I < Prop.Path.size(); ++I) {
            const TNamePart& Part = Prop.Path[I];
            if (I > 0) {
                // Every name before the last must be an object property: walk into its object.
                if (Info->Type->Kind != TTypeKind::Class || !Info->GetObject)
                    ReadError(Part.Pos,
                        "Property " + Name + " does not exist: " + ExcerptPath(Walked)
                            + " has no sub-properties");
                TPersistent* Object = nullptr;
                Guard(Prop.Path[I - 1].Pos, [&] { Object = Info->GetObject(*Target); });
                if (!Object)
                    ReadError(Prop.Path[I - 1].Pos, "Property " + ExcerptPath(Walked) + " is nil");
                Target = Object;
                TargetPath.append(".").append(Prop.Path[I - 1].Name);
                Walked += '.';
            }
            Walked += Part.Name;
            Info = Target->ClassInfo().FindProperty(Part.Name);
            if (!Info) {
                if (I == 0 && ReadDesignPosition(Prop, Instance, Str(Part.Name))) return;
                const std::string Class = I == 0 ? ShownClass : Target->ClassName();
                throw EUnknownProperty(Part.Pos,
                    ExcerptPath(TargetPath) + ": " + Class + " has no property "
                        + Excerpt(Part.Name),
                    Class + "." + Str(Part.Name));
            }
        }
        const TNamePart& Last = Prop.Path.back();
        if (Info->Type->Kind == TTypeKind::Class)
            ReadError(Prop.Value.Pos,
                "Wrong value type for property " + Name
                    + ": an object property takes sub-properties (" + Name
                    + ".Name = value), not a " + DescribeValue(Prop.Value));
        if (!Info->Set) ReadError(Last.Pos, "Property " + Name + " is read-only");
        const std::function<TPropValue()> BindHandler
            = [&] { return Handler(*Info->Type, Name, Prop.Value); };
        TPropValue Value
            = CodecOf(Info->Type->Kind).Read({ *Info->Type, Name, Prop.Value, BindHandler });
        if (Info->Type->Kind == TTypeKind::Component) {
            References.push_back(
                { Target, Info, Name, std::move(Value.String), Prop.Value.Pos, ObjectPath });
            return;
        }
        Guard(Prop.Value.Pos, [&] {
            InjectFault("write ", Prop.FullName);
            Info->Set(*Target, Value);
        });
    }

    // The component a reference names: one of this form (or the form itself), or, written
    // Form2.Memo1, one of another form or module that the root's owner holds.
    TComponent* FindReferenced(std::string_view Target) const
    {
        const auto IsRootName = [&](std::string_view N) {
            // The root answers to the name in the text even when it had to take a numbered one.
            return SameText(N, Root.Name()) || (!RootTextName.empty() && SameText(N, RootTextName));
        };
        const std::size_t Dot = Target.find('.');
        if (Dot == std::string_view::npos)
            return IsRootName(Target) ? &Root : Root.FindComponent(Target);
        const auto Trim = [](std::string_view S) {
            while (!S.empty() && IsBlankChar(S.front()))
                S.remove_prefix(1);
            while (!S.empty() && IsBlankChar(S.back()))
                S.remove_suffix(1);
            return S;
        };
        const std::string_view FormName = Trim(Target.substr(0, Dot));
        const std::string_view Name = Trim(Target.substr(Dot + 1));
        const TComponent* Form = IsRootName(FormName) ? &Root
            : Root.Owner()                            ? Root.Owner()->FindComponent(FormName)
                                                      : nullptr;
        return Form ? Form->FindComponent(Name) : nullptr;
    }

    static bool IsBlankChar(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

    // Component references name components that may come later in the text, or in another
    // form; they are set once every component exists, in the order they were read.
    void ResolveReferences()
    {
        for (const TReference& Ref : References)
            Attempt(Ref.ObjectPath, [&] {
                TPropValue Value;
                if (!SameText(Ref.Target, "nil")) {
                    Value.Component = FindReferenced(Ref.Target);
                    if (!Value.Component)
                        ReadError(Ref.Pos,
                            "Component " + Excerpt(Ref.Target) + " named by property " + Ref.Name
                                + " not found");
                    Value.String = Value.Component->Name();
                }
                Guard(Ref.Pos, [&] {
                    InjectFault("write ", Ref.Name);
                    Ref.Info->Set(*Ref.Instance, Value);
                });
            });
    }

    TPropValue Handler(const TTypeInfo& Type, const std::string& Name, const TValueNode& V) const
    {
        const TMethodEntry* Method = RootClass.FindMethod(V.Text);
        if (!Method && Options.OnUnboundHandler) {
            Options.OnUnboundHandler(V.Pos.Line, V.Pos.Column, Name, Excerpt(V.Text));
            return {};
        }
        if (!Method)
            ReadError(
                V.Pos, "Event handler " + Excerpt(V.Text) + " not found in " + Root.ClassName());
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
        for (const TFieldEntry* Field : BoundFields)
            UnbindField(*Field);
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
        std::string ObjectPath;
    };
    std::vector<TReference> References;
    std::string RootTextName; // the outer object's name as written
    std::string RootPath; // how messages name the root
    std::vector<EReadError> Faults;
    std::size_t Unreported = 0;
    std::set<std::string> ReportedClasses; // unknown classes, in lower case
    std::set<std::string> Noted; // what OnSkipped heard of, in lower case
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
    // The fonts that the controls read will measure their texts with load meanwhile.
    const vcl_backend::TFontDatabaseLoad Fonts;
    const TCodePage CodePage(Options.CodePage);
    TObjectNode Tree;
    if (!Options.OnFault) {
        ParseFormDescription(Text, Tree, CodePage);
        TFormBuilder(Root, Options).Build(Tree);
        return;
    }
    std::optional<EReadError> SyntaxFault;
    try {
        ParseFormDescription(Text, Tree, CodePage);
    } catch (const EReadError& E) {
        SyntaxFault = E;
    }
    TFormBuilder(Root, Options).Build(Tree, SyntaxFault ? &*SyntaxFault : nullptr);
}

bool CodePageExists(const std::string& Name)
{
    try {
        const TCodePage CodePage(Name);
        return true;
    } catch (const EReadError&) {
        return false;
    }
}

TComponent* ReadComponent(std::string_view Text, TComponent* AOwner)
{
    TObjectNode Tree = ParseFormDescription(Text);
    const TClassInfo* Class = FindClass(Tree.ClassName);
    if (!Class) ReadError(Tree.ClassPos, "Class " + Excerpt(Tree.ClassName) + " not found");
    if (!Class->Factory())
        ReadError(Tree.ClassPos, "Class " + Excerpt(Tree.ClassName) + " cannot be created");
    std::unique_ptr<TComponent> Instance;
    try {
        Instance.reset(Class->Factory()(AOwner));
    } catch (const std::exception& E) {
        ReadError(Tree.ClassPos, MessageOf(E));
    }
    if (!Instance)
        ReadError(Tree.ClassPos, "Class " + Excerpt(Tree.ClassName) + " cannot be created");
    TFormBuilder(*Instance, TReadOptions()).Build(Tree);
    return Instance.release();
}

} // namespace pendrax
