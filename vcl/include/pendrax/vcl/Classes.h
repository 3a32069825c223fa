// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// The component model: objects with class information, persistent objects with published
/// properties, components with owners, string lists, and the reading and writing of stored
/// form descriptions.

#include <pendrax/vcl/Export.h>

#include "Limits.h"
#include "SysUtils.h"

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pendrax {

class TObject;
class TPersistent;
class TComponent;
class TClassInfo;

// ---- Sets -------------------------------------------------------------------------------------

/// A set over a small enumeration (at most 64 members), as the platform's `set of`.
template <class E> class TSet {
public:
    /// The empty set.
    constexpr TSet() = default;
    /// The set of Items.
    constexpr TSet(std::initializer_list<E> Items)
    {
        for (E Item : Items)
            FBits |= Bit(Item);
    }
    /// The set whose bit i holds member i; Bits gives them back.
    ///@{
    static constexpr TSet FromBits(std::uint64_t Bits)
    {
        TSet S;
        S.FBits = Bits;
        return S;
    }
    constexpr std::uint64_t Bits() const { return FBits; }
    ///@}
    /// Whether Item is a member.
    constexpr bool Contains(E Item) const { return (FBits & Bit(Item)) != 0; }
    /// Whether the set has no member.
    constexpr bool Empty() const { return FBits == 0; }
    /// Adds or removes Item, and returns the set.
    ///@{
    constexpr TSet& Include(E Item)
    {
        FBits |= Bit(Item);
        return *this;
    }
    constexpr TSet& Exclude(E Item)
    {
        FBits &= ~Bit(Item);
        return *this;
    }
    ///@}
    /// Union, difference and intersection.
    ///@{
    constexpr TSet operator+(TSet Other) const { return FromBits(FBits | Other.FBits); }
    constexpr TSet operator-(TSet Other) const { return FromBits(FBits & ~Other.FBits); }
    constexpr TSet operator*(TSet Other) const { return FromBits(FBits & Other.FBits); }
    ///@}
    /// Sets are equal when they have the same members.
    constexpr bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint64_t Bit(E Item) { return std::uint64_t(1) << unsigned(Item); }
    std::uint64_t FBits = 0;
};

// ---- Events -----------------------------------------------------------------------------------

/// A method reference: a callable plus, when it was bound from a stored form, the handler's
/// name, so that the form can be written back. An empty event is "nil".
template <class... Args> class TEvent {
public:
    /// The callable an event holds.
    using Function = std::function<void(Args...)>;
    /// The nil event.
    ///@{
    TEvent() = default;
    TEvent(std::nullptr_t) { }
    ///@}
    /// An event that calls Code; Name is the handler's name in a stored form, if any.
    TEvent(Function Code, std::string Name = {})
        : FCode(std::move(Code))
        , FName(std::move(Name))
    {
    }
    /// An event that calls Method on Object.
    template <class C>
    TEvent(C* Object, void (C::*Method)(Args...), std::string Name = {})
        : FCode([Object, Method](Args... A) { (Object->*Method)(A...); })
        , FName(std::move(Name))
    {
    }
    /// Whether the event is not nil.
    ///@{
    explicit operator bool() const { return static_cast<bool>(FCode); }
    bool Assigned() const { return static_cast<bool>(FCode); }
    ///@}
    /// Calls the handler; a nil event does nothing.
    void operator()(Args... A) const
    {
        if (FCode) FCode(A...);
    }
    /// The handler's name in a stored form ('' when bound in code).
    const std::string& Name() const { return FName; }
    /// The callable.
    const Function& Code() const { return FCode; }

private:
    Function FCode;
    std::string FName;
};

/// The plain event: only the Sender.
using TNotifyEvent = TEvent<TObject*>;

// ---- Class information and published properties ----------------------------------------------

/// The kinds of published property, which decide how a value is stored.
enum class TTypeKind : std::uint8_t {
    Integer, ///< 32-bit or narrower integers, colours, cursors, charsets (with identifiers)
    Enumeration, ///< including Boolean
    Set,
    Float,
    String,
    Class, ///< an object property: its published properties are stored as sub-properties
    Method, ///< an event, stored as the name of a handler of the form
    Binary, ///< a block of bytes, stored as {hex} (picture data)
    StringList, ///< a list of strings, stored as ( 'a' 'b' ) (string lists' lines)
    Component, ///< a reference to another component of the form, stored by its name
};

/// Describes the values a property takes, for reading, writing and error messages.
struct PENDRAX_VCL_EXPORT TTypeInfo {
    /// The type's name, as error messages give it.
    std::string_view Name;
    /// How values of the type are stored.
    TTypeKind Kind;
    /// Integer and Enumeration ranges. An Integer type that leaves both at 0 takes the full
    /// 32-bit range. An Enumeration's members are its Names; an ordinal beyond them (up to 255)
    /// is written and read as a number.
    ///@{
    std::int64_t MinValue = 0;
    std::int64_t MaxValue = 0;
    ///@}
    std::vector<std::string_view> Names {}; ///< Enumeration members by ordinal; Set: element names
    /// Integer types with symbolic values (clBtnFace, DEFAULT_CHARSET, crDrag).
    ///@{
    bool (*IdentToInt)(std::string_view Ident, std::int64_t& Value) = nullptr;
    bool (*IntToIdent)(std::int64_t Value, std::string& Ident) = nullptr;
    ///@}
    const TClassInfo* ClassType = nullptr; ///< Class kind

    /// Whether this is the Boolean enumeration (stored as True and False).
    bool IsBoolean() const { return Kind == TTypeKind::Enumeration && Name == "Boolean"; }
};

/// The type information of an enumeration from 0 to Last: its members' names in declaration
/// order. The range comes from the names, and the compiler checks that there is one for each.
template <auto Last, std::size_t N>
TTypeInfo EnumTypeInfo(std::string_view Name, const std::string_view (&Names)[N])
{
    static_assert(N == static_cast<std::size_t>(Last) + 1, "one name for each member");
    return { .Name = Name,
        .Kind = TTypeKind::Enumeration,
        .MinValue = 0,
        .MaxValue = static_cast<std::int64_t>(N) - 1,
        .Names = { std::begin(Names), std::end(Names) } };
}

/// Common types.
///@{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoInteger; ///< 32-bit signed
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoSmallInt; ///< 16-bit signed
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoWord; ///< 16-bit unsigned
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoByte; ///< 8-bit unsigned
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBoolean;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDouble;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoString;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoNotifyEvent;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoBinary;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoStringList;
///@}

/// A bound handler as the reader hands it to an event property: its name, and a std::function
/// of the event's exact signature inside the std::any.
struct PENDRAX_VCL_EXPORT TMethodValue {
    /// The handler's name.
    std::string Name;
    /// The std::function, or empty for nil.
    std::any Code;
};

/// A property's value in transit between an object and the reader or writer.
struct PENDRAX_VCL_EXPORT TPropValue {
    std::int64_t Ordinal = 0; ///< Integer, Enumeration (ordinal), Set (bits)
    /// Float.
    double Float = 0;
    std::string String {}; ///< String, Method (handler name, '' = nil)
    std::vector<std::uint8_t> Bytes {}; ///< Binary
    std::vector<std::string> Lines {}; ///< StringList
    TMethodValue Method {}; ///< Method, when written by the reader
    TComponent* Component = nullptr; ///< Component (String holds its name when read)
};

/// One published property: name, type, how to read and write it, its declared default and
/// when it is stored.
struct PENDRAX_VCL_EXPORT TPropInfo {
    /// The name in stored forms.
    std::string Name;
    /// The values it takes.
    const TTypeInfo* Type = nullptr;
    /// Reads the value from an object.
    std::function<TPropValue(const TPersistent&)> Get;
    std::function<void(TPersistent&, const TPropValue&)> Set; ///< empty for read-only
    /// Class kind: the object the property returns (sub-properties are set on it).
    std::function<TPersistent*(const TPersistent&)> GetObject;
    std::optional<std::int64_t> Default; ///< declared default (ordinal kinds only)
    std::function<bool(const TPersistent&)> Stored; ///< extra stored rule; empty = always
};

/// Creates a component of one class, owned by Owner (see CreateComponent).
using TComponentFactory = TComponent* (*)(TComponent* Owner);

/// A handler of a form that a stored form can bind by name. Make turns the form into the
/// callable the event takes (wrapped in std::any).
struct PENDRAX_VCL_EXPORT TMethodEntry {
    /// The handler's name, as stored forms give it.
    std::string Name;
    /// Makes the form's handler into a callable.
    std::function<std::any(TComponent& Form)> Make;
    std::string_view Signature; ///< the event type it fits, e.g. "TNotifyEvent"
};

/// A published field of a form, bound to the component of the same name when the form is read.
struct PENDRAX_VCL_EXPORT TFieldEntry {
    /// The field's and the component's name.
    std::string Name;
    /// The class the component must be of.
    const TClassInfo* ClassType;
    /// Sets the field to the component.
    std::function<void(TComponent& Form, TComponent* Component)> Assign;
};

/// The run-time class information of one class: name, parent, factory, published properties,
/// and for forms their handler and field tables.
class PENDRAX_VCL_EXPORT TClassInfo {
public:
    /// The information of class Name, derived from Parent (nil for the root); a class without
    /// Create cannot be created by the reader.
    TClassInfo(std::string_view Name, const TClassInfo* Parent, TComponentFactory Create = nullptr);

    /// The class name.
    std::string_view Name() const { return FName; }
    /// The parent class's information; nil for the root.
    const TClassInfo* Parent() const { return FParent; }
    /// How the reader creates one; nil for a class it cannot create.
    TComponentFactory Factory() const { return FCreate; }
    /// Whether this is Ancestor or derives from it.
    bool InheritsFrom(const TClassInfo& Ancestor) const;

    /// This class's own published properties, in declaration order. A row named like an
    /// inherited one replaces it in place (a republished property with a new default).
    void Publish(std::vector<TPropInfo> Props);
    /// Adds handlers and fields to a form class's tables.
    ///@{
    void PublishMethods(std::vector<TMethodEntry> Methods);
    void PublishFields(std::vector<TFieldEntry> Fields);
    ///@}

    /// All published properties: ancestors' first, in declaration order.
    const std::vector<const TPropInfo*>& Properties() const;
    /// Finds a property, a handler or a field of this class or an ancestor by name; nil when
    /// there is none. Case-insensitive, as the platform's property lookup.
    ///@{
    const TPropInfo* FindProperty(std::string_view Name) const;
    const TMethodEntry* FindMethod(std::string_view Name) const;
    const TFieldEntry* FindField(std::string_view Name) const;
    ///@}
    /// This class's own published fields.
    const std::vector<TFieldEntry>& Fields() const { return FFields; }

private:
    std::string_view FName;
    const TClassInfo* FParent;
    TComponentFactory FCreate;
    std::deque<TPropInfo> FOwnProps; // a deque: rows stay where they are as more are published
    std::vector<TMethodEntry> FMethods;
    std::vector<TFieldEntry> FFields;
    mutable std::vector<const TPropInfo*> FAllProps;
    mutable bool FAllPropsValid = false;
    // Publishing anywhere in the hierarchy invalidates every class's merged list.
    mutable std::uint64_t FAllPropsGeneration = 0;
};

class TComponent;
enum TOperation : std::uint8_t;

namespace vcl_internal {
// The type of &T::Notification when neither T nor an ancestor below TComponent overrides it.
// PENDRAX_CLASS compares with it: components whose class does not override Notification hear
// nothing of their siblings' insertions and removals, so their owner can skip them.
using TBaseNotification = void (TComponent::*)(TComponent*, TOperation);
} // namespace vcl_internal

/// Declares the class information of a class inside its body.
///
/// Every class derived from TPersistent names itself with it first thing in its body and
/// defines StaticClass() in its source file; the macro adds the ClassInfo() override and what
/// the owner needs to know about Notification. It leaves the body in the private section.
#define PENDRAX_CLASS(ClassT)                                                                      \
public:                                                                                            \
    static TClassInfo& StaticClass();                                                              \
    const TClassInfo& ClassInfo() const override                                                   \
    {                                                                                              \
        return StaticClass();                                                                      \
    }                                                                                              \
                                                                                                   \
protected:                                                                                         \
    bool OverridesNotification() const override                                                    \
    {                                                                                              \
        return DeclaresOwnNotification<ClassT>();                                                  \
    }                                                                                              \
    template <class Self> static constexpr bool DeclaresOwnNotification()                          \
    {                                                                                              \
        if constexpr (requires { &Self::Notification; })                                           \
            return !std::is_same_v<decltype(&Self::Notification),                                  \
                ::pendrax::vcl_internal::TBaseNotification>;                                       \
        else                                                                                       \
            return false;                                                                          \
    }                                                                                              \
                                                                                                   \
private:

/// The class registry, which the reader uses to create components by class name. Names are
/// case-insensitive; registering another class under a name already taken raises EFilerError
/// "A class named %s already exists", registering the same class again does nothing.
PENDRAX_VCL_EXPORT void RegisterClass(const TClassInfo& Class);
/// The registered class of that name, or nil.
PENDRAX_VCL_EXPORT const TClassInfo* FindClass(std::string_view Name);
/// Raises EClassNotFound "Class %s not found".
PENDRAX_VCL_EXPORT const TClassInfo& GetClass(std::string_view Name);

/// Registers every component class of the layer (forms, controls, the timer, the dialogs) and
/// its graphic classes, so that a reader whose root publishes no fields finds them all. A class
/// registers itself only when its code is linked in, which a static library does for no class
/// the program does not use. Calling it again does nothing more.
PENDRAX_VCL_EXPORT void RegisterStandardClasses();

/// The factory a component class hands to its TClassInfo: how the reader creates one.
template <class T> TComponent* CreateComponent(TComponent* AOwner)
{
    return new T(AOwner);
}

/// Registers classes so that stored forms may name them: a unit registers its own when the
/// program starts with one namespace-scope `const TRegisteredClasses<TPanel> Registered;`, and a
/// temporary `TRegisteredClasses<TPanel, TImage>();` registers (and links in) them on demand.
template <class... T> struct TRegisteredClasses {
    /// Registers each class T.
    TRegisteredClasses() { (RegisterClass(T::StaticClass()), ...); }
};

// ---- TObject, TPersistent ---------------------------------------------------------------------

/// The root of the class hierarchy: an object that knows its class at run time. Objects are
/// not copied; a persistent object copies another's values with Assign.
class PENDRAX_VCL_EXPORT TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    /// The class information of this class; every class declared with PENDRAX_CLASS has its
    /// own, so T::StaticClass() names class T.
    static TClassInfo& StaticClass();
    /// The class information of the object's own class.
    virtual const TClassInfo& ClassInfo() const { return StaticClass(); }
    /// The name of the object's class ("TButton").
    std::string ClassName() const { return std::string(ClassInfo().Name()); }
    /// Whether the object is of class Class or one derived from it.
    bool InheritsFrom(const TClassInfo& Class) const { return ClassInfo().InheritsFrom(Class); }

protected:
    /// Answered by PENDRAX_CLASS for components (see TComponent::Notification).
    virtual bool OverridesNotification() const { return false; }
};

/// An object with published properties, which stored forms read and write.
class PENDRAX_VCL_EXPORT TPersistent : public TObject {
    PENDRAX_CLASS(TPersistent)
public:
    /// Copies Source into this object. The base raises EConvertError
    /// "Cannot assign a %s to a %s" unless Source knows how to assign itself (AssignTo).
    virtual void Assign(TPersistent* Source);

protected:
    /// Copies this object into Dest, for Dest's Assign; the base raises EConvertError "Cannot
    /// assign a %s to a %s".
    virtual void AssignTo(TPersistent* Dest);
};

// ---- TComponent -------------------------------------------------------------------------------

/// The platform's component states, in its order, so that a state set has its bit positions.
/// The members marked reserved are neither set nor read by this layer; do not rely on them.
enum TComponentStateItem : std::uint8_t {
    csLoading,
    csReading,
    csWriting, ///< reserved
    csDestroying,
    csDesigning,
    csAncestor, ///< reserved
    csUpdating, ///< reserved
    csFixups, ///< reserved
    csFreeNotification, ///< reserved
    csInline, ///< reserved
    csDesignInstance, ///< reserved
};
/// The states of a component (TComponent::ComponentState).
using TComponentState = TSet<TComponentStateItem>;

/// What happened to a component that TComponent::Notification reports: inserted or removed.
enum TOperation : std::uint8_t { opInsert, opRemove };

/// A named object with an owner. The owner keeps its components in the order they were added
/// and destroys them, last first, when it is destroyed; a component removes itself from its
/// owner when it is destroyed first.
class PENDRAX_VCL_EXPORT TComponent : public TPersistent {
    PENDRAX_CLASS(TComponent)
public:
    /// Creates a component owned by AOwner (nil: none), which destroys it.
    explicit TComponent(TComponent* AOwner);
    /// Destroys the owned components, last first, and leaves the owner.
    ~TComponent() override;

    /// The component that owns and destroys this one; nil for none.
    TComponent* Owner() const { return FOwner; }
    /// The owned components, in the order they were added; Components raises EListError
    /// "List index out of bounds (%d)" for a bad index.
    ///@{
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;
    ///@}
    /// The owned component of that name, or nil.
    TComponent* FindComponent(std::string_view AName) const; ///< case-insensitive
    /// This component's index among its owner's components; -1 without an owner.
    int ComponentIndex() const;

    /// The name ('' by default), unique among the owner's components.
    const std::string& Name() const { return FName; }
    /// Raises EComponentError for a name that is not an identifier ("'%s' is not a valid
    /// component name") or that another component of the owner has ("A component named %s
    /// already exists").
    virtual void SetName(const std::string& NewName);
    /// A number for the program's own use (0 by default).
    ///@{
    std::int32_t Tag() const { return FTag; }
    void SetTag(std::int32_t Value) { FTag = Value; }
    ///@}

    /// The component's states (see TComponentStateItem).
    TComponentState ComponentState() const { return FComponentState; }
    /// For the reader and for tests that stand in for a designer.
    void SetDesigning(bool Value, bool SetChildren = true);

    /// Makes this component AComponent's owner, taking it from its old one. Raises
    /// EComponentError when AComponent would own itself or its name is taken here.
    void InsertComponent(TComponent* AComponent);
    /// Gives up ownership of AComponent, which then has no owner; another's component is left.
    void RemoveComponent(TComponent* AComponent);
    /// Destroys the owned components, last first.
    void DestroyComponents();

    /// The component that the reader makes this one's parent; the owner is separate.
    ///@{
    virtual TComponent* GetParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* /*Value*/) { }
    virtual bool HasParent() const { return false; }
    ///@}

    /// Called by the reader after the whole form has been read, in reading order. Clears
    /// csLoading and csReading.
    virtual void Loaded();
    /// Start and end of reading (sets and clears csLoading and csReading). EndLoading only
    /// clears the flags: the reader calls it on a root whose reading failed, where Loaded
    /// must not run.
    ///@{
    void BeginLoading();
    void EndLoading();
    ///@}
    /// Marks this component and those it owns as being destroyed (csDestroying). The
    /// destructor does it; a derived destructor that tears down state its owned components may
    /// still look at calls it first.
    void Destroying();
    /// Tells this component that AComponent was inserted into, or is being removed from, this
    /// component or one that owns it, so that references to it can be dropped. The base passes
    /// it on to the owned components that listen: those whose class overrides Notification,
    /// and those that own components themselves.
    virtual void Notification(TComponent* AComponent, TOperation Operation);

    /// What a stored form keeps of a component beyond its published properties, and the
    /// writer writes back: the position a designer shows a component that is not a control at
    /// (its Left and Top), and the creation-order index "[n]" of an object of a form made from
    /// another form.
    struct TDesignInfo {
        /// The design position of a component that is not a control, read from and written as
        /// its Left and Top; empty when the stored form gave none.
        ///@{
        std::optional<std::int16_t> Left, Top;
        ///@}
        /// The creation-order index "[n]" that follows the object's class name in the stored
        /// form (objects of a form made from another form carry one); empty when it gave none.
        std::optional<std::int32_t> CreationIndex;
    };
    /// What a stored form keeps of this component beyond its published properties (empty by
    /// default): the reader sets it, the writer writes it back.
    ///@{
    const TDesignInfo& DesignInfo() const { return FDesignInfo; }
    void SetDesignInfo(const TDesignInfo& Value) { FDesignInfo = Value; }
    ///@}

protected:
    /// The value of ComponentState, for descendants.
    TComponentState FComponentState;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void ClassifyListeners(const TComponent* UnderConstruction);
    void BecomeListener();

    TComponent* FOwner = nullptr;
    TDesignInfo FDesignInfo;
    std::vector<TComponent*> FComponents;
    // The owned components with a name, by their name in upper case.
    std::unordered_map<std::string, TComponent*> FNamed;
    // The owned components that hear of their siblings' insertions and removals: those whose
    // class overrides Notification and those that own components of their own. A component
    // waits in FUnclassified until it is whole, as its class is known only then.
    std::vector<TComponent*> FListeners;
    std::vector<TComponent*> FUnclassified;
    enum class THearing : std::uint8_t { Unclassified, Deaf, Listening };
    THearing FHearing = THearing::Unclassified;
    std::string FName;
    std::int32_t FTag = 0;
};

// ---- String lists -----------------------------------------------------------------------------

/// A list of strings (lines). Descendants keep the lines; a bad index raises EListError
/// "List index out of bounds (%d)".
class PENDRAX_VCL_EXPORT TStrings : public TPersistent {
    PENDRAX_CLASS(TStrings)
public:
    /// The number of lines.
    virtual int Count() const = 0;
    /// The line at Index; Put replaces it.
    ///@{
    virtual std::string Get(int Index) const = 0;
    virtual void Put(int Index, const std::string& S) = 0;
    ///@}
    /// Removes every line.
    virtual void Clear() = 0;
    /// Inserts S before the line at Index (Count appends).
    virtual void Insert(int Index, const std::string& S) = 0;
    /// Removes the line at Index.
    virtual void Delete(int Index) = 0;
    /// Appends S and returns its index.
    int Add(const std::string& S);
    /// The line at Index (Get).
    std::string operator[](int Index) const { return Get(Index); }

    /// The lines joined with line breaks, each line ended by one.
    std::string Text() const;
    /// Splits on CR LF, LF or CR.
    void SetText(const std::string& Value);
    /// Raises EFOpenError "Cannot open file %s" with the file name when it cannot be opened,
    /// "Cannot open file %s: not a regular file" for a pipe or a device, and "File %s is too
    /// large: ..." beyond MaxTextFileSize.
    void LoadFromFile(const std::string& FileName);
    /// The lines as a vector.
    std::vector<std::string> ToVector() const;
    /// Copies the lines of another string list.
    void Assign(TPersistent* Source) override;

    /// Bracket a series of changes; OnChange fires once at the end.
    ///@{
    void BeginUpdate();
    void EndUpdate();
    ///@}
    /// Fires after every change, or once after a series of them.
    TNotifyEvent OnChange;

protected:
    /// Fires OnChange, or notes the change while a series is under way.
    void Changed();
    /// Called when the first BeginUpdate starts a series of changes and when the last EndUpdate
    /// ends it (before OnChange), so that a list shown by a control can redraw once.
    virtual void SetUpdateState(bool /*Updating*/) { }

private:
    int FUpdateCount = 0;
    bool FChangedWhileUpdating = false;
};

/// A string list that keeps its lines in memory.
class PENDRAX_VCL_EXPORT TStringList : public TStrings {
    PENDRAX_CLASS(TStringList)
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int Index) const override;
    void Put(int Index, const std::string& S) override;
    void Clear() override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;

private:
    std::vector<std::string> FItems;
};

// ---- Stored form descriptions -----------------------------------------------------------------

/// Reads a stored form description into Root, which the caller has created: Root's own
/// properties come from the outer object, every nested object becomes a component owned by
/// Root and parented to the enclosing component, fields and handlers are bound by name, then
/// every component gets Loaded. Root's class name must match the outer object's class.
///
/// Errors raise EReadError with a message of the form "Line L, column C: <what was wrong>";
/// a fault inside an object names the object first ("Form1.Button1: TButton has no property
/// Default"). An "inherited" or "inline" object (of a form made from another, or a frame) is
/// read as a plain object of its class, since the ancestor's description is not at hand; its
/// creation-order index "[n]" is kept (TComponent::DesignInfo) and written back.
/// On an error every component the reader created is destroyed again; Root itself is left to
/// its creator, who destroys it (Application.CreateForm does).
PENDRAX_VCL_EXPORT void ReadComponentRes(std::string_view Text, TComponent& Root);

/// Creates a component of the outer object's class (through the registry, owner AOwner) and
/// reads Text into it; destroys it again on an error.
PENDRAX_VCL_EXPORT TComponent* ReadComponent(std::string_view Text, TComponent* AOwner);

/// How a reader that is not the program the description was made for (a tool that checks,
/// shows or renders any stored form) reads one. The default reads as ReadComponentRes above.
struct PENDRAX_VCL_EXPORT TReadOptions {
    /// The outer object may be of any class: it is read into Root as if it named Root's class
    /// (a plain TForm reads the description of any form class).
    bool AnyRootClass = false;
    /// An event that names a handler the root's class does not publish is left unassigned and
    /// reported here, with the position of the handler's name, instead of failing the read.
    /// Handlers that exist but have the wrong signature still fail.
    std::function<void(int Line, int Column, const std::string& Event, const std::string& Handler)>
        OnUnboundHandler;
    /// Every fault at once. When set, each fault is handed here and reading goes on after it:
    /// with the next property after a fault of a property, after the object and its children
    /// when an object cannot be made (an unknown class is reported once, at its first object).
    /// A fault of the syntax ends the text; what was read before it is still checked. The
    /// faults come in the order of the text, at most MaxFaults of them, then, when there were
    /// more, one unplaced fault "N more faults". The read then fails as without this option: it
    /// takes back everything it made and raises the first fault.
    std::function<void(const EReadError& Fault)> OnFault;
    /// How many faults OnFault is handed one by one (50 by default); those after them are only
    /// counted, in the closing "N more faults".
    std::size_t MaxFaults = 50;
    /// Quoted text that is not valid UTF-8 was saved in a code page; it is decoded, a whole
    /// string at a time, in this one (a name Qt's converters know: "windows-1251", "GBK").
    std::string CodePage = "windows-1252";
    /// A preview of a form made of classes the program lacks. When set, an object of an unknown
    /// class that has a size (Width, Height) or children is read into the control this returns
    /// (owned by Owner), one without them is left out; unknown properties of any object are
    /// skipped. Each is listed once on OnSkipped (an unknown class once, a property once per
    /// class), and none is a fault.
    std::function<TComponent*(TComponent* Owner, const std::string& ClassName)> CreateStandIn;
    /// Hears, once each, of the unknown classes and properties a read with CreateStandIn drew as
    /// stand-ins or left out, with their position in the text.
    std::function<void(const EReadError& Note)> OnSkipped;
};

/// Whether a code page of that name can be read (TReadOptions::CodePage).
PENDRAX_VCL_EXPORT bool CodePageExists(const std::string& Name);
/// Reads as ReadComponentRes above, as Options say.
PENDRAX_VCL_EXPORT void ReadComponentRes(
    std::string_view Text, TComponent& Root, const TReadOptions& Options);

/// Writes Root and the components it owns (nested by parent) as a stored form description.
/// Values equal to their declared default are not written. A float that is not finite has no
/// stored form and raises EWriteError.
PENDRAX_VCL_EXPORT std::string WriteComponentRes(const TComponent& Root);

/// Property access by name, for tests and tools ("Bezel.Size" walks into sub-objects).
/// Raise EConvertError "Property %s not found" for an unknown name.
///@{
PENDRAX_VCL_EXPORT TPropValue GetPropValue(const TPersistent& Instance, std::string_view Path);
PENDRAX_VCL_EXPORT void SetOrdProp(
    TPersistent& Instance, std::string_view Path, std::int64_t Value);
///@}

// ---- Helpers for declaring published properties -----------------------------------------------
//
// Rows are made with Prop(...) from a reader and a writer member function of the class:
//   Prop<TPendrax>("Face_Color", TypeInfoColor, &TPendrax::Face_Color, &TPendrax::SetFace_Color,
//       clBtnFace)
// The value type may be any integral or enumeration type, bool, double, std::string or
// TSet<E>. ObjectProp declares a Class-kind property, EventProp an event.

namespace vcl_detail {
template <class T> struct IsSet : std::false_type {
};
template <class E> struct IsSet<TSet<E>> : std::true_type {
};

template <class T> TPropValue ToValue(const T& V)
{
    TPropValue R;
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
        R.Float = V;
    else if constexpr (std::is_same_v<T, std::string>)
        R.String = V;
    else if constexpr (IsSet<T>::value)
        R.Ordinal = static_cast<std::int64_t>(V.Bits());
    else
        R.Ordinal = static_cast<std::int64_t>(V);
    return R;
}

template <class T> T FromValue(const TPropValue& V)
{
    if constexpr (std::is_same_v<T, double> || std::is_same_v<T, float>)
        return static_cast<T>(V.Float);
    else if constexpr (std::is_same_v<T, std::string>)
        return V.String;
    else if constexpr (IsSet<T>::value)
        return T::FromBits(static_cast<std::uint64_t>(V.Ordinal));
    else if constexpr (std::is_same_v<T, bool>)
        return V.Ordinal != 0;
    else
        return static_cast<T>(V.Ordinal);
}

template <class T> std::optional<std::int64_t> DefaultOf(const std::optional<T>& D)
{
    if (!D) return std::nullopt;
    return ToValue<T>(*D).Ordinal;
}
} // namespace vcl_detail

/// The TTypeInfo of a Class-kind property of the given class (one per class, made on demand).
PENDRAX_VCL_EXPORT const TTypeInfo& ClassTypeInfo(const TClassInfo& Class);

/// A property of an ordinal, float, string or set type, from the reader and writer member
/// functions of class C (a nil Setter makes it read-only). Default is the declared default,
/// which the writer leaves out; StoredFn, when given, decides whether the value is stored.
template <class C, class T, class G>
TPropInfo Prop(std::string Name, const TTypeInfo& Type, G (C::*Getter)() const,
    void (C::*Setter)(T), std::optional<std::remove_cvref_t<T>> Default = std::nullopt,
    bool (C::*StoredFn)() const = nullptr)
{
    using V = std::remove_cvref_t<T>;
    TPropInfo P;
    P.Name = std::move(Name);
    P.Type = &Type;
    P.Get = [Getter](const TPersistent& O) {
        return vcl_detail::ToValue<V>(static_cast<V>((static_cast<const C&>(O).*Getter)()));
    };
    if (Setter)
        P.Set = [Setter](TPersistent& O, const TPropValue& Value) {
            (static_cast<C&>(O).*Setter)(vcl_detail::FromValue<V>(Value));
        };
    P.Default = vcl_detail::DefaultOf<V>(Default);
    if (StoredFn)
        P.Stored
            = [StoredFn](const TPersistent& O) { return (static_cast<const C&>(O).*StoredFn)(); };
    return P;
}

/// A Class-kind property: the reader sets sub-properties on the object the getter returns.
template <class C, class Obj>
TPropInfo ObjectProp(std::string Name, const TClassInfo& Class, Obj* (C::*Getter)() const,
    bool (C::*StoredFn)() const = nullptr)
{
    TPropInfo P;
    P.Name = std::move(Name);
    P.GetObject = [Getter](const TPersistent& O) -> TPersistent* {
        return (static_cast<const C&>(O).*Getter)();
    };
    P.Get = [](const TPersistent&) { return TPropValue {}; };
    if (StoredFn)
        P.Stored
            = [StoredFn](const TPersistent& O) { return (static_cast<const C&>(O).*StoredFn)(); };
    P.Default = std::nullopt;
    P.Type = &ClassTypeInfo(Class);
    return P;
}

/// An event property. Member is the event field; Type names the event type, e.g.
/// TypeInfoNotifyEvent.
template <class C, class... Args>
TPropInfo EventProp(std::string Name, const TTypeInfo& Type, TEvent<Args...> C::*Member)
{
    using Ev = TEvent<Args...>;
    TPropInfo P;
    P.Name = std::move(Name);
    P.Type = &Type;
    P.Get = [Member](const TPersistent& O) {
        TPropValue V;
        const Ev& E = static_cast<const C&>(O).*Member;
        V.String = E.Assigned() ? E.Name() : std::string();
        return V;
    };
    P.Set = [Member](TPersistent& O, const TPropValue& V) {
        Ev& E = static_cast<C&>(O).*Member;
        if (!V.Method.Code.has_value()) {
            E = Ev();
            return;
        }
        const auto* Fn = std::any_cast<typename Ev::Function>(&V.Method.Code);
        if (!Fn) throw EConvertError("Handler " + V.Method.Name + " does not fit this event");
        E = Ev(*Fn, V.Method.Name);
    };
    P.Stored
        = [Member](const TPersistent& O) { return (static_cast<const C&>(O).*Member).Assigned(); };
    return P;
}

/// A reference to another component of the form. The reader resolves the name once every
/// component of the form exists, so a reference may name a component that comes later.
template <class C, class T>
TPropInfo ComponentProp(
    std::string Name, const TTypeInfo& Type, T* (C::*Getter)() const, void (C::*Setter)(T*))
{
    TPropInfo P;
    P.Name = std::move(Name);
    P.Type = &Type;
    P.Get = [Getter](const TPersistent& O) {
        TPropValue V;
        if (T* Ref = (static_cast<const C&>(O).*Getter)()) {
            V.Component = Ref;
            V.String = Ref->Name();
        }
        return V;
    };
    P.Set = [Setter](TPersistent& O, const TPropValue& V) {
        T* Ref = dynamic_cast<T*>(V.Component);
        if (V.Component && !Ref)
            throw EConvertError(V.Component->Name() + " is a " + V.Component->ClassName()
                + ", not a " + std::string(T::StaticClass().Name()));
        (static_cast<C&>(O).*Setter)(Ref);
    };
    return P;
}

/// A handler table entry for a notify-event method of a form class.
template <class F> TMethodEntry NotifyHandler(std::string Name, void (F::*Method)(TObject*))
{
    return TMethodEntry { std::move(Name),
        [Method](TComponent& Form) -> std::any {
            F* Self = static_cast<F*>(&Form);
            return TNotifyEvent::Function(
                [Self, Method](TObject* Sender) { (Self->*Method)(Sender); });
        },
        "TNotifyEvent" };
}

/// A field table entry: binds Form.*Field to the component named Name.
template <class F, class T> TFieldEntry Field(std::string Name, T* F::*Member)
{
    return TFieldEntry { std::move(Name), &T::StaticClass(),
        [Member](TComponent& Form, TComponent* C) {
            static_cast<F&>(Form).*Member = static_cast<T*>(C);
        } };
}

} // namespace pendrax
