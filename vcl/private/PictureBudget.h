#pragma once
// The budget that the pictures of one stored form share (MaxPictureBytesPerRead). No Qt here:
// the form reader opens a scope around each read.

#include <cstdint>

namespace pendrax {

namespace vcl_internal {

// While one exists on a thread, every picture decoded on that thread is counted, and one that
// would take the total past MaxPictureBytesPerRead is refused with EInvalidGraphic before it is
// decoded. Scopes nest: only the outermost one starts a new count.
class TPictureBudgetScope {
public:
    TPictureBudgetScope();
    ~TPictureBudgetScope();
    TPictureBudgetScope(const TPictureBudgetScope&) = delete;
    TPictureBudgetScope& operator=(const TPictureBudgetScope&) = delete;
};

// The bytes counted so far in the current scope (0 outside one), for tests.
std::uint64_t PictureBytesCounted();

} // namespace vcl_internal

} // namespace pendrax
