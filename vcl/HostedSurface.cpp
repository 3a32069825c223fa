// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// Controls drawn for a host that is not a widget (QtHost.h): a Qt Quick item copies their
// retained surfaces into the scene, and asks for their pending paints itself.

#include "private/ControlImpl.h"
#include "private/QtHost.h"
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>

#include <QImage>

namespace pendrax {

void vcl_backend::DrawForHost(TWinControl& Root, double Ratio)
{
    TControlImpl& Impl = *ImplOf(Root);
    Impl.DrawsForHost = true;
    // A new ratio makes every surface again, with a new Paint, at its next use.
    Impl.ForcedRatio = Ratio;
}

QImage vcl_backend::HostedSurface(TControl& Control)
{
    TControlImpl& Impl = *ImplOf(Control);
    QImage Result;
    GuardedCall(&Control, [&] {
        Impl.EnsureSurface();
        if (Impl.PaintNeeded && Impl.PaintProc) {
            Impl.PaintNeeded = false;
            Impl.PrepareSurfaceForPaint();
            // Drawing inside the paint needs no further flush, as in a widget's paint event.
            const TScopedValue Depth(Impl.PaintDepth, Impl.PaintDepth + 1);
            const auto Paint = Impl.PaintProc;
            Paint();
        }
        Result = Impl.Surface;
    });
    return Result;
}

} // namespace pendrax
