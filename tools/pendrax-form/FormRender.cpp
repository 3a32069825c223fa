/*
 * Draws a form into a picture file at a chosen moment. A TRenderClock replaces the time source and
 * silences sounds for as long as it lives, so it has to outlast the drawing. RefreshClocks then
 * makes the clocks take up that moment, and RenderForm picks the page and saves the image.
 */
#include "FormRender.h"

#include <pendrax/vcl/Snapshot.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

namespace pendrax {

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
    // A TDateTime counts days, so 43200 seconds add 0.5.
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

void RenderForm(TCustomForm& Form, int Page, const std::string& File)
{
    if (Page != 0) {
        TPageControl* Pages = FirstPageControl(Form);
        const int Count = Pages ? Pages->PageCount() : 0;
        if (Page < 1 || Page > Count)
            throw EInvalidOperation(Count == 0
                    ? Format("There is no page %d: the form has no page control", Page)
                    : Format("There is no page %d: the first page control, %s, has pages 1 to %d",
                        Page, Pages->Name().c_str(), Count));
        Pages->SetTabIndex(Page - 1);
    }
    // Handles the events that the page change caused before the picture is taken.
    Application->ProcessMessages();
    SaveControlImage(Form, File);
}

} // namespace pendrax
