// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The Qt Designer plugin as Designer and QUiLoader meet it: loaded from the plugin folder of
// the build, its custom-widget interface answered, and a .ui file with a clock read into a
// working pendrax::ClockWidget with the stored properties. Designer knows the widget only
// through its meta-object, and so do these tests: with static libraries the plugin carries a
// copy of the clock's code of its own, so its widgets are not this program's ClockWidget class.

#include <pendrax/ClockWidget.h>

#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPluginLoader>
#include <QUiLoader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QDesignerCustomWidgetInterface* Plugin(QPluginLoader& Loader)
{
    QObject* Instance = Loader.instance();
    EXPECT_NE(Instance, nullptr) << Loader.errorString().toStdString();
    return qobject_cast<QDesignerCustomWidgetInterface*>(Instance);
}

TEST(DesignerPlugin, AnswersAsDesignerAsksForTheClock)
{
    QPluginLoader Loader(QStringLiteral(PENDRAX_DESIGNER_PLUGIN));
    QDesignerCustomWidgetInterface* Clock = Plugin(Loader);
    ASSERT_NE(Clock, nullptr);
    EXPECT_EQ(Clock->name(), "pendrax::ClockWidget");
    EXPECT_EQ(Clock->group(), "Pendrax");
    EXPECT_EQ(Clock->includeFile(), "<pendrax/ClockWidget.h>");
    EXPECT_EQ(Clock->toolTip(), "Analogue clock");
    EXPECT_FALSE(Clock->whatsThis().isEmpty());
    EXPECT_FALSE(Clock->isContainer());
    EXPECT_FALSE(Clock->icon().isNull());

    // The widget box's entry: one clock of the class the plugin names, and the global header
    // that uic writes as #include <pendrax/ClockWidget.h>.
    QDomDocument Dom;
    ASSERT_TRUE(Dom.setContent(Clock->domXml()));
    const QDomElement DomWidget = Dom.documentElement().firstChildElement("widget");
    EXPECT_EQ(DomWidget.attribute("class"), Clock->name());
    const QDomElement Header = Dom.documentElement()
                                   .firstChildElement("customwidgets")
                                   .firstChildElement("customwidget")
                                   .firstChildElement("header");
    EXPECT_EQ(Header.text(), "pendrax/ClockWidget.h");
    EXPECT_EQ(Header.attribute("location"), "global");

    QWidget Parent;
    QWidget* Widget = Clock->createWidget(&Parent);
    ASSERT_NE(Widget, nullptr);
    EXPECT_STREQ(Widget->metaObject()->className(), "pendrax::ClockWidget");
    EXPECT_EQ(Widget->parentWidget(), &Parent);
    // A working clock, set as Designer's property editor sets it: a face mostly of yellow
    // (wherever its hands point now), with the hub of the hands over it at the centre.
    Widget->resize(105, 105);
    EXPECT_TRUE(Widget->setProperty("faceColor", QColor(Qt::yellow)));
    EXPECT_TRUE(Widget->setProperty("numerals", true));
    EXPECT_EQ(Widget->property("numerals"), true);
    const QImage Face = Widget->grab().toImage();
    int Yellow = 0;
    for (int Y = 0; Y < Face.height(); ++Y)
        for (int X = 0; X < Face.width(); ++X)
            Yellow += Face.pixelColor(X, Y) == QColor(Qt::yellow);
    EXPECT_GT(Yellow, Face.width() * Face.height() / 2);
    EXPECT_NE(Face.pixelColor(52, 52), QColor(Qt::yellow));
}

TEST(DesignerPlugin, QUiLoaderReadsAClockWithItsStoredProperties)
{
    QUiLoader Loader;
    Loader.clearPluginPaths();
    Loader.addPluginPath(QStringLiteral(PENDRAX_DESIGNER_PLUGIN_DIR));
    ASSERT_TRUE(Loader.availableWidgets().contains("pendrax::ClockWidget"))
        << Loader.availableWidgets().join(' ').toStdString();

    QFile Ui(QStringLiteral(PENDRAX_SOURCE_DIR "/tests/designer/ClockForm.ui"));
    ASSERT_TRUE(Ui.open(QIODevice::ReadOnly));
    std::unique_ptr<QWidget> Form(Loader.load(&Ui));
    ASSERT_NE(Form, nullptr) << Loader.errorString().toStdString();
    auto* Clock = Form->findChild<QWidget*>("clock");
    ASSERT_NE(Clock, nullptr);
    EXPECT_STREQ(Clock->metaObject()->className(), "pendrax::ClockWidget");
    // Every property the file stores, in the file's order: the time needs the manual mode
    // before it.
    EXPECT_EQ(Clock->property("faceColor").value<QColor>(), QColor(255, 255, 0));
    EXPECT_EQ(Clock->property("numerals"), true);
    EXPECT_EQ(Clock->property("antialiased"), false);
    EXPECT_EQ(Clock->property("mode").toInt(), int(pendrax::ClockWidget::ManualMode));
    EXPECT_EQ(Clock->property("refreshRate").toInt(), int(pendrax::ClockWidget::Every100ms));
    EXPECT_EQ(Clock->property("offset").toInt(), 3600000);
    EXPECT_EQ(Clock->property("hourHandColor").value<QColor>(), QColor(200, 0, 0));
    EXPECT_EQ(Clock->property("hourHandLength").toInt(), -30);
    EXPECT_EQ(Clock->property("bezelSize").toInt(), -4);
    EXPECT_EQ(Clock->property("time").toTime(), QTime(10, 8, 37));
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication App(argc, argv);
    return RUN_ALL_TESTS();
}
