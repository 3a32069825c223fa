// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include <pendrax/vcl/SysUtils.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sys/time.h>
#include <vector>

namespace pendrax {

// Formats in two passes, the first to measure and the second to write. A format that fails or
// yields nothing gives an empty string.
std::string Format(const char* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    // The measuring pass uses up the argument list it is given, so it works on a copy and leaves
    // Args for the writing pass.
    va_list Copy;
    va_copy(Copy, Args);
    const int Len = std::vsnprintf(nullptr, 0, Fmt, Copy);
    va_end(Copy);
    std::string Result(Len > 0 ? static_cast<std::size_t>(Len) : 0, '\0');
    // The extra byte is for the terminating zero, which lands on the string's own terminator.
    if (Len > 0) std::vsnprintf(Result.data(), Result.size() + 1, Fmt, Args);
    va_end(Args);
    return Result;
}

EReadError::EReadError(int ALine, int AColumn, std::string AWhat)
    : EFilerError(Format("Line %d, column %d: %s", ALine, AColumn, AWhat.c_str()))
    , FLine(ALine)
    , FColumn(AColumn)
    , FWhat(std::move(AWhat))
{
}

// ---- Date and time ----------------------------------------------------------------------------

namespace {

// The source is built on first use, so it exists even when another file's static initialiser asks
// for it.
TTimeSource& CurrentTimeSource()
{
    static TTimeSource Source;
    return Source;
}

constexpr std::array<std::uint16_t, 12> DaysInMonth { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
    31 };

bool IsLeapYear(int Year)
{
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

} // namespace

TDateTime SystemNow()
{
    timeval Tv {};
    gettimeofday(&Tv, nullptr);
    std::tm Local {};
    const std::time_t Seconds = Tv.tv_sec;
    localtime_r(&Seconds, &Local);
    // EncodeTime refuses second 60, which the C library may report for a leap second, hence the
    // cap at 59. Microseconds are cut, not rounded: 999999 gives 999, where rounding would give a
    // refused 1000.
    return EncodeDate(static_cast<std::uint16_t>(Local.tm_year + 1900),
               static_cast<std::uint16_t>(Local.tm_mon + 1),
               static_cast<std::uint16_t>(Local.tm_mday))
        + EncodeTime(static_cast<std::uint16_t>(Local.tm_hour),
            static_cast<std::uint16_t>(Local.tm_min),
            static_cast<std::uint16_t>(std::min(Local.tm_sec, 59)),
            static_cast<std::uint16_t>(Tv.tv_usec / 1000));
}

TDateTime Now()
{
    const TTimeSource& Source = CurrentTimeSource();
    return Source ? Source() : SystemNow();
}

// An empty Source brings the system clock back, since Now falls back to SystemNow.
void SetTimeSource(TTimeSource Source)
{
    CurrentTimeSource() = std::move(Source);
}

void DecodeTime(TDateTime Time, std::uint16_t& Hour, std::uint16_t& Min, std::uint16_t& Sec,
    std::uint16_t& MSec)
{
    // Milliseconds of the day, rounded as the platform does; a negative value counts by the
    // magnitude of its fraction.
    const double Fraction = std::fabs(Time - std::trunc(Time));
    std::int64_t MS = static_cast<std::int64_t>(std::llround(Fraction * MSecsPerDay));
    // A fraction less than half a millisecond short of midnight rounds up to a full day, which
    // would decode as hour 24; it becomes 23:59:59.999 instead.
    if (MS >= static_cast<std::int64_t>(MSecsPerDay))
        MS = static_cast<std::int64_t>(MSecsPerDay) - 1;
    // NaN and the infinities have no usable fraction, so they decode as midnight whatever the
    // conversion above gave.
    if (MS < 0 || !std::isfinite(Time)) MS = 0;
    Hour = static_cast<std::uint16_t>(MS / 3600000);
    Min = static_cast<std::uint16_t>(MS / 60000 % 60);
    Sec = static_cast<std::uint16_t>(MS / 1000 % 60);
    MSec = static_cast<std::uint16_t>(MS % 1000);
}

// The result lies from 0 up to but not including 1: 18:00 is 64800000 ms, or 0.75. Hour 24 and
// second 60 throw.
TDateTime EncodeTime(std::uint16_t Hour, std::uint16_t Min, std::uint16_t Sec, std::uint16_t MSec)
{
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000)
        throw EConvertError("Invalid argument to time encode");
    return (Hour * 3600000.0 + Min * 60000.0 + Sec * 1000.0 + MSec) / MSecsPerDay;
}

TDateTime EncodeDate(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12)
        throw EConvertError("Invalid argument to date encode");
    // February gains its day by the Gregorian rule: 2000 has 29, 1900 has 28.
    const int MonthDays = DaysInMonth[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
    if (Day < 1 || Day > MonthDays) throw EConvertError("Invalid argument to date encode");
    int Days = Day;
    for (int M = 1; M < Month; ++M)
        Days += DaysInMonth[M - 1] + (M == 2 && IsLeapYear(Year) ? 1 : 0);
    const int Y = Year - 1;
    // Adds the days of all full years before this one, with their leap days. For 1900-01-01, Y is
    // 1899: 693135 + 474 - 18 + 4 + 1 = 693596, and the result is 2.
    Days += Y * 365 + Y / 4 - Y / 100 + Y / 400;
    return Days - 693594; // 1899-12-30 is day 0
}

// ---- Arithmetic -------------------------------------------------------------------------------

std::int64_t Trunc(double Value)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused along with values too large for 64 bits.
    if (!(std::fabs(Value) < 9.2233720368547758e18))
        throw EInvalidOperation("Invalid floating point operation");
    return static_cast<std::int64_t>(Value);
}

std::int64_t Round(double Value)
{
    if (!(std::fabs(Value) < 9.2233720368547758e18))
        throw EInvalidOperation("Invalid floating point operation");
    return static_cast<std::int64_t>(std::nearbyint(Value)); // default mode: ties to even
}

// The sign stays with the fraction: -1.25 gives -0.25.
double Frac(double Value)
{
    return Value - std::trunc(Value);
}

// ---- Strings and files ------------------------------------------------------------------------

std::string IntToStr(std::int64_t Value)
{
    return std::to_string(Value);
}

// Accepts leading spaces but no trailing ones; empty text, other characters after the digits and
// values beyond 32 bits all throw.
std::int32_t StrToInt(const std::string& S)
{
    std::int32_t Value = 0;
    const char* First = S.data();
    const char* Last = S.data() + S.size();
    while (First < Last && *First == ' ')
        ++First;
    // from_chars takes a minus sign but not a plus, so the plus is skipped here.
    if (First < Last && *First == '+') ++First;
    const auto [Ptr, Ec] = std::from_chars(First, Last, Value);
    if (Ec != std::errc() || Ptr != Last || First == Last)
        throw EConvertError(Format("'%s' is not a valid integer value", S.c_str()));
    return Value;
}

namespace {
std::vector<std::string>& Arguments()
{
    static std::vector<std::string> Args;
    return Args;
}
} // namespace

void SetCommandLine(int argc, char** argv)
{
    auto& Args = Arguments();
    Args.assign(argv, argv + argc);
    // An absolute program path is taken as given (tests place a program in a folder of their
    // own this way); otherwise the running executable's path is the program file.
    if (!Args.empty() && Args[0].rfind('/', 0) != 0) {
        // The error-code overloads keep a failed lookup from throwing; without the link, the given
        // name is made absolute against the current directory.
        std::error_code Ec;
        const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
        if (!Ec)
            Args[0] = Exe.string();
        else
            Args[0] = std::filesystem::absolute(Args[0], Ec).string();
    }
}

// Index 0 works even before SetCommandLine; other indexes outside the list give an empty string.
std::string ParamStr(int Index)
{
    auto& Args = Arguments();
    if (Index == 0 && Args.empty()) {
        std::error_code Ec;
        const auto Exe = std::filesystem::read_symlink("/proc/self/exe", Ec);
        return Ec ? std::string() : Exe.string();
    }
    if (Index < 0 || static_cast<std::size_t>(Index) >= Args.size()) return {};
    return Args[static_cast<std::size_t>(Index)];
}

// The program path is not counted, so valid indexes run from 0 to ParamCount inclusive.
int ParamCount()
{
    return Arguments().empty() ? 0 : static_cast<int>(Arguments().size()) - 1;
}

// The slash stays on the path, so path and ExtractFileName together rebuild the input: "/a/b.txt"
// splits into "/a/" and "b.txt".
std::string ExtractFilePath(const std::string& FileName)
{
    const auto Slash = FileName.find_last_of('/');
    return Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
}

std::string ExtractFileName(const std::string& FileName)
{
    const auto Slash = FileName.find_last_of('/');
    return Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
}

std::string ExtractFileExt(const std::string& FileName)
{
    // Only the last part is searched, so a dot in a folder name is no extension: "/a.d/file" gives
    // an empty string. The dot is part of the result.
    const std::string Name = ExtractFileName(FileName);
    const auto Dot = Name.find_last_of('.');
    return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

// A folder gives false, as does a path that cannot be examined.
bool FileExists(const std::string& FileName)
{
    std::error_code Ec;
    return std::filesystem::is_regular_file(FileName, Ec);
}

// ---- Random -----------------------------------------------------------------------------------

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t Range)
{
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The same RandSeed
    // therefore repeats the same sequence.
    RandSeed = RandSeed * 134775813u + 1u;
    // Scales the seed, seen as a fraction of 2^32, to 0..Range-1 for a positive Range. From seed 0
    // with Range 100, the first seed is 1 and gives 0; the next is 134775814 and gives 3. Range 0
    // gives 0 but still advances the seed.
    return static_cast<std::int32_t>(
        (static_cast<std::uint64_t>(RandSeed) * static_cast<std::uint32_t>(Range)) >> 32);
}

} // namespace pendrax
