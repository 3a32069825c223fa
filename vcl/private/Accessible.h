// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
// The accessible interface of a control whose widget is our own, for the units that refine it
// (the page control's tab list).

#pragma once

#include "QtBackend.h"
#include <pendrax/vcl/ComCtrls.h>
#include <pendrax/vcl/Controls.h>

#include <QAccessibleWidget>

#include <string>
#include <vector>

namespace pendrax::vcl_backend {

// Asks the control behind one of our widgets for its role, name and value; nothing escapes
// into Qt. A clock's time is its text, which AT-SPI reads through its text interface.
class TControlAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TControlAccessible(QWidget* Widget);

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text Kind) const override;
    void* interface_cast(QAccessible::InterfaceType Type) override;
    // A page's parent is its tab.
    QAccessibleInterface* parent() const override;

    // Children: the widgets of the controls a person can perceive (an image with no hint is
    // decorative, a page not shown is not there).
    int childCount() const override;
    QAccessibleInterface* child(int Index) const override;
    int indexOfChild(const QAccessibleInterface* Child) const override;

    // Tells assistive technology that the control's value is now Value.
    virtual void Announce(const std::string& Value);

    // ---- The text of a control that shows one (a clock's time) ----
    void selection(int, int* Start, int* End) const override { *Start = *End = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QString text(int Start, int End) const override;
    int characterCount() const override { return int(ShownText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int Offset, int* Start, int* End) const override;

protected:
    TControl* Control() const;
    // The child widgets in the order assistive technology meets them.
    virtual std::vector<QWidget*> ShownChildren() const;
    // Whether the control's value is a text a person reads (a clock's time).
    bool HasText() const;
    QString ShownText() const;

private:
    // The value told last, which an update replaces.
    QString FTold;
};

// The page control's interface: a tab list whose tabs are selected, focused and pressed.
QAccessibleInterface* NewPageControlAccessible(QWidget* Widget);
// The tab of the page a page control's widget shows, and the tab of Page: nil when there is
// none.
QAccessibleInterface* ActiveTabAccessible(QWidget* Strip);
QAccessibleInterface* TabAccessibleOf(const TTabSheet& Page);

// A caption as it is read: "&&" is one '&'; a single '&' marks the mnemonic and is not read.
std::string Unmarked(const std::string& Text);

// Whether a control is left out of what assistive technology sees (a decorative image).
bool IsDecorative(const TControl& Control);

} // namespace pendrax::vcl_backend
