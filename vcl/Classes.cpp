// The component model: TObject, TPersistent, TComponent with its owner list, the string
// lists, and property access by name.

#include <pendrax/vcl/Classes.h>
#include "private/ClassesInternal.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pendrax {

using vcl_internal::IsValidIdent;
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
        TClassInfo I("TComponent", &TPersistent::StaticClass(),
            [](TComponent* Owner) { return new TComponent(Owner); });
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
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName)) return C;
    return nullptr;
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
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", NewName.c_str()));
    if (FOwner && !SameText(FName, NewName) && FOwner->FindComponent(NewName))
        throw EComponentError(Format("A component named %s already exists", NewName.c_str()));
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
    // siblings can be dropped. A handler may remove components, so the index is re-clamped.
    std::size_t I = FComponents.size();
    while (I > 0) {
        --I;
        FComponents[I]->Notification(AComponent, Operation);
        I = std::min(I, FComponents.size());
    }
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    const auto It = std::find(FComponents.rbegin(), FComponents.rend(), AComponent);
    if (It != FComponents.rend()) FComponents.erase(std::next(It).base());
    AComponent->FOwner = nullptr;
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
    std::error_code Ec;
    std::ifstream In;
    if (!std::filesystem::is_directory(FileName, Ec)) In.open(FileName, std::ios::binary);
    if (!In.is_open() || !In) throw EFOpenError(Format("Cannot open file %s", FileName.c_str()));
    std::string Content((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (In.bad()) throw EInOutError(Format("Cannot read file %s", FileName.c_str()));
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
    ++FUpdateCount;
}

void TStrings::EndUpdate()
{
    if (FUpdateCount == 0) return;
    if (--FUpdateCount == 0 && FChangedWhileUpdating) {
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
