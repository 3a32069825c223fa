// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The component model: TObject, TPersistent, TComponent with its owner list, the string
// lists, and property access by name.

#include "private/ClassesInternal.h"
#include <pendrax/vcl/Classes.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pendrax {

using vcl_internal::IsValidIdent;
using vcl_internal::LowerCase;
using vcl_internal::SameText;

// ---- TObject, TPersistent ---------------------------------------------------------------------

TClassInfo& TObject::StaticClass()
{
    static TClassInfo Info("TObject", nullptr);
    return Info;
}

TClassInfo& TPersistent::StaticClass()
{
    static TClassInfo Info("TPersistent", &TObject::StaticClass());
    return Info;
}

void TPersistent::Assign(TPersistent* Source)
{
    if (!Source) throw EConvertError(Format("Cannot assign nil to a %s", ClassName().c_str()));
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    throw EConvertError(
        Format("Cannot assign a %s to a %s", ClassName().c_str(), Dest->ClassName().c_str()));
}

// ---- TComponent -------------------------------------------------------------------------------

TClassInfo& TComponent::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TComponent", &TPersistent::StaticClass(), CreateComponent<TComponent>);
        TPropInfo Name
            = Prop<TComponent>("Name", TypeInfoString, &TComponent::Name, &TComponent::SetName);
        // The writer puts the name in the object's header line, so the row itself is never
        // written; reading "Name = '...'" still renames.
        Name.Stored = [](const TPersistent&) { return false; };
        I.Publish({ std::move(Name),
            Prop<TComponent>("Tag", TypeInfoInteger, &TComponent::Tag, &TComponent::SetTag, 0) });
        return I;
    }();
    return Info;
}

namespace {
int LiveComponents = 0;
}

int vcl_internal::LiveComponentCount()
{
    return LiveComponents;
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
    ++LiveComponents;
}

TComponent::~TComponent()
{
    --LiveComponents;
    Destroying();
    DestroyComponents();
    if (FOwner) {
        // A destructor must not throw; a notification that fails here has nobody to tell.
        try {
            FOwner->RemoveComponent(this);
        } catch (...) {
            if (FOwner) FOwner->Remove(this);
        }
    }
}

TComponent* TComponent::Components(int Index) const
{
    if (Index < 0 || Index >= ComponentCount())
        throw EListError(Format("List index out of bounds (%d)", Index));
    return FComponents[static_cast<std::size_t>(Index)];
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    if (AName.empty()) return nullptr;
    const auto It = FNamed.find(LowerCase(AName));
    return It == FNamed.end() ? nullptr : It->second;
}

int TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    const auto& List = FOwner->FComponents;
    const auto It = std::find(List.begin(), List.end(), this);
    return It == List.end() ? -1 : static_cast<int>(It - List.begin());
}

void TComponent::SetName(const std::string& NewName)
{
    if (FName == NewName) return;
    if (NewName.size() > MaxIdentifierLength)
        throw EComponentError(Format("Component name too long: %s... (%zu characters, at most %zu)",
            NewName.substr(0, MaxQuotedLength).c_str(), NewName.size(), MaxIdentifierLength));
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", NewName.c_str()));
    if (FOwner && !SameText(FName, NewName) && FOwner->FindComponent(NewName))
        throw EComponentError(Format("A component named %s already exists", NewName.c_str()));
    if (FOwner) {
        std::string Key = LowerCase(NewName);
        if (!NewName.empty()) FOwner->FNamed.reserve(FOwner->FNamed.size() + 1);
        if (!FName.empty()) FOwner->FNamed.erase(LowerCase(FName));
        if (!NewName.empty()) FOwner->FNamed.emplace(std::move(Key), this);
    }
    FName = NewName;
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value)
        FComponentState.Include(csDesigning);
    else
        FComponentState.Exclude(csDesigning);
    if (SetChildren)
        for (TComponent* C : FComponents)
            C->SetDesigning(Value, true);
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner == this) return;
    for (const TComponent* C = this; C; C = C->FOwner)
        if (C == AComponent)
            throw EComponentError(Format("%s cannot own itself", AComponent->ClassName().c_str()));
    if (FindComponent(AComponent->FName))
        throw EComponentError(
            Format("A component named %s already exists", AComponent->FName.c_str()));
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    Insert(AComponent);
    if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::DestroyComponents()
{
    // Last first, so that a component outlives everything created after it. Each one leaves
    // the list before it dies and so does not notify its siblings of its removal.
    while (!FComponents.empty()) {
        TComponent* Instance = FComponents.back();
        Remove(Instance);
        delete Instance;
    }
}

void TComponent::Loaded()
{
    FComponentState.Exclude(csLoading);
    FComponentState.Exclude(csReading);
}

void TComponent::BeginLoading()
{
    FComponentState.Include(csLoading);
    FComponentState.Include(csReading);
}

void TComponent::EndLoading()
{
    FComponentState.Exclude(csLoading);
    FComponentState.Exclude(csReading);
}

void TComponent::Destroying()
{
    if (FComponentState.Contains(csDestroying)) return;
    FComponentState.Include(csDestroying);
    for (TComponent* C : FComponents)
        C->Destroying();
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    // Every owned component hears of insertions and removals, so that references between
    // siblings can be dropped. The base class does nothing with them but pass them on to its
    // own components, so only the components that listen are called: reading or freeing n
    // components then costs n steps, not n * n. Which classes override it PENDRAX_CLASS tells,
    // which every component class declares. A handler may remove components, so the indexes
    // are re-clamped.
    ClassifyListeners(Operation == opInsert ? AComponent : nullptr);
    for (std::vector<TComponent*>* List : { &FUnclassified, &FListeners }) {
        std::size_t I = List->size();
        while (I > 0) {
            --I;
            (*List)[I]->Notification(AComponent, Operation);
            I = std::min(I, List->size());
        }
    }
}

// A component is classified once it is whole (during construction its class is still that of
// the constructor running), which is by the next notification of its owner.
void TComponent::ClassifyListeners(const TComponent* UnderConstruction)
{
    if (FUnclassified.empty()) return;
    std::vector<TComponent*> Pending;
    Pending.swap(FUnclassified);
    FListeners.reserve(FListeners.size() + Pending.size());
    for (TComponent* C : Pending) {
        if (C == UnderConstruction) {
            FUnclassified.push_back(C);
            continue;
        }
        C->ClassifyListeners(nullptr);
        const bool Listens = C->OverridesNotification() || !C->FListeners.empty();
        C->FHearing = Listens ? THearing::Listening : THearing::Deaf;
        if (Listens) FListeners.push_back(C);
    }
}

// A component that its owner skips must be heard again once it owns components, which may
// listen: it and each owner above it that was skipped start listening.
void TComponent::BecomeListener()
{
    for (TComponent* C = this; C->FOwner && C->FHearing == THearing::Deaf; C = C->FOwner) {
        C->FOwner->FListeners.push_back(C);
        C->FHearing = THearing::Listening;
    }
}

void TComponent::Insert(TComponent* AComponent)
{
    // Room first, so that nothing below can fail halfway; grown by half each time, so that
    // inserting n components copies the lists O(n) times in all, not O(n * n).
    const auto MakeRoom = [](std::vector<TComponent*>& List) {
        if (List.size() == List.capacity()) List.reserve(List.size() + List.size() / 2 + 8);
    };
    MakeRoom(FComponents);
    MakeRoom(FUnclassified);
    if (!AComponent->FName.empty()) FNamed.emplace(LowerCase(AComponent->FName), AComponent);
    FComponents.push_back(AComponent);
    FUnclassified.push_back(AComponent);
    AComponent->FOwner = this;
    AComponent->FHearing = THearing::Unclassified;
    BecomeListener();
}

void TComponent::Remove(TComponent* AComponent)
{
    const auto Erase = [AComponent](std::vector<TComponent*>& List) {
        const auto It = std::find(List.rbegin(), List.rend(), AComponent);
        if (It != List.rend()) List.erase(std::next(It).base());
    };
    Erase(FComponents);
    if (AComponent->FHearing == THearing::Listening) Erase(FListeners);
    if (AComponent->FHearing == THearing::Unclassified) Erase(FUnclassified);
    if (!AComponent->FName.empty()) {
        const auto It = FNamed.find(LowerCase(AComponent->FName));
        if (It != FNamed.end() && It->second == AComponent) FNamed.erase(It);
    }
    AComponent->FOwner = nullptr;
    AComponent->FHearing = THearing::Unclassified;
}

// ---- TStrings ---------------------------------------------------------------------------------

TClassInfo& TStrings::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStrings", &TPersistent::StaticClass());
        // The lines of a string list, stored as ( 'a' 'b' ) under the owning property, e.g.
        // "Lines.Strings".
        TPropInfo Strings;
        Strings.Name = "Strings";
        Strings.Type = &TypeInfoStringList;
        Strings.Get = [](const TPersistent& O) {
            TPropValue V;
            V.Lines = static_cast<const TStrings&>(O).ToVector();
            return V;
        };
        Strings.Set = [](TPersistent& O, const TPropValue& V) {
            auto& List = static_cast<TStrings&>(O);
            List.BeginUpdate();
            try {
                List.Clear();
                for (const std::string& Line : V.Lines)
                    List.Add(Line);
            } catch (...) {
                List.EndUpdate();
                throw;
            }
            List.EndUpdate();
        };
        Strings.Stored
            = [](const TPersistent& O) { return static_cast<const TStrings&>(O).Count() > 0; };
        I.Publish({ std::move(Strings) });
        return I;
    }();
    return Info;
}

int TStrings::Add(const std::string& S)
{
    const int Index = Count();
    Insert(Index, S);
    return Index;
}

std::string TStrings::Text() const
{
    std::string Result;
    for (int I = 0; I < Count(); ++I) {
        Result += Get(I);
        Result += '\n';
    }
    return Result;
}

void TStrings::SetText(const std::string& Value)
{
    BeginUpdate();
    try {
        Clear();
        std::size_t Start = 0;
        while (Start < Value.size()) {
            const std::size_t Break = Value.find_first_of("\r\n", Start);
            if (Break == std::string::npos) {
                Add(Value.substr(Start));
                break;
            }
            Add(Value.substr(Start, Break - Start));
            Start = Break + 1;
            if (Value[Break] == '\r' && Start < Value.size() && Value[Start] == '\n') ++Start;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const std::string& FileName)
{
    // A pipe or a device would block or never end: only a regular file is read, and only up
    // to a size that the list can hold.
    std::error_code Ec;
    const std::filesystem::file_status Status = std::filesystem::status(FileName, Ec);
    if (Ec || !std::filesystem::exists(Status) || std::filesystem::is_directory(Status))
        throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    if (!std::filesystem::is_regular_file(Status))
        throw EFOpenError(Format("Cannot open file %s: not a regular file", FileName.c_str()));
    const std::uintmax_t Size = std::filesystem::file_size(FileName, Ec);
    if (Ec) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    if (Size > MaxTextFileSize)
        throw EFOpenError(Format("File %s is too large: %llu bytes, at most %llu", FileName.c_str(),
            static_cast<unsigned long long>(Size),
            static_cast<unsigned long long>(MaxTextFileSize)));
    std::ifstream In(FileName, std::ios::binary);
    if (!In.is_open() || !In) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    // Read no more than the limit, should the file have grown since.
    std::string Content(static_cast<std::size_t>(Size), '\0');
    In.read(Content.data(), static_cast<std::streamsize>(Content.size()));
    if (In.bad()) throw EInOutError(Format("Cannot read file %s", FileName.c_str()));
    Content.resize(static_cast<std::size_t>(In.gcount()));
    // A byte order mark is not part of the first line.
    if (Content.starts_with("\xEF\xBB\xBF")) Content.erase(0, 3);
    SetText(Content);
}

std::vector<std::string> TStrings::ToVector() const
{
    std::vector<std::string> Result;
    Result.reserve(static_cast<std::size_t>(Count()));
    for (int I = 0; I < Count(); ++I)
        Result.push_back(Get(I));
    return Result;
}

void TStrings::Assign(TPersistent* Source)
{
    const auto* Other = dynamic_cast<const TStrings*>(Source);
    if (!Other) {
        TPersistent::Assign(Source);
        return;
    }
    if (Other == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int I = 0; I < Other->Count(); ++I)
            Add(Other->Get(I));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate()
{
    if (FUpdateCount++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate()
{
    if (FUpdateCount == 0) return;
    if (--FUpdateCount > 0) return;
    SetUpdateState(false);
    if (FChangedWhileUpdating) {
        FChangedWhileUpdating = false;
        OnChange(this);
    }
}

void TStrings::Changed()
{
    if (FUpdateCount > 0)
        FChangedWhileUpdating = true;
    else
        OnChange(this);
}

// ---- TStringList ------------------------------------------------------------------------------

TClassInfo& TStringList::StaticClass()
{
    static TClassInfo Info("TStringList", &TStrings::StaticClass(), nullptr);
    return Info;
}

namespace {
[[noreturn]] void ListIndexError(int Index)
{
    throw EListError(Format("List index out of bounds (%d)", Index));
}
} // namespace

std::string TStringList::Get(int Index) const
{
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    return FItems[static_cast<std::size_t>(Index)];
}

void TStringList::Put(int Index, const std::string& S)
{
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    FItems[static_cast<std::size_t>(Index)] = S;
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty()) return;
    FItems.clear();
    Changed();
}

void TStringList::Insert(int Index, const std::string& S)
{
    if (Index < 0 || Index > Count()) ListIndexError(Index);
    FItems.insert(FItems.begin() + Index, S);
    Changed();
}

void TStringList::Delete(int Index)
{
    if (Index < 0 || Index >= Count()) ListIndexError(Index);
    FItems.erase(FItems.begin() + Index);
    Changed();
}

// ---- Property access by name ------------------------------------------------------------------

namespace {

// Walks "A.B.C" through the objects that Class-kind properties return and gives the row of
// the last name together with the object it belongs to.
std::pair<const TPropInfo*, const TPersistent*> ResolvePath(
    const TPersistent& Instance, std::string_view Path)
{
    const auto NotFound = [&] {
        return EConvertError(
            Format("Property %.*s not found", static_cast<int>(Path.size()), Path.data()));
    };
    const TPersistent* Object = &Instance;
    std::size_t Start = 0;
    for (;;) {
        const std::size_t Dot = Path.find('.', Start);
        const std::string_view Part
            = Path.substr(Start, Dot == std::string_view::npos ? Dot : Dot - Start);
        const TPropInfo* P = Object->ClassInfo().FindProperty(Part);
        if (!P) throw NotFound();
        if (Dot == std::string_view::npos) return { P, Object };
        if (P->Type->Kind != TTypeKind::Class || !P->GetObject) throw NotFound();
        Object = P->GetObject(*Object);
        if (!Object) throw NotFound();
        Start = Dot + 1;
    }
}

} // namespace

TPropValue GetPropValue(const TPersistent& Instance, std::string_view Path)
{
    const auto [P, Object] = ResolvePath(Instance, Path);
    return P->Get ? P->Get(*Object) : TPropValue {};
}

void SetOrdProp(TPersistent& Instance, std::string_view Path, std::int64_t Value)
{
    const auto [P, Object] = ResolvePath(Instance, Path);
    if (!P->Set)
        throw EConvertError(
            Format("Property %.*s is read-only", static_cast<int>(Path.size()), Path.data()));
    TPropValue V;
    V.Ordinal = Value;
    // The walk only reads; the object it found belongs to Instance, which is not const.
    P->Set(const_cast<TPersistent&>(*Object), V);
}

} // namespace pendrax
