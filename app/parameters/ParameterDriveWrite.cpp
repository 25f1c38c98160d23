/*
 * Routes both kinds of parameter write through one helper that picks the link to use. The helper
 * takes the form's own writer when it can, otherwise builds a writer on the registered link, and
 * with no link at all shows a message and returns false. The single-parameter write asks for no
 * report.
 */
#include "ParameterDriveWrite.h"

#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/DriveLink.h"
#include "comm/DriveScan.h"
#include "comm/ReadWriteStatus.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"

#include <functional>

namespace
{

// Runs a write on the program's drive link; without a link says why nothing can be written.
bool onProgramWrite(int32_t d, const std::function<bool(TParameterWrite&)>& call, ParameterWriteReport* report)
{
    // Cleared first, so that a write refused for lack of a link does not leave an earlier result
    // in the caller's report.
    if (report)
        *report = ParameterWriteReport{};
    TDrive_Select_Serial_Setup* form = Drive_Select_Serial_Setup;
    TDriveLink* link = ProgramDriveLink();
    // A registered link other than the form's own takes precedence over the form.
    if (form && (!link || link == &form->Link)) {
        const bool ok = call(form->Write);
        if (report)
            *report = form->Write.Report();
        return ok;
    }
    if (!link) {
        // With three drives on the network, number 4 gets the error message, while a valid number
        // up to 3 gets the information message.
        if (!IsValidDriveNumber(d) || d > Project_Network.Number_of_Drives_On_Network)
            ShowErrorMessage(ReadWriteStatusForm().text(0));
        else
            ShowInformationMessage(ReadWriteStatusForm().text(6));
        return false;
    }
    // The writer is built on the scan, so the scan is declared first and outlives it; the report
    // is copied out before both are destroyed.
    TDriveScan scan(*link);
    TParameterWrite write(*link, scan);
    const bool ok = call(write);
    if (report)
        *report = write.Report();
    return ok;
}

} // namespace

bool Write_Project_Parameters_To_Drive(int32_t Drive_Record, int32_t, const std::vector<write_prm_array>& List,
                                       ParameterWriteReport* Report)
{
    return onProgramWrite(
        Drive_Record, [&](TParameterWrite& w) { return w.Write_Project_Parameters_To_Drive(Drive_Record, List); },
        Report);
}

bool Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, int32_t, uint16_t Value,
                                  bool ModelCheckOff, int32_t Number_of_retries)
{
    return onProgramWrite(
        Drive_Record,
        [&](TParameterWrite& w) {
            return w.Write_One_Parameter_To_Drive(Drive_Record, Parameter_Index, Value, ModelCheckOff,
                                                  Number_of_retries);
        },
        nullptr);
}
