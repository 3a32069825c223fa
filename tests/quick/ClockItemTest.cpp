// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The QML Clock item as a Qt Quick program meets it: `import Pendrax` in a QQuickView of a
// program that has only a QGuiApplication, the window grabbed and its hands found on pixels;
// bindings, timeChanged and time zones on a controlled clock.

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

namespace {

// The plugin carries its own copy of the layer when the libraries are static, so the layer's
// time source in this program does not reach its clocks: the time-zone tests run with the
// wall clock itself held at 2026-07-01 12:00:00 UTC by faketime (a test of its own in ctest),
// and are skipped elsewhere.
bool WallClockHeldForZones()
{
    return QDateTime::currentDateTimeUtc() == QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC);
}

// A view of the given QML, shown.
std::unique_ptr<QQuickView> Show(const QByteArray& Qml)
{
    static QTemporaryDir Dir;
    static int Count = 0;
    const QString Path = Dir.filePath(QStringLiteral("view%1.qml").arg(++Count));
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Qml);
    File.close();
    auto View = std::make_unique<QQuickView>();
    View->engine()->addImportPath(QStringLiteral(PENDRAX_QML_IMPORT_DIR));
    View->setResizeMode(QQuickView::SizeViewToRootObject);
    View->setSource(QUrl::fromLocalFile(Path));
    for (const QQmlError& Error : View->errors())
        ADD_FAILURE() << Error.toString().toStdString();
    View->show();
    return View;
}

QQuickItem* Clock(QQuickView& View)
{
    auto* Root = View.rootObject();
    if (Root && QByteArray(Root->metaObject()->className()).startsWith("pendrax::ClockItem"))
        return Root;
    return Root ? Root->findChild<QQuickItem*>("clock") : nullptr;
}

// Whether a hand covers the point Fraction of the radius out from the centre of a square dial
// of Side pixels, Degrees clockwise from twelve, or a pixel next to it (a one-pixel second
// hand may pass beside the rounded point).
bool HandAt(const QImage& Image, int Side, double Degrees, double Fraction, QColor Face)
{
    const double R = Side / 2.0;
    const double A = Degrees * std::numbers::pi / 180;
    const int X = int(std::lround(R + std::sin(A) * R * Fraction));
    const int Y = int(std::lround(R - std::cos(A) * R * Fraction));
    for (int DY = -1; DY <= 1; ++DY)
        for (int DX = -1; DX <= 1; ++DX)
            if (Image.pixelColor(X + DX, Y + DY) != Face) return true;
    return false;
}

TEST(QuickClock, AManualClockShowsItsTimeOnPixels)
{
    auto View = Show(R"(import Pendrax
        Clock { mode: Clock.Manual; time: "10:08:37"; width: 200; height: 200 })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->property("time").toTime(), QTime(10, 8, 37));
    const QImage Shot = View->grabWindow();
    ASSERT_EQ(Shot.size(), QSize(200, 200));
    const QColor Face = Item->property("faceColor").value<QColor>();
    // Hour hand at 10 and a fifth past (its position counts whole minutes in fifths of an
    // hour), minute hand at 8, second hand at 37; nothing at three, six or half past one.
    EXPECT_TRUE(HandAt(Shot, 200, 300, 0.3, Face));
    EXPECT_TRUE(HandAt(Shot, 200, 48, 0.5, Face));
    EXPECT_TRUE(HandAt(Shot, 200, 222, 0.6, Face));
    for (double Free : { 90.0, 180.0, 135.0 })
        EXPECT_FALSE(HandAt(Shot, 200, Free, 0.5, Face)) << Free << " degrees";
}

TEST(QuickClock, DrawsAtTheWindowsDevicePixels)
{
    auto View = Show(R"(import Pendrax
        Clock { mode: Clock.Manual; time: "03:00:00"; width: 120; height: 120 })");
    const QImage Shot = View->grabWindow();
    const double Ratio = View->effectiveDevicePixelRatio();
    EXPECT_EQ(Shot.width(), int(std::lround(120 * Ratio)));
    const QColor Face = Clock(*View)->property("faceColor").value<QColor>();
    EXPECT_TRUE(HandAt(Shot, Shot.width(), 90, 0.4, Face));
    EXPECT_FALSE(HandAt(Shot, Shot.width(), 270, 0.4, Face));
}

TEST(QuickClock, ABoundHandLengthFollowsItsSlider)
{
    auto View = Show(R"(import QtQuick
        import QtQuick.Controls
        import Pendrax
        Row {
            Slider { id: slider; objectName: "slider"; from: -40; to: 40; value: -30 }
            Clock { objectName: "clock"; hourHandLength: slider.value; width: 150; height: 150 }
        })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    QObject* Slider = View->rootObject()->findChild<QObject*>("slider");
    ASSERT_NE(Slider, nullptr);
    EXPECT_EQ(Item->property("hourHandLength").toInt(), -30);
    QSignalSpy Changed(Item, SIGNAL(hourHandLengthChanged(int)));
    Slider->setProperty("value", -10);
    EXPECT_EQ(Item->property("hourHandLength").toInt(), -10);
    EXPECT_EQ(Changed.count(), 1);
    Slider->setProperty("value", -10);
    EXPECT_EQ(Changed.count(), 1) << "an equal value is no change";
}

TEST(QuickClock, APictureLiesOverTheFaceAsItsLayoutSays)
{
    QTemporaryDir Dir;
    QImage Red(40, 30, QImage::Format_RGB32);
    Red.fill(Qt::red);
    const QString File = Dir.filePath("red.png");
    ASSERT_TRUE(Red.save(File));
    auto View = Show(QByteArray(R"(import Pendrax
        Clock { mode: Clock.Manual; time: "03:00:00"; width: 200; height: 200
            pictureLayout: Clock.StretchedPicture; picture: ")")
        + QUrl::fromLocalFile(File).toString().toUtf8() + R"(" })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    // Stretched, the picture covers the face where no mark is (between six and seven).
    const QImage Stretched = View->grabWindow();
    EXPECT_EQ(Stretched.pixelColor(80, 150), QColor(Qt::red));
    // Centred at its own size, the face colour is back away from the middle.
    QSignalSpy Changed(Item, SIGNAL(pictureLayoutChanged(PictureLayout)));
    Item->setProperty("pictureLayout", "CenteredPicture");
    EXPECT_EQ(Changed.count(), 1);
    const QImage Centred = View->grabWindow();
    EXPECT_EQ(Centred.pixelColor(80, 150), Item->property("faceColor").value<QColor>());
    EXPECT_EQ(Centred.pixelColor(88, 110), QColor(Qt::red));
    // A picture that cannot be read leaves the face bare.
    Item->setProperty("picture", QUrl::fromLocalFile(Dir.filePath("missing.png")));
    EXPECT_NE(View->grabWindow().pixelColor(88, 110), QColor(Qt::red));
}

TEST(QuickClock, TimeChangedOnceForEveryChangeOfTheShownTime)
{
    auto View = Show(R"(import Pendrax
        Clock { mode: Clock.Manual; time: "01:02:03" })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    QSignalSpy Spy(Item, SIGNAL(timeChanged(QTime)));
    Item->setProperty("time", QTime(4, 5, 6));
    QCoreApplication::processEvents();
    ASSERT_EQ(Spy.count(), 1);
    EXPECT_EQ(Spy.at(0).at(0).toTime(), QTime(4, 5, 6));
    Item->setProperty("time", QTime(4, 5, 6));
    QCoreApplication::processEvents();
    EXPECT_EQ(Spy.count(), 1);
}

// A refresh that draws the same frame again (here a time that differs only in its
// milliseconds) brings no new texture and no new scene; a frame that differs does. The window
// renders on its update requests, which the platform delivers a few milliseconds later.
TEST(QuickClock, AnUnchangedFrameRendersNoNewScene)
{
    auto View = Show(R"(import Pendrax
        Clock { mode: Clock.Manual; time: "04:05:06.100"; width: 150; height: 150 })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    QSignalSpy Frames(View.get(), SIGNAL(frameSwapped()));
    const auto Rendered = [&] {
        Frames.clear();
        QElapsedTimer Waited;
        Waited.start();
        while (Waited.elapsed() < 150 && Frames.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return !Frames.isEmpty();
    };
    ASSERT_TRUE(Rendered()) << "the first frame";
    const QImage Before = View->grabWindow();
    QSignalSpy Ticked(Item, SIGNAL(ticked()));

    Item->setProperty("time", QTime(4, 5, 6, 900));
    EXPECT_FALSE(Rendered()) << "the same dial is not rendered again";
    EXPECT_EQ(Ticked.count(), 1) << "though the clock did refresh";

    Item->setProperty("time", QTime(4, 5, 36));
    EXPECT_TRUE(Rendered());
    EXPECT_NE(View->grabWindow(), Before) << "the second hand moved on the screen";
}

TEST(QuickClockZone, ATimeZoneShowsThatZonesLocalTime)
{
    if (!WallClockHeldForZones()) GTEST_SKIP() << "needs faketime -f '2026-07-01 12:00:00'";
    // Summer time in London (+1), +9 all year in Tokyo; TZ=UTC for the computer.
    auto View = Show(R"(import Pendrax
        Clock { timeZone: "Asia/Tokyo" })");
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->property("time").toTime(), QTime(21, 0, 0));
    QSignalSpy Spy(Item, SIGNAL(timeChanged(QTime)));
    Item->setProperty("timeZone", "Europe/London");
    QCoreApplication::processEvents();
    EXPECT_EQ(Item->property("time").toTime(), QTime(13, 0, 0));
    EXPECT_EQ(Spy.count(), 1);
    Item->setProperty("offset", 30 * 60 * 1000);
    EXPECT_EQ(Item->property("time").toTime(), QTime(13, 30, 0));
}

TEST(QuickClockZone, AnUnknownZoneLeavesLocalTimeAndSaysSo)
{
    if (!WallClockHeldForZones()) GTEST_SKIP() << "needs faketime -f '2026-07-01 12:00:00'";
    static QString Warned;
    Warned.clear();
    const QtMessageHandler Previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& Message) { Warned += Message; });
    auto View = Show(R"(import Pendrax
        Clock { timeZone: "Mars/Olympus_Mons" })");
    qInstallMessageHandler(Previous);
    QQuickItem* Item = Clock(*View);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->property("time").toTime(), QTime(12, 0, 0));
    EXPECT_TRUE(Warned.contains("Mars/Olympus_Mons")) << Warned.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    // A Qt Quick program with no widgets at all.
    QGuiApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
