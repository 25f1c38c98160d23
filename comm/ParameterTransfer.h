#pragma once
// Reading every transferable parameter of the connected drive into a drive
// record, comparing the drive's parameters with the project's working
// values, the transfer filter of the writes (model/ParameterTransferModes.h)
// and the run-status query. Each shows its progress in the "Data Transfer"
// dialog, which carries Abort.

#include "model/ParameterTransferModes.h"

#include <cstdint>

class TDriveLink;
class TDriveScan;

class TParameterTransfer
{
public:
    TParameterTransfer(TDriveLink& link, TDriveScan& scan);

    bool Read_All_Parameters_From_Drive(int32_t Drive_Record);
    bool Compare_Parameters_With_Drive(int32_t Drive_Record);
    // 1 running, 0 stopped (also without a run-status monitor), -1 the status read failed.
    int32_t Get_Drive_Run_Status(int32_t Drive_Record);

    // A parameter the transfers read and compare: shown, with a register, and
    // shown for the drive's control method (or of motor type 2).
    static bool IsTransferable(int32_t Drive_Record, int32_t Parameter_Index);

private:
    struct Identified;
    bool identify(int32_t Drive_Record, Identified& id);

    TDriveLink& link_;
    TDriveScan& scan_;
};

// The local date and time as the drive records keep it (days since 30 December 1899).
double CurrentDateTimeValue();
