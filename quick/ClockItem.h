// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// Clock: the QML item of the module Pendrax, the clock of ClockWidget for Qt Quick.
//
//     import Pendrax
//     Clock { width: 200; height: 200; timeZone: "Asia/Tokyo"; numerals: true }
//
// It draws the same TPendrax with the same code as ClockWidget, at the window's device pixel
// ratio, and fills the item (the dial centred in the largest square that fits). A clock in
// Normal or Master mode ticks on its own timer, just after each boundary of its refresh rate.
// It needs a QGuiApplication only; no QWidget is made. An exception inside the clock goes to
// pendrax::Application->HandleException, as in ClockWidget.

#include <QColor>
#include <QQuickItem>
#include <QTime>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pendrax {

class ClockItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(Clock)
    // The colour of the dial.
    Q_PROPERTY(QColor faceColor READ faceColor WRITE setFaceColor NOTIFY faceColorChanged)
    // Numerals 1 to 12 on the bezel.
    Q_PROPERTY(bool numerals READ numerals WRITE setNumerals NOTIFY numeralsChanged)
    // The dial centred in the largest square that fits (the default), or drawn from the
    // top-left corner.
    Q_PROPERTY(bool centered READ centered WRITE setCentered NOTIFY centeredChanged)
    // Smooth (coverage-antialiased) drawing, the default; false draws the aliased pixels of
    // the control's stored forms.
    Q_PROPERTY(bool antialiased READ antialiased WRITE setAntialiased NOTIFY antialiasedChanged)
    // Normal and Master: local time (or the zone's) on the clock's own timer; Manual: the time
    // the program sets. Each item owns its clock alone, so a Master item has no slaves and a
    // Slave item changes only when its time is set, as a Manual one.
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(
        RefreshRate refreshRate READ refreshRate WRITE setRefreshRate NOTIFY refreshRateChanged)
    // Milliseconds ahead of the zone's local time (negative: behind).
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
    // An IANA time zone ("Europe/London"); empty: the computer's local time. An unknown name
    // leaves the clock on local time and is reported through Qt's message handler.
    Q_PROPERTY(QString timeZone READ timeZone WRITE setTimeZone NOTIFY timeZoneChanged)
    // The time the hands show, 24-hour; writing it shows it at once on a Manual clock.
    Q_PROPERTY(QTime time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(
        QColor hourHandColor READ hourHandColor WRITE setHourHandColor NOTIFY hourHandColorChanged)
    Q_PROPERTY(QColor minuteHandColor READ minuteHandColor WRITE setMinuteHandColor NOTIFY
            minuteHandColorChanged)
    Q_PROPERTY(QColor secondHandColor READ secondHandColor WRITE setSecondHandColor NOTIFY
            secondHandColorChanged)
    Q_PROPERTY(QColor bezelColor READ bezelColor WRITE setBezelColor NOTIFY bezelColorChanged)
    // The outlines of the hands and the dots of the bezel.
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor NOTIFY penColorChanged)
    // The face objects' sizes: 0 hides one, a positive value is a radius in pixels, a negative
    // value an inset from half the dial's diameter.
    Q_PROPERTY(
        int hourHandLength READ hourHandLength WRITE setHourHandLength NOTIFY hourHandLengthChanged)
    Q_PROPERTY(int minuteHandLength READ minuteHandLength WRITE setMinuteHandLength NOTIFY
            minuteHandLengthChanged)
    Q_PROPERTY(int secondHandLength READ secondHandLength WRITE setSecondHandLength NOTIFY
            secondHandLengthChanged)
    Q_PROPERTY(int bezelSize READ bezelSize WRITE setBezelSize NOTIFY bezelSizeChanged)
    // A picture over the face (a local file or a resource, "qrc:/..."); empty: none. A picture
    // that cannot be read leaves the face bare and is reported through Qt's message handler.
    Q_PROPERTY(QUrl picture READ picture WRITE setPicture NOTIFY pictureChanged)
    Q_PROPERTY(PictureLayout pictureLayout READ pictureLayout WRITE setPictureLayout NOTIFY
            pictureLayoutChanged)

public:
    // The modes and rates of the clock, value for value.
    enum Mode { Normal, Master, Slave, Manual };
    Q_ENUM(Mode)
    enum RefreshRate { Every10ms, Every100ms, EverySecond, Every10Seconds, EveryMinute };
    Q_ENUM(RefreshRate)
    // Stretched over the whole item, centred at its own size (the default), or at its own size
    // in the top-left corner, as on ClockWidget.
    enum PictureLayout { StretchedPicture, CenteredPicture, OwnSizePicture };
    Q_ENUM(PictureLayout)

    explicit ClockItem(QQuickItem* parent = nullptr);
    ~ClockItem() override;

    QColor faceColor() const;
    bool numerals() const;
    bool centered() const;
    bool antialiased() const;
    Mode mode() const;
    RefreshRate refreshRate() const;
    int offset() const;
    QString timeZone() const;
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
    QUrl picture() const;
    PictureLayout pictureLayout() const;

public slots:
    void setFaceColor(const QColor& color);
    void setNumerals(bool on);
    void setCentered(bool on);
    void setAntialiased(bool on);
    void setMode(Mode mode);
    void setRefreshRate(RefreshRate rate);
    void setOffset(int milliseconds);
    void setTimeZone(const QString& zone);
    void setTime(const QTime& time);
    void setHourHandColor(const QColor& color);
    void setMinuteHandColor(const QColor& color);
    void setSecondHandColor(const QColor& color);
    void setBezelColor(const QColor& color);
    void setPenColor(const QColor& color);
    void setHourHandLength(int length);
    void setMinuteHandLength(int length);
    void setSecondHandLength(int length);
    void setBezelSize(int size);
    void setPicture(const QUrl& picture);
    void setPictureLayout(PictureLayout layout);

signals:
    void faceColorChanged(const QColor& color);
    void numeralsChanged(bool on);
    void centeredChanged(bool on);
    void antialiasedChanged(bool on);
    void modeChanged(Mode mode);
    void refreshRateChanged(RefreshRate rate);
    void offsetChanged(int milliseconds);
    void timeZoneChanged(const QString& zone);
    // Once for every change of the time the hands show.
    void timeChanged(const QTime& time);
    void hourHandColorChanged(const QColor& color);
    void minuteHandColorChanged(const QColor& color);
    void secondHandColorChanged(const QColor& color);
    void bezelColorChanged(const QColor& color);
    void penColorChanged(const QColor& color);
    void hourHandLengthChanged(int length);
    void minuteHandLengthChanged(int length);
    void secondHandLengthChanged(int length);
    void bezelSizeChanged(int size);
    void pictureChanged(const QUrl& picture);
    void pictureLayoutChanged(PictureLayout layout);
    // After every refresh of the clock.
    void ticked();
    // A left button pressed and released over the item.
    void clicked();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void componentComplete() override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Redraw();
    void Refreshed();
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pendrax
