// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Run-time type information: the common property types, the class information records with
// their published property, handler and field tables, and the class registry.

#include "private/ClassRegistry.h"
#include "private/ClassesInternal.h"
#include <pendrax/vcl/Classes.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace pendrax {

using vcl_internal::LowerCase;
using vcl_internal::SameText;

namespace {

constexpr std::int64_t Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

// Every Publish bumps this, so that merged property lists built before it are rebuilt: a
// class may be asked for its properties before an ancestor has published its own.
std::atomic<std::uint64_t> PublishGeneration { 1 };

} // namespace

// ---- Common types -----------------------------------------------------------------------------

const TTypeInfo TypeInfoInteger {
    .Name = "Integer", .Kind = TTypeKind::Integer, .MinValue = Int32Min, .MaxValue = Int32Max
};
const TTypeInfo TypeInfoSmallInt {
    .Name = "SmallInt", .Kind = TTypeKind::Integer, .MinValue = -32768, .MaxValue = 32767
};
const TTypeInfo TypeInfoWord {
    .Name = "Word", .Kind = TTypeKind::Integer, .MinValue = 0, .MaxValue = 65535
};
const TTypeInfo TypeInfoByte {
    .Name = "Byte", .Kind = TTypeKind::Integer, .MinValue = 0, .MaxValue = 255
};
// The names stand in ordinal order from MinValue: 0 is False, 1 is True.
const TTypeInfo TypeInfoBoolean { .Name = "Boolean",
    .Kind = TTypeKind::Enumeration,
    .MinValue = 0,
    .MaxValue = 1,
    .Names = { "False", "True" } };
// The kinds from here on have no ordinal range, so they set neither bounds nor names.
const TTypeInfo TypeInfoDouble { .Name = "Double", .Kind = TTypeKind::Float };
const TTypeInfo TypeInfoString { .Name = "String", .Kind = TTypeKind::String };
const TTypeInfo TypeInfoNotifyEvent { .Name = "TNotifyEvent", .Kind = TTypeKind::Method };
const TTypeInfo TypeInfoBinary { .Name = "Binary", .Kind = TTypeKind::Binary };
const TTypeInfo TypeInfoStringList { .Name = "TStrings", .Kind = TTypeKind::StringList };

// Builds the record on the first request for a class and returns that same one afterwards. It
// points back at Class, which must therefore live as long as the record is used.
const TTypeInfo& ClassTypeInfo(const TClassInfo& Class)
{
    // One record per class for the life of the program, so that rows may keep its address.
    static std::mutex Lock;
    static std::map<const TClassInfo*, std::unique_ptr<TTypeInfo>> Types;
    // Held for both lookup and filling, so two threads asking at once cannot create two records or
    // see one half filled.
    const std::lock_guard<std::mutex> Guard(Lock);
    // The first request inserts an empty slot, which the test below recognises and fills.
    auto& Slot = Types[&Class];
    if (!Slot) {
        Slot = std::make_unique<TTypeInfo>();
        Slot->Name = Class.Name();
        Slot->Kind = TTypeKind::Class;
        Slot->ClassType = &Class;
    }
    return *Slot;
}

// ---- TClassInfo -------------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string_view Name, const TClassInfo* Parent, TComponentFactory Create)
    : FName(Name)
    , FParent(Parent)
    , FCreate(Create)
{
}

// A class counts as inheriting from itself. Classes are compared by address, not by name, so each
// needs a single TClassInfo.
bool TClassInfo::InheritsFrom(const TClassInfo& Ancestor) const
{
    for (const TClassInfo* C = this; C; C = C->FParent)
        if (C == &Ancestor) return true;
    return false;
}

// Publishing a name again, in whatever case, replaces the row in place: the later row wins and the
// order stays.
void TClassInfo::Publish(std::vector<TPropInfo> Props)
{
    for (TPropInfo& P : Props) {
        const auto Same = std::find_if(FOwnProps.begin(), FOwnProps.end(),
            [&](const TPropInfo& Own) { return SameText(Own.Name, P.Name); });
        if (Same != FOwnProps.end())
            *Same = std::move(P);
        else
            FOwnProps.push_back(std::move(P));
    }
    // Adding rows may move FOwnProps in memory, and merged lists of this class and its descendants
    // point into it. The new generation makes them rebuild before their next use; a row pointer
    // kept by a caller from before gets no such renewal.
    ++PublishGeneration;
}

// Rows are only appended, so for a name given twice in one class FindMethod returns the earlier
// row. No generation changes, because the lookups read these tables directly.
void TClassInfo::PublishMethods(std::vector<TMethodEntry> Methods)
{
    for (TMethodEntry& M : Methods)
        FMethods.push_back(std::move(M));
}

void TClassInfo::PublishFields(std::vector<TFieldEntry> Fields)
{
    for (TFieldEntry& F : Fields)
        FFields.push_back(std::move(F));
}

// Merges the ancestors' rows with the class's own, ancestors first, and keeps the list until
// something is published. If the parent has Align and Visible and this class publishes Visible and
// Max, the list is Align, its own Visible, then Max.
const std::vector<const TPropInfo*>& TClassInfo::Properties() const
{
    // Read before the merge, so that a Publish during it leaves the list marked with the older
    // generation and due for another rebuild.
    const std::uint64_t Generation = PublishGeneration.load();
    if (FAllPropsValid && FAllPropsGeneration == Generation) return FAllProps;
    // The call brings the parent's list up to date first, and so on up to the root; the copy can
    // then be changed without touching the parent's.
    FAllProps = FParent ? FParent->Properties() : std::vector<const TPropInfo*> {};
    for (const TPropInfo& Own : FOwnProps) {
        // A republished property keeps its ancestor's place in the order.
        const auto Inherited = std::find_if(FAllProps.begin(), FAllProps.end(),
            [&](const TPropInfo* P) { return SameText(P->Name, Own.Name); });
        if (Inherited != FAllProps.end())
            *Inherited = &Own;
        else
            FAllProps.push_back(&Own);
    }
    FAllPropsValid = true;
    FAllPropsGeneration = Generation;
    return FAllProps;
}

// Searching the merged list finds inherited rows too, and for a republished property the row of
// the nearest class.
const TPropInfo* TClassInfo::FindProperty(std::string_view Name) const
{
    for (const TPropInfo* P : Properties())
        if (SameText(P->Name, Name)) return P;
    return nullptr;
}

// Searches from this class upwards, so a descendant's handler hides an ancestor's of the same
// name. The pointer leads into the class's table, and a later PublishMethods on that class may
// move it.
const TMethodEntry* TClassInfo::FindMethod(std::string_view Name) const
{
    for (const TClassInfo* C = this; C; C = C->FParent)
        for (const TMethodEntry& M : C->FMethods)
            if (SameText(M.Name, Name)) return &M;
    return nullptr;
}

// Works as FindMethod does, over the field tables: nearest class first, null when no class has the
// name.
const TFieldEntry* TClassInfo::FindField(std::string_view Name) const
{
    for (const TClassInfo* C = this; C; C = C->FParent)
        for (const TFieldEntry& F : C->FFields)
            if (SameText(F.Name, Name)) return &F;
    return nullptr;
}

// ---- The class registry -----------------------------------------------------------------------

namespace {
// Created on first use, so classes can be registered from static initialisers in any file,
// whatever order those run in. Keys are lower-case names.
std::unordered_map<std::string, const TClassInfo*>& Registry()
{
    static std::unordered_map<std::string, const TClassInfo*> Classes;
    return Classes;
}
} // namespace

// Registering the same class again does nothing; a different class whose name differs at most in
// case throws, and the first stays. Only the address is stored, so Class must outlive the
// registry's use.
void RegisterClass(const TClassInfo& Class)
{
    auto [It, Inserted] = Registry().try_emplace(LowerCase(Class.Name()), &Class);
    if (!Inserted && It->second != &Class)
        throw EFilerError(Format("A class named %.*s already exists",
            static_cast<int>(Class.Name().size()), Class.Name().data()));
}

// Ignores case and returns null for an unknown name, for callers that can go on without the class;
// GetClass throws instead.
const TClassInfo* FindClass(std::string_view Name)
{
    const auto It = Registry().find(LowerCase(Name));
    return It == Registry().end() ? nullptr : It->second;
}

const TClassInfo& GetClass(std::string_view Name)
{
    if (const TClassInfo* Class = FindClass(Name)) return *Class;
    // A string_view need not end in a zero, so its length goes along with the pointer.
    throw EClassNotFound(
        Format("Class %.*s not found", static_cast<int>(Name.size()), Name.data()));
}

std::vector<std::string> vcl_internal::RegisteredClassNames()
{
    std::vector<std::string> Names;
    Names.reserve(Registry().size());
    for (const auto& [Key, Class] : Registry())
        Names.emplace_back(Class->Name());
    std::sort(Names.begin(), Names.end(),
        [](const std::string& A, const std::string& B) { return LowerCase(A) < LowerCase(B); });
    return Names;
}

} // namespace pendrax
