// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// UTF-8 for the stored form syntax: the reader decodes quoted text and identifiers with it,
// the writer decides what it can leave inside quotes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pendrax {

namespace vcl_internal {

// The length of the UTF-8 sequence at S[I], with its code point in Code, or 0 when no valid
// one starts there (a stray continuation byte, a sequence cut short, an overlong form, a
// surrogate, beyond U+10FFFF).
inline std::size_t DecodeUtf8(std::string_view S, std::size_t I, std::uint32_t& Code)
{
    const auto Lead = static_cast<unsigned char>(S[I]);
    Code = Lead;
    if (Lead < 0x80) return 1;
    const std::size_t Length = Lead >= 0xC2 && Lead <= 0xDF ? 2
        : Lead >= 0xE0 && Lead <= 0xEF                      ? 3
        : Lead >= 0xF0 && Lead <= 0xF4                      ? 4
                                                            : 0;
    if (Length == 0 || I + Length > S.size()) return 0;
    std::uint32_t Value = Lead & (0x7Fu >> Length);
    for (std::size_t K = 1; K < Length; ++K) {
        const auto Next = static_cast<unsigned char>(S[I + K]);
        if ((Next & 0xC0) != 0x80) return 0;
        Value = Value << 6 | (Next & 0x3Fu);
    }
    const bool Overlong = (Length == 3 && Value < 0x800) || (Length == 4 && Value < 0x10000);
    if (Overlong || Value > 0x10FFFF || (Value >= 0xD800 && Value <= 0xDFFF)) return 0;
    Code = Value;
    return Length;
}

inline std::size_t Utf8Length(std::string_view S, std::size_t I)
{
    std::uint32_t Code;
    return DecodeUtf8(S, I, Code);
}

inline bool IsValidUtf8(std::string_view S)
{
    for (std::size_t I = 0; I < S.size();) {
        const std::size_t Length = Utf8Length(S, I);
        if (Length == 0) return false;
        I += Length;
    }
    return true;
}

inline void AppendUtf8(std::string& Out, std::uint32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

} // namespace vcl_internal

} // namespace pendrax
