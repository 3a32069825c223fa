// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Every input that fuzzing ever found a fault with (fuzz/regressions/<program>/) and every seed
// of the fuzz corpora (fuzz/corpus/<program>/) goes through the fuzz programs' own checks here,
// in the normal build, so that a fixed fault stays fixed.

#include "FuzzHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path FuzzDir = fs::path(PENDRAX_SOURCE_DIR) / "fuzz";

std::vector<fs::path> FilesIn(const fs::path& Dir)
{
    std::vector<fs::path> Files;
    if (!fs::is_directory(Dir)) return Files;
    for (const fs::directory_entry& E : fs::directory_iterator(Dir))
        if (E.is_regular_file() && E.path().filename().string().front() != '.')
            Files.push_back(E.path());
    std::sort(Files.begin(), Files.end());
    return Files;
}

std::vector<std::uint8_t> Bytes(const fs::path& File)
{
    std::ifstream In(File, std::ios::binary);
    return { std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>() };
}

using TCheck = std::string (*)(std::span<const std::uint8_t>);

struct TProgram {
    const char* Name;
    TCheck Check;
    TCheck CheckSeed; // a refusal fails too
};

constexpr TProgram Programs[] = {
    { "FormReaderFuzz", fuzz::CheckFormReaderInput, fuzz::CheckFormReaderSeed },
    { "PictureFuzz", fuzz::CheckPictureInput, fuzz::CheckPictureSeed },
};

// The saved findings of every program, each named after the fault it showed.
TEST(FuzzFindings, StayFixed)
{
    int Replayed = 0;
    for (const TProgram& P : Programs)
        for (const fs::path& File : FilesIn(FuzzDir / "regressions" / P.Name)) {
            SCOPED_TRACE(std::string(P.Name) + "/" + File.filename().string());
            EXPECT_EQ(P.Check(Bytes(File)), "");
            ++Replayed;
        }
    EXPECT_GT(Replayed, 0) << "no findings in " << (FuzzDir / "regressions");
}

class FuzzSeeds : public testing::TestWithParam<TProgram> { };

// The seeds are real forms and pictures: each reads (a refusal would make a seed that fuzzing
// starts from a dead end) and passes the checks as it is.
TEST_P(FuzzSeeds, PassTheChecks)
{
    const TProgram& P = GetParam();
    const std::vector<fs::path> Seeds = FilesIn(FuzzDir / "corpus" / P.Name);
    ASSERT_FALSE(Seeds.empty()) << "no seeds in " << (FuzzDir / "corpus" / P.Name);
    for (const fs::path& File : Seeds) {
        SCOPED_TRACE(File.filename().string());
        EXPECT_EQ(P.CheckSeed(Bytes(File)), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, FuzzSeeds, testing::ValuesIn(Programs),
    [](const testing::TestParamInfo<TProgram>& Info) { return std::string(Info.param.Name); });

} // namespace
