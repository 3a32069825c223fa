// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Stored forms in tests: a form class that answers every handler the tests' stored forms name
// and records each call, and the outer object that those stored forms share.

#include <pendrax/vcl/Forms.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

using namespace pendrax;

namespace test {

// One call of a handler bound by name: which handler, and the sender it was given.
struct THandlerCall {
    std::string Handler;
    TObject* Sender = nullptr;
    bool operator==(const THandlerCall&) const = default;
};
using THandlerCalls = std::vector<THandlerCall>;
std::ostream& operator<<(std::ostream& Out, const THandlerCall& Call);

// A form to read stored forms into: every handler in HandlerNames() is published as a notify
// handler that appends its name and sender to Calls. Stored forms name its class
// TRecordingForm.
class TRecordingForm : public TForm {
    PENDRAX_CLASS(TRecordingForm)
public:
    using TForm::TForm;

    // The handlers that the tests' stored forms bind; a stored form naming another one does
    // not read, so a new name goes here.
    static const std::vector<std::string>& HandlerNames();

    THandlerCalls Calls;
};

// The outer object of a stored form as the writer writes it for a form of these values.
struct TStoredFormHeader {
    std::string Name;
    std::string ClassName = "TRecordingForm";
    int Width = 320;
    int Height = 240;
    std::string FontColor = "clBlack";
};

// A stored form: Header's outer object, then Body (its nested objects, indented by two, each
// line ending in a line break), then the outer object's end.
std::string StoredForm(const TStoredFormHeader& Header, std::string_view Body);

} // namespace test
