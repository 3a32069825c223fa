// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// How each kind of property value is read from a stored form and written back. The reader and
// the writer both go through the codec of a property's kind, so that what one writes the other
// reads.

#include "FormParser.h"
#include <pendrax/vcl/Classes.h>

#include <functional>
#include <string>

namespace pendrax {

namespace vcl_internal {

struct TValueReadArgs {
    const TTypeInfo& Type;
    const std::string& Name; // of the property as written, for messages
    TValueNode& Value; // its strings and bytes may be moved out
    // Binds the event handler that an identifier names (Method values).
    const std::function<TPropValue()>& BindHandler;
};

struct TValueCodec {
    // The value that the text gives, or a placed EReadError. A Component value is the name
    // of the component, in String, for the reader to resolve once every component exists.
    TPropValue (*Read)(const TValueReadArgs& Args);
    // The value's text after "Name = "; lines it continues on are indented for Level.
    void (*Write)(std::string& Out, int Level, const TTypeInfo& Type, const std::string& Name,
        const TPropValue& Value);
    // Whether a value need not be written when its property declares no default.
    bool (*IsEmpty)(const TPropValue& Value);
};

const TValueCodec& CodecOf(TTypeKind Kind);

// "integer 12", "identifier clRed", "set": how a value of the text is named in messages.
std::string DescribeValue(const TValueNode& V);
// Raises "Wrong value type for property Name: ... expected but ... found".
[[noreturn]] void WrongType(const TTypeInfo& Type, const std::string& Name, const TValueNode& V);

} // namespace vcl_internal

} // namespace pendrax
