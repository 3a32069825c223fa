// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Pictures of forms as their windows show them, at a time of day chosen by the caller: the
// code that the form tool (pendrax-form render) and the demonstration's page snapshots share.

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Controls.h>
#include <pendrax/vcl/Forms.h>

#include <string>

namespace pendrax {

// While it exists, Now() answers Time (which Advance moves on) and sounds make no noise;
// the system clock and the speaker come back afterwards.
class TRenderClock {
public:
    explicit TRenderClock(TDateTime Time);
    ~TRenderClock();
    TRenderClock(const TRenderClock&) = delete;
    TRenderClock& operator=(const TRenderClock&) = delete;

    TDateTime Time() const { return FTime; }
    void Advance(double Seconds);

private:
    TDateTime FTime;
};

// The first page control of Root in reading order (the components Root owns), or nullptr.
TPageControl* FirstPageControl(const TComponent& Root);

// Every clock of Root that follows the time (all but manual ones) reads it now and redraws,
// as at a tick of its own timer, so that each shows the current time with its offset.
void RefreshClocks(const TComponent& Root);

// What a preview draws for an object of a class the package lacks: a frame at the object's
// bounds, named with its name and the class the form names. Children of the object are read
// into it and drawn inside it. Nothing creates one by its class name.
constexpr TColor StandInFill = 0xE8F4FF; // a pale orange
constexpr TColor StandInFrame = 0x404040;

class TStandIn : public TCustomControl {
    PENDRAX_CLASS(TStandIn)
public:
    TStandIn(TComponent* AOwner, std::string AStoredClassName);
    const std::string& StoredClassName() const { return FStoredClassName; }
    void Paint() override;

private:
    std::string FStoredClassName;
};

// Brings page Page (counted from 1) of the first page control to the front, unless Page is 0,
// lets the window settle and writes what it shows (its client area) to File as a PNG.
// Raises EInvalidOperation when there is no such page or the form has no client area,
// EInOutError when File cannot be written.
void RenderForm(TCustomForm& Form, int Page, const std::string& File);

} // namespace pendrax
