// Registration of the clock's classes together with the layer's, for programs that read any
// stored form with clocks in it.

#include <pendrax/FaceObjects.h>
#include <pendrax/Pendrax.h>

namespace pendrax {

void RegisterPendraxClasses()
{
    RegisterStandardClasses();
    const TClassInfo* const Classes[] = {
        &TPendrax::StaticClass(),
        &TFaceObject::StaticClass(),
        &TBezel::StaticClass(),
        &THandObject::StaticClass(),
        &TSecondHandObject::StaticClass(),
    };
    for (const TClassInfo* Class : Classes)
        RegisterClass(*Class);
}

} // namespace pendrax
