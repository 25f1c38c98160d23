/*
 * Runs the network configurator with the main window's active flag cleared meanwhile, through the
 * drive link form when there is one and directly otherwise.
 */
#include "NetworkConfiguratorCommand.h"

#include "DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/forms/EthernetConfigurator.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"

void ShowNetworkConfigurator()
{
    if (Mainform1)
        Mainform1->BoolMainFormActive = false;
    if (Drive_Select_Serial_Setup) {
        // The returned addresses are kept for the project's drive record, which takes them only
        // after the form has saved its own setup.
        const std::vector<int32_t> handed = Drive_Select_Serial_Setup->btnEthernetConfiguratorClick();
        Drive_Select_Serial_Setup->Save_Serial_Setup();
        // Drive Selection shows the project drive's own settings: they take the addresses too.
        if (Project_Status == Project_Tabs_Type::Project_Active)
            Drive_Select_Serial_Setup->Setup.save_ip_entries_drive_record(Active_Drive_Record, handed);
    } else {
        ShowETHForm(Mainform1);
    }
    if (Mainform1)
        Mainform1->BoolMainFormActive = true;
}
