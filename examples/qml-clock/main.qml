// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
import QtQuick
import QtQuick.Layouts
import Pendrax

// Four zones in a grid, each clock with its city's name beneath it.
Rectangle {
    id: root
    width: 520
    height: 300
    color: palette.window

    GridLayout {
        anchors.fill: parent
        anchors.margins: 12
        columns: 4
        Repeater {
            id: zones
            model: [
                { city: "Local time", zone: "" },
                { city: "London", zone: "Europe/London" },
                { city: "New York", zone: "America/New_York" },
                { city: "Tokyo", zone: "Asia/Tokyo" }
            ]
            ColumnLayout {
                required property var modelData
                required property int index
                property alias clock: clock
                Clock {
                    id: clock
                    objectName: "clock" + (index + 1)
                    timeZone: modelData.zone
                    numerals: true
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
                Text {
                    text: modelData.city
                    color: palette.windowText
                    Layout.alignment: Qt.AlignHCenter
                }
            }
        }
    }
}
