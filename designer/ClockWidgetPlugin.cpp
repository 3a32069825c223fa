// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#include "ClockWidgetPlugin.h"

#include <pendrax/ClockWidget.h>
#include <pendrax/vcl/Forms.h>

#include <QIcon>
#include <QPixmap>

namespace pendrax {

ClockWidgetPlugin::ClockWidgetPlugin(QObject* parent)
    : QObject(parent)
{
}

QString ClockWidgetPlugin::name() const
{
    return QStringLiteral("pendrax::ClockWidget");
}

QString ClockWidgetPlugin::group() const
{
    return QStringLiteral("Pendrax");
}

QString ClockWidgetPlugin::toolTip() const
{
    return QStringLiteral("Analogue clock");
}

QString ClockWidgetPlugin::whatsThis() const
{
    return QStringLiteral("An analogue clock with hour, minute and second hands that shows the "
                          "local time, the time of a time zone, or a time the program sets.");
}

// In angle brackets, so that the .ui files Designer saves mark the header as global and uic
// writes #include <pendrax/ClockWidget.h>.
QString ClockWidgetPlugin::includeFile() const
{
    return QStringLiteral("<pendrax/ClockWidget.h>");
}

// The widget box shows the clock as it draws itself, at ten past ten.
QIcon ClockWidgetPlugin::icon() const
{
    QIcon icon;
    GuardedCall(nullptr, [&] {
        ClockWidget clock;
        clock.setMode(ClockWidget::ManualMode);
        clock.showTime(QTime(10, 8, 37));
        clock.resize(64, 64);
        icon = QIcon(clock.grab());
    });
    return icon;
}

bool ClockWidgetPlugin::isContainer() const
{
    return false;
}

// Designer calls in here from its own event handling: nothing may unwind into it.
QWidget* ClockWidgetPlugin::createWidget(QWidget* parent)
{
    QWidget* widget = nullptr;
    GuardedCall(nullptr, [&] { widget = new ClockWidget(parent); });
    return widget;
}

bool ClockWidgetPlugin::isInitialized() const
{
    return m_initialized;
}

void ClockWidgetPlugin::initialize(QDesignerFormEditorInterface*)
{
    m_initialized = true;
}

// A new clock as Designer places it: the clock's own default size, and the header that uic
// includes, written as <pendrax/ClockWidget.h>.
QString ClockWidgetPlugin::domXml() const
{
    return QStringLiteral(R"(<ui language="c++">
 <widget class="pendrax::ClockWidget" name="clock">
  <property name="geometry">
   <rect><x>0</x><y>0</y><width>105</width><height>105</height></rect>
  </property>
 </widget>
 <customwidgets>
  <customwidget>
   <class>pendrax::ClockWidget</class>
   <extends>QWidget</extends>
   <header location="global">pendrax/ClockWidget.h</header>
  </customwidget>
 </customwidgets>
</ui>
)");
}

} // namespace pendrax
