// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "FirstPaintStopwatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace first_paint {

namespace {

void PrintNow()
{
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "first paint at %lld us\n",
        static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(Now).count()));
    std::fflush(stderr);
}

// A window's widgets are painted one after the other inside one event (the window's exposure or
// its update request), and the window reaches the screen at the end of that event. The window
// itself is not always among them (Qt skips a widget whose children cover it), so the first paint
// of any widget marks that event; a call posted then runs as soon as the event is over.
class TStopwatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint && Watched->isWidgetType()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, &PrintNow);
            deleteLater();
        }
        return false;
    }
};

} // namespace

void StartStopwatch()
{
    QCoreApplication* App = QCoreApplication::instance();
    if (!App) return;
    App->installEventFilter(new TStopwatch(App));
}

} // namespace first_paint
