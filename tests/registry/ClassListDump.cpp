// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The two halves of a check that every class that registers itself is one that
// RegisterStandardClasses() or RegisterPendraxClasses() names. Built twice:
//   class_list_self, linked with every object of the static libraries, prints the classes
//     that register themselves when the program starts, one a line;
//   class_list_listed NAME..., an ordinary program, calls RegisterPendraxClasses() and prints
//     each NAME that it did not bring in.
// A name the second prints is a class that a program reading any stored form (the form tool,
// with static libraries) would refuse.

#ifdef PENDRAX_SELF_REGISTERED_ONLY
#include "private/ClassRegistry.h"
#endif
#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Classes.h>

#include <cstdio>

int main(int argc, char** argv)
{
#ifdef PENDRAX_SELF_REGISTERED_ONLY
    (void)argc;
    (void)argv;
    for (const std::string& Name : pendrax::vcl_internal::RegisteredClassNames())
        std::printf("%s\n", Name.c_str());
#else
    pendrax::RegisterPendraxClasses();
    for (int I = 1; I < argc; ++I)
        if (!pendrax::FindClass(argv[I])) std::printf("%s\n", argv[I]);
#endif
}
