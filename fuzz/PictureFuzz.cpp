// libFuzzer program: picture data in (the first byte chooses the loader), a clean
// EInvalidGraphic or a picture that draws and saves (see FuzzHarness.h).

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
    const std::string Failure = fuzz::CheckPictureInput({ Data, Size });
    if (!Failure.empty()) {
        std::fprintf(stderr, "PictureFuzz: %s\n", Failure.c_str());
        std::abort();
    }
    return 0;
}
