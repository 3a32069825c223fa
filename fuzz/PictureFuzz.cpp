// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// libFuzzer program: picture data in (the first byte chooses the loader), a clean
// EInvalidGraphic or EOutOfResources, or a picture that draws and saves (see FuzzHarness.h).
//
// Its mutator keeps PNG files well-formed: after libFuzzer's own mutation, every PNG chunk in
// the input gets the checksum of its new bytes, so that the decoder reads the mutated chunk
// instead of refusing it at its CRC. The seeds (fuzz/make-seeds) hold valid zlib streams, text
// chunks, 16-bit images, progressive JPEG scans, nested <use> and entities in SVG.

#include "FuzzHarness.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* Data, std::size_t Size, std::size_t MaxSize);

namespace {

std::uint32_t Crc32(const std::uint8_t* Data, std::size_t Size)
{
    static const std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> T {};
        for (std::uint32_t N = 0; N < 256; ++N) {
            std::uint32_t C = N;
            for (int K = 0; K < 8; ++K)
                C = C & 1 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
            T[N] = C;
        }
        return T;
    }();
    std::uint32_t C = 0xFFFFFFFFu;
    for (std::size_t I = 0; I < Size; ++I)
        C = Table[(C ^ Data[I]) & 0xFF] ^ (C >> 8);
    return C ^ 0xFFFFFFFFu;
}

std::uint32_t BE32(const std::uint8_t* P)
{
    return std::uint32_t(P[0]) << 24 | std::uint32_t(P[1]) << 16 | std::uint32_t(P[2]) << 8 | P[3];
}

// Gives every chunk of every PNG file in Data the checksum of its type and bytes.
void FixPngChecksums(std::uint8_t* Data, std::size_t Size)
{
    static const std::uint8_t Signature[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    for (std::size_t At = 0; At + sizeof Signature <= Size; ++At) {
        if (std::memcmp(Data + At, Signature, sizeof Signature) != 0) continue;
        std::size_t Chunk = At + sizeof Signature;
        while (Size - Chunk >= 12) {
            const std::uint32_t Length = BE32(Data + Chunk);
            if (Length > Size - Chunk - 12) break;
            const std::uint32_t Crc = Crc32(Data + Chunk + 4, 4 + std::size_t(Length));
            for (int I = 0; I < 4; ++I)
                Data[Chunk + 8 + Length + std::size_t(I)] = std::uint8_t(Crc >> (24 - 8 * I));
            Chunk += 12 + std::size_t(Length);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitializeForFuzzing();
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(
    std::uint8_t* Data, std::size_t Size, std::size_t MaxSize, unsigned int /*Seed*/)
{
    const std::size_t NewSize = LLVMFuzzerMutate(Data, Size, MaxSize);
    FixPngChecksums(Data, NewSize);
    return NewSize;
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
