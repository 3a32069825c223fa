// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "private/HostedClock.h"

#include <pendrax/FaceObjects.h>
#include <pendrax/vcl/Graphics.h>
#include <pendrax/vcl/SysUtils.h>

#include "private/GraphicsImpl.h"

#include <QBuffer>
#include <QDateTime>
#include <QMetaObject>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <span>

namespace pendrax {

THostedClock::THostedClock(TComponent* AOwner, QObject& Context, TRefreshed Refreshed)
    : TPendrax(AOwner)
    , FContext(Context)
    , FRefreshedHandler(std::move(Refreshed))
{
}

void THostedClock::TimerTick(TObject* Sender)
{
    const TScopedValue Tick(FTickDepth, FTickDepth + 1);
    FollowZone();
    TPendrax::TimerTick(Sender);
    Announce();
}

void THostedClock::SlaveUpdate()
{
    const TScopedValue Tick(FTickDepth, FTickDepth + 1);
    FollowZone();
    TPendrax::SlaveUpdate();
    Announce();
}

void THostedClock::Refresh()
{
    const TScopedValue Tick(FTickDepth, FTickDepth + 1);
    FollowZone();
    UpdateClock();
    Announce();
}

// A refresh inside a tick of the clock's own timer or of its master is announced when that
// tick is done; one that a program causes by calling UpdateClock itself, when control returns
// to the event loop.
void THostedClock::DoClockTick(TObject* Sender)
{
    TPendrax::DoClockTick(Sender);
    FRefreshed = true;
    if (FTickDepth == 0)
        QMetaObject::invokeMethod(
            &FContext, [this] { Announce(); }, Qt::QueuedConnection);
}

void THostedClock::Announce()
{
    if (!FRefreshed) return;
    FRefreshed = false;
    const QTime Shown = ShownTime();
    const bool Changed = Shown != FAnnounced;
    FAnnounced = Shown;
    FRefreshedHandler(Shown, Changed);
}

void THostedClock::SetZoneAndOffset(const QTimeZone& Zone, double UserOffset)
{
    FZone = Zone;
    FUserOffset = UserOffset;
    SetOffset(UserOffset + ZoneShift());
}

// How far the zone's local time is ahead of the computer's at this moment, in days. Read again
// before every refresh, so that the clock follows the zone's daylight-saving changes (and the
// computer's own) as they happen.
double THostedClock::ZoneShift() const
{
    if (!FZone.isValid()) return 0;
    const TDateTime Local = Now();
    const double Day = std::floor(Local);
    const auto Ms = static_cast<int>(std::llround((Local - Day) * MSecsPerDay));
    const QDateTime At(QDate(1899, 12, 30).addDays(static_cast<qint64>(Day)),
        QTime::fromMSecsSinceStartOfDay(std::min(Ms, int(MSecsPerDay) - 1)), Qt::LocalTime);
    return double(FZone.offsetFromUtc(At) - At.offsetFromUtc()) / SecsPerDay;
}

// Writes the offset field itself: a change of the zone's offset between two ticks needs neither
// a drawing nor a new alignment of the timer (zones differ by whole quarter hours).
void THostedClock::FollowZone()
{
    if (FZone.isValid()) FOffset = FUserOffset + ZoneShift();
}

void THostedClock::SetColours(const TClockColours& Colours)
{
    const auto Of = [&](TClockColour C) { return vcl_graphics::QRgbToColor(Colours[C].rgb()); };
    SetFace_Color(Of(ccFace));
    HourHand()->SetBrush_Color(Of(ccHourHand));
    MinuteHand()->SetBrush_Color(Of(ccMinuteHand));
    SecondHand()->SetPen_Color(Of(ccSecondHand));
    SecondHand()->SetBrush_Color(Of(ccSecondHand));
    Bezel()->SetBrush_Color(Of(ccBezel));
    const TColor Pen = Of(ccPen);
    Bezel()->SetPen_Color(Pen);
    HourHand()->SetPen_Color(Pen);
    MinuteHand()->SetPen_Color(Pen);
    Face_Font()->SetColor(Pen);
    SetColor(Face_Color());
    Invalidate();
}

TFaceObject* THostedClock::Part(TClockPart Which) const
{
    switch (Which) {
    case cpHourHand:
        return HourHand();
    case cpMinuteHand:
        return MinuteHand();
    case cpSecondHand:
        return SecondHand();
    case cpBezel:
        break;
    }
    return Bezel();
}

void THostedClock::SetFacePicture(
    const QImage& Image, TPicturePlacement Placement, const QColor& Face)
{
    if (Image.isNull()) {
        Picture()->SetGraphic(nullptr);
        return;
    }
    // The clock stretches what it is given over its whole face; a picture at its own size is
    // placed on an image of the clock's size first.
    const QSize Size = Placement == ppStretched
        ? Image.size()
        : QSize(std::max(1, Width()), std::max(1, Height()));
    QImage Placed(Size, QImage::Format_RGB32);
    Placed.fill(Face);
    {
        QPainter P(&Placed);
        const QPoint At = Placement == ppCentered
            ? QPoint((Size.width() - Image.width()) / 2, (Size.height() - Image.height()) / 2)
            : QPoint(0, 0);
        P.drawImage(At, Image);
    }
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    Placed.save(&Buffer, "PNG");
    TBitmap Bitmap;
    Bitmap.LoadFromImageData(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(Png.constData()), std::size_t(Png.size())));
    SetStretch(true);
    Picture()->SetGraphic(&Bitmap);
}

} // namespace pendrax
