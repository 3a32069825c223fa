// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Records what is drawn on a canvas, in order, for tests that check what a draw issues.

#include <pendrax/vcl/Graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

// While it lives, every drawing operation on Canvas is appended to Log as text
// ("Ellipse(10,10,12,12)") and then drawn as usual. Property changes are not operations.
class TCanvasRecording {
public:
    TCanvasRecording(pendrax::TCanvas* Canvas, std::vector<std::string>& Log);
    ~TCanvasRecording();
    TCanvasRecording(const TCanvasRecording&) = delete;
    TCanvasRecording& operator=(const TCanvasRecording&) = delete;

    // Ends the recording before the object goes.
    void Stop();

private:
    class TDevice;
    pendrax::TCanvas* FCanvas;
    std::unique_ptr<TDevice> FDevice;
};

// The operations drawn on Canvas while Action runs.
template <class F> std::vector<std::string> RecordedWhile(pendrax::TCanvas* Canvas, F&& Action)
{
    std::vector<std::string> Log;
    TCanvasRecording Recording(Canvas, Log);
    Action();
    return Log;
}

} // namespace test
