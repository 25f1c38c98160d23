/*
 * Creates and destroys the side forms through their global pointers. A class name selects the
 * pointer, and a form is built only while that pointer is null, so repeated calls return true
 * without making a second one.
 */
#include "SimulatorSideForms.h"

#include "DrvAppDatabase.h"
#include "SimInfo.h"
#include "SimulatorTV1.h"
#include "platform/MainWindowHandle.h"

bool CreateSimulatorSideForm(const QString& FormClass)
{
    if (FormClass == QStringLiteral("TSimInformation")) {
        if (!SimInformation)
            SimInformation = new TSimInformation(MainWindowHandle());
        return true;
    }
    if (FormClass == QStringLiteral("TSimTV1")) {
        if (!SimTV1)
            SimTV1 = new TSimTV1;
        return true;
    }
    if (FormClass == QStringLiteral("TDDBApp")) {
        if (!DDBApp)
            DDBApp = new TDDBApp(MainWindowHandle());
        return true;
    }
    return false;
}

void DestroySimulatorSideForms()
{
    // Each pointer is cleared after its delete, so a second call does nothing and
    // CreateSimulatorSideForm can build the form again.
    delete SimInformation;
    SimInformation = nullptr;
    delete SimTV1;
    SimTV1 = nullptr;
    delete DDBApp;
    DDBApp = nullptr;
}
