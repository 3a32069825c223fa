// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Recording what assistive technology is told.

#include "TestSupport.h"
#include "private/QtBackend.h"

namespace test {

// The sink captures this, so the object must stay at its address until the destructor puts the
// previous sink back.
TScopedAccessibleValueEvents::TScopedAccessibleValueEvents()
    : FPrevious(vcl_backend::SetAccessibleValueSink(
        [this](QWidget*, const std::string& Value) { Values.push_back(Value); }))
{
}

TScopedAccessibleValueEvents::~TScopedAccessibleValueEvents()
{
    vcl_backend::SetAccessibleValueSink(std::move(FPrevious));
}

} // namespace test
