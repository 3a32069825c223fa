// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Small helpers shared by the component model, the form reader and the form writer.

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

namespace pendrax {

namespace vcl_internal {

constexpr char AsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C;
}

// Names of classes, properties, handlers and components compare without regard to case,
// as the platform's identifiers do.
inline bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
        return AsciiLower(X) == AsciiLower(Y);
    });
}

inline std::string LowerCase(std::string_view S)
{
    std::string R(S);
    std::transform(R.begin(), R.end(), R.begin(), AsciiLower);
    return R;
}

constexpr bool IsIdentStart(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
constexpr bool IsIdentChar(char C)
{
    return IsIdentStart(C) || (C >= '0' && C <= '9');
}

// A letter or underscore followed by letters, digits and underscores; letters and digits of
// any script count, written in UTF-8.
bool IsValidIdent(std::string_view S);

inline std::string Str(std::string_view S)
{
    return std::string(S);
}

// For tests of failure paths: the form reader calls the injector, when one is set, just before
// it creates each component ("create Name: TClass") and before each property write ("write
// Name.Property"). Whatever it throws fails the read at that step, as a failure of the step
// itself would. An empty function removes it.
void SetReadFaultInjector(std::function<void(std::string_view What)> Injector);

// The number of TComponent objects alive now, so that tests can prove that a failed read or a
// destroyed form left none behind.
int LiveComponentCount();

} // namespace vcl_internal

} // namespace pendrax
