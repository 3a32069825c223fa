#pragma once
// ClockWidget: a TPendrax clock as an ordinary Qt widget.
//
// This header is the package's one door to Qt; everything else of the package is plain C++.
// A Qt Widgets program adds the widget to its own windows and layouts like any other widget:
//
//     auto* Clock = new pendrax::ClockWidget(window);
//     layout->addWidget(Clock);
//     QObject::connect(Clock, &pendrax::ClockWidget::ticked, ...);
//
// The host program owns the QApplication and its event loop. The clock's layer attaches to
// that application as it is: it needs no Application->Initialize or Run of its own, takes no
// part of the loop, and leaves the application's palette, fonts, style and quit rules alone
// (only the widget's own subtree gets the clock's font). It prints and shows nothing of its own,
// with one exception: an exception raised inside the clock during a tick (in an OnClockTick
// handler, say) goes to pendrax::Application->HandleException, as in any program of the layer.
// With no pendrax::Application->OnException installed, that shows the standard error box (error
// icon, OK, the program's name as caption); a program that wants otherwise assigns OnException.
//
// The widget owns one TPendrax (clock()), which fills it and follows its size; the size hint
// is the clock's own size (105 x 105 for a default clock). A clock in cmNormal or cmMaster mode
// ticks on its own timer; ticked() is emitted after each refresh of the clock, that is after
// OnClockTick has run and the hands have moved, whatever caused the refresh.

#include <pendrax/WidgetExport.h>

#include <pendrax/Pendrax.h>

#include <QColor>
#include <QTime>
#include <QWidget>

#include <chrono>
#include <memory>

namespace pendrax {

class PENDRAX_WIDGET_EXPORT ClockWidget : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor faceColor READ faceColor WRITE setFaceColor)
    Q_PROPERTY(bool numerals READ numerals WRITE setNumerals)

public:
    explicit ClockWidget(QWidget* parent = nullptr);
    ~ClockWidget() override;

    // The clock itself, for everything the properties below do not cover. It lives as long as
    // the widget; do not free it.
    TPendrax* clock() const;

    QColor faceColor() const;
    void setFaceColor(const QColor& color);
    // Numerals 1 to 12 on the bezel (bnArabic) or none (bnNone).
    bool numerals() const;
    void setNumerals(bool on);
    TClockMode mode() const;
    void setMode(TClockMode mode);
    TRRate refreshRate() const;
    void setRefreshRate(TRRate rate);
    // How far the clock runs ahead of local time (negative: behind), to the millisecond.
    std::chrono::milliseconds offset() const;
    void setOffset(std::chrono::milliseconds offset);
    // For a cmManual clock: shows this time at once (an UpdateClock, so OnClockTick fires).
    void showTime(const QTime& time);

    QSize sizeHint() const override;

signals:
    // After every refresh of the clock.
    void ticked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pendrax
