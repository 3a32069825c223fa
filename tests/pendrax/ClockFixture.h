// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// A form with clocks on it, a controlled clock, and a view into a clock's layout state.

#include "CanvasRecording.h"
#include "TestSupport.h"

#include <pendrax/Pendrax.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

// A clock that lets a test read its layout and time fields and counts invalidations.
class TProbeClock : public TPendrax {
public:
    using TPendrax::FBitmap;
    using TPendrax::FDiameter;
    using TPendrax::FHour;
    using TPendrax::FMinute;
    using TPendrax::FOriginX;
    using TPendrax::FOriginY;
    using TPendrax::FRadius;
    using TPendrax::FSecond;
    using TPendrax::TPendrax;

    void Invalidate() override
    {
        ++Invalidations;
        TPendrax::Invalidate();
    }
    void Paint() override
    {
        ++Paints;
        TPendrax::Paint();
    }
    TCanvas* BitmapCanvas() const { return FBitmap->Canvas(); }

    int Invalidations = 0;
    int Paints = 0;
};

// 2026-12-15 at the given time of day.
inline TDateTime At(int H, int M, int S, int MS = 0)
{
    return EncodeDate(2026, 12, 15)
        + EncodeTime(static_cast<std::uint16_t>(H), static_cast<std::uint16_t>(M),
            static_cast<std::uint16_t>(S), static_cast<std::uint16_t>(MS));
}

// A shown form owning clocks created on it.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Form = std::make_unique<TForm>(Application); }
    void TearDown() override { Form.reset(); }

    template <class T = TProbeClock>
    T* NewClock(
        const std::string& Name, int Width = 105, int Height = 105, TComponent* Owner = nullptr)
    {
        auto* Clock = new T(Owner ? Owner : Form.get()); // owned by the form, freed with it
        Clock->SetName(Name);
        Clock->SetParent(Form.get());
        Clock->SetBounds(0, 0, Width, Height);
        return Clock;
    }

    // The recorded operations of one draw of the clock's bitmap, filtered to the names given.
    static std::vector<std::string> TraceDraw(
        TProbeClock* Clock, std::vector<std::string> Only = {})
    {
        std::vector<std::string> Log;
        test::TCanvasRecording Recording(Clock->BitmapCanvas(), Log);
        Clock->DrawClock();
        Recording.Stop();
        if (Only.empty()) return Log;
        std::vector<std::string> Kept;
        for (const auto& Op : Log)
            for (const auto& Name : Only)
                if (Op.rfind(Name + "(", 0) == 0) Kept.push_back(Op);
        return Kept;
    }

    test::TScopedClock Time { At(15, 42, 7) };
    std::unique_ptr<TForm> Form;
};
