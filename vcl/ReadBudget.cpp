// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The budget of one read of a stored form: what its surfaces, windows and pictures will hold,
// and what drawing and decoding them will cost, added up per thread while a read goes on.

#include "private/ReadBudget.h"
#include "private/ControlImpl.h"
#include "private/GraphicsImpl.h"
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/Limits.h>
#include <pendrax/vcl/SysUtils.h>

#include <algorithm>
#include <cmath>

namespace pendrax {

namespace {

struct TReadBudget {
    int Depth = 0;
    std::uint64_t PictureBytes = 0;
    std::uint64_t FormBytes = 0; // pictures included
    double DrawWork = 0;
};

thread_local TReadBudget Budget;

unsigned long long MB(std::uint64_t Bytes)
{
    return static_cast<unsigned long long>(Bytes >> 20);
}

// Raises unless Bytes more stay within the form's memory.
void CheckFormBytes(const std::string& What, std::uint64_t Bytes)
{
    if (Bytes > MaxFormBytesPerRead - Budget.FormBytes)
        throw EOutOfResources(
            Format("%s would take this form past %llu MB", What.c_str(), MB(MaxFormBytesPerRead)));
}

} // namespace

vcl_internal::TReadBudgetScope::TReadBudgetScope()
{
    if (Budget.Depth++ == 0) Budget = TReadBudget { 1 };
}

vcl_internal::TReadBudgetScope::~TReadBudgetScope()
{
    --Budget.Depth;
}

void vcl_internal::ChargePictureBytes(const std::string& What, std::uint64_t Bytes)
{
    if (Budget.Depth == 0) return;
    if (Bytes > MaxPictureBytesPerRead - Budget.PictureBytes)
        throw EInvalidGraphic(Format("%s would take this form's pictures past %llu MB decoded",
            What.c_str(), MB(MaxPictureBytesPerRead)));
    CheckFormBytes(What, Bytes);
    Budget.PictureBytes += Bytes;
    Budget.FormBytes += Bytes;
}

void vcl_internal::ChargeFormBytes(const std::string& What, std::uint64_t Bytes)
{
    if (Budget.Depth == 0) return;
    CheckFormBytes(What, Bytes);
    Budget.FormBytes += Bytes;
}

void vcl_internal::ChargeDrawWork(const std::string& What, double Work)
{
    if (Budget.Depth == 0) return;
    if (!(Work <= double(MaxDrawWorkPerRead) - Budget.DrawWork))
        throw EOutOfResources(Format("%s would take this form past %llu million pixels of drawing",
            What.c_str(), static_cast<unsigned long long>(MaxDrawWorkPerRead / 1000000)));
    Budget.DrawWork += Work;
}

bool vcl_internal::ReadBudgetOpen()
{
    return Budget.Depth > 0;
}

std::uint64_t vcl_internal::PictureBytesCounted()
{
    return Budget.Depth ? Budget.PictureBytes : 0;
}

std::uint64_t vcl_internal::FormBytesCounted()
{
    return Budget.Depth ? Budget.FormBytes : 0;
}

void vcl_internal::ChargeHoldings(TComponent& Component)
{
    auto* Control = dynamic_cast<TControl*>(&Component);
    if (Budget.Depth == 0 || !Control) return;
    const std::string Name = Control->Name().substr(0, MaxQuotedLength);
    const std::int64_t W = std::max(Control->Width(), 0), H = std::max(Control->Height(), 0);
    const auto Pixels = std::uint64_t(W) * std::uint64_t(H);
    const std::string Sized
        = (Name.empty() ? "Unnamed " + Control->ClassName() : Format("Control '%s'", Name.c_str()))
        + Format(" of %lld x %lld pixels", static_cast<long long>(W), static_cast<long long>(H));
    if (ImplOf(*Control)->HasSurface) ChargeFormBytes(Sized, Pixels * SurfaceBytesPerPixel);
    if (!Control->Parent() && dynamic_cast<TCustomForm*>(Control))
        ChargeFormBytes(Sized, Pixels * WindowBytesPerPixel);
    // Every picture it publishes may be drawn over all of it (a stretched picture is; one
    // drawn at its own size costs no more).
    for (const TPropInfo* Prop : Control->ClassInfo().Properties()) {
        if (!Prop->GetObject) continue;
        TPersistent* Object = Prop->GetObject(*Control);
        TGraphic* Graphic = dynamic_cast<TGraphic*>(Object);
        if (auto* Picture = dynamic_cast<TPicture*>(Object)) Graphic = Picture->Graphic();
        if (!Graphic || Graphic->Empty()) continue;
        ChargeDrawWork(Format("The picture of %s", Sized.c_str()),
            TGraphicAccess::DrawWork(
                *Graphic, std::max<std::int64_t>(W, 1), std::max<std::int64_t>(H, 1)));
    }
}

double vcl_internal::DrawWorkCounted()
{
    return Budget.Depth ? Budget.DrawWork : 0;
}

} // namespace pendrax
