// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Registration of the clock's classes together with the layer's, for programs that read any
// stored form with clocks in it.

#include <pendrax/FaceObjects.h>
#include <pendrax/Pendrax.h>

namespace pendrax {

void RegisterPendraxClasses()
{
    RegisterStandardClasses();
    TRegisteredClasses<TPendrax, TFaceObject, TBezel, THandObject, TSecondHandObject>();
}

} // namespace pendrax
