#include "NetworkConfiguratorCommand.h"

#include "DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/forms/EthernetConfigurator.h"

void ShowNetworkConfigurator()
{
    if (Mainform1)
        Mainform1->BoolMainFormActive = false;
    if (Drive_Select_Serial_Setup) {
        Drive_Select_Serial_Setup->btnEthernetConfiguratorClick();
        Drive_Select_Serial_Setup->Save_Serial_Setup();
    } else {
        ShowETHForm(Mainform1);
    }
    if (Mainform1)
        Mainform1->BoolMainFormActive = true;
}
