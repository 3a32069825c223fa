// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Run-time routines: exceptions, date and time, conversions, file names and the random generator.

#include <pendrax/vcl/Export.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace pendrax {

/// The root of every exception the platform and the control raise. Message is what the
/// application's error box shows (followed by a full stop).
class PENDRAX_VCL_EXPORT Exception : public std::exception {
public:
    /// An exception with the message Msg.
    explicit Exception(std::string Msg)
        : FMessage(std::move(Msg))
    {
    }
    /// The message, as given.
    ///@{
    const std::string& Message() const { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }
    ///@}

private:
    std::string FMessage;
};

/// Declares the exception class Name, derived from Base, with Base's constructors.
#define PENDRAX_DECLARE_EXCEPTION(Name, Base)                                                      \
    class PENDRAX_VCL_EXPORT Name : public Base {                                                  \
    public:                                                                                        \
        using Base::Base;                                                                          \
    };

/// An operation the object cannot do in its present state (a control without a window).
PENDRAX_DECLARE_EXCEPTION(EInvalidOperation, Exception)
/// A value that cannot be converted or assigned (a number, a property, a handler).
PENDRAX_DECLARE_EXCEPTION(EConvertError, Exception)
/// A file that cannot be read or written.
PENDRAX_DECLARE_EXCEPTION(EInOutError, Exception)
/// The root of the errors of reading and writing streams and stored forms.
PENDRAX_DECLARE_EXCEPTION(EStreamError, Exception)
/// A file that cannot be opened.
PENDRAX_DECLARE_EXCEPTION(EFOpenError, EStreamError)
/// The root of the errors of reading and writing stored forms.
PENDRAX_DECLARE_EXCEPTION(EFilerError, EStreamError)
/// A fault of a stored form. A placed one (Line > 0) has the message "Line L, column C: What";
/// Line, Column and What give its parts, so that no caller has to take the message apart.
class PENDRAX_VCL_EXPORT EReadError : public EFilerError {
public:
    /// An unplaced fault (Line and Column 0): the message is Msg, and so is What.
    explicit EReadError(std::string Msg)
        : EFilerError(Msg)
        , FWhat(std::move(Msg))
    {
    }
    /// A fault at line ALine, column AColumn of the text; the message is
    /// "Line ALine, column AColumn: AWhat".
    EReadError(int ALine, int AColumn, std::string AWhat);
    /// The line and column of the fault (counted from 1; 0 for an unplaced one), and what was
    /// wrong there: the message without the position.
    ///@{
    int Line() const { return FLine; }
    int Column() const { return FColumn; }
    const std::string& What() const { return FWhat; }
    ///@}

private:
    int FLine = 0;
    int FColumn = 0;
    std::string FWhat;
};
/// A form that cannot be written as a stored form.
PENDRAX_DECLARE_EXCEPTION(EWriteError, EFilerError)
/// A class name that the class registry does not know.
PENDRAX_DECLARE_EXCEPTION(EClassNotFound, EFilerError)
/// A component name that is not valid or not unique among its owner's components.
PENDRAX_DECLARE_EXCEPTION(EComponentError, Exception)
/// Picture data that cannot be decoded.
PENDRAX_DECLARE_EXCEPTION(EInvalidGraphic, Exception)
/// An operation a picture does not support.
PENDRAX_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception)
/// Memory, a timer or a drawing surface that the system cannot provide.
PENDRAX_DECLARE_EXCEPTION(EOutOfResources, Exception)
/// An index outside a list.
PENDRAX_DECLARE_EXCEPTION(EListError, Exception)

/// printf-style formatting for the platform's message templates ("Cannot open file %s").
PENDRAX_VCL_EXPORT std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- Date and time ----------------------------------------------------------------------------

/// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

/// Hours, minutes, seconds and milliseconds in a day.
///@{
constexpr double HoursPerDay = 24;
constexpr double MinsPerDay = HoursPerDay * 60;
constexpr double SecsPerDay = MinsPerDay * 60;
constexpr double MSecsPerDay = SecsPerDay * 1000;
///@}

/// The local date and time, read through the current time source.
PENDRAX_VCL_EXPORT TDateTime Now();

/// Where Now() reads the time. The default reads the system's local time; tests install a
/// controlled clock. Passing an empty function restores the default.
///@{
using TTimeSource = std::function<TDateTime()>;
PENDRAX_VCL_EXPORT void SetTimeSource(TTimeSource Source);
///@}
/// The default source's reading, whatever source is installed.
PENDRAX_VCL_EXPORT TDateTime SystemNow();

/// Splits the time-of-day part of Time. A negative value decodes the magnitude of its
/// fraction, so -0.25 gives 06:00:00.
PENDRAX_VCL_EXPORT void DecodeTime(TDateTime Time, std::uint16_t& Hour, std::uint16_t& Min,
    std::uint16_t& Sec, std::uint16_t& MSec);
/// Hour 0..23, Min and Sec 0..59, MSec 0..999; anything else raises EConvertError.
PENDRAX_VCL_EXPORT TDateTime EncodeTime(
    std::uint16_t Hour, std::uint16_t Min, std::uint16_t Sec, std::uint16_t MSec);
/// Year 1..9999, Month 1..12, Day within the month; anything else raises EConvertError.
PENDRAX_VCL_EXPORT TDateTime EncodeDate(std::uint16_t Year, std::uint16_t Month, std::uint16_t Day);

// ---- Arithmetic -------------------------------------------------------------------------------

/// Toward zero. Values outside the 64-bit range raise EInvalidOperation.
PENDRAX_VCL_EXPORT std::int64_t Trunc(double Value);
/// To nearest, halves to even (the platform's banker's rounding).
PENDRAX_VCL_EXPORT std::int64_t Round(double Value);
/// The fractional part, with the sign of Value.
PENDRAX_VCL_EXPORT double Frac(double Value);

// ---- Strings and files ------------------------------------------------------------------------

/// The decimal form of Value.
PENDRAX_VCL_EXPORT std::string IntToStr(std::int64_t Value);
/// Decimal integer; anything else raises EConvertError "'%s' is not a valid integer value".
PENDRAX_VCL_EXPORT std::int32_t StrToInt(const std::string& S);

/// ParamStr(0) is the full path of the program file; ParamStr(n) the n-th argument, '' past
/// the last. The program records its arguments with SetCommandLine at start; an absolute
/// argv[0] is kept as the program file's path, anything else is resolved to the executable.
///@{
PENDRAX_VCL_EXPORT std::string ParamStr(int Index);
PENDRAX_VCL_EXPORT int ParamCount();
PENDRAX_VCL_EXPORT void SetCommandLine(int argc, char** argv);
///@}

/// The folder of a path including its trailing separator; '' when the path has none.
PENDRAX_VCL_EXPORT std::string ExtractFilePath(const std::string& FileName);
/// The file name of a path without its folder.
PENDRAX_VCL_EXPORT std::string ExtractFileName(const std::string& FileName);
/// The extension of the file name including its dot; '' when it has none.
PENDRAX_VCL_EXPORT std::string ExtractFileExt(const std::string& FileName);
/// Whether FileName names a regular file.
PENDRAX_VCL_EXPORT bool FileExists(const std::string& FileName);

// ---- Random -----------------------------------------------------------------------------------

/// The generator's seed: advanced to RandSeed * 134775813 + 1 (mod 2^32) at each call.
/// It is 0 when the program starts.
extern PENDRAX_VCL_EXPORT std::uint32_t RandSeed;
/// 0 .. Range-1: the upper 32 bits of the new seed times Range.
PENDRAX_VCL_EXPORT std::int32_t Random(std::int32_t Range);

// ---- Scopes -----------------------------------------------------------------------------------

/// Gives Variable a value for as long as it exists and restores the old one when the scope
/// ends, also when an exception leaves it: `const TScopedValue Drawing(FDrawing, true);`.
template <class T> class TScopedValue {
public:
    /// Saves Variable's value and sets Value.
    TScopedValue(T& Variable, T Value)
        : FVariable(Variable)
        , FSaved(std::move(Variable))
    {
        FVariable = std::move(Value);
    }
    /// Restores the saved value.
    ~TScopedValue() { FVariable = std::move(FSaved); }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;

private:
    T& FVariable;
    T FSaved;
};

} // namespace pendrax
