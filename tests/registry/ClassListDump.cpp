// Prints the registered classes, one a line. Built twice: linked with every unit of the
// libraries, it prints the classes that register themselves when the program starts; linked
// as an ordinary program, it prints those that RegisterPendraxClasses() brings in. A class of
// the first list missing from the second is one that a program reading any stored form (the
// form tool, with static libraries) would refuse.

#include "private/ClassRegistry.h"
#include <pendrax/Pendrax.h>

#include <cstdio>

int main()
{
#ifndef PENDRAX_SELF_REGISTERED_ONLY
    pendrax::RegisterPendraxClasses();
#endif
    for (const std::string& Name : pendrax::vcl_internal::RegisteredClassNames())
        std::printf("%s\n", Name.c_str());
}
