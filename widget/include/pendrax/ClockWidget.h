// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// ClockWidget: a TPendrax clock as an ordinary Qt widget.
///
/// This header is the package's one door to Qt; everything else of the package is plain C++.
/// A Qt Widgets program adds the widget to its own windows and layouts like any other widget:
///
///     auto* Clock = new pendrax::ClockWidget(window);
///     Clock->setTimeZone(QTimeZone("Asia/Tokyo"));
///     layout->addWidget(Clock);
///     QObject::connect(Clock, &pendrax::ClockWidget::timeChanged, ...);
///
/// The host program owns the QApplication and its event loop. The clock's layer attaches to
/// that application as it is: it needs no Application->Initialize or Run of its own, takes no
/// part of the loop, and leaves the application's palette, fonts, style and quit rules alone
/// (only the widget's own subtree gets the clock's font). It prints and shows nothing of its own,
/// with one exception: an exception raised inside the clock during a tick (in an OnClockTick
/// handler, say) goes to pendrax::Application->HandleException, as in any program of the layer.
/// With no pendrax::Application->OnException installed, that shows the standard error box (error
/// icon, OK, the program's name as caption); a program that wants otherwise assigns OnException.
///
/// Layout. The dial is centred in the widget and takes the largest square that fits (centered);
/// the size policy is Preferred both ways with height for width; the size hint is the clock's
/// own 105 x 105, the minimum size hint 40 x 40.
///
/// Colours. Unless the program sets one, every colour comes from the widget's palette and
/// follows each change of palette, style or enabled state at once, in every mode: the face is
/// the widget's backgroundRole() (QPalette::Base unless changed), the dots, numerals, outlines,
/// hand fills, second hand and hub its foregroundRole() (QPalette::Text), both from the
/// Disabled group while the widget is disabled. Base and Text are the pair every style makes
/// readable as text on a field, so the marks keep their contrast with the face in light and
/// dark palettes alike; a style sheet's background-color and color reach them once the widget
/// is polished. A colour set through its property wins over the palette; setting an invalid
/// QColor() returns that colour to the palette. Reading a colour property gives the colour in
/// use, wherever it comes from, and its change signal fires whenever that colour changes.
///
/// Properties. Every property below has a change signal and a setter slot, so that Qt
/// Designer, QML, QSettings, string-based connections and QMetaObject::invokeMethod see it.
///
/// Mouse. Mouse events are the ClockWidget's own: its event filters and handlers see them
/// first, then the clock (clock()->OnClick and friends) gets them. clicked() follows a press
/// and release of the left button inside the widget.
///
/// Everything else of the clock is reached through clock(). The widget owns one TPendrax, which
/// fills it and follows its size.

#include <pendrax/WidgetExport.h>

#include <pendrax/Pendrax.h>

#include <QColor>
#include <QPixmap>
#include <QTime>
#include <QTimeZone>
#include <QWidget>

#include <memory>

namespace pendrax {

/// A TPendrax clock as an ordinary Qt widget, with the clock's settings as Qt properties (the
/// description of ClockWidget.h tells how it lays out, colours itself and takes the mouse).
class PENDRAX_WIDGET_EXPORT ClockWidget : public QWidget {
    Q_OBJECT
    /// The face, when no picture covers it.
    Q_PROPERTY(QColor faceColor READ faceColor WRITE setFaceColor NOTIFY faceColorChanged)
    /// Numerals 1 to 12 on the bezel; off by default.
    Q_PROPERTY(bool numerals READ numerals WRITE setNumerals NOTIFY numeralsChanged)
    /// The dial in the middle of the widget (true, the default) or in its top-left corner.
    Q_PROPERTY(bool centered READ centered WRITE setCentered NOTIFY centeredChanged)
    /// Smooth edges on dots, hands, hub and numerals; on by default in the widget.
    Q_PROPERTY(bool antialiased READ antialiased WRITE setAntialiased NOTIFY antialiasedChanged)
    /// Who refreshes the clock; NormalMode (its own timer) by default.
    Q_PROPERTY(ClockMode mode READ mode WRITE setMode NOTIFY modeChanged)
    /// How often a NormalMode or MasterMode clock refreshes; EverySecond by default.
    Q_PROPERTY(
        RefreshRate refreshRate READ refreshRate WRITE setRefreshRate NOTIFY refreshRateChanged)
    /// Milliseconds the clock runs ahead of its zone's time (negative: behind); 0 by default.
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
    /// The zone whose local time the clock shows, across its daylight-saving changes; an
    /// invalid QTimeZone (the default) is the computer's local time.
    Q_PROPERTY(QTimeZone timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)
    /// The same zone by its IANA name ("Europe/London"); empty for local time. A name Qt does
    /// not know leaves the clock on local time, with a warning through Qt's message handler.
    Q_PROPERTY(QByteArray timeZoneId READ timeZoneId WRITE setTimeZoneId NOTIFY timeZoneIdChanged)
    /// The time the hands show, 24-hour, to the second. Writing it shows that time at once on
    /// a ManualMode clock; other clocks take their time from the computer's clock and ignore it.
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)
    /// The fills of the hour and minute hands, the second hand's line and the hub, the fills of
    /// the bezel's dots, and the outlines of dots and hands together with the numerals.
    ///@{
    Q_PROPERTY(
        QColor hourHandColor READ hourHandColor WRITE setHourHandColor NOTIFY hourHandColorChanged)
    Q_PROPERTY(QColor minuteHandColor READ minuteHandColor WRITE setMinuteHandColor NOTIFY
            minuteHandColorChanged)
    Q_PROPERTY(QColor secondHandColor READ secondHandColor WRITE setSecondHandColor NOTIFY
            secondHandColorChanged)
    Q_PROPERTY(QColor bezelColor READ bezelColor WRITE setBezelColor NOTIFY bezelColorChanged)
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor NOTIFY penColorChanged)
    ///@}
    /// Lengths in pixels: negative counts inwards from the rim (the defaults: hour -30, minute
    /// -20, second -15), positive from the centre, 0 hides the hand.
    ///@{
    Q_PROPERTY(
        int hourHandLength READ hourHandLength WRITE setHourHandLength NOTIFY hourHandLengthChanged)
    Q_PROPERTY(int minuteHandLength READ minuteHandLength WRITE setMinuteHandLength NOTIFY
            minuteHandLengthChanged)
    Q_PROPERTY(int secondHandLength READ secondHandLength WRITE setSecondHandLength NOTIFY
            secondHandLengthChanged)
    ///@}
    /// The radius of the ring of dots, counted as the hand lengths are (default -10); 0 hides
    /// the bezel.
    Q_PROPERTY(int bezelSize READ bezelSize WRITE setBezelSize NOTIFY bezelSizeChanged)
    /// A picture under the hands (none by default), placed as pictureLayout says.
    Q_PROPERTY(QPixmap picture READ picture WRITE setPicture NOTIFY pictureChanged)
    /// How the picture is placed (CenteredPicture by default; see PictureLayout).
    Q_PROPERTY(PictureLayout pictureLayout READ pictureLayout WRITE setPictureLayout NOTIFY
            pictureLayoutChanged)

public:
    /// The modes of TClockMode, value for value.
    enum ClockMode {
        NormalMode = cmNormal,
        MasterMode = cmMaster,
        SlaveMode = cmSlave,
        ManualMode = cmManual
    };
    Q_ENUM(ClockMode)
    /// The rates of TRRate, value for value.
    enum RefreshRate {
        Every10ms = rr10ms,
        Every100ms = rr100ms,
        EverySecond = rr1second,
        Every10Seconds = rr10seconds,
        EveryMinute = rr1minute
    };
    Q_ENUM(RefreshRate)
    /// Stretched over the whole widget, centred at its own size (the default), or at its own
    /// size in the top-left corner.
    enum PictureLayout { StretchedPicture, CenteredPicture, OwnSizePicture };
    Q_ENUM(PictureLayout)

    /// Creates the widget, a child of parent, with its clock: NormalMode, refreshed every
    /// second, centred and antialiased, its colours from the palette.
    explicit ClockWidget(QWidget* parent = nullptr);
    ~ClockWidget() override;

    /// The clock itself, for everything the properties do not cover. It lives as long as the
    /// widget; do not free it. Colours set on it directly are replaced at the next palette
    /// change unless the matching property was set.
    TPendrax* clock() const;

    /// The value of the property of the same name (a colour: the one in use, set or from the
    /// palette).
    ///@{
    QColor faceColor() const;
    bool numerals() const;
    bool centered() const;
    bool antialiased() const;
    ClockMode mode() const;
    RefreshRate refreshRate() const;
    int offset() const;
    QTimeZone timeZone() const;
    QByteArray timeZoneId() const;
    QTime time() const;
    QColor hourHandColor() const;
    QColor minuteHandColor() const;
    QColor secondHandColor() const;
    QColor bezelColor() const;
    QColor penColor() const;
    int hourHandLength() const;
    int minuteHandLength() const;
    int secondHandLength() const;
    int bezelSize() const;
    QPixmap picture() const;
    PictureLayout pictureLayout() const;
    ///@}

    /// What the widget asks its layout for: the clock's own size when it was made (105 x 105),
    /// at least 40 x 40, and a height equal to the width.
    ///@{
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    ///@}

public slots:
    /// Sets the property the slot is named after (setFaceColor: faceColor); its change signal
    /// fires when the value in use changes. An invalid QColor() returns a colour to the palette.
    ///@{
    void setFaceColor(const QColor& color);
    void setNumerals(bool on);
    void setCentered(bool on);
    void setAntialiased(bool on);
    void setMode(ClockMode mode);
    void setRefreshRate(RefreshRate rate);
    void setOffset(int milliseconds);
    void setTimeZone(const QTimeZone& zone);
    void setTimeZoneId(const QByteArray& id);
    ///@}
    /// Shows time at once on a ManualMode clock (see the time property); other clocks, and an
    /// invalid time, leave the hands as they are.
    void setTime(const QTime& time);
    /// The same as setTime, under the name earlier versions had.
    void showTime(const QTime& time);
    /// Sets the property the slot is named after (setFaceColor: faceColor); its change signal
    /// fires when the value in use changes. An invalid QColor() returns a colour to the palette.
    ///@{
    void setHourHandColor(const QColor& color);
    void setMinuteHandColor(const QColor& color);
    void setSecondHandColor(const QColor& color);
    void setBezelColor(const QColor& color);
    void setPenColor(const QColor& color);
    void setHourHandLength(int length);
    void setMinuteHandLength(int length);
    void setSecondHandLength(int length);
    void setBezelSize(int size);
    void setPicture(const QPixmap& picture);
    void setPictureLayout(PictureLayout layout);
    ///@}

signals:
    /// The change signal of the property it is named after (faceColorChanged: faceColor), with
    /// the new value; it fires whenever the value in use changes, by a setter or (for a colour)
    /// by the palette, and only then.
    ///@{
    void faceColorChanged(const QColor& color);
    void numeralsChanged(bool on);
    void centeredChanged(bool on);
    void antialiasedChanged(bool on);
    void modeChanged(ClockMode mode);
    void refreshRateChanged(RefreshRate rate);
    void offsetChanged(int milliseconds);
    void timeZoneChanged(const QTimeZone& zone);
    void timeZoneIdChanged(const QByteArray& id);
    ///@}
    /// Once for every change of the time the hands show, after they have moved.
    void timeChanged(const QTime& time);
    /// The change signal of the property it is named after (faceColorChanged: faceColor), with
    /// the new value; it fires whenever the value in use changes, by a setter or (for a colour)
    /// by the palette, and only then.
    ///@{
    void hourHandColorChanged(const QColor& color);
    void minuteHandColorChanged(const QColor& color);
    void secondHandColorChanged(const QColor& color);
    void bezelColorChanged(const QColor& color);
    void penColorChanged(const QColor& color);
    void hourHandLengthChanged(int length);
    void minuteHandLengthChanged(int length);
    void secondHandLengthChanged(int length);
    void bezelSizeChanged(int size);
    void pictureChanged(const QPixmap& picture);
    void pictureLayoutChanged(PictureLayout layout);
    ///@}
    /// After every refresh of the clock, that is after OnClockTick has run and the hands have
    /// moved, whatever caused the refresh.
    void ticked();
    /// After a press and release of the left button inside the widget.
    void clicked();

protected:
    /// Lets mouse events through the layer's widgets inside as they are added and shown, and
    /// takes the palette's colours when the widget is polished.
    bool event(QEvent* event) override;
    /// Follows a change of palette, style or enabled state with the colours in use.
    void changeEvent(QEvent* event) override;
    /// Fits the clock to the widget's new size, and places a picture that is not stretched
    /// anew.
    void resizeEvent(QResizeEvent* event) override;
    /// Hands the mouse event on to the clock once the widget's own event filters and handlers
    /// have seen it; a press and release of the left button inside the widget emits clicked().
    ///@{
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    ///@}

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pendrax
