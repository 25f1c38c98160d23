#pragma once
// Which parameters and monitors a user sees. Each record's Control_Display
// holds one character per control method; the character at the position of
// the drive's active control method is a level that the drive's access level
// (the value of its access-level parameter) admits or not.

#include "DriveRecords.h"

#include <QChar>
#include <QString>
#include <cstdint>

// What a visibility decision depends on, gathered from a drive, its series
// in the catalogue and the option flags.
struct TVisibilityContext {
    int32_t ControlDisplayPosition = 0; // of the active control method; 0 for none
    bool HasAccessLevel = false;        // the drive has an access-level parameter
    int32_t AccessLevel = 0;            // its actual value
    bool AdvancedLevel = false;         // the access level equals the series' advanced mode value
    bool Filter = false;                // the series' MainDrivePrmFilter is above 0
    bool FactoryEnabled = false;        // FACTORY_ENABLED
    bool ViewIndependent = false;       // VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL
};

TVisibilityContext VisibilityContextOf(const Drive_Prm_Array& Drive);

// The characters shown at the context's level.
QString ParameterCharacterSet(const TVisibilityContext& Context, bool Wide);
QString MonitorCharacterSet(const TVisibilityContext& Context, bool Wide);

// A record without a character at the control method's position (no active
// control method, or a shorter text) counts as "0": not shown.
bool IsParameterVisible(const Drive_Prm_Array& Drive, int32_t Index, bool Wide, bool AnyNonZero);
bool IsMonitorVisible(const Drive_Prm_Array& Drive, int32_t Index, bool Wide, bool AnyNonZero);

// True when control method ControlMethod of the drive's series and software
// version has a position of 1 or more and ControlDisplay holds "1".."9" or
// "A".."F" there.
bool IsVisibleForControlMethod(int32_t Drive_Record, int32_t ControlMethod, const QString& ControlDisplay);

// The character at Position (1-based), or "0" when there is none.
QChar GetControlDisplayChar(int32_t Position, const QString& ControlDisplay);

// The highest character shown at the drive's level; #0 without an access-level parameter.
QChar ParameterDisplayLevel(const TVisibilityContext& Context);
QChar MonitorDisplayLevel(const TVisibilityContext& Context);
QChar GetParameterDisplayLevel(int32_t Drive_Record);
QChar GetMonitorDisplayLevel(int32_t Drive_Record);
