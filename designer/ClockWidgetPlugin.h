// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
// The Qt Designer plugin of pendrax::ClockWidget: what Designer's widget box, property editor
// and uic need to place a clock on a form. Every Q_PROPERTY of the widget is in the property
// editor by itself; the clock ticks on the form being edited as it does in a program.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace pendrax {

class ClockWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    explicit ClockWidgetPlugin(QObject* parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;

private:
    bool m_initialized = false;
};

} // namespace pendrax
