// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The component model: class information, the registry, assignment, ownership, names and
// notifications, string lists, and property access by name.

#include <pendrax/vcl/Classes.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace pendrax;

namespace {

// Records what happens to components, in order.
std::vector<std::string>& Log()
{
    // Built on first use and shared by every test in the process. Components destroyed in other
    // tests add entries too, so a test that compares the log clears it first.
    static std::vector<std::string> Entries;
    return Entries;
}

// Keeps two records: destruction goes to the shared Log(), which outlives the object and shows the
// order among several objects, while notifications stay in the object and can be read only as long
// as it lives.
class TLoggingComponent : public TComponent {
    PENDRAX_CLASS(TLoggingComponent)
public:
    // The label is separate from the component's name. It is known from construction on and needs
    // no owner or uniqueness, so unnamed components can still be told apart in the log.
    explicit TLoggingComponent(TComponent* AOwner, std::string Label = {})
        : TComponent(AOwner)
        , FLabel(std::move(Label))
    {
    }
    ~TLoggingComponent() override
    {
        // This body runs before the base destructor, so the flag is seen only if somebody set it
        // earlier, as an owner does for its components while it is itself being destroyed. An
        // object destroyed directly logs the suffix.
        Log().push_back("destroy " + FLabel
            + (ComponentState().Contains(csDestroying) ? "" : " (not marked destroying)"));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        // Notices about the component itself are skipped, so the list holds only what it hears of
        // others. The name is read at the moment of the notice: a component inserted by its
        // constructor has none yet and is recorded as "insert " with nothing after the space.
        if (AComponent != this)
            Notifications.push_back(
                (Operation == opInsert ? "insert " : "remove ") + AComponent->Name());
    }

    std::vector<std::string> Notifications;

private:
    std::string FLabel;
};

TClassInfo& TLoggingComponent::StaticClass()
{
    // One object per class, built on the first call. Classes are compared by the address of this
    // object, so it must stay a single static; asking for the parent's information here also makes
    // sure the parent exists first.
    static TClassInfo Info("TLoggingComponent", &TComponent::StaticClass());
    return Info;
}

// ---- Class information ------------------------------------------------------------------------

class TSampleShape : public TPersistent {
    PENDRAX_CLASS(TSampleShape)
public:
    std::int32_t Width() const { return FWidth; }
    void SetWidth(std::int32_t V) { FWidth = V; }
    std::int32_t Height() const { return FHeight; }
    void SetHeight(std::int32_t V) { FHeight = V; }
    std::string Caption() const { return FCaption; }
    void SetCaption(std::string V) { FCaption = std::move(V); }

private:
    // The starting values 1 and 2 match the defaults published for Width and Height below, so a
    // new shape holds its default values.
    std::int32_t FWidth = 1;
    std::int32_t FHeight = 2;
    std::string FCaption;
};

TClassInfo& TSampleShape::StaticClass()
{
    // The information is filled in inside the initializer, so a caller cannot get hold of Info
    // before its properties are published.
    static TClassInfo Info = [] {
        TClassInfo I("TSampleShape", &TPersistent::StaticClass());
        // Each row gives the name, type, getter, setter and default. Caption is deliberately
        // absent here: the class has the accessors, and TSampleSquare publishes them later.
        I.Publish({ Prop<TSampleShape>(
                        "Width", TypeInfoInteger, &TSampleShape::Width, &TSampleShape::SetWidth, 1),
            Prop<TSampleShape>(
                "Height", TypeInfoInteger, &TSampleShape::Height, &TSampleShape::SetHeight, 2) });
        return I;
    }();
    return Info;
}

// Adds no data or behaviour of its own; it differs from TSampleShape only in its class
// information, which is what the property tests compare.
class TSampleSquare : public TSampleShape {
    PENDRAX_CLASS(TSampleSquare)
};

TClassInfo& TSampleSquare::StaticClass()
{
    static TClassInfo Info = [] {
        // The rows use TSampleShape's accessors, since the square inherits them. "WIDTH" is
        // spelled differently from the parent's "Width" so that replacing the row depends on a
        // match that ignores case, and 50 differs from the parent's default of 1.
        TClassInfo I("TSampleSquare", &TSampleShape::StaticClass());
        // Caption is new; Width is republished with a default of its own.
        I.Publish({ Prop<TSampleShape>("Caption", TypeInfoString, &TSampleShape::Caption,
                        &TSampleShape::SetCaption),
            Prop<TSampleShape>(
                "WIDTH", TypeInfoInteger, &TSampleShape::Width, &TSampleShape::SetWidth, 50) });
        return I;
    }();
    return Info;
}

// Returns the names in the order and spelling in which the class lists them, inherited rows
// included, so one comparison checks position, replacement and case together.
std::vector<std::string> PropertyNames(const TClassInfo& Class)
{
    std::vector<std::string> Names;
    for (const TPropInfo* P : Class.Properties())
        Names.push_back(P->Name);
    return Names;
}

TEST(ClassInfo, PropertiesListAncestorsFirstAndRepublishedRowsInPlace)
{
    EXPECT_EQ(PropertyNames(TSampleShape::StaticClass()),
        (std::vector<std::string> { "Width", "Height" }));
    // The square starts from Width, Height. Its WIDTH takes over the first place with the new
    // spelling, and Caption, which has no inherited row, goes to the end: three rows, not four.
    EXPECT_EQ(PropertyNames(TSampleSquare::StaticClass()),
        (std::vector<std::string> { "WIDTH", "Height", "Caption" }));
    EXPECT_EQ(TSampleSquare::StaticClass().FindProperty("width")->Default, 50);
    // The parent still answers 1: republishing in a descendant changes what the descendant sees
    // and leaves the ancestor's row alone.
    EXPECT_EQ(TSampleShape::StaticClass().FindProperty("Width")->Default, 1);
}

TEST(ClassInfo, PublishingAgainReplacesTheOwnRowAndRefreshesDescendants)
{
    // Derived points to Base, so Base is declared first and destroyed last.
    TClassInfo Base("TBaseForRepublish", &TPersistent::StaticClass());
    TClassInfo Derived("TDerivedForRepublish", &Base);
    Base.Publish({ Prop<TSampleShape>(
        "Width", TypeInfoInteger, &TSampleShape::Width, &TSampleShape::SetWidth, 1) });
    // Derived's list is read before Base publishes again. If the list were built once and kept,
    // the checks below would still see the single old row.
    ASSERT_EQ(Derived.Properties().size(), 1u);
    Base.Publish({ Prop<TSampleShape>(
                       "Height", TypeInfoInteger, &TSampleShape::Height, &TSampleShape::SetHeight),
        Prop<TSampleShape>(
            "width", TypeInfoInteger, &TSampleShape::Width, &TSampleShape::SetWidth, 7) });
    // The second call names Height before width, yet width comes first: it replaces the existing
    // row where it stands, and only Height is appended.
    EXPECT_EQ(PropertyNames(Derived), (std::vector<std::string> { "width", "Height" }));
    EXPECT_EQ(Derived.FindProperty("WIDTH")->Default, 7);
}

TEST(ClassInfo, LookupsIgnoreCaseAndSearchAncestors)
{
    TClassInfo Base("TBaseForm", &TComponent::StaticClass());
    TClassInfo Derived("TDerivedForm", &Base);
    // The tests look up names only, so the entries can do without a real method or field behind
    // them.
    Base.PublishMethods({ TMethodEntry { "FormCreate", nullptr, "TNotifyEvent" } });
    Base.PublishFields({ TFieldEntry { "Button1", &TComponent::StaticClass(), nullptr } });
    Derived.PublishMethods({ TMethodEntry { "ButtonClick", nullptr, "TNotifyEvent" } });

    ASSERT_NE(Derived.FindMethod("formcreate"), nullptr);
    EXPECT_EQ(Derived.FindMethod("formcreate")->Name, "FormCreate");
    EXPECT_NE(Derived.FindMethod("BUTTONCLICK"), nullptr);
    // The search runs from a class up to its ancestors and not downward: a base does not know what
    // its descendants publish.
    EXPECT_EQ(Base.FindMethod("ButtonClick"), nullptr);
    ASSERT_NE(Derived.FindField("button1"), nullptr);
    EXPECT_EQ(Derived.FindField("Button2"), nullptr);
    // Fields() lists only what the class itself published, whereas FindField above found Button1
    // in the parent.
    EXPECT_TRUE(Derived.Fields().empty());
    // Tag comes from TComponent, two levels up. "Tags" must fail, so a name has to match in full
    // and not just at its start.
    EXPECT_NE(Derived.FindProperty("tag"), nullptr);
    EXPECT_EQ(Derived.FindProperty("Tags"), nullptr);
}

TEST(ClassInfo, PlatformClassesChainToTObject)
{
    // Parents are compared by address, so each row also checks that StaticClass returns the same
    // object wherever it is called.
    struct {
        const TClassInfo& Class;
        const char* Name;
        const TClassInfo* Parent;
    } const Cases[] = {
        { TObject::StaticClass(), "TObject", nullptr },
        { TPersistent::StaticClass(), "TPersistent", &TObject::StaticClass() },
        { TComponent::StaticClass(), "TComponent", &TPersistent::StaticClass() },
        { TStrings::StaticClass(), "TStrings", &TPersistent::StaticClass() },
        { TStringList::StaticClass(), "TStringList", &TStrings::StaticClass() },
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(C.Class.Name(), C.Name);
        EXPECT_EQ(C.Class.Parent(), C.Parent) << C.Name;
        // The first row asks TObject about itself, so a class counts as inheriting from itself.
        EXPECT_TRUE(C.Class.InheritsFrom(TObject::StaticClass())) << C.Name;
    }
    EXPECT_FALSE(TPersistent::StaticClass().InheritsFrom(TComponent::StaticClass()));
    TStringList List;
    // Called on an object, these answer for the class it was created as.
    EXPECT_EQ(List.ClassName(), "TStringList");
    EXPECT_TRUE(List.InheritsFrom(TStrings::StaticClass()));
}

TEST(ClassInfo, ComponentPublishesNameAndTagOnly)
{
    EXPECT_EQ(
        PropertyNames(TComponent::StaticClass()), (std::vector<std::string> { "Name", "Tag" }));
    TComponent C(nullptr);
    const TPropInfo* Name = TComponent::StaticClass().FindProperty("Name");
    // Stored is a callable that may be unset, so it is checked before the next line calls it. For
    // a component without a name it answers false.
    ASSERT_TRUE(Name->Stored);
    EXPECT_FALSE(Name->Stored(C));
    EXPECT_EQ(Name->Type, &TypeInfoString);
    const TPropInfo* Tag = TComponent::StaticClass().FindProperty("Tag");
    EXPECT_EQ(Tag->Type, &TypeInfoInteger);
    EXPECT_EQ(Tag->Default, 0);
    // The getter's value is compared with the published default; if the two drifted apart, the
    // default would no longer describe a fresh component.
    EXPECT_EQ(Tag->Get(C).Ordinal, *Tag->Default) << "a new component's tag is its default";
}

TEST(ClassInfo, StringsPublishTheirLinesAsAStringListStoredWhenNotEmpty)
{
    EXPECT_EQ(PropertyNames(TStringList::StaticClass()), (std::vector<std::string> { "Strings" }));
    const TPropInfo* Strings = TStringList::StaticClass().FindProperty("strings");
    ASSERT_NE(Strings, nullptr);
    EXPECT_EQ(Strings->Type->Kind, TTypeKind::StringList);
    TStringList List;
    EXPECT_FALSE(Strings->Stored(List));
    TPropValue V;
    // A property value carries its content in the member that fits the type: Lines for a string
    // list, Ordinal for the integers in the other tests.
    V.Lines = { "a", "b" };
    Strings->Set(List, V);
    // Stored is asked again on the same list, since it depends on the current lines: false while
    // empty, true after the two were set.
    EXPECT_TRUE(Strings->Stored(List));
    EXPECT_EQ(Strings->Get(List).Lines, (std::vector<std::string> { "a", "b" }));
}

// ---- Type information -------------------------------------------------------------------------

TEST(TypeInfo, CommonTypesDescribeTheirValues)
{
    // The bounds are 64 bits wide, so signed and unsigned types share one pair of fields: Word's
    // 65535 and Integer's -2147483648 both fit. The LL suffix makes the literal 64 bits wide
    // before the minus sign is applied.
    struct {
        const TTypeInfo& Type;
        TTypeKind Kind;
        std::int64_t Min, Max;
    } const Ordinals[] = {
        { TypeInfoInteger, TTypeKind::Integer, -2147483648LL, 2147483647 },
        { TypeInfoSmallInt, TTypeKind::Integer, -32768, 32767 },
        { TypeInfoWord, TTypeKind::Integer, 0, 65535 },
        { TypeInfoByte, TTypeKind::Integer, 0, 255 },
        { TypeInfoBoolean, TTypeKind::Enumeration, 0, 1 },
    };
    for (const auto& C : Ordinals) {
        EXPECT_EQ(C.Type.Kind, C.Kind) << C.Type.Name;
        EXPECT_EQ(C.Type.MinValue, C.Min) << C.Type.Name;
        EXPECT_EQ(C.Type.MaxValue, C.Max) << C.Type.Name;
    }
    // The position of a name is its ordinal value: False is 0 and True is 1, in line with the
    // range checked above.
    EXPECT_EQ(TypeInfoBoolean.Names, (std::vector<std::string_view> { "False", "True" }));
    EXPECT_TRUE(TypeInfoBoolean.IsBoolean());
    // A byte can hold 0 and 1 too, but IsBoolean goes by the type and not by whether such values
    // fit.
    EXPECT_FALSE(TypeInfoByte.IsBoolean());
    EXPECT_EQ(TypeInfoDouble.Kind, TTypeKind::Float);
    EXPECT_EQ(TypeInfoString.Kind, TTypeKind::String);
    EXPECT_EQ(TypeInfoNotifyEvent.Kind, TTypeKind::Method);
    EXPECT_EQ(TypeInfoNotifyEvent.Name, "TNotifyEvent");
    EXPECT_EQ(TypeInfoBinary.Kind, TTypeKind::Binary);
    EXPECT_EQ(TypeInfoStringList.Kind, TTypeKind::StringList);
}

TEST(TypeInfo, ClassTypeInfoIsOnePerClass)
{
    const TTypeInfo& A = ClassTypeInfo(TStringList::StaticClass());
    const TTypeInfo& B = ClassTypeInfo(TStringList::StaticClass());
    const TTypeInfo& C = ClassTypeInfo(TSampleShape::StaticClass());
    // The addresses must agree, so code may hold on to the reference and compare types by pointer.
    // A is still read after the call for another class, so later calls must not disturb it.
    EXPECT_EQ(&A, &B);
    EXPECT_NE(&A, &C);
    EXPECT_EQ(A.Kind, TTypeKind::Class);
    EXPECT_EQ(A.ClassType, &TStringList::StaticClass());
    EXPECT_EQ(A.Name, "TStringList");
    EXPECT_EQ(C.ClassType, &TSampleShape::StaticClass());
}

// ---- Registry ---------------------------------------------------------------------------------

TEST(ClassRegistry, FindsRegisteredClassesByNameInAnyCase)
{
    RegisterClass(TLoggingComponent::StaticClass());
    RegisterClass(TLoggingComponent::StaticClass()); // again: no harm
    EXPECT_EQ(FindClass("TLoggingComponent"), &TLoggingComponent::StaticClass());
    EXPECT_EQ(FindClass("tloggingcomponent"), &TLoggingComponent::StaticClass());
    EXPECT_EQ(&GetClass("TLOGGINGCOMPONENT"), &TLoggingComponent::StaticClass());
    // The two lookups differ in how they fail: FindClass returns null for an unknown name,
    // GetClass raises.
    EXPECT_EQ(FindClass("TNeverRegistered"), nullptr);
    try {
        GetClass("TNeverRegistered");
        ADD_FAILURE() << "no exception";
    } catch (const EClassNotFound& E) {
        EXPECT_EQ(E.Message(), "Class TNeverRegistered not found");
    }
}

TEST(ClassRegistry, RefusesASecondClassOfTheSameName)
{
    // The registry hands out pointers to the class information itself, so anything passed to it
    // has to outlive the test; hence the static.
    static TClassInfo Impostor("TLoggingComponent", &TComponent::StaticClass());
    // Registered here as well, so the test does not depend on the previous one having run.
    // Registering the same object twice is allowed.
    RegisterClass(TLoggingComponent::StaticClass());
    // The clash is between two different objects with one name. The check after it shows that the
    // refused call left the first registration in place.
    EXPECT_THROW(RegisterClass(Impostor), EFilerError);
    EXPECT_EQ(FindClass("TLoggingComponent"), &TLoggingComponent::StaticClass());
}

// ---- Assign -----------------------------------------------------------------------------------

TEST(Persistent, AssignWithoutSupportNamesBothClasses)
{
    TSampleShape Shape;
    TStringList List;
    try {
        // Neither class can copy from the other, so both directions raise. The message names the
        // source first and the target second, which the swapped call below confirms.
        List.Assign(&Shape);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TSampleShape to a TStringList");
    }
    try {
        Shape.Assign(&List);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign a TStringList to a TSampleShape");
    }
    try {
        // A null source raises the same kind of exception, with "nil" where the class name would
        // stand.
        List.Assign(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& E) {
        EXPECT_EQ(E.Message(), "Cannot assign nil to a TStringList");
    }
}

// ---- Ownership --------------------------------------------------------------------------------

TEST(ComponentOwnership, OwnerKeepsComponentsInOrderOfCreation)
{
    // The owner lives on the stack and frees what is created with it as owner, so the tests use
    // plain new without a delete unless they remove a component themselves.
    TComponent Owner(nullptr);
    auto* A = new TComponent(&Owner);
    auto* B = new TComponent(&Owner);
    auto* C = new TComponent(&Owner);
    ASSERT_EQ(Owner.ComponentCount(), 3);
    EXPECT_EQ(Owner.Components(0), A);
    EXPECT_EQ(Owner.Components(1), B);
    EXPECT_EQ(Owner.Components(2), C);
    EXPECT_EQ(B->Owner(), &Owner);
    EXPECT_EQ(C->ComponentIndex(), 2);
    // A component without an owner has no position and reports -1.
    EXPECT_EQ(Owner.ComponentIndex(), -1);
    // With three components the valid indexes are 0 to 2; 3 and -1 are the nearest values outside
    // on either side.
    EXPECT_THROW(Owner.Components(3), EListError);
    EXPECT_THROW(Owner.Components(-1), EListError);
}

TEST(ComponentOwnership, OwnerDestroysItsComponentsLastFirst)
{
    // The log is shared, so entries left by earlier tests must go before the order is compared.
    Log().clear();
    {
        TLoggingComponent Owner(nullptr, "owner");
        new TLoggingComponent(&Owner, "first");
        auto* Second = new TLoggingComponent(&Owner, "second");
        // Owned by Second and not by Owner, so it is destroyed from inside Second's destruction:
        // after Second's own entry, but before the outer owner goes on to "first".
        new TLoggingComponent(Second, "grandchild");
        new TLoggingComponent(&Owner, "third");
    }
    // Owner alone carries the suffix, because nobody marked it before its destructor began. The
    // inner block ends its life here, so the log is complete when it is compared.
    EXPECT_EQ(Log(),
        (std::vector<std::string> { "destroy owner (not marked destroying)", "destroy third",
            "destroy second", "destroy grandchild", "destroy first" }))
        << "the owner's own destructor body runs first; then its components go last-first, "
           "each one marked as destroying";
}

TEST(ComponentOwnership, ComponentDestroyedFirstLeavesItsOwner)
{
    TLoggingComponent Owner(nullptr, "owner");
    auto* A = new TLoggingComponent(&Owner, "a");
    auto* B = new TLoggingComponent(&Owner, "b");
    // The names are set before the deletion, so the records can say who left. "remove B" also
    // requires that the name can still be read while the notice goes out.
    A->SetName("A");
    B->SetName("B");
    auto* C = new TLoggingComponent(&Owner, "c");
    delete B;
    ASSERT_EQ(Owner.ComponentCount(), 2);
    EXPECT_EQ(Owner.Components(0), A);
    // The gap closes: C moves from index 2 to index 1.
    EXPECT_EQ(Owner.Components(1), C);
    EXPECT_EQ(Owner.FindComponent("B"), nullptr);
    EXPECT_EQ(A->Notifications.back(), "remove B") << "siblings hear of the removal";
    EXPECT_EQ(Owner.Notifications.back(), "remove B");
}

TEST(ComponentOwnership, InsertAndRemoveMoveComponentsBetweenOwners)
{
    TLoggingComponent First(nullptr, "first");
    TLoggingComponent Second(nullptr, "second");
    auto* Child = new TLoggingComponent(&First, "child");
    Child->SetName("Child");
    // The constructor inserts the child before SetName can run, so the record has an empty name.
    // Setting the name later adds no further entry.
    EXPECT_EQ(First.Notifications, (std::vector<std::string> { "insert " }))
        << "inserted before it had a name";
    // Inserting a component that has an owner moves it: First loses it and is told of the removal,
    // so the child is not owned twice.
    Second.InsertComponent(Child);
    EXPECT_EQ(First.ComponentCount(), 0);
    EXPECT_EQ(Second.ComponentCount(), 1);
    EXPECT_EQ(Child->Owner(), &Second);
    EXPECT_EQ(First.Notifications.back(), "remove Child");
    EXPECT_EQ(Second.Notifications.back(), "insert Child");
    Second.RemoveComponent(Child);
    EXPECT_EQ(Child->Owner(), nullptr);
    EXPECT_EQ(Second.ComponentCount(), 0);
    // After RemoveComponent nobody owns the child, so the test has to free it.
    delete Child;
}

TEST(ComponentOwnership, InsertRefusesDuplicateNamesAndCycles)
{
    TComponent Owner(nullptr);
    auto* A = new TComponent(&Owner);
    A->SetName("Button1");
    // Stranger has no owner, so it may carry the name already used inside Owner; the conflict
    // arises only on insertion, and there case does not count.
    TComponent Stranger(nullptr);
    Stranger.SetName("BUTTON1");
    EXPECT_THROW(Owner.InsertComponent(&Stranger), EComponentError);
    // A refused insertion leaves the component without an owner, just as it was.
    EXPECT_EQ(Stranger.Owner(), nullptr);
    // A belongs to Owner, so owning it in return would close a circle in which each is to destroy
    // the other. The next line tries the shortest circle, a component owning itself.
    EXPECT_THROW(A->InsertComponent(&Owner), EComponentError);
    EXPECT_THROW(Owner.InsertComponent(&Owner), EComponentError);
    EXPECT_EQ(Owner.Owner(), nullptr);
}

TEST(ComponentOwnership, DestroyComponentsEmptiesTheOwner)
{
    Log().clear();
    TLoggingComponent Owner(nullptr, "owner");
    new TLoggingComponent(&Owner, "x");
    new TLoggingComponent(&Owner, "y");
    // Components go last first, as when the owner is destroyed, but the owner lives on and can be
    // used afterwards. Both entries carry the suffix because the flag comes with the owner's own
    // destruction.
    Owner.DestroyComponents();
    EXPECT_EQ(Owner.ComponentCount(), 0);
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "destroy y (not marked destroying)", "destroy x (not marked destroying)" }))
        << "a living owner's components are not marked as destroying";
}

TEST(ComponentOwnership, ComponentsInsideOneThatListensToNothingStillHearOfItsSiblings)
{
    // Plain holds nothing that listens when it is first passed over; the listener it gains
    // later must still hear of the owner's insertions and removals through it.
    TLoggingComponent Owner(nullptr, "owner");
    auto* Plain = new TComponent(&Owner);
    for (int I = 0; I < 100; ++I)
        new TComponent(&Owner);
    // Deep belongs to Plain, so notices from Owner reach it only by passing through Plain. A
    // hundred insertions have gone by at that point with nothing listening below Plain.
    auto* Deep = new TLoggingComponent(Plain, "deep");
    auto* Late = new TComponent(&Owner);
    Late->SetName("Late");
    new TComponent(&Owner);
    // The last insertion is the unnamed component made just above, not Late, and the notice
    // arrived after Deep was added.
    EXPECT_EQ(Deep->Notifications.back(), "insert ") << "the last insertion, before its name";
    delete Late;
    EXPECT_EQ(Deep->Notifications.back(), "remove Late");
    // A listener among many that do not hears every insertion and removal once.
    auto* Listener = new TLoggingComponent(&Owner, "listener");
    // Drops what the listener has already heard, so the indexes below start at the first of the
    // thousand.
    Listener->Notifications.clear();
    std::vector<TComponent*> Added;
    for (int I = 0; I < 1000; ++I) {
        Added.push_back(new TComponent(&Owner));
        Added.back()->SetName("C" + std::to_string(I));
    }
    for (TComponent* C : Added)
        delete C;
    // A thousand insertions and a thousand removals give 2000 entries. Places 0 to 999 are
    // insertions without names, since the names are set afterwards; the deletions run in order of
    // creation, so C0 is at 1000 and C999 at 1999.
    ASSERT_EQ(Listener->Notifications.size(), 2000u);
    EXPECT_EQ(Listener->Notifications[0], "insert ");
    EXPECT_EQ(Listener->Notifications[1000], "remove C0");
    EXPECT_EQ(Listener->Notifications[1999], "remove C999");
}

TEST(ComponentOwnership, FindComponentFollowsNamesThroughRenamesAndMoves)
{
    TComponent Owner(nullptr);
    TComponent Other(nullptr);
    auto* A = new TComponent(&Owner);
    A->SetName("Alpha");
    EXPECT_EQ(Owner.FindComponent("ALPHA"), A);
    // Lookup ignores case, so the new spelling is equal to the old one; it must neither clash with
    // the component's own entry nor drop it.
    A->SetName("alpha");
    EXPECT_EQ(Owner.FindComponent("Alpha"), A) << "a change of case keeps the name";
    A->SetName("Beta");
    // The old name must be given up on a rename, or it would go on finding A and block others from
    // using it.
    EXPECT_EQ(Owner.FindComponent("alpha"), nullptr);
    EXPECT_EQ(Owner.FindComponent("beta"), A);
    auto* B = new TComponent(&Owner);
    EXPECT_THROW(B->SetName("BETA"), EComponentError);
    // Alpha is free again since A became Beta, so B can take it. B itself had no name after the
    // refusal above.
    B->SetName("Alpha");
    // The name travels with the component: the old owner stops finding Beta and the new one finds
    // it.
    Other.InsertComponent(A);
    EXPECT_EQ(Owner.FindComponent("Beta"), nullptr);
    EXPECT_EQ(Other.FindComponent("Beta"), A);
    A->SetName("");
    EXPECT_EQ(Other.FindComponent("Beta"), nullptr);
    // A is now unnamed and still owned by Other, yet searching for an empty name does not return
    // it.
    EXPECT_EQ(Other.FindComponent(""), nullptr);
    delete B;
    EXPECT_EQ(Owner.FindComponent("Alpha"), nullptr);
}

// ---- Names ------------------------------------------------------------------------------------

TEST(ComponentNames, NamesBeyondTheLimitAreRefusedAndCutInTheMessage)
{
    TComponent C(nullptr);
    // A name of exactly the limit is accepted; it also serves below to show that the refused one
    // changed nothing.
    C.SetName(std::string(MaxIdentifierLength, 'N'));
    try {
        C.SetName(std::string(1 << 20, 'M'));
        ADD_FAILURE() << "accepted a name of a megabyte";
    } catch (const EComponentError& E) {
        // The shift gives 1 << 20 = 1048576, the count in the message. Only the first
        // MaxQuotedLength characters are quoted, so a huge name does not produce an equally huge
        // message.
        EXPECT_EQ(E.Message(),
            "Component name too long: " + std::string(MaxQuotedLength, 'M')
                + "... (1048576 characters, at most 255)");
    }
    EXPECT_EQ(C.Name(), std::string(MaxIdentifierLength, 'N'));
}

TEST(ComponentNames, InvalidNamesAreRefused)
{
    TComponent C(nullptr);
    // Letters of any script make names, as the platform's designers write them; other
    // characters (a space, a dash, a symbol, a byte that is no UTF-8) do not.
    for (const char* Bad :
        { "1Button", "my button", "Button-1", "Bouton\xE2\x82\xAC", "Bouton\xE9", ".", "a.b" }) {
        try {
            C.SetName(Bad);
            ADD_FAILURE() << "accepted '" << Bad << "'";
        } catch (const EComponentError& E) {
            EXPECT_EQ(E.Message(), std::string("'") + Bad + "' is not a valid component name");
        }
        // No valid name has been set yet, so after each refusal the name must still be empty.
        EXPECT_EQ(C.Name(), "");
    }
    // In the longest entry the digit 1 stands in a literal of its own, because a hexadecimal
    // escape takes in every hex digit that follows it. The last entry is empty: clearing a name is
    // allowed.
    for (const char* Good : { "Button1", "_x", "A", "x_1_y", "Bouton\xC3\xA9",
             "\xD0\x9A\xD0\xBD\xD0\xBE\xD0\xBF\xD0\xBA\xD0\xB0"
             "1",
             "" }) {
        C.SetName(Good);
        EXPECT_EQ(C.Name(), Good);
    }
}

TEST(ComponentNames, NamesAreUniqueAmongAnOwnersComponentsRegardlessOfCase)
{
    TComponent Owner(nullptr);
    auto* A = new TComponent(&Owner);
    auto* B = new TComponent(&Owner);
    A->SetName("Label1");
    try {
        B->SetName("LABEL1");
        ADD_FAILURE() << "duplicate accepted";
    } catch (const EComponentError& E) {
        // The message repeats the name as it was asked for, not in the spelling of the component
        // that already has it.
        EXPECT_EQ(E.Message(), "A component named LABEL1 already exists");
    }
    EXPECT_EQ(B->Name(), "");
    A->SetName("label1"); // only the case changes: still its own name
    EXPECT_EQ(A->Name(), "label1");
    EXPECT_EQ(Owner.FindComponent("LaBeL1"), A);
    EXPECT_EQ(Owner.FindComponent(""), nullptr);
    B->SetName("Label2");
    EXPECT_EQ(Owner.FindComponent("label2"), B);
    // Components of different owners may share a name.
    TComponent Other(nullptr);
    Other.SetName("Label1");
    EXPECT_EQ(Other.Name(), "Label1");
}

// ---- State ------------------------------------------------------------------------------------

TEST(ComponentState, DesigningReachesOwnedComponents)
{
    TComponent Owner(nullptr);
    auto* Child = new TComponent(&Owner);
    auto* Grandchild = new TComponent(Child);
    // With one argument the flag goes down through the whole tree, here two levels deep.
    Owner.SetDesigning(true);
    EXPECT_TRUE(Child->ComponentState().Contains(csDesigning));
    EXPECT_TRUE(Grandchild->ComponentState().Contains(csDesigning));
    auto* Late = new TComponent(&Owner);
    EXPECT_TRUE(Late->ComponentState().Contains(csDesigning)) << "inherits the owner's designing";
    // The second argument keeps the change to the component itself, so Owner loses the flag while
    // Child keeps it.
    Owner.SetDesigning(false, false);
    EXPECT_FALSE(Owner.ComponentState().Contains(csDesigning));
    EXPECT_TRUE(Child->ComponentState().Contains(csDesigning));
}

TEST(ComponentState, LoadingFlagsAreSetAndClearedByLoaded)
{
    TComponent C(nullptr);
    EXPECT_TRUE(C.ComponentState().Empty());
    C.BeginLoading();
    // BeginLoading sets both flags together, and the comparison is exact, so no third flag may
    // appear. Loaded and EndLoading are then each shown to clear both.
    EXPECT_EQ(C.ComponentState(), (TComponentState { csLoading, csReading }));
    C.Loaded();
    EXPECT_TRUE(C.ComponentState().Empty());
    C.BeginLoading();
    C.EndLoading();
    EXPECT_TRUE(C.ComponentState().Empty());
}

// ---- String lists -----------------------------------------------------------------------------

TEST(StringList, EditsAndIndexChecks)
{
    TStringList L;
    EXPECT_EQ(L.Add("b"), 0);
    EXPECT_EQ(L.Add("d"), 1);
    L.Insert(0, "a");
    // The index counts the list as it is at that moment: after the first insertion it is a, b, d,
    // so c at index 2 goes in front of d.
    L.Insert(2, "c");
    EXPECT_EQ(L.ToVector(), (std::vector<std::string> { "a", "b", "c", "d" }));
    L.Put(3, "D");
    L.Delete(1);
    EXPECT_EQ(L.ToVector(), (std::vector<std::string> { "a", "c", "D" }));
    EXPECT_EQ(L[2], "D");
    // Three lines are left, so valid indexes run from 0 to 2, and 3 is the first one past the end.
    for (int Bad : { -1, 3 }) {
        EXPECT_THROW(L.Get(Bad), EListError) << Bad;
        EXPECT_THROW(L.Put(Bad, "x"), EListError) << Bad;
        EXPECT_THROW(L.Delete(Bad), EListError) << Bad;
    }
    // Insert is tried with 4, beyond even the place just after the last line, which is index 3.
    EXPECT_THROW(L.Insert(4, "x"), EListError);
    L.Clear();
    EXPECT_EQ(L.Count(), 0);
}

TEST(StringList, SetTextSplitsOnEveryKindOfLineBreak)
{
    // A break ends a line and does not merely separate two: "one\n" is one line and "a\n\n" is
    // two. In "a\r\r\nb" the first \r is a break of its own and the \r\n after it counts as one,
    // giving a, an empty line and b.
    struct {
        const char* Text;
        std::vector<std::string> Lines;
    } const Cases[] = {
        { "", {} },
        { "one", { "one" } },
        { "one\n", { "one" } },
        { "one\r\ntwo\r\n", { "one", "two" } },
        { "one\rtwo\nthree", { "one", "two", "three" } },
        { "a\n\nb", { "a", "", "b" } },
        { "a\n\n", { "a", "" } },
        { "\n", { "" } },
        { "a\r\r\nb", { "a", "", "b" } },
    };
    for (const auto& C : Cases) {
        TStringList L;
        // The old line must disappear: SetText replaces the content, even when the new text is
        // empty.
        L.Add("old");
        L.SetText(C.Text);
        EXPECT_EQ(L.ToVector(), C.Lines) << C.Text;
    }
    TStringList L;
    L.SetText("x\r\ny");
    // Text() puts a \n after each line, the last one included, so text read with \r\n or without a
    // final break does not come back byte for byte.
    EXPECT_EQ(L.Text(), "x\ny\n");
    L.Clear();
    EXPECT_EQ(L.Text(), "");
}

TEST(StringList, OnChangeFiresOncePerUpdateBracket)
{
    TStringList L;
    int Changes = 0;
    L.OnChange = TNotifyEvent([&](TObject* Sender) {
        EXPECT_EQ(Sender, &L);
        ++Changes;
    });
    L.Add("a");
    EXPECT_EQ(Changes, 1);
    L.BeginUpdate();
    L.Add("b");
    L.BeginUpdate();
    L.Delete(0);
    // Brackets nest: this closes only the inner one, so the addition and the deletion stay
    // unreported until the outer EndUpdate, which then reports both as one change.
    L.EndUpdate();
    EXPECT_EQ(Changes, 1) << "still inside the outer bracket";
    L.EndUpdate();
    EXPECT_EQ(Changes, 2);
    L.BeginUpdate();
    L.EndUpdate();
    // The event depends on an actual edit, not on the bracket: an empty pair stays silent.
    EXPECT_EQ(Changes, 2) << "nothing changed inside the bracket";
    L.SetText("x\ny\nz");
    EXPECT_EQ(Changes, 3) << "SetText is one change";
    L.Clear();
    L.Clear();
    EXPECT_EQ(Changes, 4) << "clearing an empty list changes nothing";
}

TEST(StringList, AssignCopiesLines)
{
    TStringList A, B;
    A.SetText("1\n2");
    B.Add("old");
    B.Assign(&A);
    EXPECT_EQ(B.ToVector(), (std::vector<std::string> { "1", "2" }));
    // Assigning a list to itself must not clear it before copying, or both lines would be lost.
    B.Assign(&B);
    EXPECT_EQ(B.Count(), 2);
}

// Owns a file for the length of a test. The process id keeps test programs running side by side
// apart, but two objects alive in one process would share a path, so a test holds one at a time.
class TempFile {
public:
    explicit TempFile(const std::string& Content)
    {
        Path = (std::filesystem::temp_directory_path()
            / ("classes_test_" + std::to_string(::getpid()) + ".txt"))
                   .string();
        // The stream is a temporary, closed at the end of the statement, so the content is on file
        // before the path is used. Binary mode writes the \r\n pairs as they are given.
        std::ofstream(Path, std::ios::binary) << Content;
    }
    ~TempFile() { std::remove(Path.c_str()); }
    std::string Path;
};

TEST(StringList, LoadFromFileReadsLinesWithoutTheByteOrderMark)
{
    // The literal is split after the mark because C, a and f are hex digits and would be read as
    // part of the last escape. The two \r\n in a row must give an empty line, and "last" counts
    // although no break follows it.
    TempFile File("\xEF\xBB\xBF"
                  "Caf\xC3\xA9\r\nsecond\r\n\r\nlast");
    TStringList L;
    L.LoadFromFile(File.Path);
    EXPECT_EQ(L.ToVector(), (std::vector<std::string> { "Caf\xC3\xA9", "second", "", "last" }));
}

TEST(StringList, LoadFromFileRaisesForAMissingFile)
{
    const std::string Missing = "/nonexistent-dir/readme-missing.txt";
    // The second name is a directory: it exists, but must raise the same message as a file that
    // does not.
    for (const std::string& Name : { Missing, std::filesystem::temp_directory_path().string() }) {
        TStringList L;
        L.Add("kept");
        try {
            L.LoadFromFile(Name);
            ADD_FAILURE() << "no exception for " << Name;
        } catch (const EFOpenError& E) {
            EXPECT_EQ(E.Message(), "Cannot open file " + Name);
        }
        // The list already had a line, so this shows that a failed load neither clears it nor adds
        // to it.
        EXPECT_EQ(L.Count(), 1) << "the list is left as it was";
    }
}

TEST(StringList, LoadFromFileRefusesWhatIsNoRegularFileWithoutWaiting)
{
    // A pipe with no writer would block the read for ever; a device may never end.
    const std::string Fifo = (std::filesystem::temp_directory_path()
        / ("classes_test_fifo_" + std::to_string(::getpid())))
                                 .string();
    // Asserted, since without the pipe the first name would fail as a missing file and the message
    // would not match.
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // Both names exist and could be opened, so the refusal has to come from the kind of file. The
    // message says so, unlike the plain one for a missing file.
    for (const std::string& Name : { Fifo, std::string("/dev/zero") }) {
        TStringList L;
        L.Add("kept");
        try {
            L.LoadFromFile(Name);
            ADD_FAILURE() << "no exception for " << Name;
        } catch (const EFOpenError& E) {
            EXPECT_EQ(E.Message(), "Cannot open file " + Name + ": not a regular file");
        }
        EXPECT_EQ(L.Count(), 1) << "the list is left as it was";
    }
    std::remove(Fifo.c_str());
}

TEST(StringList, LoadFromFileRefusesAFileBeyondTheLimit)
{
    TempFile File("");
    // Sparse: the size is there, the disk blocks are not.
    std::filesystem::resize_file(File.Path, MaxTextFileSize + 1);
    TStringList L;
    // The file is a single byte over the limit, so this tests the boundary itself. The message
    // gives both the actual size and the limit.
    try {
        L.LoadFromFile(File.Path);
        ADD_FAILURE() << "no exception";
    } catch (const EFOpenError& E) {
        EXPECT_EQ(E.Message(),
            Format("File %s is too large: %llu bytes, at most %llu", File.Path.c_str(),
                static_cast<unsigned long long>(MaxTextFileSize + 1),
                static_cast<unsigned long long>(MaxTextFileSize)));
    }
    EXPECT_EQ(L.Count(), 0);
    // Shrinking the same file brings it under the limit. Bytes added by resizing read as zeros, so
    // the five that remain must come back as one line of five zero characters: a zero neither ends
    // nor splits a line.
    std::filesystem::resize_file(File.Path, 5);
    L.LoadFromFile(File.Path);
    EXPECT_EQ(L.ToVector(), std::vector<std::string>({ std::string(5, '\0') }));
}

// ---- Property access by name ------------------------------------------------------------------

class TSampleHolder : public TComponent {
    PENDRAX_CLASS(TSampleHolder)
public:
    using TComponent::TComponent;
    TSampleShape* Shape() const { return FShape.get(); }
    TSampleShape* Missing() const { return nullptr; }
    std::int32_t Fixed() const { return 99; }

private:
    // The holder owns the shape, so the pointer from Shape() is valid only while the holder lives.
    std::unique_ptr<TSampleShape> FShape = std::make_unique<TSampleShape>();
};

TClassInfo& TSampleHolder::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TSampleHolder", &TComponent::StaticClass());
        // Built by hand because the property has a getter only. Leaving Set empty is what makes
        // Fixed read-only.
        TPropInfo Fixed;
        Fixed.Name = "Fixed";
        Fixed.Type = &TypeInfoInteger;
        Fixed.Get = [](const TPersistent& O) {
            TPropValue V;
            // The getter receives a TPersistent and casts it without a check, so it may only be
            // called with a TSampleHolder.
            V.Ordinal = static_cast<const TSampleHolder&>(O).Fixed();
            return V;
        };
        I.Publish({ ObjectProp<TSampleHolder>(
                        "Shape", TSampleShape::StaticClass(), &TSampleHolder::Shape),
            ObjectProp<TSampleHolder>(
                "Missing", TSampleShape::StaticClass(), &TSampleHolder::Missing),
            std::move(Fixed) });
        return I;
    }();
    return Info;
}

TEST(PropertyAccess, DottedPathsWalkIntoObjectProperties)
{
    TSampleHolder H(nullptr);
    SetOrdProp(H, "Tag", 5);
    EXPECT_EQ(H.Tag(), 5);
    EXPECT_EQ(GetPropValue(H, "tag").Ordinal, 5);
    // Each part is looked up on the object the part before it led to: Shape on H, then Width on
    // the shape. The write therefore reaches the shape itself, which the direct call below
    // confirms.
    SetOrdProp(H, "Shape.Width", 30);
    EXPECT_EQ(H.Shape()->Width(), 30);
    // Case is ignored in each part of the path, not only in the last.
    EXPECT_EQ(GetPropValue(H, "SHAPE.width").Ordinal, 30);
    EXPECT_EQ(GetPropValue(H, "Fixed").Ordinal, 99);
}

TEST(PropertyAccess, UnknownPathsAndReadOnlyPropertiesRaise)
{
    TSampleHolder H(nullptr);
    // Each path fails for its own reason: an unknown name, an unknown name on the inner object, a
    // step into an integer, a step into a null object, an empty last part and an empty path. The
    // message quotes the whole path, not the part that failed.
    for (const char* Bad : { "Nope", "Shape.Nope", "Tag.Width", "Missing.Width", "Shape.", "" }) {
        try {
            GetPropValue(H, Bad);
            ADD_FAILURE() << "found " << Bad;
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), std::string("Property ") + Bad + " not found");
        }
        // Writing resolves the path in the same way, so it must refuse the same names.
        EXPECT_THROW(SetOrdProp(H, Bad, 1), EConvertError) << Bad;
    }
    try {
        SetOrdProp(H, "Fixed", 1);
        ADD_FAILURE() << "wrote a read-only property";
    } catch (const EConvertError& E) {
        // The exception class is the same as for an unknown path, so only the message tells a
        // caller that the property exists but cannot be written.
        EXPECT_EQ(E.Message(), "Property Fixed is read-only");
    }
}

} // namespace
