#pragma once
// What the communication side of the drive link form needs of its drive
// selection page: the five lists (series, software version, model, control
// method, initialization mode) with their positions, and the operations that
// fill them and choose their defaults. The drive link form implements it
// over its selection lists; the setup dialog and the scan only call it.
// Positions are 0-based list positions (catalogue index - 1), -1 for none.

#include <QString>
#include <cstdint>

enum class DriveSelectionList { Series, SoftwareVersion, Model, ControlMethod, InitMode };

class TDriveSelectionSide
{
public:
    virtual ~TDriveSelectionSide() = default;

    virtual int32_t itemIndex(DriveSelectionList list) const = 0;
    // Chooses a position; unless the lists are being filled, choosing the
    // series or the software version runs that list's change handling as a
    // user's choice would (the dependent lists are refilled).
    virtual void setItemIndex(DriveSelectionList list, int32_t position) = 0;
    // The text shown in the series list.
    virtual QString seriesText() const = 0;

    // The lists show project drive Drive_Record's selection (for a drive
    // without a series the default series with its defaults).
    virtual void SelectDriveRecord(int32_t Drive_Record) = 0;

    virtual bool Initialize_Drive_Series() = 0;
    virtual bool Update_Software_Version_Series() = 0;
    virtual bool Update_Model_Series() = 0;
    virtual bool Update_ControlMode_Series() = 0;
    virtual bool Update_InitMode_Series() = 0;
    virtual void Set_ControlMode_Default() = 0;
    virtual void Set_InitMode_Default(bool boolCheckProjectClosed) = 0;
    virtual void Update_Drive_Image() = 0;
    virtual void Update_USB_Direct_Availability() = 0;
    virtual void Initialization_ComboPropertiesChange() = 0;

    // The lists are being filled: their change events do nothing.
    virtual bool& Updating_Drive_Series_Flag() = 0;
    virtual bool& Updating_Software_Version_Flag() = 0;
};
