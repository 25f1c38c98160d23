#include "SimulatorWindowCall.h"

#include "simulators/SimulatorWindows.h"

void ShowApplicationSimulatorWindow(int32_t ApplicationCode)
{
    // Shows the window of the application modally; applications without a window show nothing.
    ShowSimulatorWindow(ApplicationCode);
}
