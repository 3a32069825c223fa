#pragma once
// Page controls with their tab sheets, track bars and date-time pickers.

#include "Classes.h"
#include "Controls.h"
#include "SysUtils.h"

#include <string>

class TTabSheet;

// Tabs over a stack of pages. With MultiLine the tabs wrap into further rows when they do not
// fit in one. The pages are the TTabSheet children, in tab order.
class TPageControl : public TWinControl {
    VCL_CLASS(TPageControl)
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int PageCount() const;
    TTabSheet* Pages(int Index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Value);
    int TabIndex() const;
    void SetTabIndex(int Value);
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool Value);
    // Rows of tabs as laid out now (1 when they fit in one row).
    int RowCount() const;
    // The rectangle of the page area (inside the tabs and the frame), in client coordinates.
    TRect DisplayRect() const;
    TRect ClientRect() const override;
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    void BoundsChanged() override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
    bool FMultiLine = false;
};

// One page of a page control. Its parent is the page control.
class TTabSheet : public TWinControl {
    VCL_CLASS(TTabSheet)
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* Value);
    int PageIndex() const;
    void SetParent(TWinControl* AParent) override;

private:
    TPageControl* FPageControl = nullptr;
};

enum TTrackBarOrientation : std::uint8_t { trHorizontal, trVertical };
enum TTickMark : std::uint8_t { tmBottomRight, tmTopLeft, tmBoth };
enum TTickStyle : std::uint8_t { tsNone, tsAuto, tsManual };

// A slider. Writing Position from the program raises no OnChange; every scroll notification
// caused by the user does (also one that repeats the current position).
class TTrackBar : public TWinControl {
    VCL_CLASS(TTrackBar)
public:
    explicit TTrackBar(TComponent* AOwner);
    std::int32_t Min() const { return FMin; }
    void SetMin(std::int32_t Value);
    std::int32_t Max() const { return FMax; }
    void SetMax(std::int32_t Value);
    std::int32_t Position() const { return FPosition; }
    void SetPosition(std::int32_t Value);
    std::int32_t Frequency() const { return FFrequency; }
    void SetFrequency(std::int32_t Value);
    std::int32_t LineSize() const { return FLineSize; }
    void SetLineSize(std::int32_t Value) { FLineSize = Value; }
    std::int32_t PageSize() const { return FPageSize; }
    void SetPageSize(std::int32_t Value) { FPageSize = Value; }
    std::int32_t SelStart() const { return FSelStart; }
    void SetSelStart(std::int32_t Value) { FSelStart = Value; }
    std::int32_t SelEnd() const { return FSelEnd; }
    void SetSelEnd(std::int32_t Value) { FSelEnd = Value; }
    TTrackBarOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TTrackBarOrientation Value);
    TTickMark TickMarks() const { return FTickMarks; }
    void SetTickMarks(TTickMark Value);
    TTickStyle TickStyle() const { return FTickStyle; }
    void SetTickStyle(TTickStyle Value);
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    // A scroll notification from the user: stores the position and fires OnChange.
    void UserScrolled(std::int32_t NewPosition);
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

enum TDateTimeKind : std::uint8_t { dtkDate, dtkTime };
enum TDTCalAlignment : std::uint8_t { dtaLeft, dtaRight };
enum TDTDateFormat : std::uint8_t { dfShort, dfLong };
enum TDTDateMode : std::uint8_t { dmComboBox, dmUpDown };

// A date or time picker. Its value is a TDateTime: the integer part is the date, the fraction
// the time of day. When the user changes it, the new value is stored first, then OnChange
// fires; a write from the program raises no OnChange, and a write of Time that leaves the
// time of day unchanged does nothing.
class TDateTimePicker : public TWinControl {
    VCL_CLASS(TDateTimePicker)
public:
    explicit TDateTimePicker(TComponent* AOwner);
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime Value);
    // The date part, the time of day kept.
    TDateTime Date() const;
    void SetDate(TDateTime Value);
    // The whole value; writing it takes the fraction of Value as the time of day and keeps
    // the date.
    TDateTime Time() const { return FDateTime; }
    void SetTime(TDateTime Value);
    TDateTimeKind Kind() const { return FKind; }
    void SetKind(TDateTimeKind Value);
    TDTCalAlignment CalAlignment() const { return FCalAlignment; }
    void SetCalAlignment(TDTCalAlignment Value) { FCalAlignment = Value; }
    TDTDateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TDTDateFormat Value) { FDateFormat = Value; }
    TDTDateMode DateMode() const { return FDateMode; }
    void SetDateMode(TDTDateMode Value) { FDateMode = Value; }
    bool ParseInput() const { return FParseInput; }
    void SetParseInput(bool Value) { FParseInput = Value; }
    TNotifyEvent OnChange;

protected:
    void CreateWidget() override;
    // The user changed the value in the widget.
    void UserChanged(TDateTime NewValue);
    friend struct TDateTimePickerBridge;

private:
    TDateTime FDateTime = 0;
    TDateTimeKind FKind = dtkDate;
    TDTCalAlignment FCalAlignment = dtaLeft;
    TDTDateFormat FDateFormat = dfShort;
    TDTDateMode FDateMode = dmComboBox;
    bool FParseInput = false;
};
