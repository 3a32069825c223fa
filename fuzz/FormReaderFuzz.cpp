// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// libFuzzer program: stored form descriptions in, a clean EReadError or a form out whose written
// text reads back and writes again unchanged (see FuzzHarness.h).

#include "FuzzHarness.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitializeForFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string Failure = fuzz::CheckFormReaderInput({ Data, Size });
    if (!Failure.empty()) {
        std::fprintf(stderr, "FormReaderFuzz: %s\n", Failure.c_str());
        std::abort();
    }
    return 0;
}
