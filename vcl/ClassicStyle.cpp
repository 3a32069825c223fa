// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The classic style shared by the layer's controls.

#include "private/ClassicStyle.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

namespace pendrax {

QStyle* vcl_backend::ClassicStyle()
{
    // One instance for the whole program, deleted with the application.
    static QPointer<QStyle> Style;
    if (!Style) {
        Style = QStyleFactory::create(QStringLiteral("Windows"));
        if (Style) Style->setParent(QCoreApplication::instance());
    }
    return Style ? Style.data() : QApplication::style();
}

} // namespace pendrax
