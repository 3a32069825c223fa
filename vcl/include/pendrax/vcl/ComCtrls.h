// SPDX-FileCopyrightText: 2026 The Pendrax developers
// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// Page controls with their tab sheets, track bars and date-time pickers.

#include <pendrax/vcl/Export.h>

#include "Classes.h"
#include "Controls.h"
#include "SysUtils.h"

#include <string>
#include <vector>

namespace pendrax {

class TTabSheet;

/// Tabs over a stack of pages. With MultiLine the tabs wrap into further rows when they do not
/// fit in one. The pages are the TTabSheet children, in tab order.
class PENDRAX_VCL_EXPORT TPageControl : public TWinControl {
    PENDRAX_CLASS(TPageControl)
public:
    /// Creates a page control without pages, owned by AOwner.
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    /// The number of pages.
    int PageCount() const;
    /// The page at Index in tab order; raises EListError "List index out of bounds (%d)" for
    /// a bad index.
    TTabSheet* Pages(int Index) const;
    /// The page shown (null for none). Setting a page of another page control does nothing.
    ///@{
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Value);
    ///@}
    /// The index of the page shown, or -1; setting a bad index shows no page.
    ///@{
    int TabIndex() const;
    void SetTabIndex(int Value);
    ///@}
    /// Whether the tabs wrap into further rows when they do not fit in one (false by default).
    ///@{
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    ///@}
    /// Rows of tabs as laid out now (1 when they fit in one row).
    int RowCount() const;
    /// The rectangle of the page area (inside the tabs and the frame), in client coordinates.
    TRect DisplayRect() const;
    /// The page area, where the pages lie (DisplayRect).
    TRect ClientRect() const override;
    /// Where the tab of page Index lies now, in client coordinates (empty for a bad index). The
    /// selected tab is drawn 2 pixels larger on each side and reaches into the page's frame.
    TRect TabRect(int Index) const;
    /// The page index of the tab at X, Y (client coordinates), or -1.
    int IndexOfTabAt(std::int32_t X, std::int32_t Y) const;
    /// The caption of the page shown.
    std::string AccessibleValue() const override;
    /// Fires when the user chooses another tab, once its page is shown.
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    void BoundsChanged() override;
    void FontChanged() override;
    void Loaded() override;

private:
    friend class TTabSheet;
    friend struct TPageControlBridge;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    void MovePage(TTabSheet* Page, int NewIndex);
    // Lays the tabs out again (rows, row order, rectangles) and places the pages; while the
    // page control is being read, only once the reading is over.
    void TabsChanged();
    // The user chose the tab of page Index: selects it and fires OnChange.
    void TabClicked(int Index);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    bool FMultiLine = false;
    // The tab layout: each page's tab cell (unselected size), the rows, the height of a row.
    std::vector<TRect> FTabRects;
    int FRowCount = 1;
    std::int32_t FRowHeight = 18;
    // A change came while the page control was being read: the layout waits for Loaded.
    bool FTabsWaiting = false;
    // The constructor runs for the reader of a stored form (its owner is being read).
    bool FMadeForReading = false;
};

/// One page of a page control. Its parent is the page control.
class PENDRAX_VCL_EXPORT TTabSheet : public TWinControl {
    PENDRAX_CLASS(TTabSheet)
public:
    /// Creates a page owned by AOwner; it joins a page control when it gets one as parent.
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    /// The page control the page belongs to (its parent); setting it sets the parent.
    ///@{
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    ///@}
    /// The page's index among its page control's pages, or -1 without one.
    int PageIndex() const;
    /// Moves the page (and its tab) to Index among the pages.
    void SetPageIndex(int Value);
    /// Raises EInvalidOperation for a parent that is not a page control.
    void SetParent(TWinControl* AParent) override;
    /// A page always covers its page control's display rectangle.
    void SetBounds(
        std::int32_t ALeft, std::int32_t ATop, std::int32_t AWidth, std::int32_t AHeight) override;

protected:
    /// The caption is the tab's text.
    void TextChanged() override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
};

/// The direction a TTrackBar runs in.
enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
/// The side of a TTrackBar its ticks are on.
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
/// Which ticks a TTrackBar shows: none, every Frequency, or only the two ends.
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };
/// The type information of the track bar's enumerations, for the published properties.
///@{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoTrackBarOrientation;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoTickMark;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoTickStyle;
///@}

/// A slider. Writing Position from the program raises no OnChange; every scroll notification
/// caused by the user does (also one that repeats the current position). The user's scroll
/// notifications are: each key press that scrolls (Left/Up and Right/Down by LineSize,
/// PageUp and PageDown by PageSize, Home and End to Min and Max; auto-repeats included), each
/// page step of a left click beside the thumb (towards the click, repeated while the button
/// is held), each move of the dragged thumb, the release of the thumb at the end of a drag
/// (also where it began), and each wheel step. At an end of the range these still notify,
/// with the position unchanged. Position stays within Min..Max. Default size 150 x 45.
class PENDRAX_VCL_EXPORT TTrackBar : public TWinControl {
    PENDRAX_CLASS(TTrackBar)
public:
    /// Creates a horizontal track bar from 0 to 10, owned by AOwner.
    explicit TTrackBar(TComponent* AOwner);
    ~TTrackBar() override;
    /// The range (0 to 10 by default).
    ///@{
    std::int32_t Min() const { return FMin; }
    void SetMin(std::int32_t Value);
    std::int32_t Max() const { return FMax; }
    void SetMax(std::int32_t Value);
    ///@}
    /// The thumb's position, within Min..Max (0 by default).
    ///@{
    std::int32_t Position() const { return FPosition; }
    void SetPosition(std::int32_t Value);
    ///@}
    /// The distance between ticks with tsAuto (1 by default).
    ///@{
    std::int32_t Frequency() const { return FFrequency; }
    void SetFrequency(std::int32_t Value);
    ///@}
    /// The step of the arrow keys (1 by default).
    ///@{
    std::int32_t LineSize() const { return FLineSize; }
    void SetLineSize(std::int32_t Value);
    ///@}
    /// The step of PageUp, PageDown and a click beside the thumb (2 by default).
    ///@{
    std::int32_t PageSize() const { return FPageSize; }
    void SetPageSize(std::int32_t Value);
    ///@}
    /// The selected range (0 and 0 by default), kept and stored with the form; it is not drawn.
    ///@{
    std::int32_t SelStart() const { return FSelStart; }
    void SetSelStart(std::int32_t Value) { FSelStart = Value; }
    std::int32_t SelEnd() const { return FSelEnd; }
    void SetSelEnd(std::int32_t Value) { FSelEnd = Value; }
    ///@}
    /// The direction (trHorizontal by default).
    ///@{
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    ///@}
    /// The side the ticks are on (tmBottomRight by default).
    ///@{
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    ///@}
    /// Which ticks are shown (tsAuto by default).
    ///@{
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    ///@}
    /// Fires on every scroll notification caused by the user.
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    /// A scroll notification from the user: stores the position and fires OnChange.
    void UserScrolled(std::int32_t NewPosition);
    /// Hands range, steps, ticks, orientation and position to the widget.
    void UpdateWidget();
    friend struct TTrackBarBridge;

private:
    std::int32_t FMin = 0;
    std::int32_t FMax = 10;
    std::int32_t FPosition = 0;
    std::int32_t FFrequency = 1;
    std::int32_t FLineSize = 1;
    std::int32_t FPageSize = 2;
    std::int32_t FSelStart = 0;
    std::int32_t FSelEnd = 0;
    TTrackBarOrientation FOrientation = trHorizontal;
    TTickMark FTickMarks = tmBottomRight;
    TTickStyle FTickStyle = tsAuto;
};

/// Whether a TDateTimePicker shows a date or a time of day.
enum TDateTimeKind : std::uint8_t { dtkDate, dtkTime };
/// The side of a TDateTimePicker its drop-down calendar is aligned to.
enum TDTCalAlignment : std::uint8_t { dtaLeft, dtaRight };
/// The locale's short or long date format.
enum TDTDateFormat : std::uint8_t { dfShort, dfLong };
/// How the user changes a date: a drop-down calendar or up-down buttons.
enum TDTDateMode : std::uint8_t { dmComboBox, dmUpDown };
/// The type information of the date-time picker's enumerations, for the published properties.
///@{
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDateTimeKind;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDTCalAlignment;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDTDateFormat;
extern PENDRAX_VCL_EXPORT const TTypeInfo TypeInfoDTDateMode;
///@}

/// A date or time picker. Its value is a TDateTime: the integer part is the date, the fraction
/// the time of day. When the user changes it, the new value is stored first, then OnChange
/// fires; a write from the program raises no OnChange, and a write of Time that leaves the
/// time of day unchanged does nothing. The time of day is kept in whole milliseconds (rounded),
/// so that adding the same interval again and again stays exact. Kind dtkTime shows
/// hours:minutes:seconds with up-down buttons, dtkDate the date in the locale's short or long
/// format with a drop-down calendar (dmComboBox) or up-down buttons. Default size 186 x 21.
class PENDRAX_VCL_EXPORT TDateTimePicker : public TWinControl {
    PENDRAX_CLASS(TDateTimePicker)
public:
    /// Creates a date picker owned by AOwner, with the value 0 (30 December 1899).
    explicit TDateTimePicker(TComponent* AOwner);
    ~TDateTimePicker() override;
    /// The whole value, date and time of day.
    ///@{
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime Value);
    ///@}
    /// The date part, the time of day kept.
    ///@{
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    ///@}
    /// The whole value; writing it takes the fraction of Value as the time of day and keeps
    /// the date.
    ///@{
    TDateTime Time() const { return FDateTime; }
    void SetTime(TDateTime Value);
    ///@}
    /// Whether the picker shows the date or the time of day (dtkDate by default).
    ///@{
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    ///@}
    /// The calendar's alignment (dtaLeft by default), kept and stored with the form; the
    /// calendar does not use it.
    ///@{
    TDTCalAlignment CalAlignment() const { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment Value) { FCalAlignment = Value; }
    ///@}
    /// The date format shown (dfShort by default).
    ///@{
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat Value);
    ///@}
    /// How the user changes a date (dmComboBox by default).
    ///@{
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode Value);
    ///@}
    /// Whether typed text is parsed (false by default), kept and stored with the form; the
    /// picker does not use it.
    ///@{
    bool ParseInput() const { return FParseInput; }
    void SetParseInput(bool Value) { FParseInput = Value; }
    ///@}
    /// Fires when the user changes the value, once it is stored.
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    /// The user changed the value in the widget.
    void UserChanged(TDateTime NewValue);
    /// Hands kind, format and value to the widget.
    void UpdateWidget();
    friend struct TDateTimePickerBridge;

private:
    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
    TDTCalAlignment FCalAlignment = dtaLeft;
    TDTDateFormat FDateFormat = dfShort;
    TDTDateMode FDateMode = dmComboBox;
    bool FParseInput = false;
};

} // namespace pendrax
