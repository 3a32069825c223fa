// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// A Qt Quick program with four Pendrax clocks in a GridLayout: local time, London, New York and
// Tokyo. It has a QGuiApplication and no widgets.
//
// `qml-clock --snapshot DIR` shows the window, writes each dial as DIR/clock<N>.ppm, prints a
// line per clock ("clock<N> HH:MM:SS #rrggbb": the time it shows and its face colour) and exits.

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <cstdio>

// The item of that name among the visual children (a Repeater's items are not QObject
// children of anything findChild would search).
static QQuickItem* findItem(QQuickItem* item, const QString& name)
{
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, name)) return found;
    return nullptr;
}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QQuickView view;
    view.setTitle("Pendrax world clocks in QML");
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(QDir(app.applicationDirPath()).filePath("main.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors())
            std::fprintf(stderr, "%s\n", qPrintable(error.toString()));
        return 1;
    }
    view.show();

    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "--snapshot") {
        // The clocks show their first time at their first tick.
        QEventLoop loop;
        QQuickItem* first = findItem(view.rootObject(), "clock1");
        if (!first) return 1;
        QObject::connect(first, SIGNAL(ticked()), &loop, SLOT(quit()));
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        loop.exec();
        const QImage shot = view.grabWindow();
        const double ratio = shot.devicePixelRatio();
        for (int n = 1;; ++n) {
            QQuickItem* clock = findItem(view.rootObject(), QString("clock%1").arg(n));
            if (!clock) break;
            // The dial: the largest square the item holds, centred in it.
            const QRectF box = clock->mapRectToScene(clock->boundingRect());
            const double side = std::min(box.width(), box.height());
            const QRectF r(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
            const QImage part = shot.copy(QRectF(r.topLeft() * ratio, r.size() * ratio).toRect());
            if (!part.save(QDir(args[2]).filePath(QString("clock%1.ppm").arg(n)), "PPM")) return 1;
            const QTime t = clock->property("time").toTime();
            std::printf("clock%d %s %s\n", n, qPrintable(t.toString("HH:mm:ss")),
                qPrintable(clock->property("faceColor").value<QColor>().name()));
        }
        return 0;
    }
    return app.exec();
}
