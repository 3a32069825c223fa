// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The budget of one read of a stored form (the limits of "What one stored form may hold and
// cost" in Limits.h). No Qt here: the form reader opens a scope around each read, and the parts
// of the layer that make what a form holds (control surfaces, pictures, decoders) charge it.

#include <cstdint>
#include <string>

namespace pendrax {

class TComponent;

namespace vcl_internal {

// While one exists on a thread, everything charged on that thread adds up, and a charge that
// would take a total past its limit raises before the memory is taken or the work is done.
// Scopes nest: only the outermost one starts new totals. Outside a scope nothing is counted
// (a picture loaded by a program is held to the per-picture limits alone).
class TReadBudgetScope {
public:
    TReadBudgetScope();
    ~TReadBudgetScope();
    TReadBudgetScope(const TReadBudgetScope&) = delete;
    TReadBudgetScope& operator=(const TReadBudgetScope&) = delete;
};

// The memory of decoded pictures: counted against MaxPictureBytesPerRead and the form's
// MaxFormBytesPerRead. Raises EInvalidGraphic ("%s would take this form's pictures past %llu MB
// decoded").
void ChargePictureBytes(const std::string& What, std::uint64_t Bytes);

// Other memory the form will hold (surfaces, windows, inflated bytes): counted against
// MaxFormBytesPerRead. Raises EOutOfResources ("%s would take this form past %llu MB").
void ChargeFormBytes(const std::string& What, std::uint64_t Bytes);

// Drawing and decoding work in pixels painted: counted against MaxDrawWorkPerRead. Raises
// EOutOfResources ("%s would take this form past %llu million pixels of drawing").
void ChargeDrawWork(const std::string& What, double Work);

// Charges what a component just read will hold and cost once it is shown: the surface of a
// control that draws on one, the window of a form, and drawing every picture it publishes at
// its size. Called by the reader for each component it made, and the root, once all are loaded.
void ChargeHoldings(TComponent& Component);

// Whether a scope is open on this thread.
bool ReadBudgetOpen();

// What has been counted in the current scope (0 outside one), for tests.
std::uint64_t PictureBytesCounted();
std::uint64_t FormBytesCounted();
double DrawWorkCounted();

} // namespace vcl_internal

} // namespace pendrax
