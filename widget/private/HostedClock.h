// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The clock inside a Qt door (ClockWidget, the QML Clock item): a TPendrax that tells its host
// after every refresh, and keeps the offset that makes it show a time zone's local time. Not
// installed: shared by the doors' own .cpp files.

#include <pendrax/Pendrax.h>

#include <QImage>
#include <QObject>
#include <QTime>
#include <QTimeZone>

#include <array>
#include <functional>

namespace pendrax {

// The colours a door sets on the clock, each on every face object it belongs to.
enum TClockColour {
    ccFace,
    ccHourHand,
    ccMinuteHand,
    ccSecondHand,
    ccBezel,
    ccPen,
    ClockColourCount
};
using TClockColours = std::array<QColor, ClockColourCount>;
// The face objects whose sizes a door sets.
enum TClockPart { cpHourHand, cpMinuteHand, cpSecondHand, cpBezel };
// How a door's picture lies over the face: stretched over all of it, centred at its own size,
// or at its own size in the top-left corner.
enum TPicturePlacement { ppStretched, ppCentered, ppOwnSize };

class THostedClock : public TPendrax {
public:
    // Refreshed runs after every refresh with the time the hands show and whether it differs
    // from the one of the refresh before; Context is the host, for calls queued to the loop.
    using TRefreshed = std::function<void(const QTime& Shown, bool Changed)>;
    THostedClock(TComponent* AOwner, QObject& Context, TRefreshed Refreshed);

    void TimerTick(TObject* Sender) override;
    void SlaveUpdate() override;
    // A refresh the host asks for: announced at once.
    void Refresh();

    // The time the hands show, 24-hour.
    QTime ShownTime() const { return QTime(FHour % 24, FMinute % 60, FSecond % 60); }

    const QTimeZone& Zone() const { return FZone; }
    // The program's own offset on top of the zone, in days.
    double UserOffset() const { return FUserOffset; }
    // Sets the zone (an invalid one: local time) and the program's offset, and shows their
    // sum from the next refresh on.
    void SetZoneAndOffset(const QTimeZone& Zone, double UserOffset);

    // Gives every face object its colours (the pen: the outlines, the bezel's dots and the
    // numerals) and redraws.
    void SetColours(const TClockColours& Colours);
    TFaceObject* Part(TClockPart Which) const;
    // Shows Image over the face as Placement says, with the face colour Face around it; a null
    // image takes the picture away. A placement at the picture's own size is worked out for
    // the clock's size now: call it again when the clock is resized.
    void SetFacePicture(const QImage& Image, TPicturePlacement Placement, const QColor& Face);

protected:
    void DoClockTick(TObject* Sender) override;

private:
    void Announce();
    double ZoneShift() const;
    void FollowZone();

    QObject& FContext;
    TRefreshed FRefreshedHandler;
    bool FRefreshed = false;
    int FTickDepth = 0;
    QTime FAnnounced;
    QTimeZone FZone;
    double FUserOffset = 0;
};

} // namespace pendrax
