#include "SimulatorWindowCall.h"

#include "ApplicationCodes.h"

void ShowApplicationSimulatorWindow(int32_t ApplicationCode)
{
    // The simulator windows are not part of the program yet: the application's
    // presets stand in the project, and no window opens.
    (void)ApplicationSpecOf(ApplicationCode);
}
