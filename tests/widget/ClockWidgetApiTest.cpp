// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// ClockWidget as Qt programs, Designer, QML and QSettings see it: its meta-object, the palette
// it follows, the centring of its dial, time zones across daylight-saving changes, the mouse
// through the window, and smooth against aliased pixels.

#include <pendrax/ClockWidget.h>
#include <pendrax/vcl/Forms.h>
#include <pendrax/vcl/SysUtils.h>
#include <pendrax/vcl/Windows.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QMainWindow>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace pendrax;

namespace {

// Exercises a clock widget by the routes a Qt program would use: named properties, signals,
// layouts, palettes, style sheets and window mouse events, with grabbed pictures where pixels
// matter. The fixture replaces the time source with its Time member, so a test moves time by
// assigning Time and then ticking the clock's timer by hand; the assignment alone changes nothing
// on the dial. Tests about drawing switch to manual mode and set the time directly, which keeps
// the hands still between pictures. Free helpers turn those pictures into numbers, such as the box
// of drawn pixels or the contrast of the faintest mark.
TDateTime Utc(int Y, int Mo, int D, int H, int Mi, int S)
{
    // A TDateTime counts days, with the time of day as a fraction, so the two parts can simply be
    // added.
    return EncodeDate(std::uint16_t(Y), std::uint16_t(Mo), std::uint16_t(D))
        + EncodeTime(std::uint16_t(H), std::uint16_t(Mi), std::uint16_t(S), 0);
}

// The dark palette commonly used with Fusion (the one examples/world-clocks switches to).
QPalette DarkPalette()
{
    QPalette P;
    const QColor Window(53, 53, 53), Base(42, 42, 42), Disabled(127, 127, 127);
    P.setColor(QPalette::Window, Window);
    P.setColor(QPalette::WindowText, Qt::white);
    P.setColor(QPalette::Base, Base);
    P.setColor(QPalette::AlternateBase, Window);
    P.setColor(QPalette::Text, Qt::white);
    P.setColor(QPalette::Button, Window);
    P.setColor(QPalette::ButtonText, Qt::white);
    P.setColor(QPalette::Highlight, QColor(42, 130, 218));
    P.setColor(QPalette::HighlightedText, Qt::black);
    // A setColor call without a group writes all the groups, so the Disabled entries have to come
    // after the general ones or they would be overwritten. Disabled Base is not set apart and
    // stays at 42, 42, 42.
    P.setColor(QPalette::Disabled, QPalette::Text, Disabled);
    P.setColor(QPalette::Disabled, QPalette::WindowText, Disabled);
    return P;
}

// The WCAG contrast ratio of two colours.
double Luminance(QColor C)
{
    auto Channel = [](double V) {
        V /= 255;
        return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4);
    };
    // The three weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * Channel(C.red()) + 0.7152 * Channel(C.green()) + 0.0722 * Channel(C.blue());
}
// The order of the two colours does not matter. The result runs from 1 for equal luminance to 21
// for black on white, (1 + 0.05) / (0 + 0.05), and the added 0.05 keeps the divisor above zero.
double Contrast(QColor A, QColor B)
{
    const double La = Luminance(A), Lb = Luminance(B);
    return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

// Holds a main window with a margin-free grid, so a clock put in its cell can fill the window.
// Time, the time source and the message box hook belong together: they are installed before each
// test and removed after it.
class ClockWidgetApiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source captures the fixture and reads Time afresh at each call, so it must be
        // removed before the fixture goes away.
        SetTimeSource([this] { return Time; });
        // An error box would block: any error reported is a failure.
        Application->SetMessageBoxHook(
            [](const std::string& Text, const std::string&, std::uint32_t) {
                ADD_FAILURE() << "error box: " << Text;
                // The hook answers as if OK had been pressed, which lets the code that reported
                // the error carry on to the end of the test.
                return IDOK;
            });
        Window = std::make_unique<QMainWindow>();
        auto* Central = new QWidget;
        Grid = new QGridLayout(Central);
        Grid->setContentsMargins(0, 0, 0, 0);
        Window->setCentralWidget(Central);
    }
    void TearDown() override
    {
        // The window goes first and takes its clocks with it, while the time source and the hook
        // are still in place for anything they do on the way out.
        Window.reset();
        SetTimeSource({});
        Application->SetMessageBoxHook({});
    }
    ClockWidget* AddClock()
    {
        auto* W = new ClockWidget;
        // The grid belongs to the central widget, so adding the clock makes it that widget's
        // child, and the window deletes it. Callers must not delete the returned pointer.
        Grid->addWidget(W, 0, 0);
        return W;
    }
    void Show(int Width, int Height)
    {
        Window->resize(Width, Height);
        Window->show();
        // Lets the resize, layout and first paint happen before the caller measures or grabs
        // anything.
        QApplication::processEvents();
    }
    // The clock showing 10:08:37 by hand, as a picture.
    static QImage Shot(ClockWidget& W)
    {
        // Pending layout and palette work is done first, so the picture shows the widget's current
        // state.
        QApplication::processEvents();
        // RGB32 pixels read back as opaque, so they can be compared exactly with values from qRgb.
        return W.grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    TDateTime Time = Utc(2026, 12, 15, 3, 0, 0);
    std::unique_ptr<QMainWindow> Window;
    QGridLayout* Grid = nullptr;
};

// ---- The meta-object ------------------------------------------------------------------------

struct TPropertyCase {
    const char* Name;
    QVariant A, B; // two different values, neither of them the default
};

bool SameValue(const QVariant& X, const QVariant& Y)
{
    // QPixmap has no equality operator, so two pixmaps are compared by their image contents. Other
    // types go through QVariant's own comparison.
    if (X.metaType() == QMetaType::fromType<QPixmap>() && Y.canConvert<QPixmap>())
        return X.value<QPixmap>().toImage() == Y.value<QPixmap>().toImage();
    return X == Y;
}

TEST_F(ClockWidgetApiTest, EveryPropertyReadsWritesNotifiesOnceStoresAndConnectsByName)
{
    // The two pictures differ in size as well as in colour.
    QPixmap Red(4, 4), Blue(6, 3);
    Red.fill(Qt::red);
    Blue.fill(Qt::blue);
    // A has to differ from the starting value, or the first write would raise no signal. A bool
    // has just two values, so its B is the starting one. The offset is in milliseconds: 3600 *
    // 1000 is one hour forward and -90 * 1000 is a minute and a half back.
    const std::vector<TPropertyCase> Cases = {
        { "faceColor", QColor(10, 20, 30), QColor(200, 100, 50) },
        { "numerals", true, false },
        { "centered", false, true },
        { "antialiased", false, true },
        { "mode", QVariant::fromValue(ClockWidget::SlaveMode),
            QVariant::fromValue(ClockWidget::MasterMode) },
        { "refreshRate", QVariant::fromValue(ClockWidget::EveryMinute),
            QVariant::fromValue(ClockWidget::Every100ms) },
        { "offset", 3600 * 1000, -90 * 1000 },
        { "timeZone", QVariant::fromValue(QTimeZone("Asia/Tokyo")),
            QVariant::fromValue(QTimeZone("Europe/London")) },
        { "timeZoneId", QByteArray("America/New_York"), QByteArray("Asia/Kolkata") },
        { "time", QTime(7, 15, 30), QTime(19, 2, 3) },
        { "hourHandColor", QColor(1, 2, 3), QColor(4, 5, 6) },
        { "minuteHandColor", QColor(7, 8, 9), QColor(10, 11, 12) },
        { "secondHandColor", QColor(200, 0, 0), QColor(0, 200, 0) },
        { "bezelColor", QColor(0, 0, 200), QColor(0, 100, 100) },
        { "penColor", QColor(90, 90, 0), QColor(0, 90, 90) },
        { "hourHandLength", -25, 12 },
        { "minuteHandLength", -12, 30 },
        { "secondHandLength", -5, 40 },
        { "bezelSize", -4, 30 },
        { "picture", Red, Blue },
        { "pictureLayout", QVariant::fromValue(ClockWidget::StretchedPicture),
            QVariant::fromValue(ClockWidget::OwnSizePicture) },
    };
    const QMetaObject& Meta = ClockWidget::staticMetaObject;
    // Every property of the class is in the table.
    EXPECT_EQ(Meta.propertyCount() - Meta.propertyOffset(), int(Cases.size()));

    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    for (const TPropertyCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // W is written directly, Copy receives the value through the settings file, and Follower
        // receives it through a connection. New widgets for each case keep one property from
        // disturbing another, as timeZone and timeZoneId could.
        ClockWidget W, Copy, Follower;
        // The time is written only to a manual clock.
        if (std::string(Case.Name) == "time")
            for (ClockWidget* C : { &W, &Copy, &Follower })
                C->setMode(ClockWidget::ManualMode);
        // An unknown name gives index -1 and an invalid property, which the next assertion
        // catches.
        const QMetaProperty P = Meta.property(Meta.indexOfProperty(Case.Name));
        ASSERT_TRUE(P.isValid());
        ASSERT_TRUE(P.hasNotifySignal());
        EXPECT_TRUE(P.isWritable() && P.isReadable() && P.isDesignable() && P.isStored());
        EXPECT_FALSE(SameValue(P.read(&W), Case.A)) << "A is not the default";

        // The setter is a slot of the same name, taking what the change signal gives.
        const QByteArray Signature = P.notifySignal().methodSignature();
        // Builds the slot's signature from the property name and the signal's parameter list. For
        // faceColor with a signal taking QColor it gives setFaceColor(QColor).
        const QByteArray Setter = "set" + QByteArray(Case.Name).left(1).toUpper()
            + QByteArray(Case.Name).mid(1) + Signature.mid(Signature.indexOf('('));
        EXPECT_GE(Meta.indexOfSlot(QMetaObject::normalizedSignature(Setter)), 0) << Setter.data();

        // The spy is attached before the first write, so it counts from zero: 1 after A, still 1
        // after A again, 2 after B.
        QSignalSpy Spy(&W, P.notifySignal());
        ASSERT_TRUE(P.write(&W, Case.A));
        EXPECT_TRUE(SameValue(P.read(&W), Case.A));
        EXPECT_EQ(Spy.size(), 1);
        P.write(&W, Case.A);
        EXPECT_EQ(Spy.size(), 1) << "no signal for an equal value";
        P.write(&W, Case.B);
        EXPECT_EQ(Spy.size(), 2);
        EXPECT_TRUE(SameValue(P.read(&W), Case.B));

        // Through QSettings and back onto another widget.
        {
            // The inner scope destroys this object before the next one opens the file, which makes
            // sure the value has been written out.
            QSettings S(Dir.filePath("clock.ini"), QSettings::IniFormat);
            S.setValue(Case.Name, P.read(&W));
        }
        QSettings S(Dir.filePath("clock.ini"), QSettings::IniFormat);
        QVariant Stored = S.value(Case.Name);
        // A meta-property of enum type accepts an int, so the stored value is converted to one
        // before it is written.
        if (P.isEnumType()) Stored = Stored.toInt();
        ASSERT_TRUE(P.write(&Copy, Stored));
        EXPECT_TRUE(SameValue(P.read(&Copy), Case.B));

        // A string-based connection from the change signal to the setter slot of another.
        const QByteArray Signal = "2" + Signature;
        // The digits 2 and 1 are the prefixes that the SIGNAL and SLOT macros put before a
        // signature. String-based connect needs them to tell the two kinds apart.
        const QByteArray Slot = "1" + QMetaObject::normalizedSignature(Setter);
        ASSERT_TRUE(QObject::connect(&W, Signal.constData(), &Follower, Slot.constData()));
        // W still holds B, so this write is a change and raises the signal. The connection is
        // direct within one thread, so Follower already has A when the write returns.
        P.write(&W, Case.A);
        EXPECT_TRUE(SameValue(P.read(&Follower), Case.A));
        // And invokeMethod by name, the argument's type named as the slot declares it.
        const QByteArray SlotName = Setter.left(Setter.indexOf('('));
        const QByteArray TypeName = P.notifySignal().parameterTypes().value(0);
        // Follower is moved away from A so that only the call by name can bring it back. The
        // connection runs one way, so W keeps A.
        P.write(&Follower, Case.B);
        const QVariant Value = P.read(&W);
        // QGenericArgument holds only pointers to the type name and the value, so TypeName and
        // Value must live until the call returns.
        EXPECT_TRUE(QMetaObject::invokeMethod(&Follower, SlotName.constData(),
            QGenericArgument(TypeName.constData(), Value.constData())));
        EXPECT_TRUE(SameValue(P.read(&Follower), Case.A));
    }
}

TEST_F(ClockWidgetApiTest, SignalsAndEnumsAreInTheMetaObject)
{
    const QMetaObject& Meta = ClockWidget::staticMetaObject;
    // The lookups return -1 for a name that is missing, so any index from 0 up means it was found.
    for (const char* Signal : { "timeChanged(QTime)", "ticked()", "clicked()" })
        EXPECT_GE(Meta.indexOfSignal(Signal), 0) << Signal;
    for (const char* Enum : { "ClockMode", "RefreshRate", "PictureLayout" })
        EXPECT_GE(Meta.indexOfEnumerator(Enum), 0) << Enum;
    const QMetaEnum Modes = Meta.enumerator(Meta.indexOfEnumerator("ClockMode"));
    // The widget's enumerators have to carry the same numbers as the clock component's own
    // constants.
    EXPECT_EQ(Modes.keyToValue("ManualMode"), int(cmManual));
    const QMetaEnum Rates = Meta.enumerator(Meta.indexOfEnumerator("RefreshRate"));
    EXPECT_EQ(Rates.keyToValue("EveryMinute"), int(rr1minute));
}

TEST_F(ClockWidgetApiTest, TimeChangedOnceForEveryChangeOfTheShownTime)
{
    ClockWidget* W = AddClock();
    Show(200, 200);
    std::vector<QTime> Seen;
    // Connected after the window is shown, so a change made while setting up is not recorded.
    QObject::connect(W, &ClockWidget::timeChanged, [&](const QTime& T) { Seen.push_back(T); });
    Time = Utc(2026, 12, 15, 13, 8, 37);
    W->clock()->Timer()->Tick();
    W->clock()->Timer()->Tick(); // the same second again: no change
    Time = Utc(2026, 12, 15, 13, 8, 38);
    W->clock()->Timer()->Tick();
    // Three ticks give two entries, since the second tick finds the same second on display.
    EXPECT_EQ(Seen, (std::vector<QTime> { QTime(13, 8, 37), QTime(13, 8, 38) }));
    EXPECT_EQ(W->time(), QTime(13, 8, 38)) << "24-hour";
}

// ---- Layout ---------------------------------------------------------------------------------

// The box of everything drawn that is not the face.
QRect InkBox(const QImage& Shot, QColor Face)
{
    // The box starts empty and grows to take in each pixel that differs from the face, even by one
    // level, so blended edges count as ink. A picture of nothing but face gives a null rectangle.
    QRect Box;
    for (int Y = 0; Y < Shot.height(); ++Y)
        for (int X = 0; X < Shot.width(); ++X)
            if (QColor(Shot.pixel(X, Y)) != Face) Box |= QRect(X, Y, 1, 1);
    return Box;
}

TEST_F(ClockWidgetApiTest, TheDialIsCentredAndTakesTheLargestSquareInWideAndTallCells)
{
    ClockWidget* W = AddClock();
    EXPECT_EQ(W->sizeHint(), QSize(105, 105));
    EXPECT_LE(W->minimumSizeHint().width(), 40);
    EXPECT_EQ(W->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(W->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
    EXPECT_TRUE(W->sizePolicy().hasHeightForWidth());
    // A height equal to the width lets a layout offer the clock a square cell.
    EXPECT_EQ(W->heightForWidth(150), 150);
    W->setMode(ClockWidget::ManualMode);
    W->setTime(QTime(3, 0, 0));
    Show(100, 100);
    for (const QSize Cell : { QSize(400, 160), QSize(160, 400), QSize(300, 300) }) {
        SCOPED_TRACE(std::to_string(Cell.width()) + "x" + std::to_string(Cell.height()));
        // The fixed size forces the cell's shape on the clock, and adjustSize then makes the
        // window follow it.
        W->setFixedSize(Cell);
        Window->adjustSize();
        const QImage S = Shot(*W);
        ASSERT_EQ(S.size(), Cell);
        const QRect Box = InkBox(S, W->faceColor());
        // The dial can be no larger than the cell's shorter side.
        const int Side = std::min(Cell.width(), Cell.height());
        EXPECT_NEAR(Box.center().x(), Cell.width() / 2, 2);
        EXPECT_NEAR(Box.center().y(), Cell.height() / 2, 2);
        // The ring of dots, 10 pixels inside the rim, each hour dot 2 pixels either side of it.
        EXPECT_NEAR(Box.width(), Side - 16, 2);
        // For a side of 160, the ring lies 10 pixels in from each edge, which leaves 140. The hour
        // dots reach 2 pixels beyond it at each end, giving 144, which is 160 - 16.
        EXPECT_NEAR(Box.height(), Side - 16, 2);
    }
}

// ---- Palette --------------------------------------------------------------------------------

// Where each mark of a dial of Side x Side showing 10:08:37 lies, for a clock with numerals:
// the most contrasting pixel near each point is the mark's ink.
struct TMark {
    const char* Name;
    double Angle; // degrees clockwise from twelve
    double Fraction; // of the radius
};

// For each mark, takes the strongest contrast found near its expected place, then returns the
// weakest of those and puts that mark's name in Worst. Worst must point to a string. The radius
// comes from the width alone, so the picture has to be square.
double WorstMarkContrast(const QImage& S, QColor Face, std::string* Worst)
{
    const double Cx = S.width() / 2.0, Cy = S.height() / 2.0, R = S.width() / 2.0;
    // Dots: the ring is 10 pixels inside the rim, less the width of a "W" with numerals; the
    // numerals lie at the rim's radius less 10. Searched in small windows round each.
    const TMark Marks[] = {
        { "hour hand", (10 + 8 / 60.0) * 30, 0.25 },
        { "minute hand", 8 * 6 + 37 / 10.0, 0.5 },
        { "second hand", 37 * 6, 0.6 },
        { "hub", 0, 0 },
        { "numeral 12", 0, (R - 10) / R },
        { "numeral 3", 90, (R - 10) / R },
        { "dot at 1:30", 45, (R - 10 - 12) / R },
        { "dot at 7", 210, (R - 10 - 12) / R },
    };
    double Min = 1e9;
    for (const TMark& M : Marks) {
        // Angles run clockwise from twelve and Y grows downwards, hence sine for X and minus
        // cosine for Y. In a 200-pixel picture, numeral 3 has angle 90 and fraction 0.9, so it is
        // looked for at (190, 100).
        const int X = int(std::lround(Cx + std::sin(M.Angle * M_PI / 180) * R * M.Fraction));
        const int Y = int(std::lround(Cy - std::cos(M.Angle * M_PI / 180) * R * M.Fraction));
        // The lowest possible contrast is 1, so a mark with no ink in its 9 x 9 window keeps that
        // value and fails the test. Points outside the picture are skipped.
        double Best = 1;
        for (int Dy = -4; Dy <= 4; ++Dy)
            for (int Dx = -4; Dx <= 4; ++Dx)
                if (S.rect().contains(X + Dx, Y + Dy))
                    Best = std::max(Best, Contrast(QColor(S.pixel(X + Dx, Y + Dy)), Face));
        // The starting value lies far above any contrast, so the first mark sets both the minimum
        // and the name.
        if (Best < Min) {
            Min = Best;
            *Worst = M.Name;
        }
    }
    return Min;
}

TEST_F(ClockWidgetApiTest, EveryMarkContrastsWithTheFaceInFusionLightAndDark)
{
    // A widget does not take ownership of a style given to it, so this pointer keeps the style
    // alive while the clock uses it.
    std::unique_ptr<QStyle> Fusion(QStyleFactory::create("Fusion"));
    ASSERT_TRUE(Fusion);
    struct TScheme {
        const char* Name;
        QPalette Palette;
    };
    const TScheme Schemes[] = { { "light", Fusion->standardPalette() }, { "dark", DarkPalette() } };
    ClockWidget* W = AddClock();
    W->setStyle(Fusion.get());
    W->setNumerals(true);
    W->setMode(ClockWidget::ManualMode);
    W->setTime(QTime(10, 8, 37));
    W->setFixedSize(200, 200);
    Show(200, 200);
    for (const TScheme& Scheme : Schemes) {
        SCOPED_TRACE(Scheme.Name);
        W->setPalette(Scheme.Palette);
        const QImage S = Shot(*W);
        const QColor Face = Scheme.Palette.color(QPalette::Active, QPalette::Base);
        EXPECT_EQ(QColor(S.pixel(5, 100)), Face) << "the face is the palette's Base";
        EXPECT_EQ(W->faceColor(), Face);
        EXPECT_EQ(W->penColor(), Scheme.Palette.color(QPalette::Active, QPalette::Text));
        std::string Worst;
        // The faintest mark decides, so a single weak one fails the scheme, and the failure
        // message names it.
        EXPECT_GE(WorstMarkContrast(S, Face, &Worst), 4.5) << Worst;

        // A disabled clock takes the Disabled group.
        W->setEnabled(false);
        const QImage D = Shot(*W);
        EXPECT_EQ(
            QColor(D.pixel(5, 100)), Scheme.Palette.color(QPalette::Disabled, QPalette::Base));
        EXPECT_EQ(W->penColor(), Scheme.Palette.color(QPalette::Disabled, QPalette::Text));
        // The second scheme has to start from an enabled clock again.
        W->setEnabled(true);
    }
    // The clock lives until TearDown, but the style is destroyed when this test ends, so the clock
    // has to let go of it here.
    W->setStyle(nullptr);
}

TEST_F(ClockWidgetApiTest, ExplicitColoursWinOverThePaletteUntilUnsetAndStyleSheetsReachIt)
{
    ClockWidget* W = AddClock();
    W->setMode(ClockWidget::ManualMode); // no tick: every change must show at once
    W->setFixedSize(120, 120);
    Show(120, 120);
    // Starts from the clock's own palette, so the roles not set here keep their colours.
    QPalette P = W->palette();
    P.setColor(QPalette::Base, QColor(0, 60, 0));
    P.setColor(QPalette::Text, QColor(250, 250, 0));
    QSignalSpy FaceSpy(W, &ClockWidget::faceColorChanged);
    W->setPalette(P);
    EXPECT_EQ(QColor(Shot(*W).pixel(3, 60)), QColor(0, 60, 0));
    // Changing Base in the palette changes the face colour, so it must notify just as a direct
    // write would.
    EXPECT_EQ(FaceSpy.size(), 1);
    EXPECT_EQ(W->hourHandColor(), QColor(250, 250, 0));

    W->setFaceColor(QColor(90, 0, 0));
    P.setColor(QPalette::Base, QColor(0, 0, 90));
    // The new Base arrives while the explicit face colour is in force. It has to be kept all the
    // same, since it appears as soon as that colour is unset.
    W->setPalette(P);
    EXPECT_EQ(QColor(Shot(*W).pixel(3, 60)), QColor(90, 0, 0)) << "the program's colour wins";
    // An invalid QColor means that the program has no colour of its own to impose.
    W->setFaceColor(QColor());
    EXPECT_EQ(QColor(Shot(*W).pixel(3, 60)), QColor(0, 0, 90)) << "unset: the palette again";
    EXPECT_EQ(W->faceColor(), QColor(0, 0, 90));

    W->setStyleSheet("background-color: #102030; color: #f0e0d0");
    // Applies the style sheet at once, so the checks do not depend on when Qt would next polish
    // the widget.
    W->ensurePolished();
    EXPECT_EQ(QColor(Shot(*W).pixel(3, 60)), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(W->penColor(), QColor(0xf0, 0xe0, 0xd0));
    // The clock component inside the widget must report the same face colour as the widget draws.
    EXPECT_EQ(W->clock()->Face_Color(), RGB(0x10, 0x20, 0x30));
}

// ---- Time zones -----------------------------------------------------------------------------

struct TZoneCase {
    const char* Zone;
    TDateTime Before; // UTC (the tests' local time), a second before the change
    QTime ShownBefore, ShownAfter; // two seconds later
};

TEST_F(ClockWidgetApiTest, TimeZonesAreFollowedAcrossTheirDaylightSavingChanges)
{
    // In London's spring row 0:59:59 is followed two seconds later by 2:00:01, an hour skipped; in
    // autumn 1:59:59 is followed by 1:00:01, an hour repeated. Sydney goes back in April and
    // forward in October, and Tokyo is the control without any change.
    const TZoneCase Cases[] = {
        { "Europe/London", Utc(2026, 3, 29, 0, 59, 59), QTime(0, 59, 59), QTime(2, 0, 1) },
        { "Europe/London", Utc(2026, 10, 25, 0, 59, 59), QTime(1, 59, 59), QTime(1, 0, 1) },
        { "America/New_York", Utc(2026, 3, 8, 6, 59, 59), QTime(1, 59, 59), QTime(3, 0, 1) },
        { "America/New_York", Utc(2026, 11, 1, 5, 59, 59), QTime(1, 59, 59), QTime(1, 0, 1) },
        { "Australia/Sydney", Utc(2026, 4, 4, 15, 59, 59), QTime(2, 59, 59), QTime(2, 0, 1) },
        { "Australia/Sydney", Utc(2026, 10, 3, 15, 59, 59), QTime(1, 59, 59), QTime(3, 0, 1) },
        { "Asia/Tokyo", Utc(2026, 3, 29, 0, 59, 59), QTime(9, 59, 59), QTime(10, 0, 1) },
    };
    for (const TZoneCase& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Zone) + " " + Case.ShownBefore.toString().toStdString());
        ClockWidget W;
        // The time is set before the zone, so nothing the clock works out on the zone change uses
        // the previous case's time.
        Time = Case.Before;
        W.setTimeZone(QTimeZone(Case.Zone));
        ASSERT_TRUE(W.timeZone().isValid());
        W.clock()->Timer()->Tick();
        EXPECT_EQ(W.time(), Case.ShownBefore);
        auto Hands = [&](const QTime& T) {
            // The hour hand moves over 60 positions, five to the hour and one for each full ten
            // minutes. At 1:59 it stands at 5 + 5 = 10, and at 3:00 at 15.
            EXPECT_EQ(W.clock()->HourHand()->Position(), (T.hour() % 12) * 5 + T.minute() / 10);
            EXPECT_EQ(W.clock()->MinuteHand()->Position(), T.minute());
            EXPECT_EQ(W.clock()->SecondHand()->Position(), T.second());
        };
        Hands(Case.ShownBefore);
        // Two seconds as a fraction of a day, enough to go from one second before the change to
        // one second after it.
        Time += 2.0 / SecsPerDay;
        W.clock()->Timer()->Tick();
        EXPECT_EQ(W.time(), Case.ShownAfter);
        Hands(Case.ShownAfter);
        // The program's offset adds on top of the zone's time.
        W.setOffset(30 * 60 * 1000);
        W.clock()->Timer()->Tick();
        // The offset is given in milliseconds and addSecs takes seconds, so both sides stand for
        // half an hour: 2:00:01 becomes 2:30:01.
        EXPECT_EQ(W.time(), Case.ShownAfter.addSecs(30 * 60));
    }
}

TEST_F(ClockWidgetApiTest, AnUnknownZoneLeavesLocalTimeAndSaysSo)
{
    // Qt's message handler is a plain function pointer, so the lambda cannot capture and the list
    // has to be static. It is cleared because a static list would keep its contents if the test
    // ran again in the same process.
    static std::vector<std::string> Messages;
    Messages.clear();
    const QtMessageHandler Previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& M) {
              Messages.push_back(M.toStdString());
          });
    ClockWidget W;
    Time = Utc(2026, 6, 1, 12, 0, 0);
    W.setTimeZoneId("Nowhere/Atlantis");
    // The old handler is put back before the first check, so only messages from creating the clock
    // and setting the zone are counted.
    qInstallMessageHandler(Previous);
    EXPECT_FALSE(W.timeZone().isValid());
    EXPECT_EQ(W.timeZoneId(), QByteArray());
    W.clock()->Timer()->Tick();
    // With no valid zone, the clock shows the time source's value as it stands.
    EXPECT_EQ(W.time(), QTime(12, 0, 0));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_NE(Messages[0].find("Nowhere/Atlantis"), std::string::npos) << Messages[0];
}

// ---- Mouse ----------------------------------------------------------------------------------

class TPressCounter : public QObject {
public:
    int Presses = 0;
    bool eventFilter(QObject*, QEvent* E) override
    {
        // Counts presses of any mouse button.
        if (E->type() == QEvent::MouseButtonPress) ++Presses;
        // False lets the event go on to the clock; true would swallow it, and no click would
        // follow.
        return false;
    }
};

TEST_F(ClockWidgetApiTest, MouseEventsThroughTheWindowReachFiltersClickedAndTheClock)
{
    ClockWidget* W = AddClock();
    W->setFixedSize(150, 150);
    Show(150, 150);
    // A window that is not yet exposed may not handle the simulated click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    TPressCounter Filter;
    W->installEventFilter(&Filter);
    int Clicked = 0, OnClick = 0;
    QObject::connect(W, &ClockWidget::clicked, [&] { ++Clicked; });
    // Two routes are watched, the widget's Qt signal and the clock component's own event, and one
    // click must reach each of them once.
    W->clock()->OnClick = TNotifyEvent([&](TObject*) { ++OnClick; });
    // Through the window, as a real click arrives: Qt finds the widget under the pointer.
    const QPoint At = W->mapTo(Window.get(), QPoint(75, 75));
    QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, At);
    QApplication::processEvents();
    EXPECT_EQ(Filter.Presses, 1);
    EXPECT_EQ(Clicked, 1);
    EXPECT_EQ(OnClick, 1);
    // The right button is no click.
    QTest::mouseClick(Window->windowHandle(), Qt::RightButton, {}, At);
    EXPECT_EQ(Filter.Presses, 2);
    EXPECT_EQ(Clicked, 1);
}

// ---- Smooth drawing -------------------------------------------------------------------------

TEST_F(ClockWidgetApiTest, SmoothHandsHaveBlendedEdgesWhereAliasedOnesHaveNone)
{
    ClockWidget* W = AddClock();
    // The face is pure white and everything drawn on it pure black, so any other pixel value can
    // only come from blending.
    W->setFaceColor(Qt::white);
    W->setPenColor(Qt::black);
    W->setHourHandColor(Qt::black);
    W->setMinuteHandColor(Qt::black);
    W->setSecondHandColor(Qt::black);
    W->setBezelColor(Qt::black);
    W->setMode(ClockWidget::ManualMode);
    W->setTime(QTime(1, 10, 40)); // hands at slants, where aliased edges are staircases
    W->setFixedSize(200, 200);
    Show(200, 200);
    EXPECT_TRUE(W->antialiased()) << "smooth by default";
    EXPECT_FALSE(W->clock()->Antialiased() == false);
    auto Greys = [](const QImage& S) {
        // Pixels neither black nor white round the hour hand's middle (at 1:10, 37 degrees).
        const double A = (1 + 10 / 60.0) * 30 * M_PI / 180;
        // The angle works out at 35 degrees. A point 30 pixels from the centre (100, 100) along
        // the hand is then (117, 75), and the 17 x 17 window round it takes in both edges of the
        // hand.
        const int X = int(100 + std::sin(A) * 30), Y = int(100 - std::cos(A) * 30);
        int N = 0;
        for (int Dy = -8; Dy <= 8; ++Dy)
            for (int Dx = -8; Dx <= 8; ++Dx) {
                const QRgb P = S.pixel(X + Dx, Y + Dy);
                if (P != qRgb(0, 0, 0) && P != qRgb(255, 255, 255)) ++N;
            }
        return N;
    };
    const QImage Smooth = Shot(*W);
    // The same widget is redrawn with its time and size unchanged, so smoothing is the only
    // difference between the two pictures.
    W->setAntialiased(false);
    const QImage Aliased = Shot(*W);
    EXPECT_GT(Greys(Smooth), 8);
    EXPECT_EQ(Greys(Aliased), 0);
    // The same geometry: the two pictures differ only along edges.
    int Differ = 0;
    // A grey difference has to exceed 160 of 255 to count, so a half-blended pixel against pure
    // black or white, about 128, is ignored. Fewer than 400 of the 40000 pixels may differ by
    // more, which a shifted or resized hand could exceed.
    for (int Y = 0; Y < 200; ++Y)
        for (int X = 0; X < 200; ++X)
            Differ += std::abs(qGray(Smooth.pixel(X, Y)) - qGray(Aliased.pixel(X, Y))) > 160;
    EXPECT_LT(Differ, 200 * 200 / 100);
}

} // namespace
