// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Run-time routines: the random generator, date and time, rounding, conversions, file names.

#include <pendrax/vcl/SysUtils.h>

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

TEST(SysUtilsRandom, SequenceFromSeedZeroMatchesThePlatformGenerator)
{
    // The expected numbers follow from a seed stepped as seed * 134775813 + 1 modulo 2^32 and a
    // result of seed * range / 2^32 rounded down. The second call leaves 134775814, and 134775814
    // * 255 / 2^32 is about 8.002, hence 8.
    RandSeed = 0;
    EXPECT_EQ(Random(255), 0);
    EXPECT_EQ(RandSeed, 1u);
    EXPECT_EQ(Random(255), 8);
    EXPECT_EQ(RandSeed, 134775814u);
    EXPECT_EQ(Random(255), 219);
}

TEST(SysUtilsRandom, StaysBelowTheRangeAndReproducesFromTheSameSeed)
{
    RandSeed = 12345;
    std::vector<std::int32_t> First;
    for (int I = 0; I < 200; ++I) {
        const std::int32_t V = Random(7);
        ASSERT_GE(V, 0);
        ASSERT_LT(V, 7);
        First.push_back(V);
    }
    // Setting the seed again must replay the whole sequence, so nothing but RandSeed may carry
    // state between calls.
    RandSeed = 12345;
    for (int I = 0; I < 200; ++I)
        ASSERT_EQ(Random(7), First[static_cast<std::size_t>(I)]) << "call " << I;
}

struct TDecodeCase {
    TDateTime Value;
    std::uint16_t Hour, Min, Sec, MSec;
};

TEST(SysUtilsTime, DecodeTimeTakesTheMagnitudeOfTheFraction)
{
    // For -1.75 the fraction is -0.75 and its magnitude gives 18 hours; counting forward from day
    // -2 would give 6. The last row is the final millisecond of a day, which must not round up to
    // midnight.
    const TDecodeCase Cases[] = {
        { 0.0, 0, 0, 0, 0 },
        { 0.25, 6, 0, 0, 0 },
        { -0.25, 6, 0, 0, 0 },
        { -1.75, 18, 0, 0, 0 },
        { 45000.5, 12, 0, 0, 0 },
        { (15 * 3600 + 42 * 60 + 7) / SecsPerDay, 15, 42, 7, 0 },
        { (23 * 3600000.0 + 59 * 60000 + 59 * 1000 + 999) / MSecsPerDay, 23, 59, 59, 999 },
    };
    for (const TDecodeCase& C : Cases) {
        // These start values lie outside the range of their fields, so one that DecodeTime left
        // unwritten would fail its comparison.
        std::uint16_t H = 99, M = 99, S = 99, MS = 9999;
        DecodeTime(C.Value, H, M, S, MS);
        EXPECT_EQ(H, C.Hour) << C.Value;
        EXPECT_EQ(M, C.Min) << C.Value;
        EXPECT_EQ(S, C.Sec) << C.Value;
        EXPECT_EQ(MS, C.MSec) << C.Value;
    }
}

TEST(SysUtilsTime, EncodeTimeRoundTripsThroughDecodeTime)
{
    // The row 9:05:03.001 has four different fields, which shows up any that are swapped. Most
    // such times have no exact binary fraction, so decoding has to recover the whole millisecond.
    const std::uint16_t Times[][4] = { { 0, 0, 0, 0 }, { 9, 5, 3, 1 }, { 12, 0, 0, 0 },
        { 23, 59, 59, 999 }, { 18, 45, 30, 500 } };
    for (const auto& T : Times) {
        std::uint16_t H, M, S, MS;
        DecodeTime(EncodeTime(T[0], T[1], T[2], T[3]), H, M, S, MS);
        EXPECT_EQ(H, T[0]);
        EXPECT_EQ(M, T[1]);
        EXPECT_EQ(S, T[2]);
        EXPECT_EQ(MS, T[3]);
    }
    // Checks the scale by itself, since a round trip would also pass if both directions shared the
    // same error: 6 / 24 is 0.25.
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(SysUtilsTime, EncodeTimeRejectsFieldsOutOfRange)
{
    // One field at a time is out of range and the others are zero, so only that field can cause
    // the exception. 24:00 is refused too, not taken as the next midnight.
    const std::uint16_t Bad[][4]
        = { { 25, 0, 0, 0 }, { 24, 0, 0, 0 }, { 0, 60, 0, 0 }, { 0, 0, 60, 0 }, { 0, 0, 0, 1000 } };
    for (const auto& T : Bad)
        EXPECT_THROW(EncodeTime(T[0], T[1], T[2], T[3]), EConvertError)
            << T[0] << ":" << T[1] << ":" << T[2] << "." << T[3];
}

TEST(SysUtilsTime, EncodeDateCountsDaysFromTheEpoch)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    // 2 for 1 January 1900, plus 100 * 365 days, plus the 24 leap days from 1904 to 1996.
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(2000, 3, 1) - EncodeDate(2000, 2, 28), 2.0); // leap year
    EXPECT_EQ(EncodeDate(1900, 3, 1) - EncodeDate(1900, 2, 28), 1.0); // not a leap year
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2001, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
}

TEST(SysUtilsTime, NowReadsTheInstalledTimeSource)
{
    SetTimeSource([] { return 40000.125; });
    EXPECT_EQ(Now(), 40000.125);
    // An empty source brings the system clock back; without this the fixed time would stay
    // installed for later tests in the process.
    SetTimeSource({});
    const TDateTime System = SystemNow();
    // The two clock readings happen at different moments, so an hour of difference is allowed.
    EXPECT_NEAR(Now(), System, 1.0 / 24);
}

TEST(SysUtilsArithmetic, TruncAndRound)
{
    // Near 1e15 doubles are 0.125 apart, so the last value holds its half exactly and is a true
    // tie, going to the even neighbour below.
    struct {
        double Value;
        std::int64_t Truncated, Rounded;
    } const Cases[] = {
        { 2.7, 2, 3 },
        { -2.7, -2, -3 },
        { 2.5, 2, 2 }, // halves go to the even neighbour
        { 3.5, 3, 4 },
        { -2.5, -2, -2 },
        { -3.5, -3, -4 },
        { 0.49999, 0, 0 },
        { 1e15 + 0.5, 1000000000000000, 1000000000000000 },
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(Trunc(C.Value), C.Truncated) << C.Value;
        EXPECT_EQ(Round(C.Value), C.Rounded) << C.Value;
    }
    // 1e30 is beyond the 64-bit range and NaN has no integer value; both must throw instead of
    // returning a number.
    EXPECT_THROW(Trunc(1e30), EInvalidOperation);
    EXPECT_THROW(Round(std::numeric_limits<double>::quiet_NaN()), EInvalidOperation);
    // Frac keeps the sign, unlike DecodeTime, which drops it.
    EXPECT_DOUBLE_EQ(Frac(-1.25), -0.25);
}

TEST(SysUtilsStrings, IntToStr)
{
    // The smallest 64-bit value has no positive counterpart, so a conversion that negated first
    // would overflow on it.
    struct {
        std::int64_t Value;
        const char* Text;
    } const Cases[] = {
        { 0, "0" },
        { 42, "42" },
        { -1, "-1" },
        { 2147483647, "2147483647" },
        { std::numeric_limits<std::int64_t>::min(), "-9223372036854775808" },
    };
    for (const auto& C : Cases)
        EXPECT_EQ(IntToStr(C.Value), C.Text);
}

TEST(SysUtilsStrings, StrToIntAcceptsDecimalAndRejectsTheRest)
{
    EXPECT_EQ(StrToInt("123"), 123);
    EXPECT_EQ(StrToInt("-7"), -7);
    // "99999999999" is all digits but too large for 32 bits, and is refused with the same message
    // as malformed text.
    for (const char* Bad : { "", "12a", "abc", "99999999999", "1.5" }) {
        try {
            StrToInt(Bad);
            ADD_FAILURE() << "accepted '" << Bad << "'";
        } catch (const EConvertError& E) {
            EXPECT_EQ(E.Message(), std::string("'") + Bad + "' is not a valid integer value");
        }
    }
}

TEST(SysUtilsFiles, ExtractFilePathNameAndExtension)
{
    // The path keeps its final slash, so path and name joined give the input again. A dot in a
    // directory, as in "/a.b/c", does not start an extension.
    struct {
        const char* FileName;
        const char* Path;
        const char* Name;
        const char* Ext;
    } const Cases[] = {
        { "/usr/share/readme.txt", "/usr/share/", "readme.txt", ".txt" },
        { "readme.txt", "", "readme.txt", ".txt" },
        { "/readme", "/", "readme", "" },
        { "dir/sub/", "dir/sub/", "", "" },
        { "/a.b/c", "/a.b/", "c", "" },
        { "", "", "", "" },
    };
    for (const auto& C : Cases) {
        EXPECT_EQ(ExtractFilePath(C.FileName), C.Path) << C.FileName;
        EXPECT_EQ(ExtractFileName(C.FileName), C.Name) << C.FileName;
        EXPECT_EQ(ExtractFileExt(C.FileName), C.Ext) << C.FileName;
    }
}

TEST(SysUtilsStrings, FormatFillsTheTemplate)
{
    EXPECT_EQ(Format("Cannot open file %s", "x.txt"), "Cannot open file x.txt");
    // The first dash comes from the template, the second is the sign of -4.
    EXPECT_EQ(Format("%d-%d", 3, -4), "3--4");
    EXPECT_EQ(Format("plain"), "plain");
}

} // namespace
