// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "FormRender.h"

#include <pendrax/vcl/Snapshot.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

namespace pendrax {

// Fixes the time that clocks read and turns a form into a picture file. A TRenderClock replaces
// the process-wide time source with one that reads its own member, so it must outlive the drawing,
// and only one should exist at a time, since the end of either restores the system's time and
// sound. After a change of time the caller runs RefreshClocks, then RenderForm, which selects the
// page and saves the image.
TRenderClock::TRenderClock(TDateTime Time)
    : FTime(Time)
{
    SetTimeSource([this] { return FTime; });
    SetSoundSink([](UINT) {});
}

TRenderClock::~TRenderClock()
{
    SetTimeSource(nullptr);
    SetSoundSink(nullptr);
}

void TRenderClock::Advance(double Seconds)
{
    // Times count in days, so 43,200 seconds add 0.5; clocks already drawn stay as they are until
    // RefreshClocks.
    FTime += Seconds / SecsPerDay;
}

TPageControl* FirstPageControl(const TComponent& Root)
{
    for (int I = 0; I < Root.ComponentCount(); ++I)
        if (auto* Pages = dynamic_cast<TPageControl*>(Root.Components(I))) return Pages;
    return nullptr;
}

void RefreshClocks(const TComponent& Root)
{
    for (int I = 0; I < Root.ComponentCount(); ++I)
        if (auto* Clock = dynamic_cast<TPendrax*>(Root.Components(I)))
            if (Clock->ClockMode() != cmManual) Clock->UpdateClock();
}

TClassInfo& TStandIn::StaticClass()
{
    static TClassInfo Info = [] {
        TClassInfo I("TStandIn", &TCustomControl::StaticClass());
        I.Publish({ ControlProp("Align"), ControlProp("Visible") });
        return I;
    }();
    return Info;
}

TStandIn::TStandIn(TComponent* AOwner, std::string AStoredClassName)
    : TCustomControl(AOwner)
    , FStoredClassName(std::move(AStoredClassName))
{
    SetBounds(Left(), Top(), 100, 40);
}

void TStandIn::Paint()
{
    // A pale fill that no control of the package draws, a dark frame, and the name and
    // class at the top left, so that a stand-in is told apart at a glance.
    TCanvas& C = *Canvas();
    C.Brush()->SetStyle(bsSolid);
    C.Brush()->SetColor(StandInFill);
    C.Pen()->SetColor(StandInFrame);
    C.Pen()->SetStyle(psSolid);
    C.Rectangle(0, 0, Width(), Height());
    C.Brush()->SetStyle(bsClear);
    C.Font()->SetColor(StandInFrame);
    C.TextOut(3, 2, (Name().empty() ? std::string() : Name() + ": ") + FStoredClassName);
}

void RenderForm(TCustomForm& Form, int Page, const std::string& File)
{
    if (Form.ClientWidth() <= 0 || Form.ClientHeight() <= 0)
        throw EInvalidOperation(Format("Form %s has no client area to draw (its window is %d x "
                                       "%d pixels, its client area %d x %d)",
            Form.Name().c_str(), Form.Width(), Form.Height(), Form.ClientWidth(),
            Form.ClientHeight()));
    if (Page != 0) {
        TPageControl* Pages = FirstPageControl(Form);
        // A missing page control counts as no pages, so every nonzero Page is refused before Pages
        // is dereferenced.
        const int Count = Pages ? Pages->PageCount() : 0;
        if (Page < 1 || Page > Count)
            throw EInvalidOperation(Count == 0
                    ? Format("There is no page %d: the form has no page control", Page)
                    : Format("There is no page %d: the first page control, %s, has pages 1 to %d",
                        Page, Pages->Name().c_str(), Count));
        // Page 2 is tab index 1.
        Pages->SetTabIndex(Page - 1);
    }
    // Must come after the page switch, so that its events are handled before the picture is taken.
    Application->ProcessMessages();
    SaveControlImage(Form, File);
}

} // namespace pendrax
